#!/usr/bin/env bash
# The Wine prefix the Windows tests of one build run in: made once per run,
# with one wineserver kept alive for all of them ("start"), stopped at the
# end ("stop"). Every test gets the same environment from CTest.
set -euo pipefail
action=$1
: "${WINEPREFIX:?}"

case "$action" in
start)
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX" "$HOME"
    wineboot -i >/dev/null 2>&1
    # Wine finds its own fonts (Tahoma, the message boxes' face, which links
    # to Chinese faces; Marlett, the caption buttons') only in the prefix's
    # Fonts folder, and Debian's wineboot leaves that empty.
    ln -s /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    # winebus reads the host's hidraw devices through udev only with its SDL
    # bus off; SDL is not installed, and it would otherwise be tried first.
    wine reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v 'Enable SDL' /t REG_DWORD /d 0 /f >/dev/null 2>&1
    # Chinese texts of the dialog's font.
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v '宋体' /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    wineserver -w
    # Detached from our output: a test runner waits for every holder of its pipes.
    wineserver -p </dev/null >/dev/null 2>&1
    # So are the prefix's system processes (services.exe, the device drivers,
    # plugplay), started here rather than by the first test, whose standard
    # error they would keep for as long as the server runs.
    wineboot </dev/null >/dev/null 2>&1
    ;;
stop)
    wineserver -k 2>/dev/null || true
    ;;
*)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
