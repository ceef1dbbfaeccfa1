#!/usr/bin/env bash
# Every source file includes headers of its own room and of the rooms below it only: the
# layers the libraries link (src/*/CMakeLists.txt) are the layers the code sees.
# Usage: layers_test.sh SRC-DIR
set -euo pipefail
src=${1:?usage: layers_test.sh SRC-DIR}

# The rooms each room may include, itself among them.
declare -A allowed=(
  [state]="state"
  [evaluation]="state evaluation"
  [setup]="state evaluation setup"
  [exchange]="state evaluation setup exchange"
  [moveentry]="state moveentry"
  [desktop]="state evaluation setup exchange desktop"
  [mapview]="state evaluation setup exchange desktop mapview"
  [client/dialogs]="state evaluation setup exchange desktop client/dialogs"
  [moveentry/dialogs]="state evaluation setup exchange desktop moveentry moveentry/dialogs"
  [client]="state evaluation setup exchange desktop mapview moveentry client/dialogs moveentry/dialogs client"
  [app]="state evaluation setup exchange desktop mapview moveentry client/dialogs moveentry/dialogs client app"
)

# The room of a path below src: its folder, with the dialogs' folders rooms of their own.
room_of() {
  case $1 in
    client/dialogs/*) echo client/dialogs ;;
    moveentry/dialogs/*) echo moveentry/dialogs ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

status=0
cd "$src"
while IFS= read -r file; do
  from=$(room_of "$file")
  if [[ -z ${allowed[$from]+set} ]]; then
    echo "$file: the folder $from is no known room"
    status=1
    continue
  fi
  while IFS= read -r header; do
    to=$(room_of "$header")
    [[ -z $to ]] && continue
    if [[ " ${allowed[$from]} " != *" $to "* ]]; then
      echo "$file includes $header: $to is not below $from"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $status
