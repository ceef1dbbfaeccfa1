#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (no error), unpacks it into an empty folder
# and runs it from there as an installed program: from a working directory without name lists,
# with its own XDG folders, and with a program folder its user could write to (root can write
# anywhere): an installed program never takes its own folder for a portable one. The name lists
# must be found beside the program in share/torvinel, the installation file in the user's
# configuration folder, and nothing may be written into the unpacked tree.
# Usage: package_test.sh BUILD-DIR WORK-DIR
set -uo pipefail
build=$1 work=$2

for tool in cpack dpkg-deb dpkg-shlibdeps file lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

chmod -R u+w "$work" 2>/dev/null; rm -rf "$work" && mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

(cd "$build" && cpack --config CPackConfig.cmake -B "$work/cpack") >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
deb=$(ls "$work"/cpack/torvinel_*_amd64.deb 2>/dev/null | head -1)
[[ -n $deb ]] || { echo "FAIL: no torvinel_<version>_amd64.deb"; cat "$work/cpack.log"; exit 1; }
fields=$(dpkg-deb -f "$deb" Package Version Architecture Depends Recommends Description)
for want in "Package: torvinel" "Architecture: amd64" "Depends: .*libc6" "Depends: .*fonts-dejavu-core" \
  "Depends: .*libcurl4 (>= 7.85.0)" \
  "Recommends: .*qt6-translations-l10n" "Description: turn-based strategy game"; do
  grep -q "^$want" <<<"$fields" || fail "the package's fields lack '$want': $fields"
done

# Errors fail the test; warnings are shown (the closing lines of the log name them).
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
grep '^E: ' "$work/lintian.log" && fail "lintian reports errors"
grep '^W: ' "$work/lintian.log"

root=$work/root
mkdir "$root" && dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
for f in usr/games/torvinel usr/games/torvinel-gm usr/share/torvinel/sippenam.txt usr/share/doc/torvinel/copyright \
  usr/share/doc/torvinel/changelog.gz usr/share/man/man6/torvinel-gm.6.gz; do
  [[ -e $root/$f ]] || fail "$f is not in the package"
done

run=$work/run home=$work/home
mkdir -p "$run" "$home/config/torvinel"
# The tree stays writable for the user who runs it, as /usr/games is for root.
find "$root" | sort >"$work/before.txt"

# XDG_DATA_DIRS names no folder that exists: only the tree beside the program can give the lists.
env_vars=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
          XDG_DATA_DIRS="$work/nowhere" QT_QPA_PLATFORM=offscreen)
gm() { (cd "$run" && "${env_vars[@]}" "$root/usr/games/torvinel-gm" "$@"); }

gm new-game Nebelsee --name Nebelsee --players 3 --width 30 --height 24 --interval 1440 \
  --start "24.12.2026 19:00" --victory 3 --seed 7 >"$work/new-game.log" 2>&1 || fail "new-game: $(cat "$work/new-game.log")"
gm evaluate Nebelsee --seed 7 >"$work/evaluate.log" 2>&1 || fail "evaluate: $(cat "$work/evaluate.log")"
gm report Nebelsee --player 1 >"$work/report.txt" 2>"$work/report.log" || fail "report: $(cat "$work/report.log")"
[[ -s $run/Nebelsee/runde001.dat ]] || fail "round 1 was not written"
# Without its name lists new-game calls every clan "Dummy".
grep -q "Dummy" "$work/report.txt" && fail "the name lists were not found: the report names Dummy clans"
(cd "$run" && "${env_vars[@]}" "$root/usr/games/torvinel" --export-map "$run/map.png" --game Nebelsee \
  --player 1) >"$work/export.log" 2>&1 || fail "torvinel --export-map: $(cat "$work/export.log")"
[[ -s $run/map.png ]] || fail "the map was not exported"
gm --help 2>&1 | grep -q "share/torvinel" || fail "torvinel-gm --help does not say where the name lists are found"

# run-due reads the installation file of the user's configuration folder, not one beside the
# program: it names an empty folder server, so there is nothing to evaluate.
mkdir -p "$work/server/html/Torvinel/Games" && : >"$work/server/html/Torvinel/Games/ListOfGames.txt"
printf 'ServerHost = %s\n' "$work/server" >"$home/config/torvinel/torvinel-server.ini"
chmod 600 "$home/config/torvinel/torvinel-server.ini"
gm run-due --games-dir "$run" >"$work/run-due.log" 2>&1 || fail "run-due: $(cat "$work/run-due.log")"
grep -q "no server is named" "$work/run-due.log" && fail "run-due did not find the user's installation file"

find "$root" | sort >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >/dev/null || fail "files were written beside the program: $(diff "$work/before.txt" "$work/after.txt")"

((failed)) && exit 1
echo "OK"
