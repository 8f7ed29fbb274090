#include "elements/Geolocation.h"

#include <cwctype>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "foundation/qorArray.h"
#include "foundation/qorMessage.h"
#include "foundation/qorXmlPath.h"
#include "platform/acad/DbGeoData.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/GeoCoordinateSystems.h"

using acad::AcDbDatabase;
using acad::AcDbObjectId;

namespace {

// As the Windows StrToIntW reads it: an optional sign, then decimal digits up
// to the first other character; 0 when no digit follows.
std::int32_t leadingInteger(const wchar_t* text) {
  bool negative = false;
  if (*text == L'-' || *text == L'+') negative = *text++ == L'-';
  std::int64_t value = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) value = value * 10 + (*text - L'0');
  return static_cast<std::int32_t>(negative ? -value : value);
}

void reportSetStatus(const wchar_t* format, acad::ErrorStatus status) {
  qorString message;
  message.Format(format, L"_acedSetCoordinateSystem", acad::acadErrorStatusText(status));
  _PrintMessage(message);
}

}  // namespace

bool _acedGetCoordinateSystemDefinition(AcDbDatabase* database, qorString& definition) {
  const qorString label = L"_acedGetCoordinateSystemDefinition";
  AcDbObjectId id;
  const acad::ErrorStatus status = acad::acdbGetGeoDataObjId(database, id);
  if (status != acad::eOk && status != acad::eNullId && status != acad::eKeyNotFound) {
    qorString message;
    message.Format(L"%s: error (%s)", label.GetWide(), acad::acadErrorStatusText(status));
    _Alert(message);
  }
  if (id.isNull()) return false;
  TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, label);
  if (record) {
    if (auto* location = acad::AcDbGeoData::cast(record->Object)) definition = location->coordinateSystem();
    _CloseAcDbObject(&record, false, label);
  }
  return true;
}

bool _ParseCoordinateSystemDefinition(AcDbDatabase* database, std::int32_t& aliasId, qorString& keyName) {
  if (!database) return false;
  keyName = qorString();
  aliasId = 0;
  qorString definition;
  if (!_acedGetCoordinateSystemDefinition(database, definition)) return false;
  qorString inner, idText = L"id";
  qorArray<qorString> texts;
  if (!_XmlQuery(definition, L"dictionary/alias", inner, texts, idText, "type=\"coordinatesystem\"") ||
      idText.IsEmpty())
    return false;
  qorString innerOfKey, noAttributes;
  qorArray<qorString> keyTexts;
  if (!_XmlQuery(inner, L"objectid", innerOfKey, keyTexts, noAttributes, "")) return false;
  keyName = keyTexts.GetCount() > 0 ? keyTexts[0] : qorString();
  aliasId = leadingInteger(idText.GetWide());
  return aliasId != 0;
}

bool _GetCoordinateSystemId(AcDbDatabase* database, std::int32_t& aliasId) {
  qorString keyName;
  return _ParseCoordinateSystemDefinition(database, aliasId, keyName);
}

qorString _GetCoordinateSystemValue(AcDbDatabase* database, std::int32_t expectedId) {
  std::int32_t aliasId = 0;
  qorString keyName;
  return _ParseCoordinateSystemDefinition(database, aliasId, keyName) && aliasId == expectedId ? keyName : qorString();
}

AcDbObjectId _acedSetCoordinateSystem(AcDbDatabase* database, const qorString& system) {
  const qorString label = L"_acedSetCoordinateSystem";
  auto* location = new acad::AcDbGeoData;
  acad::ErrorStatus status = location->setCoordinateType(acad::AcDbGeoData::kCoordTypLocal);
  if (status != acad::eOk) {
    reportSetStatus(L"%s: error setting CoordinateType (%s)", status);
    delete location;
    return AcDbObjectId();
  }
  TAcadOpenObj* modelSpace = _OpenModelSpace(database, acad::kForWrite);
  if (!modelSpace) {
    delete location;
    return AcDbObjectId();
  }
  status = location->setBlockTableRecordId(modelSpace->Object->objectId());
  if (status != acad::eOk) {
    reportSetStatus(L"%s: error setting BTR-Id of object (%s)", status);
    delete location;
    _CloseAcDbObject(&modelSpace, false, label);
    return AcDbObjectId();
  }
  AcDbObjectId id;
  status = location->postToDb(id);
  if (status != acad::eOk) {
    reportSetStatus(L"%s: can't write CoordinateSystem to database (%s)", status);
    delete location;
    _CloseAcDbObject(&modelSpace, false, label);
    return AcDbObjectId();
  }
  status = location->setCoordinateSystem(system.GetWide());
  if (status != acad::eOk) reportSetStatus(L"%s: error setting CoordinateSystem (%s)", status);
  _CloseNewlyAcDbObject(database, &location, label);
  _CloseAcDbObject(&modelSpace, true, label);
  return id;
}

acad::AcArray<acad::AcDbGeoCoordinateSystemCategory*> _GetGeoCoordinateSystemCategories() {
  acad::AcArray<acad::AcDbGeoCoordinateSystemCategory*> categories;
  if (acad::AcDbGeoCoordinateSystemCategory::createAll(categories) != acad::eOk) {
    for (int i = 0; i < categories.length(); ++i) delete categories[i];
    categories.setLogicalLength(0);
  }
  return categories;
}

acad::AcArray<acad::AcDbGeoCoordinateSystem*> _GetGeoCoordinateSystems(
    acad::AcArray<acad::AcDbGeoCoordinateSystemCategory*>& categories) {
  acad::AcArray<acad::AcDbGeoCoordinateSystem*> systems;
  if (categories.isEmpty()) {
    acad::AcDbGeoCoordinateSystem::createAll(systems);
    return systems;
  }
  for (int i = 0; i < categories.length(); ++i) {
    acad::AcArray<acad::AcDbGeoCoordinateSystem*> ofCategory;
    acad::AcDbGeoCoordinateSystem::createAll(ofCategory, categories[i]);
    for (int k = 0; k < ofCategory.length(); ++k) systems.append(ofCategory[k]);
    delete categories[i];
  }
  categories.setLogicalLength(0);
  return systems;
}
