#include "civil/Kanal.h"

#include "platform/acad/CommandLine.h"
#include "platform/acad/RxObject.h"
#include "platform/civil/EventList.h"

namespace {

// The kind the data model gives an object that belongs to no pipe network.
constexpr std::uint8_t kNoPipeNetworkPart = 9;

// Entry kinds of the Civil 3D event list.
constexpr int kEventNotice = 1;
constexpr int kEventError = 3;

}  // namespace

TCivilKanal::TCivilKanal(acad::AcApDocument* document) : document_(document) {}

TCivilKanal::~TCivilKanal() { document_ = nullptr; }

void TCivilKanal::PutNotice(qorString text) {
  if (text.IsEmpty()) return;
  put(kEventNotice, L": ", text);
}

void TCivilKanal::PutError(qorString text) { put(kEventError, L"-ERR: ", text); }

// The event list belongs to Civil 3D, which runs where the host offers its base
// services; in a plain host the text goes to the command line.
void TCivilKanal::put(int kind, const wchar_t* separator, const qorString& text) {
  civil::EventList* events =
      acad::acrxServiceIsRegistered(L"AecBaseServices") ? civil::EventList::of(document_) : nullptr;
  if (events) {
    events->add(kind, L"qor", text.GetWideText());
  } else {
    acad::CommandLine::instance().print(std::wstring(L"\nqor") + separator + text.GetWideText());
  }
}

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
