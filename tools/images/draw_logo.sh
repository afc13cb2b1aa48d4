#!/usr/bin/env bash
# Draws the application's logo images under assets/images/ with ImageMagick:
#   play_store_512.png     512 x 512, the gold mark on the dark ground (the app rounds its corners)
#   tray_icon_original.png 64 x 64, the gold mark alone on a transparent ground
# The mark: a ring (a lens) around a bold T, with a small recording dot on the ring.
set -euo pipefail
# Debian imagemagick; the path is explicit so that no other "convert" on PATH is taken.
convert=/usr/bin/convert
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$root/assets/images"
gold="#E6B65C"      # the theme's primary gold
ground="#1E1A14"    # the theme's darkest surface, warmed
mkdir -p "$out"

# mark <size> <ground>: writes the mark at <size> pixels on <ground> to stdout.
mark() {
    local s=$1 bg=$2
    local k; k=$(awk "BEGIN { print $s / 512 }")
    "$convert" -size "${s}x${s}" "xc:$bg" \
        -fill none -stroke "$gold" -strokewidth "$(awk "BEGIN { print 40 * $k }")" \
        -draw "circle $(awk "BEGIN { print 256*$k }"),$(awk "BEGIN { print 256*$k }") $(awk "BEGIN { print 256*$k }"),$(awk "BEGIN { print 72*$k }")" \
        -stroke none -fill "$gold" \
        -draw "roundrectangle $(awk "BEGIN { print 150*$k }"),$(awk "BEGIN { print 160*$k }") $(awk "BEGIN { print 362*$k }"),$(awk "BEGIN { print 214*$k }") $(awk "BEGIN { print 14*$k }"),$(awk "BEGIN { print 14*$k }")" \
        -draw "roundrectangle $(awk "BEGIN { print 229*$k }"),$(awk "BEGIN { print 160*$k }") $(awk "BEGIN { print 283*$k }"),$(awk "BEGIN { print 372*$k }") $(awk "BEGIN { print 14*$k }"),$(awk "BEGIN { print 14*$k }")" \
        -fill "$bg" -draw "circle $(awk "BEGIN { print 386*$k }"),$(awk "BEGIN { print 126*$k }") $(awk "BEGIN { print 386*$k }"),$(awk "BEGIN { print 70*$k }")" \
        -fill "$gold" -draw "circle $(awk "BEGIN { print 386*$k }"),$(awk "BEGIN { print 126*$k }") $(awk "BEGIN { print 386*$k }"),$(awk "BEGIN { print 92*$k }")" \
        -strip png:-
}

mark 512 "$ground" > "$out/play_store_512.png"
mark 64 none > "$out/tray_icon_original.png"
