"""Places of the main job's map where a map reader looks (ezdxf reads the DXF):

    map_places.py <drawing.dxf>

Prints, in model coordinates,
    fill <class> <x> <y> <r> <g> <b>   a point inside a land-use area of the
                                       class, clear of every other entity,
                                       with the area's fill colour
    line <x> <y> <x> <y> <x> <y>       a point of a boundary shared by two
                                       parcels, then one point inside each
    text <x min> <y min> <x max> <y max> <number>   the box of a parcel number
    symbol <block> <x> <y>             a boundary point or a tree
"""
import math
import sys

import ezdxf

CLASSES = ["wald", "stehendes_gewaesser", "wohnbaufl", "landwirtschaft", "fliessgewaesser"]
CLEAR = 3.0  # metres kept from every other entity


def segments_of(entity):
    if entity.dxftype() == "LWPOLYLINE":
        points = [(p[0], p[1]) for p in entity.get_points()]
        if entity.closed:
            points.append(points[0])
        return list(zip(points, points[1:]))
    if entity.dxftype() == "LINE":
        return [((entity.dxf.start.x, entity.dxf.start.y), (entity.dxf.end.x, entity.dxf.end.y))]
    return []


def distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    t = 0 if dx == dy == 0 else max(0, min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def box_of(hatch):
    points = [v for path in hatch.paths for v in (getattr(path, "vertices", None) or [])]
    if not points:
        points = [e.start for path in hatch.paths for e in getattr(path, "edges", [])]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def main():
    msp = ezdxf.readfile(sys.argv[1]).modelspace()
    hatches = [e for e in msp if e.dxftype() == "HATCH"]
    lines = [s for e in msp for s in segments_of(e)]
    marks = [(e.dxf.insert.x, e.dxf.insert.y) for e in msp if e.dxftype() in ("INSERT", "MTEXT", "TEXT")]
    buildings = [box_of(h) for h in hatches if "gebaeude" in h.dxf.layer]

    def clear(p):
        if any(b[0] - CLEAR <= p[0] <= b[2] + CLEAR and b[1] - CLEAR <= p[1] <= b[3] + CLEAR for b in buildings):
            return False
        if any(math.hypot(p[0] - m[0], p[1] - m[1]) < 3 * CLEAR for m in marks):
            return False
        return all(distance(p, a, b) >= CLEAR for a, b in lines)

    for wanted in CLASSES:
        for hatch in hatches:
            if not hatch.dxf.layer.endswith("-" + wanted + "_Fläche"):
                continue
            x0, y0, x1, y1 = box_of(hatch)
            candidates = [(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * j / 8) for i in range(1, 8) for j in range(1, 8)]
            found = next((p for p in candidates if clear(p)), None)
            if found:
                rgb = hatch.rgb or (255, 255, 255)
                print("fill %s %.3f %.3f %d %d %d" % ((wanted,) + found + tuple(rgb)))
                break

    parcels = [e for e in msp if e.dxftype() == "LWPOLYLINE" and e.dxf.layer.endswith("]-flurstueck")]
    shared = 0
    for parcel in parcels:
        if shared >= 3:
            break
        for a, b in segments_of(parcel):
            middle = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            if length < 10:
                continue
            nx, ny = -(b[1] - a[1]) / length * 2 * CLEAR, (b[0] - a[0]) / length * 2 * CLEAR
            sides = [(middle[0] + nx, middle[1] + ny), (middle[0] - nx, middle[1] - ny)]
            others = [s for s in lines if distance(middle, *s) < CLEAR and
                      abs(distance(middle, *s)) > 1e-6]
            if others or not all(clear(s) for s in sides):
                continue
            if any(math.hypot(middle[0] - m[0], middle[1] - m[1]) < 3 * CLEAR for m in marks):
                continue
            print("line %.3f %.3f %.3f %.3f %.3f %.3f" % (middle + sides[0] + sides[1]))
            shared += 1
            break

    numbers = [e for e in msp if e.dxftype() == "MTEXT" and e.dxf.layer.endswith("]-flurstueck")]
    fractions = [e for e in numbers if "\\S" in e.text][:1]
    for text in fractions + [e for e in numbers if "\\S" not in e.text][:2]:
        h = text.dxf.char_height
        x, y = text.dxf.insert.x, text.dxf.insert.y
        print("text %.3f %.3f %.3f %.3f %s" % (x - 2 * h, y - 1.5 * h, x + 2 * h, y + 1.5 * h, text.plain_text()))

    for name, count in (("3020", 5), ("3593", 2)):
        inserts = [e for e in msp if e.dxftype() == "INSERT" and e.dxf.name == name][:count]
        for e in inserts:
            print("symbol %s %.3f %.3f" % (name, e.dxf.insert.x, e.dxf.insert.y))


main()
