#include "civil/Kanal.h"

#include "platform/acad/CommandLine.h"

namespace {

// The kind the data model gives an object that belongs to no pipe network.
constexpr std::uint8_t kNoPipeNetworkPart = 9;

void printLine(const wchar_t* separator, const qorString& text) {
  acad::CommandLine::instance().print(std::wstring(L"\nqor") + separator + text.GetWideText());
}

}  // namespace

TCivilKanal::TCivilKanal(acad::AcApDocument* document) : document_(document) {}

TCivilKanal::~TCivilKanal() { document_ = nullptr; }

void TCivilKanal::PutNotice(qorString text) {
  if (text.IsEmpty()) return;
  printLine(L": ", text);
}

void TCivilKanal::PutError(qorString text) { printLine(L"-ERR: ", text); }

bool TCivilKanal::SetPartName(std::uint8_t, acad::AcDbObjectId, const qorString&) { return false; }

std::uint8_t TCivilKanal::GetPartKind(const acad::AcDbObject*) { return kNoPipeNetworkPart; }
void TCivilKanal::OnUsrObjectOpen(std::uint8_t, TAcadOpenObj*) {}
void TCivilKanal::OnUsrObjectSave(std::uint8_t, TAcadOpenObj*) {}
void TCivilKanal::OnUsrObjectClose(std::uint8_t, TAcadOpenObj*) {}
acad::AcDbObjectId TCivilKanal::UsrObjectCreate(acad::AcDbDatabase*, std::uint8_t) { return {}; }
acad::AcDbObjectId TCivilKanal::UsrObjectNext(acad::AcDbDatabase*, std::uint8_t, acad::AcDbObjectId) { return {}; }
acad::AcDbObjectId TCivilKanal::UsrObjectPrev(acad::AcDbDatabase*, std::uint8_t, acad::AcDbObjectId) { return {}; }
acad::AcDbObjectId TCivilKanal::UsrObjectGet(acad::AcDbDatabase*, std::uint8_t, int) { return {}; }
int TCivilKanal::UsrObjectGetIndex(acad::AcDbDatabase*, std::uint8_t, acad::AcDbObjectId) { return -1; }

int TCivilKanal::UsrObjectGetData(std::uint8_t, TAcadOpenObj*, const TAcadOpenClassAttr*, void** buffer) {
  if (buffer) *buffer = nullptr;
  return 0;
}

bool TCivilKanal::UsrObjectSetData(std::uint8_t, TAcadOpenObj*, const TAcadOpenClassAttr*, const void*, int) {
  return false;
}

bool TCivilKanal::ObjectValid(acad::AcDbDatabase*, std::uint8_t, acad::AcDbObjectId) { return false; }

bool TCivilKanal::UsrObjectSetName(acad::AcDbDatabase*, std::uint8_t kind, acad::AcDbObjectId object,
                                   const qorString& name) {
  return SetPartName(kind, object, name);
}
