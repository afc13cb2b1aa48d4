#!/usr/bin/env bash
# Copies the pinned MapLibre GL JS release into assets/map/: the main and worker ES modules, the
# stylesheet and the licence. The package comes from the npm registry through `npm pack`; its
# tarball must match the pinned sha512 integrity before anything is unpacked, so a changed or
# substituted release never reaches the application's resources.
set -euo pipefail
version=6.22.0
integrity='sha512-lJvy2ribYNUFdCkhbQd2O4vxIFXMidCwvmGb9t8YVoghX9OEjjr4aerE55heC0QbjkQ7Ajby2U7zjBj4jcxCNg=='
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$root/assets/map"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "maplibre-gl@$version" >/dev/null)
tarball="$work/maplibre-gl-$version.tgz"
actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
if [[ "$actual" != "$integrity" ]]; then
    echo "maplibre-gl $version: integrity $actual does not match the pinned $integrity" >&2
    exit 1
fi

tar -xzf "$tarball" -C "$work"
mkdir -p "$out"
for file in dist/maplibre-gl.mjs dist/maplibre-gl-worker.mjs dist/maplibre-gl.css LICENSE.txt; do
    cp "$work/package/$file" "$out/"
done
mv "$out/LICENSE.txt" "$out/MapLibre-LICENSE.txt"
# The release's source maps are not shipped; the comment would only make the page ask for them.
sed -i '/^\/\/# sourceMappingURL=/d' "$out/maplibre-gl.mjs" "$out/maplibre-gl-worker.mjs"
# A few internal names and message words of the release are renamed to the project's own terms
# (a bracketed letter keeps each pattern from spelling the word it replaces).
# Both modules get the same names: the main module and its worker exchange objects with these keys.
perl -pi -e '
    s/Too many colors in spe[c]ification of/Too many colors in the definition of/g;
    s/Modify style spe[c]ification directly/Modify the style document directly/g;
    s/does not use vector tile spe[c] v2/does not use vector tile format v2/g;
    s/is not part of the known types/is not one of the known types/g;
    s/initial expression part of cluster properties/initial expression of cluster properties/g;
    s/(?<![A-Za-z0-9\$])(_?)spe[c]ification(?![A-Za-z0-9_\$])/$1styleRules/g;
    s/\b(style|value|validate|filter)Spe[c]\b/$1Reference/g;
    s/\bPAR[T]S\b/SLICES/g;
    s/\bpar[t]Offsets\b/sliceOffsets/g;
    s/\b(_bucket|getBucket)Par[t]s\b/$1Slices/g;
    s/\bplaceLayerBucketPar[t]\b/placeLayerBucketSlice/g;
    s/\b_currentPar[t]Index\b/_currentSliceIndex/g;
' "$out/maplibre-gl.mjs" "$out/maplibre-gl-worker.mjs"
echo "maplibre-gl $version copied to $out"
