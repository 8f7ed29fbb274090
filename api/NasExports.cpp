// The Nas exports: each resolves the model's drawing and hands the work to the
// internal function of its name with a leading underscore, which finds the
// drawing's controller. Only the import exports, NasShowAll and
// NasGetCadObjectsFromGmlId lock the drawing themselves; _NASSetParams and
// _NasSetActiveStyle lock inside.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "api/ExportFrame.h"
#include "api/NasInterface.h"
#include "elements/ItemListRecord.h"
#include "elements/Views.h"
#include "interaction/ObjectIdHandles.h"
#include "nas/controller/Nas.h"
#include "nas/controller/NasLookups.h"
#include "nas/controller/NasQueries.h"
#include "nas/props/NasProp.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/DocForwarders.h"
#include "shell/Models.h"

using acad::AcApDocument;

namespace {

// Gives modules a flat interface to a drawing's cadastral map: import, settings, styles, property
// tables, lookups and catalogues. An export turns the handle into a document and, directly or
// through an internal function, _NasOf turns that into the TNas controller, which answers itself
// or through its TNasProp tables. Where a link is missing, mostly the default handed to _ExportRun
// remains. Longer texts leave by _ExportString or, for costlier questions, from the drawing's
// TNasResultCaches by way of cachedText. Null texts from the caller become empty ones in textOf
// before they reach the controller.
qorString textOf(const char* text) { return text ? qorString(text) : qorString(); }

// The property tables of the model's drawing, made on the first request; null
// without drawing or controller.
TNasProp* propsOf(ModelHandle model) {
  // GetPropSet hands out a more general type, so the cast is checked. A property set of another
  // kind gives null as well, and the exports then treat it like a drawing without tables.
  TNas* nas = _NasOf(_ModelGetDocument(model));
  return nas ? dynamic_cast<TNasProp*>(nas->GetPropSet()) : nullptr;
}

// The controller of a usable cadastral map, or null.
TNas* usableNas(AcApDocument* document) {
  // Stricter than _NasOf, which also returns a controller whose map cannot be used. Queries that
  // read map content ask here, while settings and styles need only the controller.
  TNas* nas = _NasOf(document);
  return nas && nas->IsUsable() ? nas : nullptr;
}

// The drawing's cached answers (TNasResultCaches); null without controller,
// which answers the empty result.
TNasResultCaches* cachesOf(AcApDocument* document) {
  // The pointer comes from the controller and is fetched anew for each call, so nothing here holds
  // on to it after the controller is gone.
  TNas* nas = _NasOf(document);
  return nas ? &nas->GetResultCaches() : nullptr;
}

// The length is passed because a shortstring is counted, not ended by a zero: length 3 takes
// text[0] to text[2]. Bytes behind it stay out of the key, so they cannot make equal ids look
// different.
std::string keyText(const shortstring& record) { return std::string(record.text, record.length); }

// The key of a question of several texts. A zero stands between them, which
// no narrow text holds: texts that join alike but split differently (a\b
// and c against a and b\c) are other questions.
std::string questionKey(std::initializer_list<const char*> texts) {
  // The texts "a", "b" and an empty third give the four bytes a, zero, b, zero. Null and empty
  // texts give the same key, which fits textOf, where both become the same question to the
  // controller.
  std::string key;
  bool first = true;
  for (const char* text : texts) {
    if (!first) key += '\0';
    key += text ? text : "";
    first = false;
  }
  return key;
}

// The text result without the result cache of the frame: the caches above
// already answer the fetch with the size the query gave.
int copyText(const qorString& text, char* dst) {
  // The size includes the terminator: "abc" gives 4, the empty text 1. A null dst only asks for
  // the size; otherwise dst must have room for that many bytes, since no buffer length is passed
  // in.
  const std::string& narrow = text.GetNarrowText();
  if (dst) std::memcpy(dst, narrow.c_str(), narrow.size() + 1);
  return static_cast<int>(narrow.size()) + 1;
}

// A cached text query of the drawing; the empty text without controller.
template <class Query>
int cachedText(AcApDocument* document, TNasCachedAnswer<qorString> TNasResultCaches::*answer, const std::string& key,
               char* dst, Query&& query) {
  // The member pointer picks which cache of the drawing holds the answer. Because Get is called
  // only when a controller was found, the query lambdas can use _NasOf(document) without testing
  // it again.
  TNasResultCaches* caches = cachesOf(document);
  return copyText(caches ? (caches->*answer).Get(key, query) : qorString(), dst);
}

// --- Internal functions ------------------------------------------------------------

// The module's callback behind the controller's: the controller reports its
// steps with its own types.
struct TImportRelay {
  // Lives on the stack of importInto and is passed on by address, so it is valid only while that
  // import runs. A controller that reported later would read a dead object.
  TNasImportCallback callback;
  int64_t userData;
};
// Turns the number back into the TImportRelay and gives the module its own userData instead of the
// relay's address. The callback needs no null test, since importInto passes this function only
// when there is one.
void relayImportProgress(ModelHandle model, std::uint8_t step, unsigned value, std::int64_t relay) {
  const auto* target = reinterpret_cast<const TImportRelay*>(relay);
  target->callback(model, step, static_cast<int>(value), target->userData);
}

// The statistics bracket around the controller's import; after data was read
// the current view shows it at once (zoomed to the data with showAll), then
// the report.
int importInto(AcApDocument* document, bool folder, TqorModul modulKind, const qorString& path, double x1, double x2,
               double y1, double y2, bool showAll, TNasImportCallback callback, int64_t userData) {
  // All checks come before BeginImportStatistics, so a call turned away here leaves no bracket
  // open.
  if (!document || !qorDataManager::HasDocData(document)) return NasImportFailed;
  TNas* nas = _NasOf(document);
  if (!nas) return NasImportFailed;
  TImportRelay relay{callback, userData};
  // Without a module callback the controller gets none either, rather than a relay with nothing
  // behind it.
  const TNas::ImportCallback relayed = callback ? relayImportProgress : nullptr;
  const auto relayData = reinterpret_cast<std::int64_t>(&relay);
  nas->BeginImportStatistics();
  // The destructor closes the statistics on a normal return and on an exception alike. It runs at
  // the end of the function, so the view update and the report below still happen inside the
  // bracket.
  struct Bracket {
    TNas* nas;
    ~Bracket() { nas->EndImportStatistics(); }
  } bracket{nas};
  // The envelope goes through as both x values, then both y values, not as corner points. Swapping
  // the middle two would still compile, as all four are double.
  const TNasImportResult result = folder ? nas->ImportDirectory(modulKind, path, x1, x2, y1, y2, relayed, relayData)
                                         : nas->ImportFile(modulKind, true, path, x1, x2, y1, y2, relayed, relayData);
  // Any other result leaves the view alone and shows no report; the caller learns of it from the
  // returned number only.
  if (result == NasImportRead) {
    nas->ShowCurrentViewNow(showAll);
    _NasShowImportStatistics(document, nas);
  }
  return result;
}

// The document's nested lock with the default command name, released on every
// path, also when the controller throws.
class TNasDocumentLock {
 public:
  // Needs a document that has document data, as the pointer is used at once. Both users construct
  // the lock only after _NasOf has found a controller for the document.
  explicit TNasDocumentLock(AcApDocument* document) : data_(qorDataManager::GetDocData(document)) {
    data_->LockDocument(qorString());
  }
  ~TNasDocumentLock() { data_->UnlockDocument(); }
  // A copy would release the same lock a second time in its destructor.
  TNasDocumentLock(const TNasDocumentLock&) = delete;
  TNasDocumentLock& operator=(const TNasDocumentLock&) = delete;

