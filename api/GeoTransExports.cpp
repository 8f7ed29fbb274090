// The GeoTrans and GT exports. Unlike the rest of the interface they take the
// run as their handle and resolve no drawing: a module transforms its own
// coordinates through them while the kernel's model run holds the drawing.
#include <initializer_list>

#include "api/ExportFrame.h"
#include "records/GeoTransInterface.h"
#include "shell/Models.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "geotrans/GeoTrans.h"

namespace {

// The coordinate exports work on a scratch output, since the run's own forms
// write the input into their output before they know the result.
template <class Convert>
bool convertInto(TGeoTrans* run, const TCADVec2* input, TCADVec2* output, Convert convert) {
  if (!run || !input || !output) return false;
  // Conversion goes into this local, so a failed one leaves the caller's output as it was. It also
  // lets input and output be the same point, which CTFTransformPoint relies on.
  TCADVec2 result;
  if (!convert(run, *input, result)) return false;
  *output = result;
  return true;
}

}  // namespace

// A module asks for one of the six systems; any other would give a run whose
// every step fails without a word. A grid run whose catalogue folder is not
// there is made (the project's grids may serve), but the folder is named.
TGeoTransHandle GeoTransInit(ModelHandle model, unsigned char system, const char* folder) {
  // The result type is spelled out because a bare nullptr would be deduced as std::nullptr_t and
  // not as the handle type.
  return _ExportRun<TGeoTransHandle>("GeoTransInit", nullptr, [&](TGeoTransHandle& run) {
    // The system is unsigned, so testing the upper end is enough. The return below leaves the
    // handle null, and the message is the caller's only hint at the reason.
    if (system > gtProjConv) {
      qorString message;
      message.Format(L"GeoTransInit: unbekanntes Transformationssystem %d", static_cast<int>(system));
      _PrintMessage(message);
      return;
    }
    // A null folder becomes the empty text, which the next test passes over: only a folder that
    // was named and is not there gets reported, and only for the grid system.
    const qorString folderText(folder ? folder : "");
    if (system == gtNTv2 && !folderText.IsEmpty() && !_DirectoryExists(folderText))
      _PrintMessage(qorString(L"GeoTransInit: NTv2-Verzeichnis nicht gefunden: ") + folderText);
    acad::AcApDocument* document = _ModelGetDocument(model);
    // Stands before the creation and lives to the end of the lambda, so CreateGeoTrans runs while
    // the lock object exists.
    TDocumentLock lock(document);
    run = CreateGeoTrans(document, system, folderText);
  });
}

void GeoTransDone(TGeoTransHandle* run) {
  _ExportRunVoid("GeoTransDone", [&] { DeleteGeoTrans(run); });
}

void GTGetParams(TGeoTransHandle run, unsigned char* circles, unsigned char* ellipses, unsigned char* symbols) {
  _ExportRunVoid("GTGetParams", [&] {
    // The values are read into locals first, so each output may be null without affecting the
    // others. A null run gives three zeros.
    std::uint8_t values[3] = {0, 0, 0};
    if (run) run->GetParams(values[0], values[1], values[2]);
    unsigned char* outputs[3] = {circles, ellipses, symbols};
    for (int i = 0; i < 3; ++i)
      if (outputs[i]) *outputs[i] = values[i];
  });
}

void GTSetParams(TGeoTransHandle run, int circles, int ellipses, int symbols) {
  _ExportRunVoid("GTSetParams", [&] {
    if (run) run->SetParams(circles, ellipses, symbols);
  });
}

