/*
 * Moves named values between callers and two stores. System variables travel in a resbuf through
 * acedGetVar and acedSetVar, while program variables are qorVar objects found by name in a
 * dictionary of the drawing. The acad functions first pick out the two names the drawing answers
 * itself, then fall through to HostValue or setHostValue. The qor functions hand a small lambda to
 * readVar or writeVar, which do the finding, opening and closing around it. Failed reads end in a
 * plain value (0, empty text or the caller's default), failed writes in false.
 */
#include "shell/HostVariables.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "shell/DocParts.h"
#include "shell/ShellUtils.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "dbopen/Dictionaries.h"
#include "foundation/qorMessage.h"
#include "objects/qorVar.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Editor.h"

using acad::AcDbDatabase;
using acad::resbuf;

namespace {

const wchar_t kAnnotationScale[] = L"CANNOSCALEVALUE";
const wchar_t kProjectName[] = L"PROJECTNAME";

// Call this directly after the failing host call: for code -5001 _AdsErrorText takes its text from
// errno, which other calls may change.
void reportHostError(const wchar_t* function, const wchar_t* call, const qorString& name, int code) {
  qorString message;
  message.Format(L"%s: error %s (%s-%s)", function, call, name.GetWide(), _AdsErrorText(code).GetWide());
  _PrintMessage(message);
}

void reportStatus(const wchar_t* function, const wchar_t* what, acad::ErrorStatus status) {
  qorString message;
  message.Format(L"%s: error %s cannoscale (%s)", function, what, acad::acadErrorStatusText(status));
  _PrintMessage(message);
}

// The variable's value through the host; false (reported) on a host error. A
// string the host copied is released by the holder.
class HostValue {
 public:
  HostValue(const wchar_t* function, const qorString& name) {
    const int code = acad::acedGetVar(name, &value_);
    // RTNORM is the one code that counts as success; after any other, Holds answers false for
    // every type and the destructor frees nothing.
    ok_ = code == acad::RTNORM;
    if (!ok_) reportHostError(function, L"acedGetVar", name, code);
  }
  ~HostValue() {
    // The string belongs to this holder only after a successful call that returned RTSTR; for
    // other types the union holds a number, not a pointer.
    if (ok_ && value_.restype == acad::RTSTR) delete[] value_.resval.rstring;
  }
  // A copy would hold the same string pointer and delete it a second time.
  HostValue(const HostValue&) = delete;
  HostValue& operator=(const HostValue&) = delete;
  bool Holds(short type) const { return ok_ && value_.restype == type; }
  // The reference, and a string inside it, are good only while the holder lives.
  const resbuf& Value() const { return value_; }

 private:
  resbuf value_{};
  bool ok_ = false;
};

bool setHostValue(const wchar_t* function, const qorString& name, const resbuf& value) {
  const int code = acad::acedSetVar(name, &value);
  if (code == acad::RTNORM) return true;
  reportHostError(function, L"acedSetVar", name, code);
  return false;
}

// The program variable's entry in "qorVars"; with create, the dictionary and
// the entry are made when missing. The null id when there is none.
acad::AcDbObjectId varEntry(AcDbDatabase* database, const qorString& name, bool create, const wchar_t* function) {
  acad::AcDbObjectId dictionary;
  if (!_GetVarsDict(database, dictionary, create) || dictionary.isNull()) return acad::AcDbObjectId::kNull;
  // Without create the maker stays empty, so the lookup has nothing to build a new entry with.
  TMakeDictionaryEntry make;
  if (create) make = [] { return new qorVar; };
  return _getOrAddDictionaryEntry(database, dictionary, name, make, L"vars", L"vars", function);
}

// Reads one value of the program variable, or gives the default.
template <class Value, class Read>
Value readVar(AcDbDatabase* database, const qorString& name, Value defaultValue, const wchar_t* function, Read read) {
  // Looks up with create off, so a missing dictionary or entry gives the default and leaves the
  // drawing unchanged.
  const acad::AcDbObjectId id = varEntry(database, name, false, function);
  if (id.isNull()) return defaultValue;
  TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, function);
  if (!record) return defaultValue;
  qorVar* var = record->GetQorVar();
  // The value is taken while the record is open, because var is reached through it. The default is
  // replaced only here, so every earlier failure returns it untouched.
  if (var) defaultValue = read(var);
  _CloseAcDbObject(&record, false, function);
  return defaultValue;
}

// Writes one value of the program variable; true once it was set.
template <class Write>
bool writeVar(AcDbDatabase* database, const qorString& name, const wchar_t* function, Write write) {
  // Creates the entry first, so a later failure to open or set can return false with the new entry
  // already in place.
  const acad::AcDbObjectId id = varEntry(database, name, true, function);
  if (id.isNull()) return false;
  TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, function);
  if (!record) return false;
  qorVar* var = record->GetQorVar();
  bool written = false;
  if (var) {
    // The record was opened for reading; this switch makes it writable for the inner block only
    // and ends before the record is closed.
    const TAcadWriteSwitch writable(var, function, function);
    written = writable.Ok() && write(var) == acad::eOk;
  }
  // Closing is told whether the value was really set; a refused switch or a failed put passes
  // false.
  _CloseAcDbObject(&record, written, function);
  return written;
}

}  // namespace

