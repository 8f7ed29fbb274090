// Point clouds: a point-cloud file registered with the drawing through the
// host's point-cloud definition, an object without owner whose id is the
// element's handle. No entity is placed in model space.
#pragma once

#include "records/InterfaceRecords.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}  // namespace acad

// Registers the file; a file the host cannot load is registered all the same.
// The name, the position and the further value are accepted and not kept.
acad::AcDbObjectId _ObjectStoPointCloud(acad::AcDbObjectId& id, TqorModul owner, acad::AcApDocument* document,
                                        const qorString& name, const qorString& fileName, double x, double y, double z,
                                        double further, const TObjectParams* params);
// The definition keeps no placement: a registered cloud reads as (0, 0, 0)
// and scale 1 with the result false; nothing is written for another object.
bool _ObjectGetPointCloud(acad::AcDbDatabase* database, const acad::AcDbObjectId* id, double& x, double& y, double& z,
                          double& scale);
// Always empty: the definition carries no name.
qorString _ObjectGetPointCloudName(acad::AcDbDatabase* database, const acad::AcDbObjectId* id);
// The path the cloud was registered with; empty for another object.
qorString _ObjectGetPointCloudFileName(acad::AcDbDatabase* database, const acad::AcDbObjectId* id);
