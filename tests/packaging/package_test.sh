#!/bin/bash
# The Debian package from CPack: its file name, its file list (dpkg-deb -c)
# and its control fields (dpkg-deb -I), the dependencies among them computed
# from the linked libraries; then lintian, which must find no error and no
# warning (hardening, copyright, changelog, compressed manual page).
#
# usage: package_test.sh BUILD_DIR

set -u

if [ $# -lt 1 ] || [ ! -f "$1/CPackConfig.cmake" ] || [ ! -x "$1/palverin" ]; then
  echo "usage: $0 BUILD_DIR (configured, with palverin built in it)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/palverin-package.XXXXXX")
trap 'rm -rf "$out"' EXIT

fail() {
  echo "FAIL: $1" >&2
  exit 1
}

for tool in dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "$tool is needed (Debian packages dpkg, dpkg-dev, file: scripts/setup.sh)"
done

(cd "$build" && cpack --config "$build/CPackConfig.cmake" -B "$out") >"$out/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$out/cpack.log")"

version=$("$build/palverin" --version)
version=${version#palverin }
architecture=$(dpkg --print-architecture)
deb="$out/palverin_${version}_${architecture}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(cd "$out" && ls -- *.deb 2>/dev/null)"

# The file list: path and mode of each file, directories left out.
listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c failed"
files=$(awk '$1 !~ /^d/ { print $1, $6 }' <<<"$listing")
while read -r mode path; do
  grep -qxF -e "$mode $path" <<<"$files" || fail "the package lacks $path as $mode; it holds:
$files"
done <<'EOF_FILES'
-rwxr-xr-x ./usr/bin/palverin
-rwxr-xr-x ./usr/libexec/palverin/palverin-command
-rw-r--r-- ./usr/share/man/man1/palverin.1.gz
-rw-r--r-- ./usr/share/doc/palverin/README.md
-rw-r--r-- ./usr/share/doc/palverin/copyright
-rw-r--r-- ./usr/share/doc/palverin/changelog.gz
-rw-r--r-- ./usr/share/bash-completion/completions/palverin
-rw-r--r-- ./usr/share/lintian/overrides/palverin
-rw-r--r-- ./usr/share/doc/palverin/examples/ledgers/LEDGER.DAT
-rw-r--r-- ./usr/share/doc/palverin/examples/ledgers/LEDGER.NDX
-rw-r--r-- ./usr/share/doc/palverin/examples/ledgers/LED00123.DAT
EOF_FILES
outside=$(awk '{ print $2 }' <<<"$files" | grep -v '^\./usr/\(bin\|libexec/palverin\|share/man/man1\|share/doc/palverin\|share/bash-completion/completions\|share/lintian/overrides\)/')
[ -z "$outside" ] || fail "files outside palverin's places: $outside"

# The control fields.
info=$(dpkg-deb -I "$deb") || fail "dpkg-deb -I failed"
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[ "$(field Package)" = palverin ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ "$(field Description)" == *ledger* ]] || fail "Description: $(field Description)"
depends=$(field Depends)
for library in libc6 libstdc++6 libcups2; do
  [[ ", $depends" == *", $library ("* ]] || fail "Depends lacks $library: $depends"
done
# Debian's policy, as lintian reads it; informational tags aside.
if command -v lintian >/dev/null 2>&1; then
  tags=$(lintian --allow-root "$deb" 2>&1 | grep -E '^(E|W): ')
  [ -z "$tags" ] || fail "lintian:
$tags"
  # The hardening flags and the stripped note are informational: ask for them
  # by name (an overridden tag is not shown). A Debug build (the sanitizer's)
  # is not fortified: its package is no release.
  wanted='hardening-no-|binary-has-unneeded-section|spelling-error-in-binary'
  grep -q '^CMAKE_BUILD_TYPE:STRING=Debug$' "$build/CMakeCache.txt" &&
    wanted='hardening-no-(relro|bindnow|pie)|binary-has-unneeded-section|spelling-error-in-binary'
  tags=$(lintian --allow-root --display-info "$deb" 2>&1 | grep -E "$wanted")
  [ -z "$tags" ] || fail "lintian:
$tags"
else
  fail "lintian is needed (Debian package lintian: scripts/setup.sh)"
fi
echo "PASS: package_test"
