#!/bin/sh
# npm pack gives a tarball that installs into a fresh project offline (the
# package has no dependency) and works there: an ES module with its types.
set -eu
package=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$package" && npm pack --silent --pack-destination "$work" > /dev/null)
tarball=$(ls "$work"/vorquen-*.tgz)
mkdir "$work/app"
cd "$work/app"
echo '{"name": "app", "private": true, "type": "module"}' > package.json
npm install --offline --no-audit --no-fund "$tarball" > /dev/null
test -f node_modules/vorquen/index.d.ts
node --input-type=module -e '
import { forward } from "vorquen";
const r = forward(118, 40);
if (r.zone !== 50 || r.x !== 4430086.4140495695) throw new Error(JSON.stringify(r));
console.log("installed offline:", JSON.stringify(r));
'