 private:
  CDocData* data_;
};

bool _NASSetParams(AcApDocument* document, const qorString& params, bool active, bool isStatic) {
  TNas* nas = _NasOf(document);
  if (!nas) return false;
  TNasDocumentLock lock(document);
  // The display is updated whether or not the parameters were taken, and still under the lock. The
  // success is kept aside because it is combined with the connection state only afterwards.
  const bool done = nas->ApplyParams(params, active, isStatic);
  _DocUpdateDisplay(document, false, L"_NASSetParams");
  // Settings whose database the operator was told cannot be reached are not
  // reported as taken.
  return done && !nas->ConnectionRefused();
}

// The controller is fetched twice. The first look only decides whether locking is worthwhile; the
// second, under the lock, supplies the pointer that is used and also demands a usable map.
void _NasSetActiveStyle(AcApDocument* document, const qorString& style) {
  if (!_NasOf(document)) return;
  TNasDocumentLock lock(document);
  TNas* nas = usableNas(document);
  if (!nas) return;
  // A style belongs to a viewport, so _ViewCurrent first fills in the id of the drawing's current
  // one.
  acad::AcDbObjectId viewport;
  _ViewCurrent(viewport, document->database());
  nas->SetActiveStyle(viewport, style);
}

// --- Import ---------------------------------------------------------------------------

// The four imports differ in their names only: a file or a folder, with or
// without envelope.
int runImport(TExportName name, bool folder, ModelHandle model, const char* path, double x1, double x2, double y1,
              double y2, bool showAll, TNasImportCallback callback, int64_t userData) {
  // Failure is the default, so any path that does not reach the assignment reports it. The lock is
  // held across the whole import, which means the module's callback runs while the drawing is
  // locked.
  return _ExportRun(name, static_cast<int>(NasImportFailed), [&](int& result) {
    AcApDocument* document = _ModelGetDocument(model);
    TDocumentLock lock(document);
    result = importInto(document, folder, _ModelGetKind(model), textOf(path), x1, x2, y1, y2, showAll, callback,
                        userData);
  });
}

}  // namespace

