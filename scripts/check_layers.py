#!/usr/bin/python3
"""Fails when an include runs up the stack of cmake/Layers.txt.

Every #include "<folder>/..." of a product file must name the file's own
folder or a folder of a lower level. Prints one line per offending include.

    scripts/check_layers.py [<repository root>]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_levels(root):
    levels = {}
    with open(os.path.join(root, "cmake", "Layers.txt"), encoding="utf-8") as stack:
        for line in stack:
            line = line.split("#", 1)[0].split()
            if line:
                number = len(set(levels.values())) + 1
                for folder in line:
                    levels[folder] = number
    return levels


def folder_of(path, levels):
    """The longest listed folder that holds the path, or None."""
    best = None
    for folder in levels:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def violations(root, levels):
    for top in sorted({folder.split("/")[0] for folder in levels}):
        for directory, subfolders, names in os.walk(os.path.join(root, top)):
            subfolders.sort()
            for name in sorted(names):
                if not name.endswith((".h", ".cpp", ".c")):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                source = folder_of(path, levels)
                if source is None:
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = folder_of(match.group(1), levels)
                        if target is None or target == source:
                            continue
                        if levels[target] >= levels[source]:
                            yield (f"{path}:{number}: includes {match.group(1)} of {target} (level {levels[target]})"
                                   f" from {source} (level {levels[source]})")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    levels = read_levels(root)
    found = list(violations(root, levels))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} includes run up the stack of cmake/Layers.txt")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
