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
cp -r "$SRC/setup.py" "$SRC/pyproject.toml" "$SRC/README.md" "$SRC/VERSION" "$SRC/src" \
  "$SRC/include" "$SCRATCH/"
mkdir -p "$SCRATCH/python"
cp -r "$SRC/python/vorquen" "$SCRATCH/python/"
cd "$SCRATCH"

limit() {
  "$PYTHON" setup.py -q build > build.log 2>&1 || { cat build.log >&2; exit 1; }
  PYTHONPATH=$(echo "$SCRATCH"/build-python/lib.*) "$PYTHON" -c \
    'import vorquen; print(vorquen.DEFAULT_MAX_OFFSET)'
}

got=$(limit)
[ "$got" = 4.5 ] || { echo "the first build reports $got, not 4.5"; exit 1; }
# At once, in the second the module was built: whole-second times would
# miss the change.
grep -q 'kDefaultMaxOffset = 4.5;' src/rules/zone_rules.hpp
sed -i 's/kDefaultMaxOffset = 4.5;/kDefaultMaxOffset = 4.25;/' src/rules/zone_rules.hpp
got=$(limit)
[ "$got" = 4.25 ] || { echo "the rebuilt module reports $got, not 4.25: stale"; exit 1; }
echo "the rebuilt module sees the changed header"