// No envelope is sent as four zeros, so NasImportFileWithEnvelope called with zeros requests the
// same import.
int NasImportFile(ModelHandle model, const char* file, bool showAll, TNasImportCallback callback, int64_t userData) {
  return runImport("NasImportFile", false, model, file, 0, 0, 0, 0, showAll, callback, userData);
}

int NasImportFileWithEnvelope(ModelHandle model, const char* file, double x1, double x2, double y1, double y2,
                              bool showAll, TNasImportCallback callback, int64_t userData) {
  return runImport("NasImportFileWithEnvelope", false, model, file, x1, x2, y1, y2, showAll, callback, userData);
}

// The true makes importInto call ImportDirectory instead of ImportFile; lock, relay and statistics
// are the same as for a single file.
int NasImportDirectory(ModelHandle model, const char* folder, bool showAll, TNasImportCallback callback,
                       int64_t userData) {
  return runImport("NasImportDirectory", true, model, folder, 0, 0, 0, 0, showAll, callback, userData);
}

int NasImportDirectoryWithEnvelope(ModelHandle model, const char* folder, double x1, double x2, double y1, double y2,
                                   bool showAll, TNasImportCallback callback, int64_t userData) {
  return runImport("NasImportDirectoryWithEnvelope", true, model, folder, x1, x2, y1, y2, showAll, callback,
                   userData);
}

// --- Parameters and style ---------------------------------------------------------------

int NasGetParams(ModelHandle model, char* dst, bool* active, bool* isStatic) {
  // The -1 remains when the drawing has no controller, and the two flags are then left untouched.
  // Callers should look at the size before they read the flags.
  return _ExportRun("NasGetParams", -1, [&](int& size) {
    AcApDocument* document = _ModelGetDocument(model);
    TNas* nas = _NasOf(document);
    if (!nas) return;
    const qorString text = nas->GetParams();
    // The flags are the caller's duty, but a null one is not written through.
    if (active) *active = nas->IsActive();
    // Both flags are written on each call that finds a controller, also when dst is null.
    if (isStatic) *isStatic = nas->IsStatic();
    size = _ExportString(TExportResultKey("NasGetParams", document), text, dst);
  });
}

// False can mean that there is no controller, that the parameters were not applied, or that the
// connection was refused; the caller cannot tell these apart.
bool NasSetParams(ModelHandle model, const char* params, bool active, bool isStatic) {
  return _ExportRun("NasSetParams", false, [&](bool& done) {
    done = _NASSetParams(_ModelGetDocument(model), textOf(params), active, isStatic);
  });
}

