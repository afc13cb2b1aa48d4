#!/usr/bin/env bash
# Draws the application's logo images under assets/images/ with ImageMagick:
#   play_store_512.png     512 x 512, the gold mark on the dark ground (the app rounds its corners)
#   tray_icon_original.png 64 x 64, the gold mark alone on a transparent ground
#   icons/app_icon_<n>.png the application's icon, the mark on the dark ground in a rounded square,
#                          n = 16 to 1024 (the window icon, the Linux desktop's hicolor sizes)
#   TolvexIoT.icns         the same icon for the macOS bundle, as PNG images of the sizes it lists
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

# icon <size>: the mark in a rounded square with a transparent margin, as desktops and the Dock
# show application icons (the square is 13/16 of the size, its corners 22 % of its side).
icon() {
    local s=$1
    local inner; inner=$(awk "BEGIN { v = int($s * 13 / 16 + 0.5); print (v < 1 ? 1 : v) }")
    local radius; radius=$(awk "BEGIN { print $inner * 0.22 }")
    local offset; offset=$(awk "BEGIN { print int(($s - $inner) / 2) }")
    mark "$(( inner > 512 ? inner : 512 ))" "$ground" | "$convert" png:- -resize "${inner}x${inner}" \
        \( -size "${inner}x${inner}" xc:none -fill white \
            -draw "roundrectangle 0,0 $((inner - 1)),$((inner - 1)) $radius,$radius" \) \
        -alpha set -compose DstIn -composite \
        -background none -compose Over -gravity northwest -extent "${s}x${s}-${offset}-${offset}" \
        -strip png:-
}

mkdir -p "$out/icons"
for size in 16 24 32 48 64 128 256 512 1024; do
    icon "$size" > "$out/icons/app_icon_$size.png"
done

# The icns container: a header, then one entry per image (type, length with its header, PNG).
/usr/bin/python3 - "$out/icons" "$out/TolvexIoT.icns" <<'PY'
import struct, sys
folder, target = sys.argv[1:3]
types = [("icp4", 16), ("icp5", 32), ("icp6", 64), ("ic07", 128), ("ic08", 256), ("ic09", 512),
         ("ic10", 1024), ("ic11", 32), ("ic12", 64), ("ic13", 256), ("ic14", 512)]
entries = b""
for kind, size in types:
    with open("%s/app_icon_%d.png" % (folder, size), "rb") as image:
        data = image.read()
    entries += kind.encode("ascii") + struct.pack(">I", len(data) + 8) + data
with open(target, "wb") as icns:
    icns.write(b"icns" + struct.pack(">I", len(entries) + 8) + entries)
PY
