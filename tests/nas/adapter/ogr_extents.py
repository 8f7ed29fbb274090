"""Expected extent columns of an SQLite cadastral database, computed by GDAL.

Reads the database named on the command line and the table names on standard
input (one a line) and prints for each row "table|gmlid|east_min|east_max|
north_min|north_max", the bounds floor/ceil of the envelope of the stored WKB
for rows with gml id, "crs" and a valid geometry, <NULL> for the others.
"""
import math
import sqlite3
import sys

from osgeo import ogr

ogr.UseExceptions()


def bounds(gmlid, crs, wkb):
    if not (gmlid or "").strip() or not (crs or "").strip() or not wkb:
        return None
    try:
        geometry = ogr.CreateGeometryFromWkb(bytes(wkb))
    except RuntimeError:
        return None
    if geometry is None or geometry.IsEmpty() or not geometry.IsValid():
        return None
    min_x, max_x, min_y, max_y = geometry.GetEnvelope()
    return math.floor(min_x), math.ceil(max_x), math.floor(min_y), math.ceil(max_y)


def main():
    database = sqlite3.connect(sys.argv[1])
    for table in sys.stdin.read().split():
        for gmlid, geom, crs in database.execute(f'SELECT gmlid, geom, crs FROM "{table}"'):
            values = bounds(gmlid, crs, geom)
            fields = [str(v) for v in values] if values else ["<NULL>"] * 4
            print("|".join([table, gmlid or ""] + fields))


main()
