#!/bin/bash
# Runs each program as a user at a terminal does, with a name of Cyrillic letters that the
# program prints on its console, and checks that the terminal shows the name as typed.
# A Windows console shows the OEM code page (866 under the ANSI code page 1251), so the
# programs' console lines must reach it in that code page, never in the ANSI one.
#
#   tests/console_test.sh <bin folder>                    the programs of the Linux build
#   tests/console_test.sh <bin folder> <wine-run> OPTION...  those of the Windows build,
#                                                          through cmake/wine-run and its options
set -uo pipefail

bin=${1:?usage: tests/console_test.sh <bin folder> [<wine-run> OPTION...]}
shift
runner=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/ql_console_test.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAILED: $*"; failures=$(( failures + 1 )); }

# A path of the work folder as the programs name it: Windows programs see it on drive Z:.
exe=""
name_of() { printf '%s' "$work/$1"; }
if [ ${#runner[@]} -gt 0 ]; then
  exe=.exe
  name_of() { local p="$work/$1"; printf 'Z:%s' "${p//\//\\}"; }
fi

export CATReport QLX_PROG_FILE TEMP
CATReport=$(name_of "")
TEMP=$(name_of "")
QLX_PROG_FILE=$(name_of progress.log)

# program, its words (the name "{name}"), and the console line that shows the name.
check() {
  local program=$1 line=$2
  shift 2
  local name words=() w
  name=$(name_of "ёж.jt")
  for w in "$@"; do words+=("${w//\{name\}/$name}"); done
  local shown
  # script gives the program a terminal, which Wine makes its console. Wine draws the
  # console on the terminal letter by letter, hiding the cursor around each and moving it
  # over blanks: the text is read back without those sequences and the line ends' CR.
  shown=$(cd "$work" && script -qec "$(printf '%q ' "${runner[@]}" "$bin/$program$exe" "${words[@]}")" /dev/null \
            </dev/null | perl -pe 's/\e\[\?25[lh]//g; s/\e\[K//g; s/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\r//g')
  grep -qF -- "${line//\{name\}/$name}" <<<"$shown" || fail "$program: no line \"${line//\{name\}/$name}\" on the terminal:
$shown"
}

check plmexport "    JT File       : {name}" "$(name_of conn.xml)" -o "{name}"
check plmimport "    JT            : {name}" "{name}" "$(name_of conn.xml)"
check caaexport "  Non existent Input  : {name}" "{name}" "$(name_of out.jt)"
check caaimport "  Non existent Input File  : {name}" -i "{name}" -o3dxml "$(name_of out.3dxml)"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
