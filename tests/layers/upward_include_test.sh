#!/usr/bin/env bash
# A layer cannot include a layer it may not use: each line below is an include the build must
# refuse (the layer's include folder, as its library compiles with, finds no such header),
# beside one it must accept.
#   upward_include_test.sh COMPILER BUILD_DIR
set -euo pipefail
compiler=$1 layers=$2/layer-includes
status=0
check() { # LAYER HEADER found|refused
    local result
    if printf '#if !__has_include("%s")\n#error refused\n#endif\n' "$2" |
        "$compiler" -fsyntax-only -x c++ -I"$layers/vexo_$1" - 2>/dev/null; then
        result=found
    else
        result=refused
    fi
    if [[ $result != "$3" ]]; then
        echo "FAIL: $1 including $2 was $result, expected $3"
        status=1
    else
        echo "ok: $1 including $2 is $3"
    fi
}
check link model/learn_button.h refused
check link kind/device_kind.h found
check image store/history_store.h refused
check image model/transmitter.h found
check model image/pager_codec.h refused
check report link/serial_link.h refused
check report device/backups.h found
check store model/transmitter.h refused
check device ui/main_window.h refused
check core kind/device_kind.h refused
check ui core/console.h found
# And an include that is refused does not compile.
said=$(printf '#include "ui/main_window.h"\n' | "$compiler" -fsyntax-only -x c++ -I"$layers/vexo_report" - 2>&1 || true)
if grep -q 'ui/main_window.h: No such file' <<<"$said"; then
    echo "ok: report's #include \"ui/main_window.h\" fails to compile"
else
    echo "FAIL: report's #include \"ui/main_window.h\" did not fail as missing"
    status=1
fi
exit $status