int NasGetStyles(ModelHandle model, bool refresh, char* dst) {
  return _ExportRun("NasGetStyles", 0, [&](int& size) {
    AcApDocument* document = _ModelGetDocument(model);
    // Stays empty without a controller and is still exported, so that case looks like a drawing
    // without styles.
    qorString text;
    if (TNas* nas = _NasOf(document)) {
      const qorArray<qorString> names = nas->GetStyles(refresh);
      // The line break stands between the names and not after the last: A and B give "A\r\nB".
      // NasFindLocations differs, as it ends each of its lines with one.
      for (int i = 0; i < names.GetCount(); ++i) text += (i ? qorString(L"\r\n") : qorString()) + names[i];
    }
    size = _ExportString(TExportResultKey("NasGetStyles", document), text, dst);
  });
}

shortstring NasGetActiveStyle(ModelHandle model) {
  return _ExportRun("NasGetActiveStyle", _ExportShortString(qorString()), [&](shortstring& style) {
    style = _ExportShortString(_NasGetActiveStyle(_ModelGetDocument(model)));
  });
}

void NasSetActiveStyle(ModelHandle model, const char* style) {
  _ExportRunVoid("NasSetActiveStyle", [&] { _NasSetActiveStyle(_ModelGetDocument(model), textOf(style)); });
}

void NasShowAll(ModelHandle model) {
  _ExportRunVoid("NasShowAll", [&] {
    AcApDocument* document = _ModelGetDocument(model);
    TDocumentLock lock(document);
    if (TNas* nas = _NasOf(document)) {
      // Activation comes before the question whether the map is usable, so that the answer is for
      // the activated map. A map that is not usable stays activated but is not zoomed to.
      nas->SetActive(true);
      if (nas->IsUsable()) nas->ZoomCurrentViewToData();
    }
  });
}

// --- Property tables ------------------------------------------------------------------------

int NasGetTablesCount(ModelHandle model) {
  // The -1 tells a drawing without property tables from one whose table count is 0.
  return _ExportRun("NasGetTablesCount", -1, [&](int& count) {
    if (TNasProp* props = propsOf(model)) count = props->getTablesCount();
  });
}

shortstring NasGetTablesItem(ModelHandle model, int index) {
  return _ExportRun("NasGetTablesItem", _ExportShortString(qorString()), [&](shortstring& name) {
    if (TNasProp* props = propsOf(model)) name = _ExportShortString(props->getTablesItem(index));
  });
}

// Uses -1 in the same way as NasGetTablesCount when the property tables cannot be reached.
int NasTableAttrCount(ModelHandle model, shortstring table) {
  return _ExportRun("NasTableAttrCount", -1, [&](int& count) {
    if (TNasProp* props = propsOf(model)) count = props->getTableAttrCount(qorString::FromShortString(table));
  });
}

bool NasTableAttrItem(ModelHandle model, shortstring table, int index, TCADUsrAttrDesc* out) {
  return _ExportRun("NasTableAttrItem", false, [&](bool& found) {
    TNasProp* props = propsOf(model);
    // Without tables or an output structure nothing is written and the answer is false.
    if (!props || !out) return;
    const TCADUsrAttrDesc* descriptor = props->getTableAttrItem(qorString::FromShortString(table), index);
    // The descriptor is copied whole before it is judged, so out is filled even when the answer
    // turns out false.
    std::memcpy(out, descriptor, sizeof(TCADUsrAttrDesc));
    // A descriptor named "dummy" stands for no attribute. The comparison is bounded by the size of
    // the name field, so a name that fills the field completely is not read past its end.
    found = std::strncmp(descriptor->Name, "dummy", sizeof(descriptor->Name)) != 0;
  });
}

shortstring NasTableByGmlId(ModelHandle model, shortstring gmlId) {
  return _ExportRun("NasTableByGmlId", _ExportShortString(qorString()), [&](shortstring& name) {
    if (TNasProp* props = propsOf(model))
      name = _ExportShortString(props->getTableByGmlId(qorString::FromShortString(gmlId)));
  });
}

// Answers 0 without property tables, unlike the table and attribute counts, so here a missing
// controller and an empty table look alike.
int NasTableRecCount(ModelHandle model, shortstring table) {
  return _ExportRun("NasTableRecCount", 0, [&](int& count) {
    if (TNasProp* props = propsOf(model)) count = props->getTableRecCount(qorString::FromShortString(table));
  });
}

