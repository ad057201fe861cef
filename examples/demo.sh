#!/usr/bin/env bash
# Takes the example application through the eight tools, has kez mend a damaged drawing, and checks both results.
#
# usage: demo.sh BUILD_FOLDER WORK_FOLDER
set -euo pipefail

examples=$(dirname "$(realpath "$0")")
build=$(realpath "$1")
export PATH="$build/bin:$build/test-bin:$PATH"
unset MAKEFLAGS MAKELEVEL

rm -rf "$2"
cp -R "$examples/parcels" "$2"
cp "$examples/mend.kez" "$2"
cd "$2"

chapter() { printf '\n==== %s\n\n' "$*"; }
show() {
    echo "$*"
    "$@"
}

chapter "From the sources to an application"
make

chapter "The command numbers, the library, the map and the merged file"
show cat commands.h
show qrxar tv geometry.ql
show cat code.qm
show qrxrv parcels.qa

chapter "The two commands. The host is not here, so the byte-code machine of the tests stands in for it"
qrxvm run parcels.qa reportParcels plotParcels | tee report.txt
diff - report.txt <<END
Orchard   1500.0 square metres, 170.0 metres of fence
Meadow     600.0 square metres, 120.0 metres of fence
plotter: 0,0
plotter: 60,0
plotter: 60,25
plotter: 0,25
plotter: 60,0
plotter: 100,0
plotter: 60,30
END

chapter "A drawing in which element 5 has a wrong length and element 14 a wrong range"
mkdesign small sound.dgn
cp sound.dgn site.dgn
printf '\x15' | dd of=site.dgn bs=1 seek=2102 conv=notrunc status=none
printf '\x7f' | dd of=site.dgn bs=1 seek=2634 conv=notrunc status=none
show kez site.dgn @mend.kez </dev/null 2>/dev/null
show cmp site.dgn sound.dgn

chapter "The application runs, and the drawing is back byte for byte. The files are in $2"
