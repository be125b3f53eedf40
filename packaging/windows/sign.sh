#!/usr/bin/env bash
# Signs a Windows program or installer in place with the distributor's certificate (Authenticode,
# SHA-256, osslsigncode). The password of the PKCS#12 file is taken from the environment only,
# SETUP_SIGN_PASSWORD, and handed to osslsigncode through a pipe: it is never an argument that
# other users see, nor a file. Without a timestamp server the signature ends with the certificate.
#   sign.sh --pkcs12 FILE [--timestamp URL] PROGRAM
set -euo pipefail
pkcs12="" timestamp=""
while [ $# -gt 1 ]; do
  case $1 in
    --pkcs12) pkcs12=$2; shift 2 ;;
    --timestamp) timestamp=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] && [ -n "$pkcs12" ] || { echo "usage: $0 --pkcs12 FILE [--timestamp URL] PROGRAM" >&2; exit 2; }
program=$1
[ -n "${SETUP_SIGN_PASSWORD+set}" ] || { echo "$0: SETUP_SIGN_PASSWORD holds no password for $pkcs12" >&2; exit 2; }
[ -r "$pkcs12" ] || { echo "$0: cannot read $pkcs12" >&2; exit 2; }
options=(-pkcs12 "$pkcs12" -h sha256 -n "Kelvane setup")
[ -z "$timestamp" ] || options+=(-ts "$timestamp")
signed="$program.signed"
rm -f "$signed"
if ! osslsigncode sign "${options[@]}" -readpass <(printf '%s' "$SETUP_SIGN_PASSWORD") -in "$program" -out "$signed" >/dev/null; then
  rm -f "$signed"
  echo "$0: osslsigncode could not sign $program" >&2
  exit 1
fi
mv "$signed" "$program"
