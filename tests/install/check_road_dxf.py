"""The peer reading of the main job's DXF (ezdxf, one read of the file):

    check_road_dxf.py <drawing.dxf> <database.sqlite> <terrain layer> <contour layer> <NAS file> ...
        -- <parcel gml id> ...

Prints
    audit <errors> <fixes>
    <layer> <count>                  the model space's entities per layer, sorted
    contour <lowest> <highest> <closed>   per polyline on the contour layer:
                                     the terrain's heights at its vertices,
                                     read off the triangles (3DFACE) of the
                                     terrain layer ("nan" off the terrain)
    parcel <gml id> <x min> <y min> <x max> <y max>   per parcel asked for
and "FAIL <reason>" lines for the parcels: a parcel's closed outline on its
layer (found by the kernel's "qor" key "0/0;<gml id>") must equal its row's
outer ring in the database (hex(geom)) vertex by vertex and exactly, closing
point included; every vertex of the NAS file's straight segments must be one
of the ring's exactly, and every other ring point must lie on the circle of
one of the parcel's gml:Arc segments (through its three points) within 0.005.
A parcel's straight vertices are those of its gml:LinearRing and
gml:LineStringSegment position lists. The NAS files are read in order, a
later file's parcel replacing an earlier one's."""
import collections
import math
import sqlite3
import struct
import sys
import xml.etree.ElementTree as ElementTree

import ezdxf

GML = "{http://www.opengis.net/gml/3.2}"
ON_CIRCLE = 0.005
CELL = 10.0  # the terrain's triangles filed in squares of this size


class Terrain:
    """The triangles of a layer's 3DFACEs, found by the squares they touch."""

    def __init__(self, faces):
        self.cells = collections.defaultdict(list)
        for face in faces:
            corners = [(v.x, v.y, v.z) for v in face.wcs_vertices()[:3]]
            xs, ys = [c[0] for c in corners], [c[1] for c in corners]
            for i in range(int(math.floor(min(xs) / CELL)), int(math.floor(max(xs) / CELL)) + 1):
                for j in range(int(math.floor(min(ys) / CELL)), int(math.floor(max(ys) / CELL)) + 1):
                    self.cells[(i, j)].append(corners)

    def height(self, x, y):
        """The height of the triangle holding the point, its edges included."""
        for a, b, c in self.cells.get((int(math.floor(x / CELL)), int(math.floor(y / CELL))), []):
            d = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1])
            if d == 0:
                continue
            u = ((b[1] - c[1]) * (x - c[0]) + (c[0] - b[0]) * (y - c[1])) / d
            v = ((c[1] - a[1]) * (x - c[0]) + (a[0] - c[0]) * (y - c[1])) / d
            if u >= -1e-9 and v >= -1e-9 and u + v <= 1 + 1e-9:
                return u * a[2] + v * b[2] + (1 - u - v) * c[2]
        return math.nan


def outer_ring(wkb):
    """The first ring of a WKB polygon (2D or 3D, either byte order)."""
    order = "<" if wkb[0] == 1 else ">"
    kind = struct.unpack(order + "I", wkb[1:5])[0]
    dims = 3 if (kind & 0xFFFF) > 1000 or kind & 0x80000000 else 2
    count = struct.unpack(order + "I", wkb[9:13])[0]
    at, points = 13, []
    for _ in range(count):
        values = struct.unpack(order + "d" * dims, wkb[at:at + 8 * dims])
        points.append((values[0], values[1]))
        at += 8 * dims
    return points


def pairs(text):
    numbers = [float(v) for v in text.split()]
    return list(zip(numbers[0::2], numbers[1::2]))


def nas_segments(files, wanted):
    """Per parcel: its straight vertices and its arcs (three points each)."""
    found = {}
    for path in files:
        for _, element in ElementTree.iterparse(path):
            if not element.tag.endswith("AX_Flurstueck"):
                continue
            gmlid = element.get(GML + "id")
            if gmlid in wanted:
                straight, arcs = [], []
                for tag in ("LineStringSegment", "LinearRing"):
                    for segment in element.iter(GML + tag):
                        straight += pairs(segment.find(GML + "posList").text)
                for segment in element.iter(GML + "Arc"):
                    arcs.append(pairs(segment.find(GML + "posList").text))
                found[gmlid] = (straight, arcs)
            element.clear()
    return found


