#!/bin/sh
# Installs the Debian packages the build and the tests need, or, when not run
# as root, prints the one apt-get line that does.
set -eu

PACKAGES="cmake ninja-build g++ pkg-config libgtk-3-dev libgirepository1.0-dev gir1.2-gtk-3.0 \
libpugixml-dev libffi-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-apps \
imagemagick xfonts-base adwaita-icon-theme"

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
  apt-get install -y -q --no-install-recommends $missing
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y --no-install-recommends$missing" >&2
  exit 1
fi
