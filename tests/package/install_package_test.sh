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
for needed in libqt6widgets6 libqt6sql6-sqlite libqt6charts6 qt6-translations-l10n libserialport0 libssl3; do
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

# The udev rule marks every adapter of the documented list for ModemManager to ignore.
sources=$(cd "$(dirname "$0")/../.." && pwd)
rule=$root/install/usr/lib/udev/rules.d/60-vexo-tools.rules
[[ -e $rule ]] || { echo "missing the udev rule"; exit 1; }
[[ -e $root/install/usr/share/doc/vexo-tools/usb-adapters.txt ]] || { echo "missing the adapter list"; exit 1; }
adapters=0
while read -r ids _; do
    [[ -z $ids || $ids == \#* ]] && continue
    line="ATTRS{idVendor}==\"${ids%%:*}\", ATTRS{idProduct}==\"${ids##*:}\", ENV{ID_MM_DEVICE_IGNORE}=\"1\""
    grep -qxF "$line" "$rule" || { echo "the rule lacks $ids"; exit 1; }
    adapters=$((adapters + 1))
done <"$sources/packaging/usb-adapters.txt"
(( adapters > 0 )) || { echo "no adapter in the list"; exit 1; }
if udevadm verify --help >/dev/null 2>&1; then
    udevadm verify --no-style "$rule" >/dev/null || udevadm verify "$rule" >/dev/null ||
        { echo "udevadm refuses the rule"; exit 1; }
fi

# The post-install step applies the rule and tells a user outside "dialout" the remedy; it
# never fails the installation. A stand-in udevadm records what it was asked.
dpkg-deb -e "$package" "$root/control"
mkdir "$root/bin"
printf '#!/bin/sh\necho "$@" >>"%s"\nexit 1\n' "$root/udevadm.calls" >"$root/bin/udevadm"
chmod +x "$root/bin/udevadm"
hint=$(PATH=$root/bin:$PATH SUDO_USER=nobody sh "$root/control/postinst" configure)
[[ $hint == *'group "dialout"'*'sudo usermod -aG dialout $USER'*'log out and log in again'* ]] ||
    { echo "postinst said: $hint"; exit 1; }
grep -q 'control --reload-rules' "$root/udevadm.calls" && grep -q 'trigger --subsystem-match=tty' "$root/udevadm.calls" ||
    { echo "postinst did not apply the rule"; exit 1; }
echo "package installs and runs: $(basename "$package")"
