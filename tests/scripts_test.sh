#!/bin/bash
# The two commands a new user meets, scripts/demo and scripts/test, and scripts/setup that
# both run first, run on a copy of the repository's scripts with stand-ins for cmake,
# ctest, dpkg-query, locale and plmexport, so that their own behaviour is checked in
# seconds: arguments, build errors, exit codes, the summary counts, and no installation
# when everything is there. Then the pages a new user reads first: README.md and the
# reference pages it links to.
#
#   tests/scripts_test.sh <repository folder>
set -uo pipefail

repo=${1:?usage: tests/scripts_test.sh <repository folder>}
work=$(mktemp -d "${TMPDIR:-/tmp}/ql_scripts_test.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAILED: $*"; failures=$(( failures + 1 )); }

# A copy of the scripts and the demo input.
mkdir -p "$work/repo/scripts" "$work/repo/demo" "$work/repo/cmake" "$work/fake"
cp "$repo/scripts/demo" "$repo/scripts/test" "$repo/scripts/setup" "$work/repo/scripts/"
cp "$repo/demo/product.xml" "$work/repo/demo/"

# Stand-ins. dpkg-query and locale: every package and locale is there. cmake:
# FAKE_BUILD_ERROR makes the build fail with that text. ctest: writes one GoogleTest
# report with a skipped case where GTEST_OUTPUT asks for it (FAKE_RETRY: a failed try's
# report before it). plmexport: ends with FAKE_PLMEXPORT_EXIT after writing its progress
# file.
cat >"$work/fake/dpkg-query" <<'EOF'
#!/bin/bash
printf installed
EOF
cat >"$work/fake/locale" <<'EOF'
#!/bin/bash
printf '%s\n' C C.utf8 POSIX el_GR.utf8 ja_JP.utf8 pl_PL.utf8 ru_RU.utf8 zh_CN.utf8
EOF
# What setup must not call when everything is there: each call is recorded.
for tool in apt-get locale-gen sudo; do
  printf '#!/bin/bash\necho "%s $*" >>"%s"\n' "$tool" "$work/installs" >"$work/fake/$tool"
done
cat >"$work/fake/cmake" <<'EOF'
#!/bin/bash
if [ "$1" = --build ] && [ -n "${FAKE_BUILD_ERROR:-}" ]; then
  echo "[1/2] Building CXX object plmexport/main.cpp.o"  # ninja prints compiler errors on standard output
  echo "$FAKE_BUILD_ERROR"
  exit 1
