#!/usr/bin/env bash
# Takes a picture of each state of both Windows dialogs into docs/windows-*.png, as wine shows
# them, and of three of them on a display of 144 DPI (docs/windows-*-144dpi.png): the dialog tests
# run on a virtual X display (Xvfb), where no window manager runs, so wine draws the windows'
# frames and captions itself (Managed=N). At each state a test asks for its
# picture (see SaveScreenshotIfAsked) and waits while the display is read.
#   scripts/windows/dialog-screenshots.sh [BUILD_DIRECTORY]   (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:-build-windows}" && pwd)
bash scripts/install-missing-packages.sh xvfb x11-apps
display=:$((70 + RANDOM % 20))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
shots=$(mktemp -d "${TMPDIR:-/tmp}/kelvane-shots.XXXXXX")
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$shots"' EXIT
export DISPLAY=$display SHOTS=$shots BUILD=$build DOCS=$PWD/docs SCRIPTS=$PWD/scripts/windows
scripts/windows/wine-session.sh bash -c '
  wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f </dev/null >/dev/null 2>&1
  export SETUP_SCREENSHOT_DIR=$(wine winepath -w "$SHOTS" 2>/dev/null </dev/null | tr -d "\r")
  # shoot DPI SUFFIX FILTER: the pictures the tests of FILTER ask for, on a display of DPI (wine
  # reads it from the registry as each program starts), into docs/windows-NAME$SUFFIX.png.
  shoot() {
    wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1
    wine "$BUILD/winui_tests.exe" --gtest_filter="$3" </dev/null >"$SHOTS/tests.log" 2>&1 &
    tests=$!
    while kill -0 "$tests" 2>/dev/null; do
      for request in "$SHOTS"/*.request; do
        [ -e "$request" ] || continue
        read -r left top width height <"$request"
        xwd -root -silent >"$SHOTS/screen.xwd"
        python3 "$SCRIPTS/xwd_to_png.py" "$SHOTS/screen.xwd" "$left" "$top" "$width" "$height" "$DOCS/$(basename "$request" .request)$2.png"
        rm "$request"
      done
      sleep 0.1
    done
    wait "$tests" || { cat "$SHOTS/tests.log" >&2; exit 1; }
  }
  shoot 96 "" "SetupFormTest.DefaultsAfterShow:ProgressFormTest.RunsOnce*:ProgressFormTest.Upgrade*:ProgressFormTest.FailedRun*"
  # A display scaled to 150 %: the setup dialog and the progress dialog running and taking the settings.
  shoot 144 -144dpi "SetupFormTest.DefaultsAfterShow:ProgressFormTest.RunsOnce*"
'
ls docs/windows-*.png
