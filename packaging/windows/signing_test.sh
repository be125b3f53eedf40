#!/usr/bin/env bash
# Signing as a distributor does it, with a throwaway self-signed certificate this test makes: the
# installer made with it (make_installer.sh --pkcs12) holds signed programs, writes a signed
# uninstaller under wine and is signed itself; osslsigncode verifies each against the certificate.
# The password reaches the signing through the environment alone.
#   signing_test.sh STAGING MAKE_INSTALLER...
set -euo pipefail
windows_scripts=$(cd "$(dirname "$0")/../../scripts/windows" && pwd)
[ -n "${KELVANE_WINE_SESSION:-}" ] || exec "$windows_scripts/wine-session.sh" bash "$0" "$@"
staging=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

SETUP_SIGN_PASSWORD=$(openssl rand -hex 16)
export SETUP_SIGN_PASSWORD
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Kelvane setup signing test" \
  -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" \
  -keyout "$scratch/key.pem" -out "$scratch/certificate.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$scratch/key.pem" -in "$scratch/certificate.pem" -passout env:SETUP_SIGN_PASSWORD \
  -out "$scratch/certificate.p12"
rm "$scratch/key.pem"

verify() {
  osslsigncode verify -CAfile "$scratch/certificate.pem" -in "$1" >"$scratch/verify.log" 2>&1 ||
    fail "$(basename "$1") is not signed by the test's certificate: $(tail -n 5 "$scratch/verify.log")"
}

cp -a "$staging" "$scratch/staging"
installer="$scratch/signed-installer.exe"
"$@" --staging "$scratch/staging" --installer "$installer" --pkcs12 "$scratch/certificate.p12" >/dev/null
for program in "$scratch"/staging/*.exe "$scratch"/staging/*.com; do
  verify "$program"
done
verify "$installer"

# A wrong password signs nothing and leaves the program as it was.
cp "$staging/setup.com" "$scratch/unsigned.com"
if SETUP_SIGN_PASSWORD=wrong bash "$(dirname "$0")/sign.sh" --pkcs12 "$scratch/certificate.p12" "$scratch/unsigned.com" 2>/dev/null; then
  fail "sign.sh signed with a wrong password"
fi
cmp -s "$staging/setup.com" "$scratch/unsigned.com" || fail "sign.sh changed the program it could not sign"

wine() { "$windows_scripts/wine-run.sh" "$@"; }
# Wine's Z: is the Unix root.
folder="Z:${scratch//\//\\}\\installed"
wine "$installer" /S /CurrentUser "/D=$folder" || fail "the signed installer ended with status $?"
if [ -f "$scratch/installed/uninstall.exe" ]; then
  verify "$scratch/installed/uninstall.exe"
  wine "$scratch/installed/uninstall.exe" /S || fail "the signed uninstaller ended with status $?"
  for _ in $(seq 60); do
    [ -e "$scratch/installed" ] || break
    sleep 1
  done
else
  fail "the signed installer wrote no uninstall.exe"
fi
exit "$failed"