bool NasTableIterate(ModelHandle model, shortstring table, TNasTableIterateCallback callback, int64_t userData) {
  return _ExportRun("NasTableIterate", false, [&](bool& done) {
    if (TNasProp* props = propsOf(model))
      done = props->tableIterate(model, qorString::FromShortString(table), callback, userData);
  });
}

shortstring NasTableGetRecData(ModelHandle model, shortstring table, shortstring gmlId, const char* attribute,
                               double factor, int width, int decimals) {
  return _ExportRun("NasTableGetRecData", _ExportShortString(qorString()), [&](shortstring& cell) {
    if (TNasProp* props = propsOf(model))
      cell = _ExportShortString(props->getTableRecData(qorString::FromShortString(table),
                                                       qorString::FromShortString(gmlId), textOf(attribute), factor,
                                                       width, decimals));
  });
}

int NasTableGetRefList(ModelHandle model, shortstring table, shortstring gmlId, shortstring referencedTable,
                       TListHandle list) {
  return _ExportRun("NasTableGetRefList", 0, [&](int& count) {
    // The list belongs to the caller, so a null handle or one that is no longer live is turned
    // away before the tables are asked.
    if (!list || !_ListIsLive(list)) return;
    TNasProp* props = propsOf(model);
    if (!props) return;
    const qorArray<qorString> keys =
        props->getTableRefList(qorString::FromShortString(table), qorString::FromShortString(gmlId),
                               qorString::FromShortString(referencedTable));
    // The list copies its own item size: a larger one reads zeros, not past the key.
    std::vector<char> item(std::max<std::size_t>(sizeof(shortstring), static_cast<std::size_t>(list->ItemSize)));
    for (int i = 0; i < keys.GetCount(); ++i) {
      std::fill(item.begin(), item.end(), 0);
      // Zeroed first, so that the bytes behind a short key are defined when the whole structure is
      // copied.
      shortstring key{};
      qorString::ToShortString(key, keys[i]);
      // The copy fits because the buffer is at least as large as a shortstring. If a shortstring
      // took 256 bytes and the list's items 300, the last 44 would be zero; a list with smaller
      // items takes only the front part.
      std::memcpy(item.data(), &key, sizeof(key));
      _ListAdd(list, item.data());
      ++count;
    }
  });
}

// --- Lookups -----------------------------------------------------------------------------------

int NasFindLocations(ModelHandle model, const char* municipality, const char* street, const char* houseNumber,
                     char* dst) {
  return _ExportRun("NasFindLocations", 0, [&](int& size) {
    // Built from the texts as the caller gave them, so another spelling of the same street is a
    // new question.
    const std::string key = questionKey({municipality, street, houseNumber});
    AcApDocument* document = _ModelGetDocument(model);
    size = cachedText(document, &TNasResultCaches::locations, key, dst, [&] {
      qorString joined;
      qorArray<qorString> lines;
      // Reached only through a cache of this drawing's controller, which is why the controller is
      // not tested here.
      _NasOf(document)->FindLocations(textOf(municipality), textOf(street), textOf(houseNumber), lines);
      // Each line ends with a break, the last one too. Two lines x and y give "x\r\ny\r\n",
      // reported as size 7 with the terminator.
      for (int i = 0; i < lines.GetCount(); ++i) joined += lines[i] + L"\r\n";
      return joined;
    });
  });
}

shortstring NasPickParcel(ModelHandle model, double x, double y) {
  return _ExportRun("NasPickParcel", _ExportShortString(qorString()), [&](shortstring& gmlId) {
    if (TNas* nas = _NasOf(_ModelGetDocument(model))) gmlId = _ExportShortString(nas->PickParcel(x, y));
  });
}

int NasStreetnameByParcel(ModelHandle model, const char* gmlId, char* dst) {
  return _ExportRun("NasStreetnameByParcel", 0, [&](int& size) {
    AcApDocument* document = _ModelGetDocument(model);
    // Without a controller the size stays 0 and dst is not written, whereas the queries answered
    // by cachedText give the empty text with size 1.
    if (TNas* nas = _NasOf(document))
      size =
          _ExportString(TExportResultKey("NasStreetnameByParcel", document), nas->GetStreetNames(textOf(gmlId)), dst);
  });
}

