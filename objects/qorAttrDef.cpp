#include "objects/qorAttrDef.h"

#include <cwchar>
#include <string>

using namespace acad;

QOR_DEFINE_MEMBERS(qorAttrDef)

namespace {
constexpr TCADUsrAttrType kText = 11;
constexpr TCADUsrAttrType kByteBlock = 13;
}  // namespace

bool qorAttrDef::get_bIndexed() const {
  assertReadEnabled();
  return attrType_ == kByteBlock ? false : indexed_;
}
ErrorStatus qorAttrDef::put_bIndexed(bool indexed) {
  assertWriteEnabled();
  if (indexed != indexed_) {
    index_.clear();
    IndexChanged();
  }
  indexed_ = indexed;
  return eOk;
}
TCADUsrAttrType qorAttrDef::get_AttrType() const {
  assertReadEnabled();
  return attrType_;
}
ErrorStatus qorAttrDef::put_AttrType(TCADUsrAttrType type) {
  assertWriteEnabled();
  attrType_ = type;
  return eOk;
}
std::int16_t qorAttrDef::get_StructIndex() const {
  assertReadEnabled();
  return structIndex_;
}
ErrorStatus qorAttrDef::put_StructIndex(std::int16_t index) {
  assertWriteEnabled();
  structIndex_ = index;
  return eOk;
}
std::int32_t qorAttrDef::get_Status() const {
  assertReadEnabled();
  return status_;
}
ErrorStatus qorAttrDef::put_Status(std::int32_t status) {
  assertWriteEnabled();
  status_ = status;
  return eOk;
}
const qorString& qorAttrDef::get_Values() const {
  assertReadEnabled();
  return values_;
}
ErrorStatus qorAttrDef::put_Values(qorString values) {
  assertWriteEnabled();
  values_ = std::move(values);
  return eOk;
}
const qorString& qorAttrDef::Get_Name() { return _QorGetNameInOwner(this, name_, L"AttrDef", L"qorAttrDef::Get_Name"); }
void qorAttrDef::Set_Name(qorString name) { name_ = std::move(name); }

qorString qorAttrDef::GetKey(AcDbObjectId id, double value) {
  qorString key;
  if (!id.isNull()) key.Format(L"%Id-%.17lg", id.asOldId(), value);
  return key;
}

// Read for every entry whenever the definition is filed (each write open
// files it for its undo image): parsed in place, without formatting or copies.
double qorAttrDef::GetValueFromKey(const qorString& key, AcDbObjectId id) {
  if (id.isNull()) return 0.0;
  const std::wstring prefix = std::to_wstring(id.asOldId()) + L'-';
  const wchar_t* text = key.GetWide();
  const wchar_t* at = std::wcsstr(text, prefix.c_str());
  if (!at) return 0.0;
  // The text around the prefix, as if it were cut out; keys put it first.
  std::wstring cut;
  const wchar_t* rest = at + prefix.size();
  if (at != text) {
    cut.assign(text, at);
    cut += rest;
    rest = cut.c_str();
  }
  wchar_t* end = nullptr;
  const double value = std::wcstod(rest, &end);
  return end == rest ? 0.0 : value;
}

bool qorAttrDef::IndexClear() {
  assertWriteEnabled();
  index_.clear();
  IndexChanged();
  return true;
}

bool qorAttrDef::IndexDeleteKey(AcDbObjectId id) {
  assertWriteEnabled();
  if (id.isNull()) return false;
  for (auto it = index_.begin(); it != index_.end(); ++it) {
    if (it->second == id) {
      index_.erase(it);
      IndexChanged();
      return true;
    }
  }
  return false;
}

bool qorAttrDef::IndexAddStrValue(AcDbObjectId id, qorString key, bool keepOld) {
  assertWriteEnabled();
  if (id.isNull()) return false;
  if (!keepOld) IndexDeleteKey(id);
  // The same object under the same key once only.
  const auto [from, to] = index_.equal_range(key);
  for (auto it = from; it != to; ++it)
    if (it->second == id) return true;
  index_.emplace_hint(to, std::move(key), id);
  IndexChanged();
  return true;
}

