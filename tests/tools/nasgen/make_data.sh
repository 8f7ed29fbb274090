#!/usr/bin/env bash
# Regenerates the NDT set and the value catalogues of the cadastral module and
# the NAS test files.
set -euo pipefail
cd "$(dirname "$0")/../../.."
gen=tests/tools/nasgen/nasgen.py
rm -rf install/Mod23/ndt
/usr/bin/python3 tests/tools/nasgen/make_ndt.py install/Mod23/ndt
rm -f install/Mod23/bin/*.acl
/usr/bin/python3 $gen acl install/Mod23/bin
mkdir -p tests/data/nas/nba
/usr/bin/python3 $gen bda tests/data/nas/municipality.xml
/usr/bin/python3 $gen bda --final tests/data/nas/municipality_final.xml
/usr/bin/python3 $gen nba tests/data/nas/nba
/usr/bin/python3 $gen nrw tests/data/nas/simple_nrw.xml
/usr/bin/python3 $gen props tests/data/nas/props.xml
# GDAL's NAS driver takes its schema from the .gfs beside the file when there
# is one; a stale one hides the new elements from the peer tests.
rm -f tests/data/nas/municipality.gfs
NAS_INDICATOR='NAS-Operationen;AAA-Fachschema;aaa.xsd;aaa-suite' ogrinfo -ro -so tests/data/nas/municipality.xml >/dev/null
