#include "platform/acad/EntityData.h"

#include <string>
#include <vector>

#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/DbProxy.h"
#include "platform/acad/HostText.h"
#include "platform/acad/SelectionSets.h"

namespace acad {

namespace {

// Collects an object's DXF groups as result buffers.
class ResbufDxfWriter : public AcDbDxfFiler {
 public:
  explicit ResbufDxfWriter(AcDbDatabase* database) : database_(database) {}
  ~ResbufDxfWriter() override { acutRelRb(head_); }

  AcDbDatabase* database() const override { return database_; }
  ErrorStatus filerStatus() const override { return status_; }
  void setFilerStatus(ErrorStatus status) override {
    if (status_ == eOk) status_ = status;
  }

  ErrorStatus writeString(int code, const std::wstring& text) override {
    resbuf* item = add(code);
    acutNewString(text.c_str(), item->resval.rstring);
    return eOk;
  }
  ErrorStatus writeInt16(int code, int16_t value) override {
    add(code)->resval.rint = value;
    return eOk;
  }
  ErrorStatus writeInt32(int code, int32_t value) override {
    add(code)->resval.rlong = value;
    return eOk;
  }
  ErrorStatus writeUInt32(int code, uint32_t value) override {
    add(code)->resval.rlong = static_cast<int32_t>(value);
    return eOk;
  }
  ErrorStatus writeDouble(int code, double value) override {
    add(code)->resval.rreal = value;
    return eOk;
  }
  ErrorStatus writePoint3d(int code, const AcGePoint3d& point) override {
    resbuf* item = add(code);
    item->resval.rpoint[0] = point.x;
    item->resval.rpoint[1] = point.y;
    item->resval.rpoint[2] = point.z;
    return eOk;
  }
  ErrorStatus writePoint2d(int code, const AcGePoint2d& point) override {
    return writePoint3d(code, AcGePoint3d(point.x, point.y, 0));
  }
  // References as entity names; the null reference has none and is left out.
  ErrorStatus writeObjectId(int code, const AcDbObjectId& id) override {
    // The object's own handle (5, 105) is text.
    if (resbufValueKind(static_cast<short>(code)) == ResValueKind::kString)
      return writeString(code, id.handle().getIntoAsciiBuffer());
    ads_name name = {0, 0};
    if (id.isNull() || acdbGetAdsName(name, id) != eOk) return eOk;
    resbuf* item = add(code);
    item->resval.rlname[0] = name[0];
    item->resval.rlname[1] = name[1];
    return eOk;
  }
  // Binary chunks have no value type in a result buffer.
  ErrorStatus writeBytes(int, const std::vector<uint8_t>&) override { return eOk; }

  bool atSubclassData(const wchar_t*) override { return false; }
  ErrorStatus readItem(DxfGroup&) override { return eEndOfFile; }
  void pushBackItem() override {}

  resbuf* add(int code) {
    resbuf* item = acutNewRb(code);
    *tail_ = item;
    tail_ = &item->rbnext;
    return item;
  }
  void append(resbuf* chain) {
    *tail_ = chain;
    while (*tail_) tail_ = &(*tail_)->rbnext;
  }
  resbuf* take() {
    resbuf* head = head_;
    head_ = nullptr;
    tail_ = &head_;
    return head;
  }

 private:
  AcDbDatabase* database_;
  ErrorStatus status_ = eOk;
  resbuf* head_ = nullptr;
  resbuf** tail_ = &head_;
};

bool asked(const resbuf* applications, const std::wstring& name) {
  for (const resbuf* item = applications; item; item = item->rbnext) {
    if (!item->resval.rstring || (item->restype != RTSTR && item->restype != kXdRegAppName)) continue;
    const std::wstring wanted = item->resval.rstring;
    if (wanted == L"*" || hostCompareNoCase(wanted, name) == 0) return true;
  }
  return false;
}

}  // namespace

resbuf* acdbEntGet(const ads_name entity) { return acdbEntGetX(entity, nullptr); }

resbuf* acdbEntGetX(const ads_name entity, const resbuf* applications) {
  AcDbObjectId id;
  if (acdbGetObjectId(id, entity) != eOk) return nullptr;
  AcDbObject* object = nullptr;
  if (acdbOpenAcDbObject(object, id, kForRead) != eOk) return nullptr;
  ResbufDxfWriter list(object->database());
  resbuf* name = list.add(-1);
  name->resval.rlname[0] = entity[0];
  name->resval.rlname[1] = entity[1];
  list.writeString(0, detail::dxfTypeOf(object));
  const ErrorStatus status = object->dxfOutFields(&list);
  if (status == eOk && applications) {
    resbuf* xdata = object->xData();
    bool marked = false;
    for (resbuf* item = xdata; item;) {
      // One application's items: its 1001 item up to the next.
      resbuf* end = item->rbnext;
      while (end && end->restype != kXdRegAppName) end = end->rbnext;
      if (asked(applications, item->resval.rstring ? item->resval.rstring : L"")) {
        if (!marked) list.add(-3);
        marked = true;
        resbuf* copy = nullptr;
        resbuf** tail = &copy;
        for (resbuf* at = item; at != end; at = at->rbnext) {
          resbuf* single = at->rbnext;
          at->rbnext = nullptr;
          *tail = acutCopyRb(at);
          at->rbnext = single;
          tail = &(*tail)->rbnext;
        }
        list.append(copy);
      }
      item = end;
    }
    acutRelRb(xdata);
  }
  object->close();
  return status == eOk ? list.take() : nullptr;
}

}  // namespace acad
