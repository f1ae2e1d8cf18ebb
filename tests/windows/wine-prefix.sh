#!/usr/bin/env bash
# The Wine prefix $WINEPREFIX that Windows programs of the tests run in, and
# the one persistent wineserver they all share.
#   wine-prefix.sh make      makes the prefix afresh, then stops its server
#   wine-prefix.sh serve     starts its persistent server and its services
#   wine-prefix.sh start     make, then serve
#   wine-prefix.sh run COMMAND [ARGUMENT]...
#                            runs COMMAND while the persistent server runs
#   wine-prefix.sh stop      stops the server and every process of the prefix
#
# A server that Wine starts by itself (Debian's wineserver passes -p0) ends
# the moment its last program does, and a program that connects just then
# fails with "recvmsg: Connection reset by peer". So no Wine command runs
# here before the persistent server, none starts a second one for a prefix
# whose server lives, and `run` fails rather than let Wine start a fresh
# server when the persistent one is gone.
set -euo pipefail
: "${WINEPREFIX:?}" "${HOME:?}"

started_server=false

# A server this command started is stopped when it fails.
fail() {
    echo "wine-prefix.sh: $*" >&2
    if $started_server; then
        wineserver -k 2>/dev/null || true
    fi
    exit 1
}

# The pid of the server of $WINEPREFIX; status 1 when none runs. A server
# holds the POSIX lock of the lock file in its folder for its whole life;
# Wine names the folder after the prefix's device and inode and keeps it in
# /tmp/.wine-UID, or (Debian) in the /tmp folder the prefix's file
# "wineserver" names.
server_pid() {
    [ -d "$WINEPREFIX" ] || return 1
    local folder lock inode
    folder=$(printf 'server-%s-%x' "$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
    for lock in "/tmp/$(cat "$WINEPREFIX/wineserver" 2>/dev/null)/$folder/lock" "/tmp/.wine-$(id -u)/$folder/lock"; do
        inode=$(stat -c %i "$lock" 2>/dev/null) || continue
        awk -v inode="$inode" '$2 == "POSIX" && $4 == "WRITE" && $6 ~ (":" inode "$") { print $5; found = 1; exit }
                               END { exit !found }' /proc/locks && return 0
    done
    return 1
}

# The pid of the server of $WINEPREFIX when it is the persistent one (-p),
# not one that Wine started by itself and that is about to end.
persistent_server_pid() {
    local pid
    pid=$(server_pid) || return 1
    tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qx -- -p || return 1
    echo "$pid"
}

refuse_a_live_server() {
    local pid
    if pid=$(server_pid); then
        fail "wineserver $pid already serves $WINEPREFIX (another test run, or one that was interrupted):" \
            "stop it with WINEPREFIX=$WINEPREFIX wineserver -k"
    fi
}

# Detached from our output: a test runner waits for every holder of its
# pipes, and the prefix's services outlive the command that starts them.
quietly() {
    "$@" </dev/null >/dev/null 2>&1
}

start_server() {
    quietly wineserver -p || fail "wineserver -p failed"
    started_server=true
    persistent_server_pid >/dev/null || fail "wineserver -p started no server for $WINEPREFIX"
}

make_prefix() {
    refuse_a_live_server
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX" "$HOME"
    start_server
    quietly wineboot -i || fail "wineboot -i failed"
    # Wine finds its own fonts (Tahoma, the message boxes' face, which links
    # to Chinese faces; Marlett, the caption buttons') only in the prefix's
    # Fonts folder, and Debian's wineboot leaves that empty.
    ln -s /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    # winebus reads the host's hidraw devices through udev only with its SDL
    # bus off; SDL is not installed, and it would otherwise be tried first.
    quietly wine reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v 'Enable SDL' /t REG_DWORD /d 0 /f ||
        fail "the winebus key was not written"
    # Chinese texts of the dialog's font.
    local font
    for font in SimSun '宋体'; do
        # Wine reads the value's name in the locale's encoding: UTF-8, as written here.
        quietly env LC_ALL=C.UTF-8 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /t REG_SZ \
            /d 'WenQuanYi Micro Hei' /f ||
            fail "the font replacement of $font was not written"
    done
    # The server writes the registry to the prefix as it ends; the services
    # wineboot started read their settings before the keys above existed.
    wineserver -k
    started_server=false
    ! server_pid >/dev/null || fail "wineserver -k left the server of $WINEPREFIX running"
}

serve() {
    refuse_a_live_server
    start_server
    # The prefix's system processes (services.exe, the device drivers,
    # plugplay) start here rather than with the first test.
    quietly wineboot || fail "wineboot failed"
}

case ${1:-} in
make) make_prefix ;;
serve) serve ;;
start)
    make_prefix
    serve
    ;;
run)
    shift
    [ $# -gt 0 ] || fail "run needs a COMMAND"
    pid=$(persistent_server_pid) || fail "no persistent wineserver serves $WINEPREFIX (did the prefix's set-up" \
        "fail?); a server that Wine started now would end with this test's last program"
    status=0
    "$@" || status=$?
    [ "$(persistent_server_pid)" = "$pid" ] || fail "wineserver $pid of $WINEPREFIX ended while the test ran"
    exit "$status"
    ;;
stop) wineserver -k 2>/dev/null || true ;;
*)
    echo "usage: $0 make|serve|start|stop|run COMMAND [ARGUMENT]..." >&2
    exit 2
    ;;
esac