def circle(a, b, c):
    """Centre and radius of the circle through three points."""
    d = 2 * (a[0] * (b[1] - c[1]) + b[0] * (c[1] - a[1]) + c[0] * (a[1] - b[1]))
    ux = ((a[0] ** 2 + a[1] ** 2) * (b[1] - c[1]) + (b[0] ** 2 + b[1] ** 2) * (c[1] - a[1]) +
          (c[0] ** 2 + c[1] ** 2) * (a[1] - b[1])) / d
    uy = ((a[0] ** 2 + a[1] ** 2) * (c[0] - b[0]) + (b[0] ** 2 + b[1] ** 2) * (a[0] - c[0]) +
          (c[0] ** 2 + c[1] ** 2) * (b[0] - a[0])) / d
    return (ux, uy), math.hypot(a[0] - ux, a[1] - uy)


def qor_key(entity):
    try:
        strings = [value for code, value in entity.get_xdata("qor") if code == 1000]
    except ezdxf.DXFValueError:
        return None
    keys = [s[4:] for s in strings if s.startswith("0/0;")]
    return keys[0] if keys else None


def check_parcel(gmlid, vertices, ring, straight, arcs, failures):
    if vertices[-1] != vertices[0]:
        vertices = vertices + [vertices[0]]
    if vertices != ring:
        failures.append("%s: %d vertices, the database's ring %d; first difference %s" % (
            gmlid, len(vertices), len(ring),
            next(((a, b) for a, b in zip(vertices, ring) if a != b), "in the count")))
    on_ring = set(ring)
    for point in straight:
        if point not in on_ring:
            failures.append("%s: straight vertex %r not in the outline" % (gmlid, point))
    circles = [circle(*arc) for arc in arcs]
    for point in set(ring) - set(straight):
        off = min((abs(math.hypot(point[0] - c[0], point[1] - c[1]) - r) for c, r in circles), default=math.inf)
        if off > ON_CIRCLE:
            failures.append("%s: point %r lies %g off the arcs" % (gmlid, point, off))


def main():
    arguments = sys.argv[1:]
    split = arguments.index("--")
    dxf_path, sqlite_path, terrain_layer, contour_layer = arguments[:4]
    nas_files, wanted = arguments[4:split], arguments[split + 1:]
    document = ezdxf.readfile(dxf_path)
    auditor = document.audit()
    print("audit", len(auditor.errors), len(auditor.fixes))
    space = document.modelspace()
    layers = collections.Counter(e.dxf.layer for e in space)
    for name in sorted(layers):
        print(name, layers[name])

    terrain = Terrain(e for e in space.query("3DFACE") if e.dxf.layer == terrain_layer)
    for polyline in space.query("LWPOLYLINE"):
        if polyline.dxf.layer == contour_layer:
            heights = [terrain.height(x, y) for x, y in polyline.get_points("xy")]
            if any(math.isnan(z) for z in heights):
                print("contour nan nan %d" % polyline.closed)
            else:
                print("contour %r %r %d" % (min(heights), max(heights), polyline.closed))

    failures = []
    rows = {gmlid: outer_ring(bytes.fromhex(hexed)) for gmlid, hexed in sqlite3.connect(sqlite_path).execute(
        "SELECT gmlid, hex(geom) FROM ax11001_flurstueck WHERE gmlid IN (%s)" % ",".join("?" * len(wanted)),
        wanted)}
    segments = nas_segments(nas_files, set(wanted))
    outlines = {}
    for polyline in space.query("LWPOLYLINE"):
        if polyline.dxf.layer.endswith("]-flurstueck") and polyline.closed:
            gmlid = qor_key(polyline)
            if gmlid in wanted:
                outlines.setdefault(gmlid, []).append([(x, y) for x, y in polyline.get_points("xy")])
    for gmlid in wanted:
        drawn = outlines.get(gmlid, [])
        if len(drawn) != 1 or gmlid not in rows or gmlid not in segments:
            failures.append("%s: %d outlines drawn, %s in the database, %s in the files" % (
                gmlid, len(drawn), gmlid in rows, gmlid in segments))
            continue
        check_parcel(gmlid, drawn[0], rows[gmlid], *segments[gmlid], failures)
        xs, ys = [p[0] for p in drawn[0]], [p[1] for p in drawn[0]]
        print("parcel %s %r %r %r %r" % (gmlid, min(xs), min(ys), max(xs), max(ys)))
    for failure in failures:
        print("FAIL " + failure)
    return 0


if __name__ == "__main__":
    sys.exit(main())
