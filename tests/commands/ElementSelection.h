// Drawn building elements of any module kind, for the object menus: an entity
// (line, text or symbol reference) owned by the module, its representation
// object "qor" + code + "_Darstellung" and the element of class "CLS_qor" +
// code + "_" + element kind that references it. Classes are made once per
// drawing.
#pragma once

#include <map>
#include <string>

#include "interaction/ElementDrawing.h"
#include "platform/acad/DbEntities.h"
#include "support/BlockEntities.h"

namespace qortest {

enum class Drawn { Line, Text, Symbol };

class ElementSelection {
 public:
  explicit ElementSelection(acad::AcDbDatabase* database) : db_(database) { RegisterqorApp(db_, L"qor"); }

  acad::AcDbObjectId entity(Drawn drawn, TqorModul owner = 0) {
    acad::AcDbEntity* made = nullptr;
    switch (drawn) {
      case Drawn::Line: made = new acad::AcDbLine({0, 0, 0}, {10, 0, 0}); break;
      case Drawn::Text: made = new acad::AcDbText({0, 0, 0}, L"S 1"); break;
      case Drawn::Symbol: made = new acad::AcDbBlockReference; break;
    }
    const acad::AcDbObjectId id = appendToBlock(db_, acad::ACDB_MODEL_SPACE, made);
    if (owner) {
      acad::AcDbEntity* entity = nullptr;
      EXPECT_EQ(acad::acdbOpenObject(entity, id, acad::kForWrite), acad::eOk);
      SetXDataOwner(entity, owner);
      entity->close();
    }
    return id;
  }

  // The entity of a new element of the module kind.
  acad::AcDbObjectId element(TqorModul kind, const wchar_t* elementKind, Drawn drawn = Drawn::Line) {
    const qorString code = _GetModulCode(kind, true);
    const acad::AcDbObjectId drawnId = entity(drawn, kind);
    const acad::AcDbObjectId representation =
        represent(db_, classOf(code + L"_Darstellung", {{L"Objekt", 12, 0, false}}), drawnId);
    const acad::AcDbObjectId element =
        _UsrObjectCreate(db_, classOf(L"CLS_" + code + L"_" + elementKind, {{L"Darstellung", 12, 0, false}}));
    writeReference(db_, element, L"Darstellung", representation);
    return drawnId;
  }

 private:
  acad::AcDbObjectId classOf(const qorString& name, const std::vector<AttrSpec>& attributes) {
    auto it = classes_.find(name.GetWideText());
    if (it == classes_.end()) it = classes_.emplace(name.GetWideText(), addUserClass(db_, name, attributes)).first;
    return it->second;
  }

  acad::AcDbDatabase* db_;
  std::map<std::wstring, acad::AcDbObjectId> classes_;
};

}  // namespace qortest
