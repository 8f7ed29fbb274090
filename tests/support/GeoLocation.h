// A drawing given a geographic location past the kernel, as the host's own
// command would: one location object on model space with the definition.
#pragma once

#include <gtest/gtest.h>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbGeoData.h"
#include "platform/acad/DbSymbolTables.h"

namespace qortest {

// system: an XML definition, or an id of the host's catalogue.
inline acad::AcDbObjectId addGeoLocation(acad::AcDbDatabase* db, const wchar_t* system) {
  acad::AcDbBlockTable* blocks = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead), acad::eOk);
  acad::AcDbObjectId model, id;
  blocks->getAt(acad::ACDB_MODEL_SPACE, model);
  blocks->close();
  auto* location = new acad::AcDbGeoData;
  EXPECT_EQ(location->setBlockTableRecordId(model), acad::eOk);
  EXPECT_EQ(location->postToDb(id), acad::eOk);
  EXPECT_EQ(location->setCoordinateSystem(system), acad::eOk);
  location->close();
  return id;
}

// A definition with one alias element, as the host writes it.
inline std::wstring aliasDefinition(const std::wstring& idAttribute, const std::wstring& keyElement,
                                    const std::wstring& type = L"CoordinateSystem") {
  return L"<Dictionary version=\"1.0\">\n<Alias id=\"" + idAttribute + L"\" type=\"" + type + L"\">\n" + keyElement +
         L"\n<Namespace>EPSG Code</Namespace>\n</Alias>\n</Dictionary>\n";
}

}  // namespace qortest
