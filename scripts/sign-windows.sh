#!/usr/bin/env bash
# Signs Windows programs in place with Authenticode (osslsigncode), so that
# Windows names their publisher:
#   sign-windows.sh PROGRAM.exe...
# The certificate and its key come from the environment:
#   KORVAN_SIGN_CERT           the code-signing certificate, PEM or DER, with
#                              its chain up to the issuing authority
#   KORVAN_SIGN_KEY            its private key, PEM or DER
#   KORVAN_SIGN_PASSWORD_FILE  a file holding the key's password, if it has one
#   KORVAN_SIGN_TIMESTAMP      an RFC 3161 time-stamp server's URL, if wanted:
#                              the signature then stays valid after the
#                              certificate expires. Without it nothing goes to
#                              the network.
# Without KORVAN_SIGN_CERT and KORVAN_SIGN_KEY the programs stay unsigned,
# and one line says so. Every program is signed, or none is changed.
set -euo pipefail

fail() {
    echo "sign-windows.sh: $*" >&2
    exit 1
}

usage_error() {
    echo "sign-windows.sh: $*" >&2
    exit 2
}

[ $# -gt 0 ] || usage_error "usage: sign-windows.sh PROGRAM.exe..."
cert=${KORVAN_SIGN_CERT:-}
key=${KORVAN_SIGN_KEY:-}
if [ -z "$cert" ] && [ -z "$key" ]; then
    echo "Not signed: set KORVAN_SIGN_CERT and KORVAN_SIGN_KEY to sign the programs."
    exit 0
fi
[ -n "$cert" ] && [ -n "$key" ] || usage_error "KORVAN_SIGN_CERT and KORVAN_SIGN_KEY go together: set both or neither"
command -v osslsigncode >/dev/null || fail "osslsigncode not found; it comes with the Debian package osslsigncode"

options=(-certs "$cert" -key "$key" -h sha256)
files=("$cert" "$key")
if [ -n "${KORVAN_SIGN_PASSWORD_FILE:-}" ]; then
    options+=(-readpass "$KORVAN_SIGN_PASSWORD_FILE")
    files+=("$KORVAN_SIGN_PASSWORD_FILE")
fi
if [ -n "${KORVAN_SIGN_TIMESTAMP:-}" ]; then
    options+=(-ts "$KORVAN_SIGN_TIMESTAMP")
fi
for file in "${files[@]}" "$@"; do
    [ -r "$file" ] || fail "cannot read $file"
done

# Each signed copy waits beside its program until all are signed; then each
# takes its program's place.
log=$(mktemp)
signed=()
trap 'rm -f "$log" "${signed[@]}"' EXIT
for program in "$@"; do
    signed+=("$program.signed")
    # osslsigncode writes no file that is there already, as a run cut short leaves.
    rm -f "$program.signed"
    if ! osslsigncode sign "${options[@]}" -in "$program" -out "$program.signed" </dev/null >"$log" 2>&1; then
        # osslsigncode's own words, without OpenSSL's error queue.
        reason=$(grep -v -E '^$|^[0-9A-F]+:error:|^Connecting to |^Enter PEM pass phrase:|^Failed$' "$log" | head -n 1)
        fail "$program could not be signed, so none was: ${reason:-osslsigncode failed}"
    fi
    chmod --reference="$program" "$program.signed"
done
for program in "$@"; do
    mv -f "$program.signed" "$program"
done
signed=()
echo "Signed $*${KORVAN_SIGN_TIMESTAMP:+, time-stamped by $KORVAN_SIGN_TIMESTAMP}."
