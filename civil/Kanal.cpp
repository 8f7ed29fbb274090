#include "civil/Kanal.h"

#include <vector>

#include "datamodel/AcadOpenClassList.h"
#include "datamodel/open/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrClass.h"
#include "foundation/qorMessage.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Transactions.h"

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

namespace {

bool sameNameAndType(const TAcadOpenClassAttr* attribute, const TCADUsrAttrDesc& descriptor) {
  return attribute->Name == _UsrAttrDescName(descriptor) && attribute->AttrType == descriptor.AttrType;
}

// The class's attributes without a descriptor of the same name and type.
std::vector<qorString> attributesToDelete(const TAcadOpenClass* item, const TCADUsrAttrDesc* descriptors, int count) {
  std::vector<qorString> names;
  for (int a = 0; a < item->GetAttrCount(); ++a) {
    const TAcadOpenClassAttr* attribute = item->GetAttrByIndex(a);
    bool described = false;
    for (int i = 0; i < count && !described; ++i) described = sameNameAndType(attribute, descriptors[i]);
    if (!described) names.push_back(attribute->Name);
  }
  return names;
}

}  // namespace

bool TCivilKanal::ChangeUsrClassStructure(acad::AcApDocument* document, const qorString& className,
                                          const TCADUsrAttrDesc* descriptors, int count) {
  if (!document) return false;
  acad::AcDbDatabase* database = document->database();
  TAcadOpenClassList* classes = _GetDbOpenClassList(database);
  const acad::AcDbObjectId classId = _UsrClassGet(database, className);
  TAcadOpenClass* item = classes && !classId.isNull() ? classes->GetItem(classId) : nullptr;
  if (!item) {
    qorString text;
    text.Format(L"class <%s> not found.", className.GetWide());
    _PrintMessage(text);
    return false;
  }
  acad::AcTransactionManager* transactions = document->transactionManager();
  transactions->startTransaction();
  bool result = true;
  for (int i = 0; i < count && result; ++i) {
    const TAcadOpenClassAttr* old = item->FindAttr(_UsrAttrDescName(descriptors[i]));
    if (!old || !sameNameAndType(old, descriptors[i])) result = item->AttrAdd(descriptors[i]);
  }
  if (result)
    for (const qorString& name : attributesToDelete(item, descriptors, count))
      if (!(result = item->AttrDel(name))) break;
  if (result)
    transactions->endTransaction();
  else
    transactions->abortTransaction();
  return result;
}
