#!/usr/bin/env bash
# Makes sure the Debian packages that the build and the tests need are there:
# installs the missing ones when run as root, names them otherwise.
#   scripts/setup.sh        the build and the tests
#   scripts/setup.sh fuzz   and clang 19 with libFuzzer, for the fuzz targets
#   scripts/setup.sh lint   and clang-tidy 19, for make lint
set -euo pipefail

# cups: the spooler the printer tests start a server of their own from;
# libcups2-dev: its client library, for printing the listing to a queue.
# mandoc: the manual page's lint; dpkg-dev (dpkg-shlibdeps) and file: the
# Debian package's dependencies, computed from the linked libraries.
# cups-filters and poppler-utils: a queue with a driver in the spooler test,
# and the PDFs read back; libcairo2-dev and fonts-dejavu-core: the listing as
# a PDF (the library is loaded only then); lintian: the package's policy check.
needed=(g++ cmake make libgtest-dev libgmock-dev tmux cups libcups2-dev mandoc dpkg-dev file
  cups-filters poppler-utils libcairo2-dev fonts-dejavu-core lintian)
case "${1:-}" in
  "") ;;
  # -fsanitize=fuzzer takes its runtime from libclang-rt-19-dev.
  fuzz) needed+=(clang-19 libclang-rt-19-dev libfuzzer-19-dev) ;;
  # clang-tidy 14 cannot read g++ 12's <expected>; 19 can.
  lint) needed+=(clang-tidy-19) ;;
  *) echo "usage: scripts/setup.sh [fuzz|lint]" >&2; exit 2 ;;
esac
# In a clone (its own working tree, not a linked one, whose hooks belong to
# the tree it was added from), the commit-msg hook that keeps subjects to 72
# characters; a hook of the clone's own is left as it is.
top=$(cd "$(dirname "$0")/.." && pwd)
if git_dir=$(git -C "$top" rev-parse --absolute-git-dir 2>/dev/null) &&
   [ "$git_dir" = "$(cd "$top" && cd "$(git rev-parse --git-common-dir)" && pwd)" ]; then
  hook="$git_dir/hooks/commit-msg"
  if [ ! -e "$hook" ] || grep -q "palverin's commit-msg hook" "$hook"; then
    mkdir -p "$git_dir/hooks"
    cmp -s "$top/scripts/commit-msg" "$hook" || install -m 755 "$top/scripts/commit-msg" "$hook"
  fi
fi

missing=()
for package in "${needed[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "palverin needs these Debian packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
