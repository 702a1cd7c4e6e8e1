#!/usr/bin/env bash
# Makes the Debian package of the build in BUILD_DIR, unpacks it into a temporary root and
# checks that the installed programs run from there and that the desktop files are in place.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$root/out" >/dev/null
package=$(ls "$root"/out/vexo-tools_*.deb)
dpkg-deb -x "$package" "$root/install"

depends=$(dpkg-deb -f "$package" Depends)
for needed in libqt6widgets6 libqt6sql6-sqlite libqt6charts6 libserialport0 libssl3; do
    [[ $depends == *"$needed"* ]] || { echo "Depends lacks $needed: $depends"; exit 1; }
done
for file in usr/bin/vexo_tools usr/bin/vexo-cli usr/share/applications/vexo-tools.desktop \
            usr/share/icons/hicolor/256x256/apps/vexo-tools.png usr/share/vexo-tools/images/logo.png; do
    [[ -e $root/install/$file ]] || { echo "missing $file"; exit 1; }
done
grep -qx 'Exec=vexo_tools' "$root/install/usr/share/applications/vexo-tools.desktop"

# The installed program must find its own library, not the one in the build folder.
help=$(env -u LD_LIBRARY_PATH "$root/install/usr/bin/vexo-cli" --help)
[[ $help == usage:* ]] || { echo "unexpected help: $help"; exit 1; }
grep -q "libApp.so => $root/install/usr/" <(env -u LD_LIBRARY_PATH ldd "$root/install/usr/bin/vexo-cli") ||
    { echo "vexo-cli does not load the installed library"; exit 1; }
VEXO_DOCUMENTS_DIR=$root/documents "$root/install/usr/bin/vexo-cli" text frm_home --language English
echo "package installs and runs: $(basename "$package")"
