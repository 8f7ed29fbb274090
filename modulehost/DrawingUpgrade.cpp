/*
 * Brings a loaded drawing's module records, class names, settings and attribute indexes up to the
 * current data version. _UpgradeDrawing drives the work: the first rename has to succeed, then the
 * kernel's own module record decides the rest. Its stored version selects the settings and further
 * renames; its absence leads to a new record and a pass that fills the indexes. Each rename that
 * finds its old record, and the index pass if there are classes, runs in its own document
 * transaction over class ids gathered beforehand. The text-scaling check only counts texts and
 * informs the user.
 */
#include "modulehost/DrawingUpgrade.h"

#include <cmath>
#include <vector>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/StatusPane.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/CustomObjectOpen.h"
#include "datamodel/ModulRecords.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "datamodel/UsrObjectEnum.h"
#include "elements/ObjectAnnotative.h"
#include "elements/TextLeader.h"
#include "elements/XData.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorUtils.h"
#include "shell/DocForwarders.h"
#include "modulehost/LayerHiddenCheck.h"
#include "elements/ModelFunctions.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/win/Sound.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbObjectId;

namespace {

constexpr TCADObjectKind kText = 11;

// How a rename step reads a class's name.
enum class ClassNames { kFromDrawing, kFromCache };

// One rename described as data, so that renameStep can serve all three. The old name does double
// duty: it is the module record looked up and also the text searched for inside the class names.
struct RenameStep {
  const wchar_t* oldName;
  const wchar_t* transaction;
  const wchar_t* status;
  // Where class names are read from; kFromCache falls back to the drawing when the document has no
  // open-class list.
  ClassNames names;
};

// The three steps differ in what they look for, not in their target: renameStep gives each the
// name that _GetModulCode(1, true) returns, whatever the transaction label says.
constexpr RenameStep kRenameA1{L"qorApp", L"Update_RenameClassesToqorMod0318", L"Aktualisiere Klassen",
                               ClassNames::kFromDrawing};
constexpr RenameStep kRenameA2{L"qorMod0318", L"Update_RenameClassesFrom18To19",
                               L"Aktualisiere Klassen für Version 19", ClassNames::kFromCache};
constexpr RenameStep kRenameA3{L"qorMod0319", L"Update_RenameClassesFrom19ToNoNumber",
                               L"Aktualisiere Klassen für Version 19 (Civil3D)", ClassNames::kFromCache};

// The ids are collected before anything is changed, so that renames and writes do not interfere
// with the walk, and their number is known for the progress bar. The null id both starts the walk
// and ends it.
std::vector<AcDbObjectId> classIds(AcDbDatabase* database) {
  std::vector<AcDbObjectId> ids;
  for (AcDbObjectId id = _UsrClassNext(database, AcDbObjectId::kNull); !id.isNull(); id = _UsrClassNext(database, id))
    ids.push_back(id);
  return ids;
}

// The module record of the old name becomes module 1's, and every class name
// holding the old name follows. False when the record or a class refused.
bool renameStep(AcApDocument* document, const RenameStep& step) {
  AcDbDatabase* database = document->database();
  const AcDbObjectId record = _UsrModulGet(database, step.oldName, false);
  // Without the old record there is nothing to rename, which counts as success; _UpgradeDrawing
  // would otherwise give up at its first step. No transaction has been opened yet.
  if (record.isNull()) return true;
  const qorString newName = _GetModulCode(1, true);
  _DocStartTransaction(document, 0, step.transaction, 0);
  bool result = _UsrModulRename(database, record, newName);
  // The classes follow only when the record took the new name, so a refused record leaves the
  // class names as they were.
  if (result) {
    const std::vector<AcDbObjectId> classes = classIds(database);
    TAcadOpenClassList* cache = _GetDocOpenClassList(document);
    _SetStatusText(document, step.status);
    _ProgressStart(document, static_cast<int>(classes.size()));
    int position = 0;
    for (const AcDbObjectId classId : classes) {
      qorString name = step.names == ClassNames::kFromCache && cache ? cache->GetClassName(classId)
                                                                     : _UsrClassGetName(database, classId);
      // The old name may stand anywhere in the class name; the rest is kept, so "qorApp" plus a
      // suffix becomes the new name plus the same suffix.
      if (!name.IsEmpty() && name.Find(step.oldName) >= 0) {
        name.Replace(step.oldName, newName.GetWide());
        // A refusal makes the result false but does not stop the loop: the remaining classes are
        // still renamed, and the transaction is ended in the same way.
        if (!_UsrClassSetName(database, classId, name)) result = false;
      }
      _ProgressSetPos(document, ++position);
    }
    _ProgressEnd(document);
    _SetStatusText(document, L"");
  }
  _DocEndTransaction(document);
  return result;
}

// Writes each indexed attribute's value back (except "Name"'s, which keys the
// object already), which enters it into the attribute's index.
bool buildAttributeIndexes(AcApDocument* document) {
  const qorString label = L"Update_BuildAttributIndex";
  AcDbDatabase* database = document->database();
  const std::vector<AcDbObjectId> classes = classIds(database);
  if (classes.empty()) return true;
  TAcadOpenClassList* cache = _GetDocOpenClassList(document);
  _DocStartTransaction(document, 0, label, 0);
  _SetStatusText(document, L"Erzeuge Objektindex ..");
  _ProgressStart(document, static_cast<int>(classes.size()));
  bool result = true;
  int position = 0;
  for (const AcDbObjectId classId : classes) {
    // Without the open-class list no class can be examined, so the first class already ends the
    // pass with false. The break still leads through the progress, status and transaction calls
    // below.
    TAcadOpenClass* openClass = cache ? cache->GetItem(classId) : nullptr;
    if (!openClass) {
      result = false;
      break;
    }
    std::vector<qorString> indexed;
    for (int i = 0; i < openClass->GetAttrCount(); ++i) {
      const TAcadOpenClassAttr* attribute = openClass->GetAttrByIndex(i);
      if (attribute && attribute->Indexed && attribute->Name != L"Name") indexed.push_back(attribute->Name);
    }
    for (const qorString& name : indexed) {
      // The result is part of the condition because the break below leaves only this loop; the
      // remaining attribute names then pass without opening an object.
      for (AcDbObjectId id = _UsrObjectNext(database, classId, AcDbObjectId::kNull); result && !id.isNull();
           id = _UsrObjectNext(database, classId, id)) {
        TAcadOpenObj* object = _OpenqorObject(database, id, acad::kForRead);
        if (!object) {
          result = false;
          break;
        }
        void* value = nullptr;
        const int size = _UsrObjectGetDataByName(database, object, name, &value);
        bool written = false;
        // The same bytes are written back, as the write itself is what makes the index entry. An
        // attribute without data (size 0 or less) is not written and the object is closed as
        // unchanged.
        if (size > 0) written = _UsrObjectSetDataByName(database, object, name, value, size);
        // The value buffer is this function's to free, on every round and whether or not it was
        // written.
        _AcadFree(&value);
        _CloseAcDbObject(&object, written, label);
      }
    }
    if (!result) break;
    _ProgressSetPos(document, ++position);
  }
  _ProgressEnd(document);
  _SetStatusText(document, L"");
  _DocEndTransaction(document);
  return result;
}

// The settings a drawing of the stored version lacks (versions 5 to 8 and
// below take the common part X too).
void adaptSettings(AcApDocument* document, std::int32_t version) {
  // The thresholds add up, so an old drawing takes its own step and those of later versions.
  // Version 6 skips the polygon and leader types and takes everything from the banner setting on;
  // version 13 takes only the last line.
  CDocData* data = qorDataManager::GetDocData(document);
  if (!data || version >= kDataVersion) return;
  if (version < 5) data->SetPolygonType(1, false);
  if (version <= 5) data->SetLeaderType(1, false);
  if (version <= 6) _SetTextShowBannerInXData(document);
  if (version <= 7) data->SetTransactMode(1);
  if (version <= 11) _CheckTextScaling(document);
  if (version <= 12) _ModelCheckLayerHiddenState(document, false);
  data->SetLeaderSys(0, false);
}

}  // namespace