bool qorAttrDef::IndexAddNumValue(AcDbObjectId id, double value, bool keepOld) {
  assertWriteEnabled();
  if (id.isNull()) return false;
  return IndexAddStrValue(id, GetKey(id, value), keepOld);
}

AcDbObjectId qorAttrDef::IndexFindStrValue(qorString key) const {
  assertReadEnabled();
  const auto found = index_.lower_bound(key);
  return found == index_.end() || found->first != key ? AcDbObjectId::kNull : found->second;
}

AcDbObjectId qorAttrDef::Walk(bool first, qorString* key, double* value) const {
  assertReadEnabled();
  if (key) key->Empty();
  if (value) *value = 0.0;
  if (index_.empty()) return AcDbObjectId::kNull;
  if (first) {
    position_ = index_.begin();
  } else {
    if (position_ == index_.end()) return AcDbObjectId::kNull;
    if (++position_ == index_.end()) return AcDbObjectId::kNull;
  }
  if (key) *key = position_->first;
  if (value) *value = GetValueFromKey(position_->first, position_->second);
  return position_->second;
}

AcDbObjectId qorAttrDef::IndexFirst(double& value) const { return Walk(true, nullptr, &value); }
AcDbObjectId qorAttrDef::IndexNext(double& value) const { return Walk(false, nullptr, &value); }
AcDbObjectId qorAttrDef::IndexFirst(qorString& key) const { return Walk(true, &key, nullptr); }
AcDbObjectId qorAttrDef::IndexNext(qorString& key) const { return Walk(false, &key, nullptr); }

std::vector<std::pair<double, AcDbObjectId>> qorAttrDef::IndexNumRange(double lower, double upper) const {
  assertReadEnabled();
  if (!byValueValid_) {
    byValue_.clear();
    for (const auto& [key, id] : index_) byValue_.emplace_hint(byValue_.end(), GetValueFromKey(key, id), id);
    byValueValid_ = true;
  }
  std::vector<std::pair<double, AcDbObjectId>> found;
  for (auto it = byValue_.lower_bound(lower); it != byValue_.end() && it->first <= upper; ++it) found.emplace_back(*it);
  return found;
}

int qorAttrDef::IndexCount() const {
  assertReadEnabled();
  return static_cast<int>(index_.size());
}

ErrorStatus qorAttrDef::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const ErrorStatus status = _QorDwgOutBegin(this, filer, kCurrentVersionNumber);
  if (status != eOk) return status;
  filer->writeBool(indexed_);
  filer->writeUInt8(attrType_);
  filer->writeInt16(structIndex_);
  filer->writeInt32(status_);
  _QorWriteString(filer, values_);
  if (indexed_) {
    filer->writeInt32(static_cast<int32_t>(index_.size()));
    for (const auto& [key, id] : index_) {
      const AcDbObjectId written = _QorLiveId(this, id);
      if (attrType_ == kText) {
        _QorWriteString(filer, key);
      } else {
        filer->writeDouble(written.isNull() ? 0.0 : GetValueFromKey(key, id));
      }
      filer->writeSoftPointerId(written);
    }
  }
  return filer->filerStatus();
}

ErrorStatus qorAttrDef::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  const ErrorStatus status = _QorDwgInBegin(this, filer, kCurrentVersionNumber, version);
  if (status != eOk) return status;
  if (version == 0) return filer->filerStatus();
  filer->readBool(&indexed_);
  filer->readUInt8(&attrType_);
  filer->readInt16(&structIndex_);
  filer->readInt32(&status_);
  _QorReadString(filer, values_);
  if (indexed_) {
    index_.clear();
    IndexChanged();
    int32_t count = 0;
    if (version >= 2) filer->readInt32(&count);
    for (int32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) {
      qorString key;
      double value = 0.0;
      AcDbObjectId id;
      if (attrType_ == kText) {
        _QorReadString(filer, key);
      } else {
        filer->readDouble(&value);
      }
      if (filer->readSoftPointerId(&id) != eOk) break;
      if (_QorLiveId(this, id).isNull()) continue;
      if (attrType_ == kText) {
        IndexAddStrValue(id, key, true);
      } else {
        IndexAddNumValue(id, value, false);
      }
    }
  }
  return filer->filerStatus();
}
