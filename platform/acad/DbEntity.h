// The host's entity: a drawing object that a block record owns.
#pragma once

#include <string>

#include "platform/acad/DbObject.h"

namespace acad {

class AcDbEntity : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbEntity)

  AcDbObjectId layerId() const;
  std::wstring layer() const;
  // The layer by name must exist in the entity's database (eKeyNotFound).
  ErrorStatus setLayer(const wchar_t* layerName);
  ErrorStatus setLayer(AcDbObjectId layer);
  // Called when an entity becomes resident: a new entity takes the current layer.
  void setDatabaseDefaults(AcDbDatabase* database);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 protected:
  // An entity on a locked layer refuses to be opened for write.
  ErrorStatus subOpenForWrite() override;

 private:
  AcDbObjectId layer_;
};

}  // namespace acad
