#!/bin/sh
# The package's TypeScript declarations checked by tsc --strict against an
# application's use of them (typed_use.ts), the package installed beside
# it as npm would.
set -eu
package=$1 tsc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/node_modules"
ln -s "$package" "$work/node_modules/vorquen"
cp "$(dirname "$0")/typed_use.ts" "$work/"
echo '{"type": "module"}' > "$work/package.json"
cd "$work"
node "$tsc" --noEmit --strict --target es2022 --module nodenext \
  --moduleResolution nodenext --lib es2022,dom typed_use.ts
