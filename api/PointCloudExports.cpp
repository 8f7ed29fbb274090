// Point-cloud files registered with a drawing through the interface: thin
// exports over the point-cloud services, which do the reporting.
#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "elements/PointCloud.h"

using acad::AcApDocument;
using acad::AcDbObjectId;

TObjectHandle ObjectStoPointCloud(ModelHandle model, const char* name, const char* fileName, const TCADVec3* position,
                                  double scale, const TObjectParams* params) {
  return _ObjectStoExport("ObjectStoPointCloud", model, position != nullptr,
                          [&](AcApDocument* document, TqorModul kind) {
                            AcDbObjectId id;
                            return _ObjectStoPointCloud(id, kind, document, qorString(name ? name : ""),
                                                        qorString(fileName ? fileName : ""), position->x, position->y,
                                                        position->z, scale, params);
                          });
}

bool ObjectGetPointCloud(ModelHandle model, TObjectHandle cloud, TCADVec3* position, double* scale) {
  return _ModelExport(
      "ObjectGetPointCloud", model, cloud && position && scale, false, [&](bool& found, AcApDocument* document) {
        // The service writes only for a definition: what it is
        // given back is the caller's own when it writes nothing.
        const AcDbObjectId id = _HandleObjectId(cloud);
        found = _ObjectGetPointCloud(document->database(), &id, position->x, position->y, position->z, *scale);
      });
}

// The string exports give the empty text for the null handle too, without
// looking it up.
int ObjectGetPointCloudName(ModelHandle model, TObjectHandle cloud, char* dst) {
  return _ModelExport("ObjectGetPointCloudName", model, true, 0, [&](int& size, AcApDocument* document) {
    const AcDbObjectId id = _HandleObjectId(cloud);
    const qorString name = cloud ? _ObjectGetPointCloudName(document->database(), &id) : qorString();
    size = _ExportString(TExportResultKey("ObjectGetPointCloudName", document).Add(cloud), name, dst);
  });
}

int ObjectGetPointCloudFileName(ModelHandle model, TObjectHandle cloud, char* dst) {
  return _ModelExport("ObjectGetPointCloudFileName", model, true, 0, [&](int& size, AcApDocument* document) {
    const AcDbObjectId id = _HandleObjectId(cloud);
    const qorString fileName = cloud ? _ObjectGetPointCloudFileName(document->database(), &id) : qorString();
    size = _ExportString(TExportResultKey("ObjectGetPointCloudFileName", document).Add(cloud), fileName, dst);
  });
}
