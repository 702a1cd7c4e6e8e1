#!/usr/bin/env bash
# The command line loads the layers below the screens and no Qt widgets.
#   command_line_libraries_test.sh VEXO_CLI
set -euo pipefail
loaded=$(ldd "$1")
grep -q 'libvexo_device\.so' <<<"$loaded" || { echo "FAIL: vexo-cli does not load libvexo_device.so"; exit 1; }
if grep -E 'libvexo_ui\.so|libQt6(Widgets|PrintSupport|Charts|OpenGLWidgets)' <<<"$loaded"; then
    echo "FAIL: vexo-cli loads the libraries above"
    exit 1
fi
echo "ok: vexo-cli loads no widgets"
