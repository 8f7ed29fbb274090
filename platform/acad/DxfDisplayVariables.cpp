#include "platform/acad/DxfDisplayVariables.h"

#include <cmath>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DxfFiler.h"

namespace acad::detail {

void writeDisplayVariablesDxf(const AcDbDatabase& database, DxfTextWriter& header) {
  auto variable = [&](const wchar_t* name) { header.writeString(9, name); };
  // The extents as they are now, as the host brings them up to date when it
  // saves; an empty model space keeps what the drawing holds.
  const AcDbExtents model = modelSpaceExtents(&database);
  variable(L"$EXTMIN");
  header.writePoint3d(10, model.isEmpty() ? acdbExtmin(&database) : model.minPoint());
  variable(L"$EXTMAX");
  header.writePoint3d(10, model.isEmpty() ? acdbExtmax(&database) : model.maxPoint());
  variable(L"$LIMMIN");
  header.writePoint2d(10, acdbLimmin(&database));
  variable(L"$LIMMAX");
  header.writePoint2d(10, acdbLimmax(&database));
  variable(L"$TILEMODE");
  header.writeInt16(70, acdbTilemode(&database) ? 1 : 0);
  variable(L"$ATTMODE");
  header.writeInt16(70, acdbAttmode(&database));
  variable(L"$FILLMODE");
  header.writeInt16(70, acdbFillmode(&database) ? 1 : 0);
  variable(L"$LWDISPLAY");
  header.writeInt16(290, acdbLineWeightDisplay(&database) ? 1 : 0);
  variable(L"$AUNITS");
  header.writeInt16(70, acdbAunits(&database));
  variable(L"$ANGDIR");
  header.writeInt16(70, acdbAngdir(&database));
}

void readDisplayVariableDxf(AcDbDatabase* database, const std::wstring& name, const DxfRawGroup* value,
                            const DxfRawGroup* end) {
  if (!value) return;
  const DxfRawGroup* limit = value;
  while (limit < end && limit->code != 9 && limit->code != 0) ++limit;
  DxfObjectReader reader(database, value, limit);
  DxfGroup group;
  if (reader.readItem(group) != eOk) return;
  const AcGePoint3d& p = group.point;
  const bool point = group.code == 10 && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  const bool flag = (group.code == 70 || group.code == 290) && (group.integer == 0 || group.integer == 1);
  const auto number = static_cast<int16_t>(group.code == 70 ? group.integer : -1);
  // The setters refuse what is out of range.
  if (name == L"$EXTMIN" && point) acdbSetExtmin(database, p);
  if (name == L"$EXTMAX" && point) acdbSetExtmax(database, p);
  if (name == L"$LIMMIN" && point) acdbSetLimmin(database, {p.x, p.y});
  if (name == L"$LIMMAX" && point) acdbSetLimmax(database, {p.x, p.y});
  if (name == L"$TILEMODE" && flag) storeTilemode(database, group.integer == 1);
  if (name == L"$FILLMODE" && flag) acdbSetFillmode(database, group.integer == 1);
  if (name == L"$LWDISPLAY" && flag) acdbSetLineWeightDisplay(database, group.integer == 1);
  if (name == L"$AUNITS") acdbSetAunits(database, number);
  if (name == L"$ATTMODE") acdbSetAttmode(database, number);
  if (name == L"$ANGDIR") acdbSetAngdir(database, number);
}

}  // namespace acad::detail
