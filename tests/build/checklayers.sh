#!/bin/bash
# Checks that designer_core stays below the window layer:
#  - its include path holds no QtWidgets, QtWebEngine*, QtWebChannel or
#    QtWebSockets folder;
#  - of QtWidgets it uses only the undo framework (Qt 5 keeps it there), and
#    nothing of QtWebEngine*, QtWebChannel or QtWebSockets, nor the host's
#    main window or web channel server;
#  - the model, command and export tests link designer_core only, and their
#    executables load no Qt WebEngine library;
#  - no source outside src/designer/plugin/ includes a header of it: the
#    plugin composes the editor, and what the rest needs of the editor is
#    an interface in ui/.
# Usage: checklayers.sh LAYERS_FILE CORE_LIB HOST_LIB WIDGETS_LIB WEB_LIB... -- CORE_TEST_EXE
set -u
layers=$1 core=$2 host=$3 widgets=$4
shift 4
web=()
while [ "$1" != "--" ]; do web+=("$1"); shift; done
shift
coretest=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

includes=$(sed -n 's/^core_includes=//p' "$layers")
[ -n "$includes" ] || fail "no include path for designer_core in $layers"
for module in QtWidgets QtWebEngine QtWebEngineCore QtWebEngineWidgets QtWebChannel QtWebSockets; do
    if tr ';' '\n' <<<"$includes" | grep -q "/$module\$"; then
        fail "designer_core sees the $module headers"
    fi
done

undefined=$(nm --undefined-only --format=posix "$core" 2>/dev/null | awk '{print $1}' | sort -u)
[ -n "$undefined" ] || fail "no undefined symbols read from $core"
exported() { nm -D --defined-only --format=posix "$1" | awk '{print $1}' | sed 's/@.*//' | sort -u; }

fromWidgets=$(comm -12 <(echo "$undefined") <(exported "$widgets") | c++filt)
[ -n "$fromWidgets" ] || fail "the undo framework was not found among designer_core's QtWidgets symbols"
other=$(grep -v '^QUndo\(Command\|Stack\)::\|^typeinfo for QUndo\|^vtable for QUndo' <<<"$fromWidgets")
[ -z "$other" ] || fail "designer_core uses QtWidgets beyond the undo framework:
$other"

for lib in "${web[@]}"; do
    used=$(comm -12 <(echo "$undefined") <(exported "$lib") | c++filt)
    [ -z "$used" ] || fail "designer_core uses $(basename "$lib"):
$used"
done

fromHost=$(comm -12 <(echo "$undefined") <(exported "$host") | c++filt)
windowed=$(grep '^\(MainWindow\|WebChannelServer\|EditorManager\|ActionManager\)::' <<<"$fromHost")
[ -z "$windowed" ] || fail "designer_core uses the host's windows:
$windowed"

while IFS= read -r line; do
    case "$line" in
    coretest:*)
        name=${line#coretest:}; name=${name%%=*}; libs=${line#*=}
        [ "$libs" = "murel_testmain" ] || fail "$name links $libs, not murel_testmain alone"
        ;;
    testmain=*)
        libs=${line#testmain=}
        [ "$libs" = "designer_core;Qt5::Test" ] || fail "murel_testmain links $libs"
        ;;
    esac
done <"$layers"
grep -q '^coretest:' "$layers" || fail "no model or command test listed in $layers"

if ldd "$coretest" | grep -q 'libQt5WebEngine'; then
    fail "$(basename "$coretest") loads Qt WebEngine"
fi

sources=$(cd "$(dirname "$0")/../../src" && pwd)
upward=$(grep -rnE --include='*.h' --include='*.cpp' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?plugin/' "$sources" | grep -v "^$sources/designer/plugin/")
[ -z "$upward" ] || fail "sources outside plugin/ include its headers:
${upward//$sources\//}"

[ "$failures" -eq 0 ] && echo "designer_core stays below the window layer, and only plugin/ includes plugin/"
exit "$failures"
