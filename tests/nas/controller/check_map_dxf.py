"""The peer check of a drawn cadastral map: ezdxf audits the DXF file, and
every closed LWPOLYLINE on a parcel layer with the kernel's "qor" data must
equal, vertex by vertex and exactly, the outer ring of its row's geometry in
the database (sqlite3's hex(geom)), closing point included. Rings with an arc
(the generator's street side, bowed 2 m over a 40 m side) hold the arc's
densification: every point on the circle through the three GML points, no
chord farther than 0.005 from it but the last piece, which the
densification lets span up to a step and a half.

    check_map_dxf.py <map.dxf> <database.sqlite>

Prints "PARCELS <n>" and one "V <x> <y>" per parcel vertex; "FAIL <reason>"
lines and exit code 1 when a check fails."""
import math
import sqlite3
import struct
import sys

import ezdxf

GRID, BOW = 40.0, 2.0  # tests/tools/nasgen: the parcel width and the arc's sagitta


def outer_ring(wkb):
    """The first ring of a WKB polygon or of the first member of a multi-polygon."""
    order = "<" if wkb[0] == 1 else ">"
    kind = struct.unpack(order + "I", wkb[1:5])[0] & 0xFFFF
    at = 5
    if kind % 1000 == 6:  # a multi-polygon: its first member
        return outer_ring(wkb[9:])
    dims = 3 if kind > 1000 or (struct.unpack(order + "I", wkb[1:5])[0] & 0x80000000) else 2
    rings = struct.unpack(order + "I", wkb[at:at + 4])[0]
    at += 4
    assert rings >= 1
    count = struct.unpack(order + "I", wkb[at:at + 4])[0]
    at += 4
    points = []
    for _ in range(count):
        values = struct.unpack(order + "d" * dims, wkb[at:at + 8 * dims])
        points.append((values[0], values[1]))
        at += 8 * dims
    return points


def qor_strings(entity):
    try:
        return [value for code, value in entity.get_xdata("qor") if code == 1000]
    except ezdxf.DXFValueError:
        return []


def main():
    dxf_path, sqlite_path = sys.argv[1], sys.argv[2]
    failures = []
    document = ezdxf.readfile(dxf_path)
    auditor = document.audit()
    for error in auditor.errors:
        failures.append("audit: %s" % error.message)
    database = sqlite3.connect(sqlite_path)
    rows = {gmlid: bytes.fromhex(hexed) for gmlid, hexed in
            database.execute("SELECT gmlid, hex(geom) FROM ax11001_flurstueck")}
    seen = set()
    for polyline in document.modelspace().query("LWPOLYLINE"):
        if not polyline.dxf.layer.endswith("]-flurstueck") or not polyline.closed:
            continue
        strings = qor_strings(polyline)
        keys = [s for s in strings if s.startswith("0/0;")]
        if not keys:
            continue
        gmlid = keys[0][4:]
        if gmlid not in rows:
            failures.append("%s: no row" % gmlid)
            continue
        if gmlid in seen:
            failures.append("%s: drawn twice" % gmlid)
        seen.add(gmlid)
        vertices = [(x, y) for x, y in polyline.get_points("xy")]
        if vertices[-1] != vertices[0]:
            vertices.append(vertices[0])
        ring = outer_ring(rows[gmlid])
        if vertices != ring:
            failures.append("%s: %d vertices, the ring %d; first difference %s" % (
                gmlid, len(vertices), len(ring),
                next(((a, b) for a, b in zip(vertices, ring) if a != b), "in the count")))
        for x, y in vertices[:-1]:
            print("V %r %r" % (x, y))
        if len(ring) > 5:
            # The arc runs from the ring's first point to the side's other end.
            (x0, y0) = ring[0]
            radius = ((GRID / 2) ** 2 + BOW ** 2) / (2 * BOW)
            centre = (x0 + GRID / 2, y0 - BOW + radius)
            arc = [p for p in ring[:-1] if p[1] <= y0 + 1e-9]
            for p in arc:
                off = abs(math.hypot(p[0] - centre[0], p[1] - centre[1]) - radius)
                if off > 1e-6:
                    failures.append("%s: arc point %s off the circle by %g" % (gmlid, p, off))
            # The densification's steps: each chord at most 0.005 from the arc,
            # but the last piece, which spans half a step to a step and a half.
            step = 2 * math.acos((radius - 0.005) / radius)
            chords = list(zip(arc, arc[1:]))
            for n, (p, q) in enumerate(chords):
                angle = 2 * math.asin(math.hypot(q[0] - p[0], q[1] - p[1]) / 2 / radius)
                allowed = step * (1.5 if n == len(chords) - 1 else 1.0)
                if angle > allowed * (1 + 1e-6):
                    failures.append("%s: chord %s %s spans %g, more than %g" % (gmlid, p, q, angle, allowed))
            if len(arc) < 3:
                failures.append("%s: the arc holds %d points" % (gmlid, len(arc)))
    for gmlid in sorted(set(rows) - seen):
        failures.append("%s: no polyline" % gmlid)
    print("PARCELS %d" % len(seen))
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
