#!/usr/bin/env bash
# Draws the splash image and the program icon with ImageMagick: a retardant
# drop over a stream. Usage: bash app/icons/make_images.sh <splash dir> <icon dir>
# (from the project root: bash app/icons/make_images.sh . app/icons; what it
# needs: SOLMET_WITH_IMAGES=1 bash scripts/deps.sh).
set -e
convert -size 600x340 gradient:'#e9f3fb'-'#ffffff' \
  -fill '#3a78b5' -stroke none -draw "path 'M 0,230 C 120,190 220,270 330,230 C 440,190 520,250 600,215 L 600,265 C 520,300 440,240 330,280 C 220,320 120,240 0,280 Z'" \
  -fill '#72a0cf' -draw "path 'M 0,244 C 120,206 220,284 330,244 C 440,206 520,262 600,229 L 600,240 C 520,274 440,218 330,256 C 220,296 120,218 0,256 Z'" \
  -fill '#e8652a' -draw "path 'M 300,92 C 300,92 266,138 266,160 C 266,180 281,194 300,194 C 319,194 334,180 334,160 C 334,138 300,92 300,92 Z'" \
  -fill '#fcaf3e' -draw "ellipse 292,164 8,12 0,360" \
  -fill '#e8652a' -draw "ellipse 300,230 46,8 0,360" \
  -font DejaVu-Sans-Bold -pointsize 40 -fill '#1d3d5e' -gravity north -annotate +0+14 'BRAVIK SOLMET' \
  -font DejaVu-Sans -pointsize 16 -fill '#1d3d5e' -gravity north -annotate +0+64 'Halvine: retardant drops and stream habitat' \
  -depth 8 -strip "$1/splash.png"
convert -size 256x256 xc:none \
  -fill '#e9f3fb' -stroke '#1d3d5e' -strokewidth 6 -draw "roundrectangle 8,8 248,248 40,40" -stroke none \
  -fill '#3a78b5' -draw "path 'M 11,170 C 70,145 120,200 170,172 C 210,150 230,160 245,152 L 245,205 C 220,215 200,200 170,222 C 120,252 70,195 11,220 Z'" \
  -fill '#72a0cf' -draw "path 'M 11,186 C 70,161 120,214 170,186 C 210,165 230,174 245,167 L 245,176 C 230,183 210,176 170,197 C 120,224 70,171 11,196 Z'" \
  -fill '#e8652a' -draw "path 'M 128,30 C 128,30 90,86 90,110 C 90,132 107,148 128,148 C 149,148 166,132 166,110 C 166,86 128,30 128,30 Z'" \
  -fill '#fcaf3e' -draw "ellipse 119,113 9,14 0,360" \
  -depth 8 -strip "$2/io.github.solmet.solmet.png"
# The small icon of menus and task bars, from the large one.
convert "$2/io.github.solmet.solmet.png" -resize 48x48 -depth 8 -strip "$2/io.github.solmet.solmet-48.png"
# The other sizes launchers and file managers ask for, rendered from the SVG
# (rsvg-convert, of librsvg2-bin: Debian's ImageMagick reads no SVG).
for size in 16 24 32 64 128; do
  rsvg-convert -w "$size" -h "$size" "$2/io.github.solmet.solmet.svg" |
    convert - -depth 8 -strip "$2/io.github.solmet.solmet-$size.png"
done