int NasGetObjectSeparateDrawColor(ModelHandle model, shortstring gmlId) {
  return _ExportRun("NasGetObjectSeparateDrawColor", 0x1FFFFFFF, [&](int& color) {
    TNas* nas = _NasOf(_ModelGetDocument(model));
    // A drawing without a controller answers 0. The default 0x1FFFFFFF is left only if the lambda
    // ends before this assignment.
    color = nas ? nas->GetSeparateDrawColor(qorString::FromShortString(gmlId)) : 0;
  });
}

bool NasSetObjectSeparateDrawColor(ModelHandle model, shortstring gmlId, int color) {
  return _ExportRun("NasSetObjectSeparateDrawColor", false, [&](bool& done) {
    if (TNas* nas = _NasOf(_ModelGetDocument(model)))
      done = nas->SetSeparateDrawColor(qorString::FromShortString(gmlId), color);
  });
}

bool NasGetObjectsExtents(ModelHandle model, shortstring gmlId, double* xMin, double* xMax, double* yMin,
                          double* yMax) {
  return _ExportRun("NasGetObjectsExtents", false, [&](bool& found) {
    TNas* nas = _NasOf(_ModelGetDocument(model));
    if (!nas) return;
    // Starts at zero so that an object without extents does not hand out stray numbers. Its order,
    // both x limits before both y limits, must match the array of output pointers below. Without a
    // controller the outputs are left as they were.
    double box[4] = {0, 0, 0, 0};
    found = nas->GetObjectExtents(qorString::FromShortString(gmlId), box[0], box[1], box[2], box[3]);
    // A null pointer is not written through.
    double* out[4] = {xMin, xMax, yMin, yMax};
    for (int i = 0; i < 4; ++i)
      if (out[i]) *out[i] = box[i];
  });
}

int NasGetDictionaryEntry(ModelHandle model, const char* table, const char* column, const char* value, char* dst) {
  return _ExportRun("NasGetDictionaryEntry", 0, [&](int& size) {
    // Table, column and value all belong in the key, since the same value can stand for different
    // entries in different columns.
    const std::string key = questionKey({table, column, value});
    AcApDocument* document = _ModelGetDocument(model);
    size = cachedText(document, &TNasResultCaches::dictionary, key, dst, [&] {
      return _NasOf(document)->GetDictionaryEntry(textOf(table), textOf(column), textOf(value));
    });
  });
}

shortstring NasGetGmlIdFromCadObject(ModelHandle model, TObjectHandle object) {
  return _ExportRun("NasGetGmlIdFromCadObject", _ExportShortString(qorString()), [&](shortstring& gmlId) {
    gmlId = _ExportShortString(_NasGetGmlIdFromCadObject(_ModelGetDocument(model), _HandleObjectId(object)));
  });
}

int NasGetCadObjectsFromGmlId(ModelHandle model, shortstring gmlId, TObjectHandle* out) {
  return _ExportRun("NasGetCadObjectsFromGmlId", 0, [&](int& count) {
    AcApDocument* document = _ModelGetDocument(model);
    TDocumentLock lock(document);
    TNasResultCaches* caches = cachesOf(document);
    // Without a controller the count stays 0 and out is not touched.
    if (!caches) return;
    const std::string key = keyText(gmlId);
    // An answer naming an entity erased since is asked again.
    const std::vector<acad::AcDbObjectId>& cached = caches->cadObjects.value;
    // The held answer is tested whatever id it belongs to, and before Get, which could otherwise
    // return it again. One erased entity is enough to drop the whole answer.
    if (std::any_of(cached.begin(), cached.end(), [](const acad::AcDbObjectId& id) { return id.isErased(); }))
      caches->cadObjects.Drop();
    const std::vector<acad::AcDbObjectId>& objects = caches->cadObjects.Get(key, [&] {
      std::vector<acad::AcDbObjectId> found;
      // An empty id or a map that is not usable leaves the controller out, and the question is
      // answered with an empty list.
      TNas* nas = key.empty() ? nullptr : usableNas(document);
      qorArray<acad::AcDbObjectId> ids;
      if (nas) nas->GetCadObjects(qorString::FromShortString(gmlId), ids);
      for (int i = 0; i < ids.GetCount(); ++i) found.push_back(ids[i]);
      return found;
    });
    // No array size is passed, so out must have room for every object. A caller can ask with null
    // first and then fetch with an array of the returned count.
    if (out)
      for (std::size_t i = 0; i < objects.size(); ++i) out[i] = _ObjectIdHandle(objects[i]);
    count = static_cast<int>(objects.size());
  });
}