bool ScaleCheckIter(AcApDocument* document, AcDbObjectId id, TCADObjectKind kind, void* counts) {
  auto* counted = static_cast<TScaleCheckCounts*>(counts);
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (kind != kText || !counted || !database) return true;
  const qorString label = L"ScaleCheckIter";
  TAcadOpenObj* text = _OpenAcDbObject(database, id, acad::kForRead, label);
  if (!text) return true;
  // Texts without the program's extended data are left out of both counts, so foreign texts do not
  // influence the decision in _CheckTextScaling.
  if (HasqorXDataEnt(text->Object)) ++(_ObjectIsScaled(text->Object) ? counted->scaled : counted->unscaled);
  _CloseAcDbObject(&text, false, label);
  return true;
}

bool _CheckTextScaling(AcApDocument* document) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return true;
  const double factor = _GetAnnoScaleFactor(database);
  // A factor of 1 needs no notice. A factor of practically 0 has to leave here too, because the
  // message divides 1 by it.
  if (std::fabs(factor - 1.0) < 1e-8 || std::fabs(factor) < 1e-8) return true;
  _SetStatusText(document, L"Prüfe Textskalierung ..");
  TScaleCheckCounts counts;
  // Scaled texts must outnumber the unscaled ones: 3 scaled and 2 unscaled show the box with "3
  // von insgesamt 5", while 2 and 2 show nothing.
  if (_ModelIterate(document, ScaleCheckIter, &counts) && counts.scaled > 0 && counts.unscaled < counts.scaled) {
    qorString text = L"Diese Version der Brennik unterstützt die maßstabsabhängige Textdarstellung.\n\n";
    qorString part;
    part.Format(L"Es ist aktuell ein Maßstab mit einem Skalierungsfaktor von %g eingestellt und ", factor);
    text += part;
    part.Format(L"%d von insgesamt %d Texten der Brennik sind skaliert.\n\n", counts.scaled,
                counts.scaled + counts.unscaled);
    text += part;
    // The user is given the reciprocal, which cancels the annotation scale: at a factor of 0.5 the
    // text values are to be multiplied by 2.
    part.Format(L"Damit Ihre Textgrößen so bleiben bitte die Textwerte der Netztypeinstellungen der Fachmodule mit "
                L"Faktor %g skalieren!",
                1.0 / factor);
    text += part;
    win::MessageBoxW(_GetAppFrameWindow(), text.GetWide(), L"Updatehinweis",
                     win::MB_OK | win::MB_TASKMODAL | win::MB_SETFOREGROUND);
  }
  _SetStatusText(document, L"");
  return true;
}

