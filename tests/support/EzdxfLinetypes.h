// Line-type patterns as ezdxf sees them, one line per line type:
//
//   name dash dash text=T s=scale r=degrees x=offset y=offset dash ...
//
// numbers with nine significant digits. linCompilerScript reads the entries of
// a .lin file through ezdxf's lin_compiler (entries with shapes are left out:
// it wants shape numbers, not names); dxfLinetypesScript reads the line types
// of a DXF file; describeLinetype writes a record of ours the same way.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbSymbolTables.h"

namespace qortest {

// Run as: PYTHONIOENCODING=utf-8 /usr/bin/python3 - <file.lin>
inline const char* const linCompilerScript =
    "import sys\n"
    "from ezdxf.tools.complex_ltype import lin_compiler\n"
    "name = None\n"
    "for line in open(sys.argv[1], encoding='cp1252').read().splitlines():\n"
    "    line = line.strip()\n"
    "    if not line or line.startswith(';'): continue\n"
    "    if line.startswith('*'):\n"
    "        name = line[1:].split(',')[0].strip()\n"
    "        continue\n"
    "    if '[' in line.replace('[\"', ''): continue\n"
    "    out = [name]\n"
    "    for t in lin_compiler(line):\n"
    "        if hasattr(t, 'tags'):\n"
    "            p = {tag.code: tag.value for tag in t.tags}\n"
    "            out.append('text=%s s=%.9g r=%.9g x=%.9g y=%.9g' % (t.value, p[46], p[50], p[44], p[45]))\n"
    "        else:\n"
    "            out.append('%.9g' % t.value)\n"
    "    print(' '.join(out))\n";

// Run as: PYTHONIOENCODING=utf-8 /usr/bin/python3 - <file.dxf>. The host's
// files hold an element's rotation (50) in radians, as the DXF reference has it.
inline const char* const dxfLinetypesScript =
    "import sys, math, ezdxf\n"
    "d = ezdxf.readfile(sys.argv[1])\n"
    "for lt in d.linetypes:\n"
    "    dashes = []\n"
    "    for tag in lt.pattern_tags.tags:\n"
    "        if tag.code == 49: dashes.append({49: tag.value})\n"
    "        elif dashes: dashes[-1][tag.code] = tag.value\n"
    "    out = [lt.dxf.name]\n"
    "    for p in dashes:\n"
    "        out.append('%.9g' % p[49])\n"
    "        if 9 in p:\n"
    "            out.append('text=%s s=%.9g r=%.9g x=%.9g y=%.9g' % (p[9], p.get(46, 1), math.degrees(p.get(50, 0)),\n"
    "                       p.get(44, 0), p.get(45, 0)))\n"
    "    print(' '.join(out))\n";

inline std::string linetypeNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

inline std::string describeLinetype(const acad::AcDbLinetypeTableRecord& record) {
  std::string line = acad::toUtf8(record.name());
  for (int i = 0; i < record.numDashes(); ++i) {
    line += " " + linetypeNumber(record.dashLengthAt(i));
    std::wstring text;
    if (record.textAt(i, text) == acad::eOk)
      line += " text=" + acad::toUtf8(text) + " s=" + linetypeNumber(record.shapeScaleAt(i)) +
              " r=" + linetypeNumber(record.shapeRotationAt(i) * 180 / M_PI) +
              " x=" + linetypeNumber(record.shapeOffsetAt(i).x) + " y=" + linetypeNumber(record.shapeOffsetAt(i).y);
  }
  return line;
}

}  // namespace qortest
