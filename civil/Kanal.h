// The pipe-network bridge of one document: the data model's view of it
// (TKanal) and the notices and errors that go to the document's Civil 3D event
// list, or to the command line where Civil 3D does not run. One per document,
// made and deleted with the document's data.
//
// The drawing's pipe networks are not reached yet: the bridge finds no part,
// so every user-data operation on a pipe-network class answers as for an
// object that is not there.
#pragma once

#include "datamodel/PipeNetworkBridge.h"

namespace acad {
class AcApDocument;
}

class TCivilKanal final : public TKanal {
 public:
  explicit TCivilKanal(acad::AcApDocument* document);
  ~TCivilKanal() override;
  TCivilKanal(const TCivilKanal&) = delete;
  TCivilKanal& operator=(const TCivilKanal&) = delete;

  // A notice: entry kind 1 of the event list with the source "qor", or "\nqor: "
  // and the text on the command line where Civil 3D does not run; nothing for
  // an empty text.
  void PutNotice(qorString text);
  // An error message: entry kind 3, or "\nqor-ERR: " and the text.
  void PutError(qorString text);
  // Renames the Civil 3D part that stands for the user object.
  bool SetPartName(std::uint8_t kind, acad::AcDbObjectId object, const qorString& name);

  acad::AcApDocument* GetDocument() const { return document_; }

  std::uint8_t GetPartKind(const acad::AcDbObject* object) override;
  void OnUsrObjectOpen(std::uint8_t kind, TAcadOpenObj* object) override;
  void OnUsrObjectSave(std::uint8_t kind, TAcadOpenObj* object) override;
  void OnUsrObjectClose(std::uint8_t kind, TAcadOpenObj* object) override;
  acad::AcDbObjectId UsrObjectCreate(acad::AcDbDatabase* database, std::uint8_t kind) override;
  acad::AcDbObjectId UsrObjectNext(acad::AcDbDatabase* database, std::uint8_t kind,
                                   acad::AcDbObjectId current) override;
  acad::AcDbObjectId UsrObjectPrev(acad::AcDbDatabase* database, std::uint8_t kind,
                                   acad::AcDbObjectId current) override;
  acad::AcDbObjectId UsrObjectGet(acad::AcDbDatabase* database, std::uint8_t kind, int position) override;
  int UsrObjectGetIndex(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId object) override;
  int UsrObjectGetData(std::uint8_t kind, TAcadOpenObj* object, const TAcadOpenClassAttr* attribute,
                       void** buffer) override;
  bool UsrObjectSetData(std::uint8_t kind, TAcadOpenObj* object, const TAcadOpenClassAttr* attribute,
                        const void* data, int count) override;
  bool ObjectValid(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId object) override;
  bool UsrObjectSetName(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId object,
                        const qorString& name) override;
  bool ChangeUsrClassStructure(acad::AcApDocument* document, const qorString& className,
                               const TCADUsrAttrDesc* descriptors, int count) override;

 private:
  void put(int kind, const wchar_t* separator, const qorString& text);

  acad::AcApDocument* document_;
};
