// The drawing check "Datenprüfung": the kernel's data of a drawing examined
// and repaired step by step (index keys, object names, back references and
// graphic links, display objects without parent, elements whose user object
// is gone, the program layers' visibility), each step reported in the
// document's notice log; and the diagnostic report of open objects.
#pragma once

#include <memory>

#include "records/UserDataInterface.h"
#include "datamodel/ObjectKind.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
}

void qorDBCheck(acad::AcApDocument* document);
// The host's open transactions and long transaction and the kernel's shared
// opens of the drawing, on the command line.
void _ReportOpenObjects(acad::AcApDocument* document);

// Whether every object of a class whose "Name" is indexed is keyed by its
// "Name"; true for a class that cannot be opened or has no objects' dictionary.
bool IsIndexCorrect(acad::AcApDocument* document, acad::AcDbObjectId classId);
// Keys every object by its "Name" again; a name taken gets "-<n>" and the
// object's "Name" follows. Objects without one keep "xxxx-<n>".
bool RenameIndices(acad::AcApDocument* document, acad::AcDbObjectId classId);
// Sets the name attribute of each main object's component to the main object's
// "Name"; the number of components changed.
int _SetObjectNames(acad::AcApDocument* document, const qorString& shortCode, const qorString& classSuffix,
                    const qorString& referenceAttribute, const qorString& nameAttribute);

// The walk over a user class's objects that the check's per-object steps
// run in: the exported UsrClassIterate, which also walks the classes of the
// Civil bridge and is registered from above at kernel start-up. Without it
// the per-object steps find no objects. Null takes the walk away again.
using TDrawingCheckClassWalk = bool (*)(ModelHandle model, TUsrClassHandle usrClass, TUsrClassIterateProc callback,
                                        void* user);
void _SetDrawingCheckClassWalk(TDrawingCheckClassWalk walk);

// Per user object (through UsrClassIterate; counter an int): the missing
// back links of its references and of its first graphic element. Always true.
bool DBCheckBackRefs(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object, void* counter);
bool DBCheckTBGraficParent(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object, void* counter);
// Data of elements held outside the drawing: the cadastral map's elements
// have theirs in the document's cadastral database, named by their NAS link.
// The NAS controller registers the factory at kernel start-up; one answerer
// serves a whole check, so that it connects once and may read a table's keys
// once. Without a factory, or when it gives none, only a parent counts.
class TDrawingCheckLinkedData {
 public:
  virtual ~TDrawingCheckLinkedData() = default;
  // Whether the database holds the object of the link's class and key.
  virtual bool HoldsObject(const qorString& className, const qorString& key) = 0;
};
using TDrawingCheckLinkedDataFactory = std::unique_ptr<TDrawingCheckLinkedData> (*)(acad::AcApDocument* document);
// Null takes the factory away again.
void _SetDrawingCheckLinkedData(TDrawingCheckLinkedDataFactory factory);

// Per element (through _ModelIterate): a module-owned element without parent
// and without data held outside the drawing loses its owner. Always true.
bool CheckLostElements(acad::AcApDocument* document, acad::AcDbObjectId id, TCADObjectKind kind, void* counter);
