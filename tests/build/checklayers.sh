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
#    an interface in ui/;
#  - no two top folders of src/designer include each other, directly or
#    through others: each folder includes only folders on floors below its
#    own (the list below), and the folder graph has no circle.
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

# The floors of src/designer, bottom first: a folder includes only folders
# below it. What a lower folder needs of a higher one is installed from
# above (a hook, a callback, an interface in the lower folder).
floors=(model commands export ui canvas widgets editors panels dialogs events inspector timeline plugin)

designer=$sources/designer
for dir in "$designer"/*/; do
    dir=$(basename "$dir")
    [ -n "$(find "$designer/$dir" \( -name '*.h' -o -name '*.cpp' \) -print -quit)" ] || continue
    [[ " ${floors[*]} " == *" $dir "* ]] || fail "src/designer/$dir has no floor in checklayers.sh"
done
# "from to where" for each include of one top folder by another.
folderIncludes=$(cd "$designer" && grep -rnE --include='*.h' --include='*.cpp' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' -- */ |
    awk -v folders="$(ls -d -- */ | tr -d /)" '
    BEGIN {
        n = split(folders, list, "\n"); for (i = 1; i <= n; i++) isFolder[list[i]] = 1
    }
    {
        split($0, part, ":"); from = part[1]; sub("/.*", "", from)
        to = $0; sub("^[^\"]*\"", "", to); sub("/.*", "", to)
        if (from != to && isFolder[to]) print from, to, part[1] ":" part[2]
    }')
[ -n "$folderIncludes" ] || fail "no include of one folder of src/designer by another was found"

upwardIncludes=$(awk -v floors="${floors[*]}" '
    BEGIN { n = split(floors, list, " "); for (i = 1; i <= n; i++) floor[list[i]] = i }
    floor[$1] && floor[$2] && floor[$1] <= floor[$2] { print "  " $1 " includes " $2 ", a floor above it: " $3 }' \
    <<<"$folderIncludes")
[ -z "$upwardIncludes" ] || fail "folders of src/designer include folders above them:
$upwardIncludes"

# A circle among the folders, found by a depth-first walk of the graph.
circle=$(awk '{ print $1, $2 }' <<<"$folderIncludes" | sort -u | awk '
    { next_[$1] = next_[$1] " " $2; nodes[$1]; nodes[$2] }
    function walk(n,    i, k, list, m, start, out) {
        state[n] = 1; path[++depth] = n
        k = split(next_[n], list, " ")
        for (i = 1; i <= k; i++) {
            m = list[i]
            if (state[m] == 1) {
                for (start = 1; path[start] != m; start++) {}
                out = ""
                for (; start <= depth; start++) out = out path[start] " -> "
                print out m
                found = 1
                return
            }
            if (!state[m]) { walk(m); if (found) return }
        }
        state[n] = 2; depth--
    }
    END { for (n in nodes) if (!state[n]) { walk(n); if (found) exit } }')
[ -z "$circle" ] || fail "the folders of src/designer include each other: $circle"

[ "$failures" -eq 0 ] && echo "designer_core stays below the window layer, only plugin/ includes plugin/, and each folder of src/designer includes only the folders below it"
exit "$failures"
