/*
 * Connects the interaction to the shell and the elements by handing them callbacks, so that they
 * can ask about drags and dynamic objects without naming its functions. The jig list's creator and
 * releaser go in as a pair, matching new with delete. When a document's data is deleted, the
 * listener first deletes the backup records, then drops the document's tags.
 */
#include "interaction/Registration.h"

#include "shell/DocData.h"
#include "shell/DocParts.h"
#include "elements/ObjectRedraw.h"
#include "interaction/DynDbEntityList.h"
#include "interaction/DynamicObjects.h"
#include "interaction/SelectionJig.h"
#include "interaction/TaggedObjects.h"

namespace {

qorDynDbEntityList* createJigList(acad::AcApDocument*) { return new qorDynDbEntityList; }
void releaseJigList(acad::AcApDocument*, qorDynDbEntityList* list) { delete list; }

void endDynamicState(acad::AcApDocument* document, acad::AcDbObjectId object) {
  TDynObjHandle handle = nullptr;
  if (_ObjectIsDynamic(document, object, handle)) _ObjectExitDynamicObj(document, object, 0);
}

// The drawing goes with the document: the saved geometry is not restored into it.
void documentDataDeleted(CDocData* data) {
  acad::AcArray<TDynObjBackup*>& backups = data->GetDynBackups();
  for (TDynObjBackup* backup : backups) {
    backup->exitMode = 1;
    delete backup;
  }
  // The array still holds the deleted pointers, so it is emptied at once.
  backups.setLogicalLength(0);
  _DPLTagDropDocument(data->GetDocument());
}

}  // namespace

void _RegisterInteraction() {
  _RegisterShellServices(TDocPartFactory<qorDynDbEntityList>{createJigList, releaseJigList});
  _RegisterShellServices(TDocJigServices{_JigGetDragDepth, endDynamicState});
  _AddDocDataListener(TDocDataListener{nullptr, documentDataDeleted});
  _SetObjectDynamicQuery([](acad::AcApDocument* document, acad::AcDbObjectId id) {
    TDynObjHandle handle = nullptr;
    return _ObjectIsDynamic(document, id, handle);
  });
}