// Fills a and b with one system's id and c and d with the other's. With source 31467 and target
// 25832 the outputs are 31467, 31467, 25832, 25832; with reverse they are 25832, 25832, 31467,
// 31467. Null outputs are skipped.
void GTGetTransSystem(TGeoTransHandle run, bool reverse, int* a, int* b, int* c, int* d) {
  _ExportRunVoid("GTGetTransSystem", [&] {
    // These starting values are what all the outputs receive when there is no run, so -1 reads as
    // "no system".
    int source = -1, target = -1;
    if (run) run->GetCrsIds(source, target);
    const int first = reverse ? target : source;
    const int second = reverse ? source : target;
    const int values[4] = {first, first, second, second};
    int* outputs[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
      if (outputs[i]) *outputs[i] = values[i];
  });
}

bool GTExportCoord(TGeoTransHandle run, const TCADVec2* input, TCADVec2* output) {
  return _ExportRun("GTExportCoord", false,
                    [&](bool& done) { done = convertInto(run, input, output, ExportCoord); });
}

bool GTImportCoord(TGeoTransHandle run, const TCADVec2* input, TCADVec2* output) {
  return _ExportRun("GTImportCoord", false,
                    [&](bool& done) { done = convertInto(run, input, output, ImportCoord); });
}

bool CTFTransformPoint(TGeoTransHandle run, TCADVec2* point) {
  return _ExportRun("CTFTransformPoint", false, [&](bool& done) {
    // The point is both input and output, which works because convertInto writes only after
    // success. The direction is not a parameter: it follows moduleTransformExport as it stands at
    // the time of the call, so that must be set beforehand.
    done = convertInto(run, point, point, moduleTransformExport ? ExportCoord : ImportCoord);
  });
}

bool GTShortCaption(TGeoTransHandle run, shortstring* caption, bool target) {
  return _ExportRun("GTShortCaption", false, [&](bool& done) {
    // The caption is written even for a null run, with whatever GetCaption gives for it. The
    // result says only whether there was a run, not whether the caption holds any text.
    if (caption) *caption = _ExportShortString(GetCaption(run, target));
    done = run != nullptr;
  });
}

// The text is returned by value, so this export needs neither a buffer nor the size protocol. A
// null run gives the empty text.
shortstring GTGetLastError(TGeoTransHandle run) {
  return _ExportRun("GTGetLastError", _ExportShortString(qorString()), [&](shortstring& text) {
    if (run) text = _ExportShortString(run->GetLastError());
  });
}

void GTDispTransData(TGeoTransHandle run, bool reverse) {
  _ExportRunVoid("GTDispTransData", [&] {
    if (!run) return;
    const qorString source = run->GetSourceCaption();
    const qorString target = run->GetTargetCaption();
    // Both captions are needed for the arrow line; if either is empty, the user is told that no
    // valid transformation is set.
    if (source.IsEmpty() || target.IsEmpty()) {
      _Alert(L"Es wurde keine gültige Transformation eingestellt!");
      return;
    }
    // With captions A and B the last line reads "A -> B", or "B -> A" with reverse, set off by an
    // empty line from the system name.
    _Alert(run->GetSystemName() + "\r\n\r\n" + (reverse ? target : source) + " -> " + (reverse ? source : target));
  });
}

// Returns the number of codes and copies them only when codes is given. The list is built anew on
// each call and does not use the size protocol of the NTv2 lists, so the caller must provide room
// for the whole count.
int GTGetProjUmfTargetCrsIds(TGeoTransHandle run, int sourceEpsg, int* codes) {
  return _ExportRun("GTGetProjUmfTargetCrsIds", 0, [&](int& count) {
    CRS::IntArray list;
    GetProjUmfTargetCrsIds(run, sourceEpsg, list);
    if (codes)
      for (int i = 0; i < list.GetCount(); ++i) codes[i] = list[i];
    count = list.GetCount();
  });
}

bool GTSetProjUmfParams(TGeoTransHandle run, int sourceEpsg, int targetEpsg) {
  return _ExportRun("GTSetProjUmfParams", false,
                    [&](bool& done) { done = SetProjUmfParams(run, sourceEpsg, targetEpsg); });
}

int GTGetEPSGCount(TGeoTransHandle run) {
  return _ExportRun("GTGetEPSGCount", 0, [&](int& count) { count = GetCrsIdCount(run); });
}

int GTGetEPSGItem(TGeoTransHandle run, int index) {
  return _ExportRun("GTGetEPSGItem", 0, [&](int& code) { code = GetCrsIdItem(run, index); });
}

int GTGetEPSGName(TGeoTransHandle run, int epsg, char* name) {
  // The key holds the run and the code besides the export's name, so queries for two different
  // codes have different keys.
  return _ExportRun("GTGetEPSGName", 0, [&](int& size) { size = _ExportString(TExportResultKey("GTGetEPSGName", nullptr).Add(run).Add(epsg), GetCrsName(run, epsg), name); });
}

// --- The NTv2 catalogue ---------------------------------------------------------------

namespace {

// The size protocol's key of an NTv2 query: the export, the run and the
// indexes asked for.
TExportResultKey ntv2Key(const char* exportName, TGeoTransHandle run, std::initializer_list<int> indexes) {
  // The export name tells apart queries with equal indexes: the key text and the name of country 3
  // both pass just {3}. An index that the query uses but the list leaves out would give two
  // different queries the same key.
  TExportResultKey key(exportName, nullptr);
  key.Add(run);
  for (int index : indexes) key.Add(static_cast<std::int64_t>(index));
  return key;
}

// A text of the run in the size protocol; a null run gives the empty text.
template <class Text>
int ntv2Text(TExportName exportName, TGeoTransHandle run, std::initializer_list<int> indexes, char* buffer,
             Text text) {
  return _ExportRun(exportName, 0, [&](int& size) {
    // The text is asked for only when there is a run, but the size protocol is used either way, so
    // a null run still goes through _ExportString with an empty text.
    size = _ExportString(ntv2Key(exportName.name, run, indexes), run ? text(*run) : qorString(), buffer);
  });
}

// Value appears in no parameter, so each caller must name it. A null run gives Value(), which is 0
// for a count and false for a bool; a count of 0 therefore does not prove that there is a run.
template <class Value, class Query>
Value ntv2Value(TExportName exportName, TGeoTransHandle run, Query query) {
  return _ExportRun(exportName, Value(), [&](Value& value) {
    if (run) value = query(*run);
  });
}

// The list's bool is dropped: a run of another system gives no codes. The
// codes go through the size protocol as every variable-size result does.
template <class List>
int ntv2Codes(TExportName exportName, TGeoTransHandle run, std::initializer_list<int> indexes, int* codes,
              List list) {
  return _ExportRun(exportName, 0, [&](int& count) {
    // Leaves the count at 0 and, unlike ntv2Text, does not enter the size protocol at all.
    if (!run) return;
    CRS::IntArray found;
    list(*run, found);
    constexpr int kCode = static_cast<int>(sizeof(int));
    // The protocol counts in bytes and the callers in codes. With a four-byte int, three codes go
    // in as 12 bytes, and a returned 12 is divided back to 3.
    count = _ExportCopyResult(ntv2Key(exportName.name, run, indexes), found.GetData(), found.GetCount() * kCode,
                              codes, false) /
            kCode;
  });
}

}  // namespace

// The catalogue is walked from the top: countries, then the parts of a country, then the tables of
// a part. The indexes used on one level are passed on to the exports of the next.
int GTGetNTv2CountryCount(TGeoTransHandle run) {
  return ntv2Value<int>("GTGetNTv2CountryCount", run, [&](TGeoTrans& r) { return r.GetNTv2CountryCount(); });
}

int GTGetNTv2CountryItem(TGeoTransHandle run, int country, char* key) {
  return ntv2Text("GTGetNTv2CountryItem", run, {country}, key, [&](TGeoTrans& r) { return r.GetNTv2CountryItem(country); });
}

int GTGetNTv2CountryName(TGeoTransHandle run, int country, char* name) {
  return ntv2Text("GTGetNTv2CountryName", run, {country}, name, [&](TGeoTrans& r) { return r.GetNTv2CountryName(country); });
}

int GTGetNTv2CountryPartCount(TGeoTransHandle run, int country) {
  return ntv2Value<int>("GTGetNTv2CountryPartCount", run,
                        [&](TGeoTrans& r) { return r.GetNTv2CountryPartCount(country); });
}

int GTGetNTv2CountryPartItem(TGeoTransHandle run, int country, int part, char* key) {
  return ntv2Text("GTGetNTv2CountryPartItem", run, {country, part}, key,
                  [&](TGeoTrans& r) { return r.GetNTv2CountryPartItem(country, part); });
}

int GTGetNTv2CountryPartName(TGeoTransHandle run, int country, int part, char* name) {
  return ntv2Text("GTGetNTv2CountryPartName", run, {country, part}, name,
                  [&](TGeoTrans& r) { return r.GetNTv2CountryPartName(country, part); });
}

// False may also mean that there is no run, so it does not by itself say that the part's data is
// lacking.
bool GTHasNTv2CountryPartData(TGeoTransHandle run, int country, int part) {
  return ntv2Value<bool>("GTHasNTv2CountryPartData", run,
                         [&](TGeoTrans& r) { return r.HasNTv2CountryPartData(country, part); });
}

int GTGetNTv2CountryPartTableCount(TGeoTransHandle run, int country, int part) {
  return ntv2Value<int>("GTGetNTv2CountryPartTableCount", run,
                        [&](TGeoTrans& r) { return r.GetNTv2CountryPartTableCount(country, part); });
}

// The indexes appear twice, in the key and in the query. Both lists must name the same three, in
// line with the rule in ntv2Key.
int GTGetNTv2CountryPartTableItem(TGeoTransHandle run, int country, int part, int table, char* item) {
  return ntv2Text("GTGetNTv2CountryPartTableItem", run, {country, part, table}, item,
                  [&](TGeoTrans& r) { return r.GetNTv2CountryPartTableItem(country, part, table); });
}

int GTGetNTv2CountryPartTableInfo(TGeoTransHandle run, int country, int part, int table, char* info) {
  return ntv2Text("GTGetNTv2CountryPartTableInfo", run, {country, part, table}, info,
                  [&](TGeoTrans& r) { return r.GetNTv2CountryPartTableInfo(country, part, table); });
}

int GTGetNTv2CountryPartTableParamSource(TGeoTransHandle run, int country, int part, int table, int* codes) {
  return ntv2Codes("GTGetNTv2CountryPartTableParamSource", run, {country, part, table}, codes,
                   [&](TGeoTrans& r, CRS::IntArray& list) { r.GetNTv2SrcEpsgList(country, part, table, list); });
}

// Takes no source code, so the list is asked for the table as a whole and not for a source already
// chosen.
int GTGetNTv2CountryPartTableParamTarget(TGeoTransHandle run, int country, int part, int table, int* codes) {
  return ntv2Codes("GTGetNTv2CountryPartTableParamTarget", run, {country, part, table}, codes,
                   [&](TGeoTrans& r, CRS::IntArray& list) { r.GetNTv2TrgEpsgList(country, part, table, list); });
}

// The three indexes address a table just as in the queries above. False covers a null run as well
// as a refused setting.
bool GTSetNTv2Table(TGeoTransHandle run, int country, int part, int table, int sourceEpsg, int targetEpsg) {
  return ntv2Value<bool>("GTSetNTv2Table", run,
                         [&](TGeoTrans& r) { return r.SetNTv2System(country, part, table, sourceEpsg, targetEpsg); });
}

// --- Pass points and six parameters -------------------------------------------------

bool GTSetPassPPoints(TGeoTransHandle run, int count, const double* sourceX, const double* sourceY,
                      const double* targetX, const double* targetY, char exponentCode) {
  return _ExportRun("GTSetPassPPoints", false, [&](bool& done) {
    // Arrays and inputs share one order: source x, source y, target x, target y. The loop pairs
    // them by index, so changing one order without the other would mix up coordinates without an
    // error.
    CRS::DoubleArray arrays[4];
    const double* inputs[4] = {sourceX, sourceY, targetX, targetY};
    // Missing arrays give no pass points, which the computation refuses.
    if (sourceX && sourceY && targetX && targetY)
      for (int i = 0; i < count; ++i)
        for (int a = 0; a < 4; ++a) arrays[a].Add(inputs[a][i]);
    // A count of 0 or less arrives here like missing arrays, with four empty lists. The code is
    // cast because char may be signed: a char of -1 becomes 255.
    done = SetPassPointsAndCalc(run, arrays[0], arrays[1], arrays[2], arrays[3],
                                static_cast<std::uint8_t>(exponentCode));
  });
}

// The parameters are computed again; the residuals are copied only when the
// caller's count is the number of pass points.
bool GTGetPassPKlaff(TGeoTransHandle run, int count, double* residualX, double* residualY) {
  return _ExportRun("GTGetPassPKlaff", false, [&](bool& done) {
    CRS::DoubleArray x, y;
    // Filled into local lists first, because the number of residuals is known only after this call
    // and must be compared with the caller's count before anything is written.
    done = GetPassPointResiduals(run, x, y);
    // A wrong count or a missing array skips the copy but leaves the result true. With four pass
    // points, a call with count 3 returns true and writes nothing, so the caller must pass the
    // exact number to rely on its arrays.
    if (!done || count != x.GetCount() || !residualX || !residualY) return;
    for (int i = 0; i < count; ++i) {
      residualX[i] = x[i];
      residualY[i] = y[i];
    }
  });
}

bool GTGetPassPParams(TGeoTransHandle run, double* tx, double* ty, double* mx, double* my, double* rx, double* ry) {
  // The order tx, ty, mx, my, rx, ry is the same here and in the two P6 exports below. All six
  // share one type, so the compiler would not notice a swapped pair.
  return _ExportRun("GTGetPassPParams", false,
                    [&](bool& done) { done = GetPassPointParams(run, tx, ty, mx, my, rx, ry); });
}

bool GTSetTransP6Params(TGeoTransHandle run, double tx, double ty, double mx, double my, double rx, double ry) {
  return _ExportRun("GTSetTransP6Params", false,
                    [&](bool& done) { done = SetSixParams(run, tx, ty, mx, my, rx, ry); });
}

bool GTGetTransP6Params(TGeoTransHandle run, double* tx, double* ty, double* mx, double* my, double* rx,
                        double* ry) {
  return _ExportRun("GTGetTransP6Params", false,
                    [&](bool& done) { done = GetSixParams(run, tx, ty, mx, my, rx, ry); });
}

bool GTSetLCrsParams(TGeoTransHandle run, int crsEpsg, double lat, double lon, double falseEasting,
                     double falseNorthing, double height) {
  return _ExportRun("GTSetLCrsParams", false, [&](bool& done) {
    // Latitude comes before longitude and easting before northing. As all five values are doubles,
    // an exchange would compile and set a wrong system, so keep the order in step with
    // SetLocalCrsParams.
    done = SetLocalCrsParams(run, crsEpsg, lat, lon, falseEasting, falseNorthing, height);
  });
}
