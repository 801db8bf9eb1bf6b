#!/usr/bin/env bash
# setup.py's build with Clang (CC=clang CXX=clang++), which needs Clang's
# own flag from src/build.mk for the sine and cosine table: every
# object compiled by Clang, and the module it builds passes the tests that
# compare the conversions and the datum step with the C libraries bit for
# bit.  The build goes to OUT, the source tree stays as it is.
#   clang_build.sh SOURCE_DIR OUT PYTHON     (VORQUEN_LIBRARY and
#                                             VORQUEN_BATCH_LIBRARY set)
set -euo pipefail
SRC=$1 OUT=$2 PYTHON=$3
rm -rf "$OUT"
mkdir -p "$OUT"
cd "$SRC"
CC=clang CXX=clang++ "$PYTHON" setup.py -q build -b "$OUT" > "$OUT/build.log" 2>&1 ||
  { cat "$OUT/build.log" >&2; exit 1; }
objects=$(find "$OUT" -name '*.o')
[ -n "$objects" ]
for object in $objects; do
  readelf -p .comment "$object" | grep -q clang || { echo "$object: not Clang's"; exit 1; }
done
lib=$(echo "$OUT"/lib.*)
PYTHONPATH=$lib "$PYTHON" -c 'import sys, vorquen; assert vorquen.__file__.startswith(sys.argv[1])' "$lib"
PYTHONPATH=$lib "$PYTHON" -m pytest -q -p no:cacheprovider \
  "$SRC/python/tests/test_ufuncs.py" "$SRC/python/tests/test_datum.py"
