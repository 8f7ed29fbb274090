/*
 * Registers point-cloud files as definition objects in the drawing's database and reads them back
 * by id. The storing function builds the definition, adds it, closes it and then sets its owner
 * through the id. The three reading functions share readDefinition, which opens the object, checks
 * its class, runs a callback on it and closes it again.
 */
#include "elements/PointCloud.h"

#include "elements/ElementFrame.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbRasterImage.h"

using acad::AcDbObjectId;
using acad::AcDbPointCloudDefEx;
using acad::ErrorStatus;

namespace {

const wchar_t kStoPointCloud[] = L"_ObjectStoPointCloud";
const wchar_t kGetPointCloud[] = L"_ObjectGetPointCloud";
const wchar_t kGetPointCloudName[] = L"_ObjectGetPointCloudName";
const wchar_t kGetPointCloudFileName[] = L"_ObjectGetPointCloudFileName";

// The format must hold exactly two string places: the function name, then the status text.
void report(const wchar_t* format, ErrorStatus status) {
  qorString message;
  message.Format(format, kStoPointCloud, acad::acadErrorStatusText(status));
  _PrintMessage(message);
}

// Runs read on the definition the id names; false when it does not open or
// names another object.
template <class Read>
bool readDefinition(acad::AcDbDatabase* database, const AcDbObjectId* id, const qorString& caller, Read read) {
  if (!id) return false;
  TAcadOpenObj* record = _OpenAcDbObject(database, *id, acad::kForRead, caller);
  if (!record) return false;
  // The cast gives null for an object of another class; the callback is then skipped, but the
  // record is still closed. After the close the pointer is only compared with null, not followed.
  const auto* definition = AcDbPointCloudDefEx::cast(record->Object);
  if (definition) read(*definition);
  _CloseAcDbObject(&record, false, caller);
  return definition != nullptr;
}

}  // namespace

AcDbObjectId _ObjectStoPointCloud(AcDbObjectId& id, TqorModul owner, acad::AcApDocument* document,
                                  const qorString& /*name*/, const qorString& fileName, double /*x*/, double /*y*/,
                                  double /*z*/, double /*further*/, const TObjectParams* params) {
  id = AcDbObjectId();
  acad::AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  if (!database) return id;
  auto* definition = new AcDbPointCloudDefEx;
  if (const ErrorStatus named = definition->setSourceFileName(fileName.GetWide()); named != acad::eOk) {
    report(L"%s: could not set SourceFileName (%s)", named);
  } else {
    if (const ErrorStatus loaded = definition->load(); loaded != acad::eOk) report(L"%s: could not load (%s)", loaded);
    if (const ErrorStatus added = database->addAcDbObject(id, definition); added != acad::eOk) {
      report(L"%s: could not add object to database (%s)", added);
      // Reset so that a null id means one thing below: the database did not take the definition.
      // The same holds when the file name was refused, and in both cases the definition still
      // belongs to this function and is deleted here.
      id = AcDbObjectId();
    }
  }
  if (id.isNull()) {
    delete definition;
    return id;
  }
  // Applies nothing to an object that is no entity; kept for the frame.
  _ObjectSetParamsEnt(definition, params, nullptr);
  // Closed before the owner is set, because that step goes by id and the host does not open an
  // object again while it is held for write.
  _CloseNewlyAcDbObject(database, &definition, L"");
  _ObjectOccupyOwner(database, owner, id, false);
  return id;
}

bool _ObjectGetPointCloud(acad::AcDbDatabase* database, const AcDbObjectId* id, double& x, double& y, double& z,
                          double& scale) {
  readDefinition(database, id, kGetPointCloud, [&](const AcDbPointCloudDefEx&) {
    x = y = z = 0.0;
    scale = 1.0;
  });
  return false;
}

qorString _ObjectGetPointCloudName(acad::AcDbDatabase* database, const AcDbObjectId* id) {
  readDefinition(database, id, kGetPointCloudName, [](const AcDbPointCloudDefEx&) {});
  return qorString();
}

qorString _ObjectGetPointCloudFileName(acad::AcDbDatabase* database, const AcDbObjectId* id) {
  qorString fileName;
  // The path is copied into the string inside the callback, while the definition is still open.
  readDefinition(database, id, kGetPointCloudFileName,
                 [&](const AcDbPointCloudDefEx& definition) { fileName = definition.sourceFileName().c_str(); });
  return fileName;
}
