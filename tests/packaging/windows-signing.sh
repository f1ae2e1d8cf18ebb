#!/usr/bin/env bash
# scripts/sign-windows.sh on copies of the built Windows programs, with a
# throwaway self-signed certificate made for the run; one case per run:
#   windows-signing.sh CASE BUILD-DIR VERSION
# Signing needs osslsigncode and openssl; a machine without them skips (77),
# except under CI, where every check must run.
set -uo pipefail
case_name=$1 build=$2 version=$3
sign=$(cd "$(dirname "$0")/../../scripts" && pwd)/sign-windows.sh

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

for tool in osslsigncode openssl; do
    command -v "$tool" >/dev/null && continue
    echo "skipped: $tool not found; it comes with the Debian package $tool (scripts/setup.sh installs it)"
    [ "${CI:-}" != true ] || fail "CI=true, and every check must run there"
    exit 77
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
programs=(korvan-flash.exe korvan-update.exe)
for program in "${programs[@]}"; do
    cp "$build/$program" "$program" && cp "$program" "$program.unsigned" || fail "$build/$program is not built"
done

# certificate NAME [OPENSSL-OPTION...]: NAME.pem and its key NAME.key, made
# for code signing, as a certificate authority would make it.
certificate() {
    local name=$1
    shift
    openssl req -x509 -newkey rsa:2048 -days 2 -subj "/CN=$name" -keyout "$name.key" -out "$name.pem" \
        -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" "$@" 2>openssl.log ||
        fail "openssl made no certificate: $(cat openssl.log)"
}

# sign EXPECTED-STATUS [VARIABLE=VALUE...] -- PROGRAM...: the script with
# that environment; what it said goes to out and err.
sign() {
    local expected=$1 settings=()
    shift
    while [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    shift
    env "${settings[@]}" bash "$sign" "$@" >out 2>err
    local status=$?
    [ "$status" -eq "$expected" ] || { cat out err >&2; fail "sign-windows.sh exited $status, not $expected"; }
}

# One line said, on out or err, holding TEXT.
says_one_line() {
    [ "$(wc -l <"$1")" -eq 1 ] || { cat "$1" >&2; fail "$1 is not one line"; }
    grep -qF -- "$2" "$1" || { cat "$1" >&2; fail "$1 does not say: $2"; }
}

unchanged() {
    local program
    for program in "$@"; do
        cmp -s "$program" "$program.unsigned" || fail "$program was changed"
    done
}

# The signature of each program checks out against the certificate NAME
# (and no other), and names it as the signer.
signed_by() {
    local name=$1 program
    shift
    for program in "$@"; do
        osslsigncode verify -CAfile "$name.pem" -in "$program" >verify.log 2>&1 ||
            { cat verify.log >&2; fail "$program does not verify against $name.pem"; }
        grep -q "Subject: /CN=$name$" verify.log || { cat verify.log >&2; fail "$program is not signed by $name"; }
        ! osslsigncode verify -CAfile other.pem -in "$program" >/dev/null 2>&1 ||
            fail "$program verifies against a certificate that did not sign it"
    done
}

certificate other -nodes
case $case_name in
signed)
    certificate "Korvan Update test signer" -nodes
    sign 0 KORVAN_SIGN_CERT="Korvan Update test signer.pem" KORVAN_SIGN_KEY="Korvan Update test signer.key" \
        -- "${programs[@]}"
    says_one_line out "Signed korvan-flash.exe korvan-update.exe."
    signed_by "Korvan Update test signer" "${programs[@]}"
    # Signed, the program still runs.
    wine korvan-flash.exe --version >out 2>err || { cat out err >&2; fail "the signed korvan-flash.exe did not run"; }
    says_one_line out "korvan-flash $version"
    ;;
key-with-password)
    echo "a password" >password
    certificate signer -passout file:password
    sign 0 KORVAN_SIGN_CERT=signer.pem KORVAN_SIGN_KEY=signer.key KORVAN_SIGN_PASSWORD_FILE=password -- korvan-flash.exe
    signed_by signer korvan-flash.exe
    ;;
not-asked)
    sign 0 -- "${programs[@]}"
    says_one_line out "Not signed: set KORVAN_SIGN_CERT and KORVAN_SIGN_KEY"
    unchanged "${programs[@]}"
    ;;
certificate-without-key)
    certificate signer -nodes
    sign 2 KORVAN_SIGN_CERT=signer.pem -- "${programs[@]}"
    says_one_line err "KORVAN_SIGN_CERT and KORVAN_SIGN_KEY go together"
    unchanged "${programs[@]}"
    ;;
one-fails)
    # The second program cannot be signed: the first is left as it was.
    certificate signer -nodes
    echo "not a program" >broken.exe
    sign 1 KORVAN_SIGN_CERT=signer.pem KORVAN_SIGN_KEY=signer.key -- korvan-flash.exe broken.exe
    says_one_line err "broken.exe could not be signed, so none was"
    unchanged korvan-flash.exe
    ;;
time-stamp-unreachable)
    # A time-stamp server is reached only when asked for; one that does not
    # answer fails the signing.
    certificate signer -nodes
    sign 1 KORVAN_SIGN_CERT=signer.pem KORVAN_SIGN_KEY=signer.key KORVAN_SIGN_TIMESTAMP=http://127.0.0.1:9/ \
        -- "${programs[@]}"
    says_one_line err "http://127.0.0.1:9/"
    unchanged "${programs[@]}"
    ;;
*)
    fail "no case $case_name"
    ;;
esac
echo "ok: $case_name"
