#!/bin/sh
# Installs the Debian packages a task needs, or, when not run as root, prints
# the one apt-get line that does:
#   scripts/deps.sh example   building the library and running the example
#   scripts/deps.sh           that, the tests and the benchmarks
set -eu

# The build, and the virtual display the example runs on when there is none.
EXAMPLE="cmake ninja-build g++ pkg-config libgtk-3-dev libgirepository1.0-dev gir1.2-gtk-3.0 \
libpugixml-dev libffi-dev xvfb xauth"
# GoogleTest and Google Benchmark, and what the tests photograph windows with
# and draw them in; valgrind, which confirms what a census finds GTK misread.
TESTS="libgtest-dev libgmock-dev libbenchmark-dev x11-apps imagemagick xfonts-base adwaita-icon-theme \
valgrind"

case "${1:-all}" in
  example) PACKAGES=$EXAMPLE ;;
  all) PACKAGES="$EXAMPLE $TESTS" ;;
  *)
    echo "usage: $0 [example]" >&2
    exit 2
    ;;
esac

missing=""
for package in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q || true
  # shellcheck disable=SC2086 # one word a package, split on purpose
  apt-get install -y -q --no-install-recommends $missing
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y --no-install-recommends$missing" >&2
  exit 1
fi
