#!/usr/bin/env bash
# Makes the Debian package of the build in BUILD_DIR and checks it as an installation meets it
# (scripts/check-package; CI also runs lintian on the package made from a fresh clone).
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
bash "$(dirname "$0")/../../scripts/check-package" --no-lintian "$out"/vexo-tools_*.deb
