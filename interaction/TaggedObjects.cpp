#include "interaction/TaggedObjects.h"

#include "datamodel/ObjectState.h"
#include "elements/ObjectProperties.h"
#include "foundation/qorModuleLifetime.h"
#include "shell/DocForwarders.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/Documents.h"

using namespace acad;

namespace {

struct TDPLTagRecord {
  AcApDocument* document;
  AcDbObjectId object;
  TDPLTagMode mode;
};

AcArray<TDPLTagRecord*>& tagList() {
  // Never destroyed: documents may still be closed at process exit. Given
  // back with its records when the kernel is unloaded.
  static auto* const list = _ModuleKeepWithRecords(new AcArray<TDPLTagRecord*>);
  return *list;
}

int findTag(AcApDocument* document, AcDbObjectId object) {
  const AcArray<TDPLTagRecord*>& list = tagList();
  for (int i = 0; i < list.length(); ++i)
    if (list[i]->document == document && list[i]->object == object) return i;
  return -1;
}

void removeTag(int index) {
  delete tagList()[index];
  tagList().removeAt(index);
}

AcDbDatabase* databaseOf(AcApDocument* document) { return document ? document->database() : nullptr; }

}  // namespace

void _DPLTag(AcApDocument* document, AcDbObjectId object, TDPLTagMode mode) {
  if (object.isNull()) return;
  const int index = findTag(document, object);
  if (!_ObjectGetVisible(document, object)) {
    if (mode == 0 && index >= 0) removeTag(index);
    return;
  }
  _DocBeginUpdate(document);
  if (mode != 0) {
    if (index >= 0)
      tagList()[index]->mode = mode;
    else
      tagList().append(new TDPLTagRecord{document, object, mode});
    _FlashObject(databaseOf(document), object, true);
  } else if (index >= 0) {
    _FlashObject(databaseOf(document), object, false);
    removeTag(index);
  }
  _DocEndUpdate(document);
}

void _DPLTagAll(AcApDocument* document, TDPLTagMode mode) {
  if (mode != 0) return;
  _DocBeginUpdate(document);
  AcArray<TDPLTagRecord*>& list = tagList();
  for (int i = 0; i < list.length();) {
    if (list[i]->document != document) {
      ++i;
      continue;
    }
    if (_ObjectGetVisible(document, list[i]->object)) {
      _DocBeginUpdate(document);
      _FlashObject(databaseOf(document), list[i]->object, false);
      _DocEndUpdate(document);
    }
    removeTag(i);
  }
  _DocEndUpdate(document);
}

TDPLTagMode _DPLTagGet(AcApDocument* document, AcDbObjectId object) {
  if (object.isNull()) return 0;
  const int index = findTag(document, object);
  return index < 0 ? 0 : tagList()[index]->mode;
}

void _DPLTagDropDocument(AcApDocument* document) {
  AcArray<TDPLTagRecord*>& list = tagList();
  for (int i = list.length() - 1; i >= 0; --i)
    if (list[i]->document == document) removeTag(i);
}
