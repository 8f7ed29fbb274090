// A line type of given dashes in a drawing, as the line-style handle modules
// pass: for the pattern files written from line styles.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "shell/Models.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

namespace qortest {

inline TLineStyleHandle dashedLineStyle(acad::AcApDocument* document, const wchar_t* name,
                                        std::initializer_list<double> dashes) {
  acad::AcDbLinetypeTable* table = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(table, document->database()->linetypeTableId(), acad::kForWrite), acad::eOk);
  auto* record = new acad::AcDbLinetypeTableRecord;
  record->setName(name);
  record->setNumDashes(static_cast<int>(dashes.size()));
  double length = 0;
  int i = 0;
  for (double dash : dashes) {
    record->setDashLengthAt(i++, dash);
    length += std::fabs(dash);
  }
  record->setPatternLength(length);
  acad::AcDbObjectId id;
  EXPECT_EQ(table->add(id, record), acad::eOk);
  record->close();
  table->close();
  return _LineStyleHandleGet(document, id, true);
}

}  // namespace qortest