int acadGetVarAsInt(AcDbDatabase* /*database*/, qorString name) {
  const HostValue value(L"acadGetVarAsInt", name);
  // The host's 16 bits are signed; going through uint16_t keeps them from being sign-extended, so
  // a stored -1 reads as 65535, not -1.
  return value.Holds(acad::RTSHORT) ? static_cast<std::uint16_t>(value.Value().resval.rint) : 0;
}

bool acadSetVarAsInt(AcDbDatabase* /*database*/, qorString name, int value) {
  resbuf buffer{};
  buffer.restype = acad::RTSHORT;
  // Higher bits are dropped: 65535 becomes -1, and 65536 becomes 0.
  buffer.resval.rint = static_cast<short>(static_cast<std::uint16_t>(value));
  return setHostValue(L"acadSetVarAsInt", name, buffer);
}

double acadGetVarAsDouble(AcDbDatabase* database, qorString name) {
  if (name == kAnnotationScale) {
    // The scale object is owned here and deleted on every return path.
    const std::unique_ptr<acad::AcDbAnnotationScale> scale(database ? database->cannoscale() : nullptr);
    if (!scale) return 0;
    double factor = 0;
    const acad::ErrorStatus status = scale->getScale(factor);
    if (status == acad::eOk) return factor;
    reportStatus(L"acadGetVarAsDouble", L"getting", status);
    return 0;
  }
  const HostValue value(L"acadGetVarAsDouble", name);
  return value.Holds(acad::RTREAL) ? value.Value().resval.rreal : 0;
}

// The present value is read through acadGetVarAsDouble, so the comparison covers the annotation
// scale as well as host variables. With 0.5 stored, a request for 0.500000001 differs by 1e-9 and
// returns true without writing.
bool acadSetVarAsDouble(AcDbDatabase* database, qorString name, double value) {
  // The kernel's tolerance of equal values (elements/GeometryMath.h).
  if (std::fabs(acadGetVarAsDouble(database, name) - value) < 1e-8) return true;
  if (name == kAnnotationScale) {
    // The drawing's scales are the elements' to choose; without them none is set.
    const auto byFactor = _ShellServices<TDocDrawingServices>().annotationScaleByFactor;
    // An unset service and a factor without a matching scale both end as null, hence false.
    const std::unique_ptr<acad::AcDbAnnotationScale> scale(byFactor ? byFactor(database, value) : nullptr);
    if (!scale) return false;
    // The scale is only lent to the database; the holder still deletes it afterwards.
    const acad::ErrorStatus status = database->setCannoscale(scale.get());
    if (status == acad::eOk) return true;
    reportStatus(L"acadSetVarAsDouble", L"setting", status);
    return false;
  }
  resbuf buffer{};
  buffer.restype = acad::RTREAL;
  buffer.resval.rreal = value;
  return setHostValue(L"acadSetVarAsDouble", name, buffer);
}

qorString acadGetVarAsString(AcDbDatabase* database, qorString name) {
  if (name == kProjectName) return database ? qorString(database->projectName().c_str()) : qorString();
  const HostValue value(L"acadGetVarAsString", name);
  // The result is built before the holder's destructor frees the host's string.
  return value.Holds(acad::RTSTR) && value.Value().resval.rstring ? qorString(value.Value().resval.rstring)
                                                                  : qorString();
}

bool acadSetVarAsString(AcDbDatabase* database, qorString name, qorString value) {
  if (name == kProjectName) {
    if (!database) return false;
    // This call gives no status to check, so true means only that there was a drawing.
    database->setProjectName(value.GetWide());
    return true;
  }
  resbuf buffer{};
  buffer.restype = acad::RTSTR;
  // The host takes its own copy; this one is only lent for the call.
  std::wstring text = value.GetWideText();
  buffer.resval.rstring = text.data();
  return setHostValue(L"acadSetVarAsString", name, buffer);
}

int qorGetVarAsInt(AcDbDatabase* database, qorString name, int defaultValue) {
  return readVar(database, name, defaultValue, L"qorGetVarAsInt", [](qorVar* var) { return var->get_Int(); });
}

qorString qorGetVarAsString(AcDbDatabase* database, qorString name, qorString defaultValue) {
  return readVar(database, name, defaultValue, L"qorGetVarAsString", [](qorVar* var) { return var->get_String(); });
}

bool qorSetVarAsInt(AcDbDatabase* database, qorString name, int value) {
  return writeVar(database, name, L"qorSetVarAsInt", [value](qorVar* var) { return var->put_Int(value); });
}

bool qorSetVarAsString(AcDbDatabase* database, qorString name, qorString value) {
  // Capturing by reference is enough, since writeVar runs the lambda before it returns.
  return writeVar(database, name, L"qorSetVarAsString", [&value](qorVar* var) { return var->put_String(value); });
}
