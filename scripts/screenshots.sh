#!/usr/bin/env bash
# Takes a picture of each state of both dialogs into docs/, as the program shows them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target setup_dialog_test progress_dialog_test
export SETUP_SCREENSHOT_DIR="$PWD/docs" QT_STYLE_OVERRIDE=Windows QT_QPA_PLATFORM=offscreen
./build/setup_dialog_test >/dev/null
./build/progress_dialog_test >/dev/null
ls docs/*.png
