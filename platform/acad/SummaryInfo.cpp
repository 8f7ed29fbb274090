#include "platform/acad/SummaryInfo.h"

#include <algorithm>
#include <memory>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbFiler.h"

namespace acad {

int AcDbDatabaseSummaryInfo::indexOf(const wchar_t* key) const {
  if (!key) return -1;
  const auto& custom = properties_.custom;
  auto it = std::find_if(custom.begin(), custom.end(), [&](const auto& entry) { return entry.first == key; });
  return it == custom.end() ? -1 : static_cast<int>(it - custom.begin());
}

ErrorStatus AcDbDatabaseSummaryInfo::addCustomSummaryInfo(const wchar_t* key, const wchar_t* value) {
  if (!key || !*key) return eInvalidInput;
  if (indexOf(key) >= 0) return eDuplicateKey;
  properties_.custom.emplace_back(key, value ? value : L"");
  return eOk;
}

ErrorStatus AcDbDatabaseSummaryInfo::deleteCustomSummaryInfo(int index) {
  if (index < 0 || index >= numCustomInfo()) return eInvalidIndex;
  properties_.custom.erase(properties_.custom.begin() + index);
  return eOk;
}

ErrorStatus AcDbDatabaseSummaryInfo::deleteCustomSummaryInfo(const wchar_t* key) {
  const int index = indexOf(key);
  return index < 0 ? eKeyNotFound : deleteCustomSummaryInfo(index);
}

ErrorStatus AcDbDatabaseSummaryInfo::getCustomSummaryInfo(int index, AcString& key, AcString& value) const {
  if (index < 0 || index >= numCustomInfo()) return eInvalidIndex;
  key = properties_.custom[static_cast<size_t>(index)].first.c_str();
  value = properties_.custom[static_cast<size_t>(index)].second.c_str();
  return eOk;
}

ErrorStatus AcDbDatabaseSummaryInfo::setCustomSummaryInfo(int index, const wchar_t* key, const wchar_t* value) {
  if (index < 0 || index >= numCustomInfo()) return eInvalidIndex;
  if (!key || !*key) return eInvalidInput;
  const int other = indexOf(key);
  if (other >= 0 && other != index) return eDuplicateKey;
  properties_.custom[static_cast<size_t>(index)] = {key, value ? value : L""};
  return eOk;
}

ErrorStatus AcDbDatabaseSummaryInfo::getCustomSummaryInfo(const wchar_t* key, AcString& value) const {
  const int index = indexOf(key);
  if (index < 0) return eKeyNotFound;
  value = properties_.custom[static_cast<size_t>(index)].second.c_str();
  return eOk;
}

ErrorStatus AcDbDatabaseSummaryInfo::setCustomSummaryInfo(const wchar_t* key, const wchar_t* value) {
  const int index = indexOf(key);
  if (index < 0) return eKeyNotFound;
  properties_.custom[static_cast<size_t>(index)].second = value ? value : L"";
  return eOk;
}

ErrorStatus acdbGetSummaryInfo(AcDbDatabase* database, AcDbDatabaseSummaryInfo*& info) {
  info = nullptr;
  if (!database) return eNullObjectPointer;
  info = new AcDbDatabaseSummaryInfo;
  info->properties_ = database->drawingProperties();
  info->database_ = database;
  return eOk;
}

ErrorStatus acdbPutSummaryInfo(const AcDbDatabaseSummaryInfo* info, AcDbDatabase* database) {
  if (!info) return eNullObjectPointer;
  AcDbDatabase* target = database ? database : info->database();
  if (!target) return eNoDatabase;
  detail::DrawingProperties properties = info->properties_;
  // The project name is the drawing's, not a part of the summary.
  properties.projectName = target->drawingProperties().projectName;
  target->setDrawingProperties(std::move(properties));
  return eOk;
}

// The database's side: kept, compared and filed.

namespace {

const detail::DrawingProperties& noProperties() {
  static const detail::DrawingProperties none;
  return none;
}

std::vector<std::wstring*> textsOf(detail::DrawingProperties& p) {
  return {&p.title,       &p.subject,     &p.author,         &p.keywords,    &p.comments,
          &p.lastSavedBy, &p.revisionNumber, &p.hyperlinkBase, &p.projectName};
}

}  // namespace

const detail::DrawingProperties& AcDbDatabase::drawingProperties() const {
  return properties_ ? *properties_ : noProperties();
}

void AcDbDatabase::setDrawingProperties(detail::DrawingProperties properties) {
  if (properties == drawingProperties()) return;
  properties_ = std::make_shared<detail::DrawingProperties>(std::move(properties));
  dbmod_ |= kDbmodVariables;
}

const std::wstring& AcDbDatabase::projectName() const { return drawingProperties().projectName; }

void AcDbDatabase::setProjectName(const wchar_t* name) {
  detail::DrawingProperties properties = drawingProperties();
  properties.projectName = name ? name : L"";
  setDrawingProperties(std::move(properties));
}

std::vector<uint8_t> AcDbDatabase::drawingPropertiesBytes() const {
  MemoryFiler filer(const_cast<AcDbDatabase*>(this), kFileFiler);
  detail::DrawingProperties properties = drawingProperties();
  for (const std::wstring* text : textsOf(properties)) filer.writeString(*text);
  filer.writeUInt32(static_cast<uint32_t>(properties.custom.size()));
  for (const auto& [key, value] : properties.custom) {
    filer.writeString(key);
    filer.writeString(value);
  }
  return filer.takeBytes();
}

ErrorStatus AcDbDatabase::parseDrawingProperties(const std::vector<uint8_t>& bytes,
                                                 std::shared_ptr<detail::DrawingProperties>& properties) {
  MemoryFiler filer(this, bytes, kFileFiler);
  auto read = std::make_shared<detail::DrawingProperties>();
  for (std::wstring* text : textsOf(*read)) filer.readString(text);
  uint32_t count = 0;
  filer.readUInt32(&count);
  for (uint32_t i = 0; i < count && filer.filerStatus() == eOk; ++i) {
    std::wstring key, value;
    filer.readString(&key);
    filer.readString(&value);
    read->custom.emplace_back(std::move(key), std::move(value));
  }
  if (filer.filerStatus() != eOk) return filer.filerStatus();
  properties = std::move(read);
  return eOk;
}

}  // namespace acad
