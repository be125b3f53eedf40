#!/usr/bin/env bash
# The dialogs in a terminal, driven as a sysop drives them over SSH: keys sent into a tmux pane of
# 80x24 without a display, the screen read back. Each run's board is compared with the unattended
# run's of the same choices.
#   text_dialog_test.sh BUILD_DIR [SCREENS_DIR]
# With SCREENS_DIR, the screens the user guide shows are written there (docs/terminal).
set -euo pipefail
build=$(cd "$1" && pwd)
screens=${2:-}
setup=$build/setup
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }
# The screens the user guide shows name the board /tmp/kelvane/home/KELVANE, as a sysop's would read.
if [ -n "$screens" ]; then
  scratch=/tmp/kelvane
  mkdir "$scratch" || { echo "$scratch is in the way of the screens' board" >&2; exit 1; }
else
  scratch=$(mktemp -d)
fi
# A tmux server of its own for each run, its socket in the scratch directory: a server that is
# still going away refuses a new session.
runs=0
socket=$scratch/tmux-0
tmux_() { tmux -S "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

"$build/make-demo-dist" "$scratch/dist" >/dev/null
"$build/make-demo-dist" "$scratch/old" --version 1.50 >/dev/null
mkdir "$scratch/home" "$scratch/nothing"
board=$scratch/home/KELVANE

# Starts setup with Args in a fresh pane of an 80x24 terminal of type Term, in Dir, without a
# display (unless extra_env gives one).
extra_env=
start() {
  local term=$1 dir=$2
  shift 2
  rm -f "$scratch/status" "$scratch/pid"
  tmux_ kill-server 2>/dev/null || true
  runs=$((runs + 1))
  socket=$scratch/tmux-$runs
  tmux_ new-session -d -x 80 -y 24 -c "$dir" \
    "env -u DISPLAY -u WAYLAND_DISPLAY TERM=$term LANG=C.UTF-8 HOME='$scratch/home' $extra_env \
     sh -c 'echo \$\$ > \"$scratch/pid\"; exec \"\$0\" \"\$@\"' '$setup' $*; echo \$? > '$scratch/status'; sleep 600"
}
screen() { tmux_ capture-pane -p; }
keys() { tmux_ send-keys "$@"; }
# Waits until the screen shows Text; fails the test (and returns 1) after 20 seconds.
wait_for() {
  local i
  for i in $(seq 200); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the screen never showed '$1'; it shows:"
  screen >&2
  return 1
}
# Waits for setup to end; prints its exit status.
ended() {
  local i
  for i in $(seq 200); do
    [ -s "$scratch/status" ] && { cat "$scratch/status"; return 0; }
    sleep 0.1
  done
  echo "still running"
}
save_screen() { [ -z "$screens" ] || screen | sed '/^ *$/d' >"$screens/$1.txt"; }
same_board() {
  diff -r -x setup.his -x SETUPBAK "$1" "$2" >/dev/null || fail "$3: the boards differ: $(diff -r -x setup.his -x SETUPBAK "$1" "$2" | head -5)"
}
unattended() { (cd "$scratch" && HOME="$scratch/home" "$setup" --unattended "$@" >/dev/null 2>&1); }

# With no terminal either, the message and status 2 of a program without a display stay.
status=0
err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$setup" </dev/null 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] || fail "setup without display or terminal ended with $status, not 2"
grep -q "no display was found" <<<"$err" || fail "setup without display or terminal says: $err"
status=0
err=$("$setup" --text </dev/null 2>&1) || status=$?
[ "$status" -eq 2 ] && grep -q "needs a terminal as standard input and output" <<<"$err" || fail "--text without a terminal: $status $err"
status=0
err=$("$setup" --text --unattended 2>&1) || status=$?
[ "$status" -eq 2 ] && grep -q "option --text takes no other option" <<<"$err" || fail "--text with another option: $status $err"

# A new installation: the setup dialog shows without options where no display is, Cyrillic goes
# into a settings field, Enter presses OK.
start xterm-256color "$scratch/dist"
wait_for "Welcome to the Kelvane" && save_screen setup-dialog
keys Enter
wait_for "SysOp name" && save_screen progress-settings
keys Tab Tab End
keys -l " Москва"
wait_for "Norhaven Москва"
screen | grep -q "Unpack finished." || fail "the memo does not end with the unpack"
keys Enter
[ "$(ended)" = 0 ] || fail "the new installation ended with status $(cat "$scratch/status" 2>/dev/null)"
mv "$board" "$scratch/dialog-new"
unattended --from "$scratch/dist" --to "$board" --location "Norhaven Москва"
same_board "$scratch/dialog-new" "$board" "new installation"

# The overwrite question, with No as its default: Enter leaves the board as it was.
cp -a "$board" "$scratch/before"
start xterm-256color "$scratch/dist"
wait_for "Welcome to the Kelvane"
keys Enter
wait_for "<No>" && save_screen overwrite-question
screen | grep -q "replace" || fail "the overwrite question does not ask to replace the board"
keys Enter
wait_for "Welcome to the Kelvane"
keys Escape
[ "$(ended)" = 0 ] || fail "Quit after No ended with another status"
same_board "$scratch/before" "$board" "overwrite question answered No"
diff -r "$scratch/before" "$board" >/dev/null || fail "No to the overwrite question changed the board"

# A refused Go: no archives where setup was started; OK closes the message, Esc quits. --text
# shows the terminal's dialogs where a display is too.
rm -rf "$board" "$scratch/before"
extra_env=QT_QPA_PLATFORM=offscreen
start linux "$scratch/nothing" --text
extra_env=
wait_for "Welcome to the Kelvane"
keys Enter
wait_for "Can't locate installation files." && save_screen refused-go
keys Enter
wait_for "Welcome to the Kelvane"
keys Tab Enter
[ "$(ended)" = 0 ] || fail "Quit after a refused Go ended with another status"
[ ! -e "$board" ] || fail "a refused Go made the destination"

# An upgrade (TERM=linux, as on the console): Upgrade chosen with the arrows and Space takes the
# languages the installation was made with, as the windowed dialog does.
unattended --from "$scratch/old" --to "$board" --doc-lang russian --msg-lang german --user-langs en,ru
cp -a "$board" "$scratch/base150"
start linux "$scratch/dist"
wait_for "Welcome to the Kelvane"
keys BTab BTab BTab BTab BTab BTab Space
wait_for "(*) Upgrade"
wait_for "Documentation    Russian"
wait_for "Program msgs     German"
wait_for "(kept)           English + Russian "
keys Enter
wait_for "<OK>" && save_screen progress-upgrade-finished
screen | grep -q "Updating CTL files" || fail "the upgrade's memo does not show the script run"
keys Enter
[ "$(ended)" = 0 ] || fail "the upgrade ended with another status"
mv "$board" "$scratch/dialog-upgrade"
cp -a "$scratch/base150" "$board"
unattended --upgrade --from "$scratch/dist" --to "$board"
same_board "$scratch/dialog-upgrade" "$board" "upgrade"

# A session closed after the upgrade has finished leaves it finished: it ends as OK does.
rm -rf "$board"
cp -a "$scratch/base150" "$board"
start linux "$scratch/dist"
wait_for "Welcome to the Kelvane"
keys BTab BTab BTab BTab BTab BTab Space
wait_for "(*) Upgrade"
keys Enter
wait_for "<OK>"
kill -HUP "$(cat "$scratch/pid")"
[ "$(ended)" = 0 ] || fail "SIGHUP after a finished upgrade ended with $(cat "$scratch/status" 2>/dev/null), not 0"
same_board "$scratch/dialog-upgrade" "$board" "upgrade ended by SIGHUP"

# A failed upgrade: the error, then the restore question; Yes puts the board back as it was.
rm -rf "$board"
cp -a "$scratch/base150" "$board"
cp -a "$scratch/dist" "$scratch/damaged"
printf 'PK\003\004damaged' >"$scratch/damaged/KCTL.ZIP"
start xterm-256color "$scratch/damaged"
wait_for "Welcome to the Kelvane"
keys BTab BTab BTab BTab BTab BTab Space Enter
wait_for "Error reading Zip File" && save_screen progress-failed
keys Enter
wait_for "Restore the installation as it was before this upgrade?" && save_screen restore-question
keys Tab Enter
wait_for "Rollback completed"
keys Enter
# As after the windowed dialog's cancel result: the installation was not made.
wait_for "Installation aborted."
keys Enter
[ "$(ended)" = 0 ] || fail "the failed upgrade ended with another status"
same_board "$scratch/base150" "$board" "restore after a failed upgrade"

# Ctrl-C while the run waits for the settings, and a closed session (SIGHUP) there: the run
# stops as the console's does, with 128 + the signal, and the board is recorded as failed.
for signal in INT HUP; do
  rm -rf "$board"
  start xterm-256color "$scratch/dist"
  wait_for "Welcome to the Kelvane"
  keys Enter
  wait_for "SysOp name"
  if [ "$signal" = INT ]; then keys C-c; else kill -HUP "$(cat "$scratch/pid")"; fi
  expected=$((128 + $(kill -l "$signal")))
  [ "$(ended)" = "$expected" ] || fail "SIG$signal in the settings ended with $(cat "$scratch/status" 2>/dev/null), not $expected"
  grep -q "modified by Kelvane install program" "$board/KELVANE.CTL" 2>/dev/null && fail "SIG$signal: the control file was written"
  tail -1 "$board/setup.his" | grep -q "	failed	" || fail "SIG$signal: the history does not record a failed run"
done

# A terminal that goes away without its SIGHUP reaching setup (started under setsid, so that the
# pseudo-terminal is not its controlling terminal; then the terminal's end closed): the dialogs end
# as on a closed session, with 129, instead of reading the terminal's end for ever. On the welcome
# screen, and while the run waits for the settings (the run is recorded as failed).
closed_terminal() {
  (cd "$scratch/dist" && env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm LANG=C.UTF-8 HOME="$scratch/home" \
    python3 - "$setup" "$@" <<'PY'
import os, pty, select, sys, time
setup, keys_and_screens = sys.argv[1], sys.argv[2:]
master, slave = pty.openpty()
pid = os.fork()
if pid == 0:
    os.setsid()
    for fd in (0, 1, 2):
        os.dup2(slave, fd)
    os.execv(setup, [setup, "--text"])
os.close(slave)
shown = b""
def wait_for(text):
    global shown
    deadline = time.time() + 20
    while text.encode() not in shown and time.time() < deadline:
        if select.select([master], [], [], 0.1)[0]:
            shown += os.read(master, 65536)
    if text.encode() not in shown:
        sys.exit("the screen never showed " + text)
    shown = b""
wait_for(keys_and_screens[0])
for step in range(1, len(keys_and_screens), 2):
    os.write(master, keys_and_screens[step].encode())
    wait_for(keys_and_screens[step + 1])
os.close(master)
for _ in range(100):
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        print(os.waitstatus_to_exitcode(status))
        sys.exit(0)
    time.sleep(0.1)
os.kill(pid, 9)
os.waitpid(pid, 0)
print("still running")
PY
  )
}
rm -rf "$board"
status=$(closed_terminal "Welcome to the Kelvane") || fail "the closed terminal's driver: $status"
[ "$status" = 129 ] || fail "a terminal closed on the welcome screen: setup ended with $status, not 129"
[ ! -e "$board" ] || fail "a terminal closed on the welcome screen: the board was made"
status=$(closed_terminal "Welcome to the Kelvane" $'\r' "SysOp name") || fail "the closed terminal's driver: $status"
[ "$status" = 129 ] || fail "a terminal closed at the settings: setup ended with $status, not 129"
tail -1 "$board/setup.his" | grep -q "	failed	" || fail "a terminal closed at the settings: the history does not record a failed run"

# Ctrl-C while the run unpacks: output held with Ctrl-S (the terminal's flow control) while
# KBASE.ZIP, grown by 3000 members, is unpacked, then Ctrl-C, then Ctrl-Q. The run stops at its next
# safe point as the console's does: status 130, a failed run in the history, no control file.
cp -a "$scratch/dist" "$scratch/large"
python3 - "$scratch/large/KBASE.ZIP" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "a", zipfile.ZIP_DEFLATED) as archive:
    for i in range(3000):
        archive.writestr("F%04d.DAT" % i, "page %d\r\n" % i)
PY
rm -rf "$board"
start xterm-256color "$scratch/large"
wait_for "Welcome to the Kelvane"
keys Enter
wait_for "Unpacking KBASE.ZIP"
keys C-s
sleep 0.3
keys C-c
sleep 0.3
keys C-q
[ "$(ended)" = 130 ] || fail "Ctrl-C during the run ended with $(cat "$scratch/status" 2>/dev/null), not 130"
placed=$(find "$board" -name 'F*.DAT' | wc -l)
[ "$placed" -lt 3000 ] || fail "Ctrl-C during the run: the run went on to its end"
[ ! -e "$board/KELVANE.CTL" ] || fail "Ctrl-C during the run: KCTL.ZIP was unpacked"
tail -1 "$board/setup.his" | grep -q "	failed	" || fail "Ctrl-C during the run: the history does not record a failed run"
[ -z "$(find "$scratch/large" -mindepth 1 -maxdepth 1 -type d)" ] || fail "Ctrl-C during the run left a temporary directory"

exit "$failed"
