#!/usr/bin/env bash
# The Debian package as a user gets it: built with `make deb`, checked by lintian, unpacked,
# and every program run from the unpacked tree; its manual pages and documents present.
set -euo pipefail
cd "$(dirname "$0")/../.."

programs=(tavrin mervolt kordane portlupe)

fail() {
  echo "check-deb: FAIL: $*" >&2
  exit 1
}

# Without these the package cannot be built at all: say so in one line rather than fail
# somewhere inside dpkg-buildpackage.
for tool in dpkg-buildpackage:dpkg-dev dh:debhelper; do
  command -v "${tool%%:*}" >/dev/null ||
    fail "${tool%%:*} not found; the Debian package ${tool##*:} brings it"
done

make deb

# One package version at a time is in build-deb/ (make deb starts it afresh); the debug
# symbols go into a package of their own, tavrin-dbgsym.
debs=(build-deb/tavrin_*.deb)
changes=(build-deb/tavrin_*.changes)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "expected one build-deb/tavrin_*.deb, found: ${debs[*]}"
deb=${debs[0]}
echo "check-deb: $deb"

if command -v lintian >/dev/null; then
  # Errors fail the check; warnings and information tags are shown. The .changes names the
  # .deb, its dbgsym package and the .buildinfo.
  lintian --fail-on error --display-info "${changes[0]}" 2> >(grep -v '^running with root privileges' >&2) ||
    fail "lintian reports errors"
else
  echo "check-deb: lintian not installed, its check skipped (the Debian package lintian brings it)"
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

# Exactly the four programs, nothing of the tests.
listed=$(cd "$root/usr/bin" && ls | sort | tr '\n' ' ')
expected=$(printf '%s\n' "${programs[@]}" | sort | tr '\n' ' ')
[[ $listed == "$expected" ]] || fail "usr/bin holds '$listed', expected '$expected'"

for program in "${programs[@]}"; do
  binary=$root/usr/bin/$program
  out=$("$binary" --version) || fail "$program --version ended with status $?"
  [[ $out == "$program "* ]] || fail "$program --version printed '$out'"
  out=$("$binary" --help) || fail "$program --help ended with status $?"
  grep -q "^Aufruf: $program" <<<"$out" || fail "$program --help lacks 'Aufruf: $program'"

  page=$root/usr/share/man/man1/$program.1.gz
  [[ -s $page ]] || fail "manual page usr/share/man/man1/$program.1.gz missing"
  zcat "$page" | grep -c '^\.TH' >/dev/null || fail "$program.1 has no .TH line"
done

# The page on circuits of one's own, which all four programs point to.
page=$root/usr/share/man/man5/tavrin-circuit.5.gz
[[ -s $page ]] || fail "manual page usr/share/man/man5/tavrin-circuit.5.gz missing"
zcat "$page" | grep -c '^\.TH TAVRIN-CIRCUIT 5' >/dev/null || fail "tavrin-circuit.5 has no .TH line"

doc=$root/usr/share/doc/tavrin
# dh_compress compresses documents over 4 kB, as policy wants, so the README may be README.md.gz.
[[ -s $doc/README.md || -s $doc/README.md.gz ]] || fail "usr/share/doc/tavrin/README.md missing"
[[ -s $doc/copyright ]] || fail "usr/share/doc/tavrin/copyright missing"
grep -q '^License: Expat' "$doc/copyright" || fail "copyright names no Expat (MIT) licence"
[[ -s $doc/changelog.gz ]] || fail "usr/share/doc/tavrin/changelog.gz missing"
# The example designs (under 4 kB each, so left uncompressed), and the installed kordane checking the installed adder through Yosys.
examples=$doc/examples/circuits
for design in adder adder-swapped adder-bcd workbench counter; do
  [[ -s $examples/$design.v ]] || fail "usr/share/doc/tavrin/examples/circuits/$design.v missing"
done
if command -v yosys >/dev/null; then
  out=$("$root/usr/bin/kordane" --check --circuit "$examples/adder.v" 2>&1) ||
    fail "kordane --check --circuit on the installed adder.v ended with status $?: $out"
else
  echo "check-deb: yosys not installed, the installed adder.v not checked (the Debian package yosys brings it)"
fi

echo "check-deb: OK: $deb (${programs[*]}; manual pages, README, copyright, example circuits)"
