#!/bin/bash
# Checks that the plugin starts no thread of its own but through the one
# home of long work (model/services/mulongtask.*): an act's thread, a part
# run in parallel, work left to the background. A thread started elsewhere
# runs beside the acts' gate, where a close or a quit cannot wait for it.
# The icons' reader (ui/iui.*) reads the window's own images, no work of
# the author's, on a pool of its own.
# Usage: checkthreads.sh
set -u
sources=$(cd "$(dirname "$0")/../../src/designer" && pwd)
starts='std::(async|thread|jthread)\b|\bQThreadPool\b|\bQtConcurrent\b|\bQThread::create\b|\bmoveToThread\b|\bpthread_create\b|public[[:space:]]+QThread\b'
found=$(grep -rnE --include='*.h' --include='*.cpp' "$starts" "$sources" \
    | grep -v "^$sources/model/services/mulongtask\.\(h\|cpp\):" \
    | grep -v "^$sources/ui/iui\.\(h\|cpp\):")
if [ -n "$found" ]; then
    echo "FAIL: a thread started outside MULongTask:"
    echo "$found"
    exit 1
fi
# The home itself is looked at, so that the pattern cannot go stale.
grep -qE "$starts" "$sources/model/services/mulongtask.cpp" || { echo "FAIL: no thread start found in the home"; exit 1; }
echo "PASS"