void _UpgradeDrawing(AcApDocument* document) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return;
  // The upgrade is no step of the user's to undo.
  const bool undoWasOn = database->undoRecording();
  // Recording is switched off only if it was on, and the same flag restores it at the end. There
  // is no return in between; one added there would leave the drawing without undo.
  if (undoWasOn) database->disableUndoRecording(true);
  // If this rename fails, everything below is skipped, the version stamp included, so the stored
  // version still tells the old state.
  if (renameStep(document, kRenameA1)) {
    const qorString kernelCode = _GetModulCode(kModulHost, true);
    AcDbObjectId record = _UsrModulGet(database, kernelCode, false);
    const bool newToKernel = record.isNull();
    // A drawing new to the kernel counts as version 0 and therefore gets both renames below, but
    // not adaptSettings, which is meant for stored settings.
    const std::int32_t version = newToKernel ? 0 : _UsrModulGetVersion(database, record);
    if (!newToKernel) adaptSettings(document, version);
    if (newToKernel) record = _UsrModulGet(database, kernelCode, true);
    if (!record.isNull()) {
      // Version 2 runs both steps and version 3 only the second. The version was read before the
      // stamp, so the order of these lines matters.
      if (version < 3) renameStep(document, kRenameA2);
      if (version <= 3) renameStep(document, kRenameA3);
      if (version != kDataVersion) _UsrModulSetVersion(database, record, kDataVersion);
    }
    if (newToKernel) buildAttributeIndexes(document);
  }
  if (undoWasOn) database->disableUndoRecording(false);
}
