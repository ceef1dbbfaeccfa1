#!/usr/bin/env bash
# Installs the build into an empty prefix and checks what lands there: every file in its
# place, the menu entry accepted by desktop-file-validate, both man pages rendered by groff
# without a warning, and the run-due units accepted by systemd-analyze verify.
# Usage: install_files_test.sh BUILD-DIR WORK-DIR TORVINEL-GM [with-desktop]
set -uo pipefail
build=$1 work=$2 gm=$3 desktop=${4:-}

for tool in desktop-file-validate groff man systemd-analyze; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

rm -rf "$work" && mkdir -p "$work"
prefix=$work/prefix
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

expected=(
  games/torvinel-gm
  share/torvinel/sippenam.txt
  share/torvinel/dorfnam.txt
  share/torvinel/Artefakte_1.txt
  share/applications/torvinel.desktop
  share/icons/hicolor/scalable/apps/torvinel.svg
  share/man/man6/torvinel.6.gz
  share/man/man6/torvinel-gm.6.gz
  share/doc/torvinel/copyright
  share/doc/torvinel/changelog.gz
  share/doc/torvinel/torvinel-run-due.service
  share/doc/torvinel/torvinel-run-due.timer
)
[[ $desktop == with-desktop ]] && expected+=(games/torvinel)
for f in "${expected[@]}"; do
  [[ -e $prefix/$f ]] || fail "$f was not installed"
done
[[ -x $prefix/games/torvinel-gm ]] || fail "games/torvinel-gm is not executable"

# desktop-file-validate prints hints as well as errors: any output is a fault of ours.
out=$(desktop-file-validate "$prefix/share/applications/torvinel.desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z $out ]] || fail "desktop-file-validate: $out"
grep -qx 'Categories=Game;StrategyGame;' "$prefix/share/applications/torvinel.desktop" || fail "the menu category"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/torvinel.svg" || fail "the icon is no SVG"

for page in torvinel.6.gz torvinel-gm.6.gz; do
  file=$prefix/share/man/man6/$page
  warnings=$(gzip -dc "$file" | groff -ww -z -man 2>&1)
  [[ -z $warnings ]] || fail "groff warns about $page: $warnings"
  rendered=$(MANWIDTH=80 man -l "$file" 2>"$work/man.err")
  [[ -s $work/man.err ]] && fail "man -l $page: $(cat "$work/man.err")"
  grep -q 'EXIT STATUS' <<<"$rendered" || fail "man -l $page shows no EXIT STATUS section"
done
# Every subcommand of the command line has its place in the man page.
gm_page=$(gzip -dc "$prefix/share/man/man6/torvinel-gm.6.gz")
for sub in new-game evaluate summary report check-move fetch-moves publish run-due; do
  grep -q "^\\.B torvinel\\\\-gm ${sub//-/\\\\-}\$" <<<"$gm_page" || fail "torvinel-gm.6 lacks $sub"
  "$gm" "$sub" --help >/dev/null 2>&1 || fail "torvinel-gm has no subcommand $sub"
done

# systemd-analyze checks that ExecStart's program exists: point it at the program just installed.
units=$work/units
mkdir -p "$units"
sed "s|^ExecStart=/usr/games/torvinel-gm|ExecStart=$prefix/games/torvinel-gm|" \
  "$prefix/share/doc/torvinel/torvinel-run-due.service" >"$units/torvinel-run-due.service"
cp "$prefix/share/doc/torvinel/torvinel-run-due.timer" "$units/"
grep -q "^ExecStart=$prefix/games/torvinel-gm run-due\$" "$units/torvinel-run-due.service" || fail "ExecStart of the service"
out=$(cd "$units" && SYSTEMD_LOG_LEVEL=warning timeout 60 systemd-analyze verify \
  ./torvinel-run-due.service ./torvinel-run-due.timer 2>&1)
status=$?
if [[ $status -ne 0 ]] && grep -qi 'no such file or directory.*\(bus\|private\)\|Failed to initialize manager\|Failed to connect' <<<"$out"; then
  echo "SKIP: systemd-analyze verify cannot run here: $out"; exit 77
fi
[[ $status -eq 0 && -z $out ]] || fail "systemd-analyze verify: $out"
grep -q '^OnCalendar=\*:0/5$' "$units/torvinel-run-due.timer" || fail "the timer does not run every five minutes"

((failed)) && exit 1
echo "OK"
