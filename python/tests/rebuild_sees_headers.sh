#!/usr/bin/env bash
# The Python module never goes stale: in a scratch copy of the sources,
# build it as pip does (setup.py build), change a header that only the
# module's C++ includes (the zone rules' default limit), build again, and
# the new module must report the new value.
#   rebuild_sees_headers.sh SOURCE_DIR SCRATCH_DIR PYTHON
set -euo pipefail
SRC=$1 SCRATCH=$2 PYTHON=$3
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"
cp -r "$SRC/setup.py" "$SRC/pyproject.toml" "$SRC/README.md" "$SRC/src" "$SRC/include" \
  "$SCRATCH/"
mkdir -p "$SCRATCH/python"
cp -r "$SRC/python/vorquen" "$SCRATCH/python/"
cd "$SCRATCH"

limit() {
  "$PYTHON" setup.py -q build > build.log 2>&1 || { cat build.log; exit 1; }
  PYTHONPATH=$(echo "$SCRATCH"/build-python/lib.*) "$PYTHON" -c \
    'import vorquen; print(vorquen.DEFAULT_MAX_OFFSET)'
}

[ "$(limit)" = 4.5 ]
grep -q 'kDefaultMaxOffset = 4.5;' src/zone_rules.hpp
sed -i 's/kDefaultMaxOffset = 4.5;/kDefaultMaxOffset = 4.25;/' src/zone_rules.hpp
[ "$(limit)" = 4.25 ]
echo "the rebuilt module sees the changed header"
