#!/bin/sh
# Regenerates the picture fixtures of tests/pictures/fixtures with ImageMagick,
# so that the tests read files made by a real writer and the test machine needs
# no ImageMagick. The pictures' content is computed the same way by
# tests/pictures/FixturePictures.h; keep the two in step.
#
# Usage: tools/pictures/make-fixtures.sh [output folder]
set -eu

out=${1:-$(dirname "$0")/../../tests/pictures/fixtures}
convert=${CONVERT:-convert}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# 8 x 6, every pixel a colour of its own: red from column and row, green from
# the row, blue from the column.
many() {
    echo "P3 8 6 255"
    y=0
    while [ $y -lt 6 ]; do
        x=0
        while [ $x -lt 8 ]; do
            echo "$(( (x * 32 + y * 8) % 256 )) $(( y * 40 )) $(( 255 - x * 30 ))"
            x=$((x + 1))
        done
        y=$((y + 1))
    done
}

# 8 x 6 in sixteen colours: index (x + 3y) mod 16; bits 0..2 of the index
# switch red, green and blue on, bit 3 selects the levels 64/192 over 0/255.
sixteen() {
    echo "P3 8 6 255"
    y=0
    while [ $y -lt 6 ]; do
        x=0
        while [ $x -lt 8 ]; do
            i=$(( (x + 3 * y) % 16 ))
            if [ $((i & 8)) -ne 0 ]; then off=64 on=192; else off=0 on=255; fi
            r=$off g=$off b=$off
            [ $((i & 1)) -ne 0 ] && r=$on
            [ $((i & 2)) -ne 0 ] && g=$on
            [ $((i & 4)) -ne 0 ] && b=$on
            echo "$r $g $b"
            x=$((x + 1))
        done
        y=$((y + 1))
    done
}

# 8 x 6 in black and white: white where (3x + 5y) mod 7 < 3.
two() {
    echo "P3 8 6 255"
    y=0
    while [ $y -lt 6 ]; do
        x=0
        while [ $x -lt 8 ]; do
            if [ $(( (3 * x + 5 * y) % 7 )) -lt 3 ]; then echo "255 255 255"; else echo "0 0 0"; fi
            x=$((x + 1))
        done
        y=$((y + 1))
    done
}

# 32 x 32 in four flat 16 x 16 tiles, which survive JPEG's compression nearly
# unchanged: top left, top right, bottom left, bottom right.
tiles() {
    echo "P3 32 32 255"
    y=0
    while [ $y -lt 32 ]; do
        x=0
        while [ $x -lt 32 ]; do
            case $(( (y / 16) * 2 + x / 16 )) in
            0) echo "200 40 40" ;;
            1) echo "40 180 60" ;;
            2) echo "50 60 200" ;;
            *) echo "128 128 128" ;;
            esac
            x=$((x + 1))
        done
        y=$((y + 1))
    done
}

# The same tiles in grey levels 30, 100, 170 and 240.
grey_tiles() {
    echo "P2 32 32 255"
    y=0
    while [ $y -lt 32 ]; do
        x=0
        while [ $x -lt 32 ]; do
            echo $(( 30 + 70 * ((y / 16) * 2 + x / 16) ))
            x=$((x + 1))
        done
        y=$((y + 1))
    done
}

many >"$work/many.ppm"
sixteen >"$work/sixteen.ppm"
two >"$work/two.ppm"
tiles >"$work/tiles.ppm"
grey_tiles >"$work/grey.pgm"

# Windows bitmaps in every variant ImageMagick writes.
"$convert" "$work/two.ppm" -type palette -colors 2 -compress None BMP3:"$out/indexed1.bmp"
"$convert" "$work/sixteen.ppm" -type palette -compress None BMP3:"$out/indexed4.bmp"
"$convert" "$work/many.ppm" -type palette -compress None BMP3:"$out/indexed8.bmp"
"$convert" "$work/many.ppm" -type palette -compress RLE BMP3:"$out/rle8.bmp"
"$convert" "$work/many.ppm" -define bmp:subtype=RGB555 BMP:"$out/bitfields555.bmp"
"$convert" "$work/many.ppm" -define bmp:subtype=RGB565 BMP:"$out/bitfields565.bmp"
"$convert" "$work/many.ppm" BMP3:"$out/rgb24.bmp"
"$convert" "$work/many.ppm" -alpha set -define bmp3:alpha=true BMP3:"$out/rgb32.bmp"
"$convert" "$work/many.ppm" -alpha set BMP:"$out/bitfields32-v5.bmp"
"$convert" "$work/many.ppm" BMP:"$out/rgb24-v5.bmp"
"$convert" "$work/many.ppm" BMP2:"$out/os2-rgb24.bmp"
"$convert" "$work/many.ppm" -type palette BMP2:"$out/os2-indexed8.bmp"

# Icons: a 32-bit one with two transparent corners, a 4-bit one with a mask,
# and one holding a 16 x 16 bitmap beside a 256 x 256 PNG.
"$convert" "$work/many.ppm" -alpha set -fill none -draw "color 0,0 point" -draw "color 7,5 point" "$out/alpha32.ico"
"$convert" "$work/sixteen.ppm" -type palette "$out/indexed4.ico"
"$convert" -size 256x256 xc:red -fill blue -draw "rectangle 0,0 127,255" -define icon:auto-resize=256,16 "$out/png256.ico"

# PNG: 8 and 16 bits a channel, with a palette, in grey levels of 8 and 16
# bits, and with an alpha channel whose two corners are transparent.
"$convert" "$work/many.ppm" PNG24:"$out/rgb24.png"
"$convert" "$work/many.ppm" -interlace PNG PNG24:"$out/rgb24-interlaced.png"
"$convert" "$work/many.ppm" -transparent "rgb(0,0,255)" -define png:color-type=2 PNG24:"$out/rgb24-colour-key.png"
"$convert" "$work/many.ppm" -depth 16 PNG48:"$out/rgb48.png"
"$convert" "$work/sixteen.ppm" -type palette PNG8:"$out/indexed.png"
"$convert" "$work/grey.pgm" -define png:color-type=0 -define png:bit-depth=8 "$out/grey8.png"
"$convert" "$work/grey.pgm" -depth 16 -define png:color-type=0 -define png:bit-depth=16 "$out/grey16.png"
"$convert" "$work/many.ppm" -alpha set -fill none -draw "color 0,0 point" -draw "color 7,5 point" PNG32:"$out/alpha.png"

# JPEG: baseline with 2 x 2 chroma subsampling, progressive, greyscale and
# Adobe-style CMYK.
"$convert" "$work/tiles.ppm" -quality 95 -sampling-factor 2x2 "$out/baseline.jpg"
"$convert" "$work/tiles.ppm" -quality 95 -interlace JPEG "$out/progressive.jpg"
"$convert" "$work/grey.pgm" -quality 95 -type Grayscale "$out/greyscale.jpg"
"$convert" "$work/tiles.ppm" -quality 95 -colorspace CMYK "$out/cmyk.jpg"