int NasGetParcelInfo(ModelHandle model, shortstring gmlId, char* dst) {
  return _ExportRun("NasGetParcelInfo", 0, [&](int& size) {
    // An empty id gives size 0 and writes nothing. An id on a map that is not usable gives the
    // empty text instead, with size 1 and a terminator in dst.
    if (gmlId.length == 0) return;
    AcApDocument* document = _ModelGetDocument(model);
    size = cachedText(document, &TNasResultCaches::parcelInfo, keyText(gmlId), dst, [&] {
      qorString info;
      if (TNas* nas = usableNas(document)) nas->GetParcelInfo(qorString::FromShortString(gmlId), info);
      return info;
    });
  });
}

int NasGetDatabaseName(ModelHandle model, char* dst) {
  return _ExportRun("NasGetDatabaseName", 0, [&](int& size) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) {
      // The empty name: its terminator only.
      if (dst) *dst = '\0';
      size = 1;
      return;
    }
    size = _ExportString(TExportResultKey("NasGetDatabaseName", document), _NasGetDatabaseName(document), dst);
  });
}

int NasGetGeometryData(ModelHandle model, shortstring gmlId, char* dst) {
  return _ExportRun("NasGetGeometryData", 0, [&](int& size) {
    // As in NasGetParcelInfo, an empty id ends before the cache is consulted, so it does not take
    // the place of a real answer.
    if (gmlId.length == 0) return;
    AcApDocument* document = _ModelGetDocument(model);
    size = cachedText(document, &TNasResultCaches::geometry, keyText(gmlId), dst, [&] {
      // Asked for inside the query, so whether the map is usable matters only when the controller
      // is really questioned.
      TNas* nas = usableNas(document);
      return nas ? nas->GetGeometryData(qorString::FromShortString(gmlId)) : qorString();
    });
  });
}

// --- Map sheets and catalogues ---------------------------------------------------------------

void NasCreateAtlas(ModelHandle model, const char* pathPrefix) {
  _ExportRunVoid("NasCreateAtlas", [&] {
    AcApDocument* document = _ModelGetDocument(model);
    TNas* nas = usableNas(document);
    // Also covers a handle without a drawing, before the document is used below.
    if (!nas) return;
    // The sheets are made for the viewport that is current at the time of the call, found as in
    // _NasSetActiveStyle.
    acad::AcDbObjectId viewport;
    _ViewCurrent(viewport, document->database());
    nas->CreateAtlas(viewport, textOf(pathPrefix));
  });
}

namespace {

// A null array or a count of zero or less gives an empty list. Order and duplicates are kept, and
// empty ids are passed on as empty texts.
qorArray<qorString> idsOf(int count, const shortstring* ids) {
  qorArray<qorString> list;
  for (int i = 0; ids && i < count; ++i) list.Add(qorString::FromShortString(ids[i]));
  return list;
}

}  // namespace

// An empty selection is not turned away here; it is handed on as an empty list, and the internal
// function decides what that means.
void NasCreateSelectedParcelCatalogue(ModelHandle model, const char* file, int count, const shortstring* ids) {
  _ExportRunVoid("NasCreateSelectedParcelCatalogue",
                 [&] { _NasCreateSelectedParcelCatalogue(_ModelGetDocument(model), textOf(file), idsOf(count, ids)); });
}

void NasCreateSelectedOwnerCatalogue(ModelHandle model, const char* file, int count, const shortstring* ids) {
  _ExportRunVoid("NasCreateSelectedOwnerCatalogue",
                 [&] { _NasCreateSelectedOwnerCatalogue(_ModelGetDocument(model), textOf(file), idsOf(count, ids)); });
}
