#!/bin/bash
# Builds the Debian package from a finished build and checks it: exactly the
# files a user gets (nothing of the build's tools, tests or benchmarks), the
# run-time dependencies computed from the linked libraries, the video
# module's included, and none on a build tool, a program that runs from the
# unpacked package and finds its video module there, and no error or warning
# from lintian. cpack reuses the build: it only installs into a staging
# folder, strips and packs.
#   package_test.sh BUILD_FOLDER OUTPUT_FOLDER NO_DISPLAY_TEST VIDEO_MODULE VIDEO_MODULE_PROBE
# VIDEO_MODULE is the module's place below /usr.
set -euo pipefail
build=$1
out=$2
no_display_test=$3
video_module=$4
video_module_probe=$5

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$out/cpack.log")"
deb=$(echo "$out"/image-workbench_*.deb)
[[ -f "$deb" ]] || fail "no package in $out: $(ls "$out")"
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"

icons=./usr/share/icons/hicolor
samples=./usr/share/image-workbench/samples
expected="./usr/bin/image-workbench
./usr/$video_module
./usr/share/applications/image-workbench.desktop
./usr/share/doc/image-workbench/changelog.gz
./usr/share/doc/image-workbench/copyright
$(for size in 16 24 32 48 64 128 256; do echo "$icons/${size}x$size/apps/image-workbench.png"; done)
$icons/scalable/apps/image-workbench.svg
$samples/blood-circulation.mp4
$samples/dark-picture.bmp
$samples/impulse-noise-picture.bmp
$samples/low-contrast-picture.bmp
./usr/share/man/man1/image-workbench.1.gz
./usr/share/metainfo/io.github.image_workbench.ImageWorkbench.metainfo.xml"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[[ "$files" == "$(sort <<<"$expected")" ]] ||
    fail "the package's files differ from the expected ones:$(diff <(sort <<<"$expected") - <<<"$files")"

depends=$(dpkg-deb -f "$deb" Depends)
# The package names alone, one a line, without their versions.
depended=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
for package in libc6 libqt6widgets6 libqt6gui6 libavcodec59 libavformat59 libswscale6 libjpeg62-turbo fonts-liberation2 qt6-translations-l10n; do
    grep -qx "$package" <<<"$depended" || fail "$package is not among the dependencies: $depends"
done
! grep -E -e '-dev$|gtest|benchmark' <<<"$depended" || fail "a build or test tool among the dependencies: $depends"
echo "Depends: $depends"

dpkg-deb -x "$deb" "$out/unpacked"
"$no_display_test" "$out/unpacked/usr/bin/image-workbench"
"$video_module_probe" "$out/unpacked/usr/bin" "$out/unpacked/$samples/blood-circulation.mp4" ||
    fail "the unpacked program's video module does not open the sample recording"

lintian --fail-on error,warning "$deb" || fail "lintian reports an error or a warning"
echo "lintian: no error or warning"