fi
if [ "$1" = --preset ]; then mkdir -p "build/$2/bin"; fi
exit 0
EOF
cat >"$work/fake/ctest" <<'EOF'
#!/bin/bash
if [ -n "${GTEST_OUTPUT:-}" ]; then
  dir=${GTEST_OUTPUT#xml:}
  report=unit_test.xml
  if [ -n "${FAKE_RETRY:-}" ]; then
    # A failed first try, then the report of the try that passed, as GoogleTest names it.
    cat >"$dir/$report" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="5" failures="1" disabled="0" errors="0" time="0.1" name="AllTests">
  <testsuite name="A" tests="5" failures="1" disabled="0" skipped="0" errors="0" time="0.1">
  </testsuite>
</testsuites>
XML
    report=unit_test_1.xml
  fi
  cat >"$dir/$report" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="5" failures="0" disabled="0" errors="0" time="0.1" name="AllTests">
  <testsuite name="A" tests="3" failures="0" disabled="0" skipped="2" errors="0" time="0.1">
  </testsuite>
  <testsuite name="B" tests="2" failures="0" disabled="0" skipped="0" errors="0" time="0.1">
  </testsuite>
</testsuites>
XML
fi
echo "100% tests passed, 0 tests failed out of 2"
EOF
# One stand-in for every program the demo runs: it writes a progress line and ends with
# FAKE_<NAME>_EXIT (FAKE_PLMEXPORT_EXIT, FAKE_PLMIMPORT_EXIT, ...), 0 by default.
cat >"$work/fake/program" <<'EOF'
#!/bin/bash
echo "progress of the stand-in" >"${QLX_PROG_FILE:-/dev/null}"
var=FAKE_$(basename "$0" | tr '[:lower:]' '[:upper:]')_EXIT
exit "${!var:-0}"
EOF
chmod +x "$work/fake/"*
mkdir -p "$work/repo/build/linux/bin"
for program in plmexport plmimport caaexport caaimport; do
  cp "$work/fake/program" "$work/repo/build/linux/bin/$program"
done
rm "$work/fake/program"
export PATH="$work/fake:$PATH"

# Runs a command; fills $out (standard output and error) and $code.
run() {
  out=$("$@" 2>&1)
  code=$?
}

# scripts/demo
run "$work/repo/scripts/demo" bogus
[ "$code" -eq 2 ] || fail "demo bogus: exit $code, not 2"
grep -q "^usage: scripts/demo \[data|empty\]$" <<<"$out" || fail "demo bogus: no usage line in: $out"
grep -q "^== plmexport" <<<"$out" && fail "demo bogus: ran a translation"

run "$work/repo/scripts/demo" data extra
[ "$code" -eq 2 ] || fail "demo with two arguments: exit $code, not 2"

FAKE_BUILD_ERROR="plmexport/main.cpp:3: error: something broke" run "$work/repo/scripts/demo"
[ "$code" -ne 0 ] || fail "demo with a failing build: exit 0"
grep -q "plmexport/main.cpp:3: error: something broke" <<<"$out" || fail "demo hides the build errors: $out"

FAKE_PLMEXPORT_EXIT=0 run "$work/repo/scripts/demo"
[ "$code" -eq 0 ] || fail "demo data ending with 0: exit $code: $out"
FAKE_PLMEXPORT_EXIT=16 run "$work/repo/scripts/demo" data
[ "$code" -eq 1 ] || fail "demo data ending with 16: exit $code, not 1"
FAKE_PLMEXPORT_EXIT=16 run "$work/repo/scripts/demo" empty
[ "$code" -eq 0 ] || fail "demo empty ending with 16: exit $code: $out"
FAKE_PLMEXPORT_EXIT=0 run "$work/repo/scripts/demo" empty
[ "$code" -eq 1 ] || fail "demo empty ending with 0: exit $code, not 1"
grep -q "^== exit code 0 (the empty scenario expects 16)$" <<<"$out" || fail "demo empty: no expected code in: $out"
FAKE_PLMIMPORT_EXIT=6 run "$work/repo/scripts/demo"
[ "$code" -eq 1 ] || fail "demo with a failing import: exit $code, not 1"
FAKE_CAAIMPORT_EXIT=12 run "$work/repo/scripts/demo"
[ "$code" -eq 1 ] || fail "demo with a failing caaimport: exit $code, not 1"

# scripts/test
run "$work/repo/scripts/test" linux
[ "$code" -eq 0 ] || fail "test linux: exit $code: $out"
grep -q "^linux: 2 of 2 tests passed, test cases: 3 passed, 2 skipped " <<<"$out" ||
  fail "test: the preset's summary does not count the skipped cases: $out"
grep -q "^total: 2 tests passed, 0 failed; test cases: 3 passed, 2 skipped$" <<<"$out" ||
  fail "test: the total does not count the skipped cases: $out"
FAKE_RETRY=1 run "$work/repo/scripts/test" linux
[ "$code" -eq 0 ] || fail "test linux after a retry: exit $code: $out"
grep -q "^total: 2 tests passed, 0 failed; test cases: 3 passed, 2 skipped$" <<<"$out" ||
  fail "test: a program that ran again counts more than its last try: $out"

# scripts/setup
run "$work/repo/scripts/setup"
[ "$code" -eq 0 ] || fail "setup: exit $code: $out"
grep -q "^setup: all build packages and locales are installed$" <<<"$out" || fail "setup: $out"
[ ! -e "$work/installs" ] || fail "setup installed although everything is there: $(cat "$work/installs")"

# The documentation. README.md is the first page: short, the two commands on its first
# screen, and a link to every reference page in docs/. Every relative link of README.md,
# docs/ and platform/README.md reaches its file, and every #anchor a heading there, named
# as GitHub names it (lower case, a blank a '-', punctuation dropped, a repeated name
# numbered). Fenced code blocks hold neither links nor headings.
markdown() { LC_ALL=C awk '/^```/ { fence = !fence; next } !fence' "$1"; }
anchors() {
  markdown "$1" | LC_ALL=C awk '/^#+ / {
    sub(/^#+ +/, ""); a = tolower($0); gsub(/[^a-z0-9 _-]/, "", a); gsub(/ /, "-", a)
    print (n[a]++ ? a "-" n[a] - 1 : a) }'
}
links() { markdown "$1" | grep -o '\]([^)]*)' | sed 's/^](\(.*\))$/\1/' | grep -v -E '^[a-z]+:'; }

first_page=$repo/README.md
[ "$(wc -l <"$first_page")" -le 200 ] || fail "README.md: more than 200 lines"
for command in scripts/demo scripts/test; do
  head -n 50 "$first_page" | grep -q "^$command " || fail "README.md: $command not on its first screen"
done
for page in "$repo"/docs/*.md; do
  links "$first_page" | grep -q -x "docs/${page##*/}" || fail "README.md: no link to docs/${page##*/}"
done
for page in "$first_page" "$repo"/docs/*.md "$repo/platform/README.md"; do
  [ -f "$page" ] || { fail "${page#"$repo"/}: missing"; continue; }
  while IFS= read -r link; do
    target=${link%%#*}
    file=$page
    [ -z "$target" ] || file=$(dirname "$page")/$target
    if [ ! -e "$file" ]; then
      fail "${page#"$repo"/}: link $link reaches no file"
    elif [ "$link" != "$target" ] && ! anchors "$file" | grep -q -x -F "${link#*#}"; then
      fail "${page#"$repo"/}: link $link reaches no heading"
    fi
  done < <(links "$page")
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
