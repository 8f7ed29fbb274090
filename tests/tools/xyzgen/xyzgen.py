#!/usr/bin/python3
"""Writes the XYZ files of the terrain tests into tests/data/terrain (the
formulas are in that folder's README):

    xyzgen.py [OUTDIR]

The same call gives the same bytes.
"""
import math
import os
import sys


def bumps(x, y):
    """A plane with two bumps, rounded to the millimetre half away from zero
    as the tests' own formula rounds."""
    z = (10 + 0.05 * x + 0.02 * y
         + 3 * math.exp(-((x - 50.0) * (x - 50) + (y - 60.0) * (y - 60)) / 200)
         + 2 * math.exp(-((x - 150.0) * (x - 150) + (y - 140.0) * (y - 140)) / 300))
    return math.floor(z * 1000 + 0.5) / 1000


def grid(path, y0, y1, columns=201):
    with open(path, "w", newline="\n") as out:
        for y in range(y0, y1 + 1):
            for x in range(columns):
                out.write("%d %d %.3f\n" % (x, y, bumps(x, y)))


# xyzgen.py sample OUT: the terrain of the installation's sample municipality
# (install/samples, the town of nasgen.py in ETRS89/UTM 32): a slope to the
# east with a hill of 12 m in the middle and a hollow of 3 m in the south-east
# that water runs into, every 5 m.
def sample(path):
    with open(path, "w", newline="\n") as out:
        for y in range(5619980, 5620541, 5):
            for x in range(359980, 360501, 5):
                z = (100 + 0.01 * (x - 360000)
                     + 12 * math.exp(-((x - 360240.0) ** 2 + (y - 5620260.0) ** 2) / (2 * 110.0 ** 2))
                     - 3 * math.exp(-((x - 360420.0) ** 2 + (y - 5620120.0) ** 2) / (2 * 40.0 ** 2)))
                out.write("%d %d %.3f\n" % (x, y, math.floor(z * 1000 + 0.5) / 1000))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "sample":
        return sample(sys.argv[2])
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "terrain")
    os.makedirs(folder, exist_ok=True)
    grid(os.path.join(folder, "grid.xyz"), 0, 200)
    # The same grid over two files that share row 100.
    grid(os.path.join(folder, "lower.xyz"), 0, 100)
    grid(os.path.join(folder, "upper.xyz"), 100, 200)
    # Decimal commas with a CR LF ending, a short line, a line of words, a
    # fourth field, an empty line and a tab.
    with open(os.path.join(folder, "mixed.xyz"), "wb") as out:
        out.write(b"1,5 2,5 3,5\r\n4 5\nx y z\n7 8 9 extra\n\n1.5\t2.5 3.5\n")


if __name__ == "__main__":
    main()
