/*
 * Keeps the list of known hatch patterns and writes new pattern files. The list functions reach
 * the list through loadedList, which on first use reads the .pat files of the common folder and
 * then those of the support path. Each header found goes from readHeaders through registerHeader
 * to _HatchFindPattern, where entries are compared and appended. The creating functions write a
 * file into the first support folder if none is there and then register the pattern the same way.
 * The folder order matters, because the category of the first entries is told by their position
 * alone.
 */
#include "elements/HatchPatterns.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "shell/HostPaths.h"
#include "elements/GeometryMath.h"
#include "elements/HatchKeys.h"
#include "elements/LineStyleSegments.h"
#include "foundation/qorArray.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "foundation/qorUtils.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostServices.h"
#include "platform/win/FindFile.h"

namespace {

// These names become part of the keys, so they must match the pattern names and categories used in
// the files. kMasking also serves as a file name.
const wchar_t kSystem[] = L"System";
const wchar_t kPredefined[] = L"vordefiniert";
const wchar_t kMasking[] = L"Freistellen";

struct TPatternList {
  // Keys in file-name form. An index is the position here plus 1, so entries must not be removed
  // or reordered while indices are in use.
  qorArray<qorString> keys;
  // The entries of the kernel's own folder, the first ones of the list.
  int systemCount = 0;
  // Set by _HatchLoadPatterns and cleared only by _HatchPatternsFree.
  bool loaded = false;
};

TPatternList& patternList() {
  static TPatternList list;
  return list;
}

// Declared ahead because loading and loadedList call each other.
void _HatchLoadPatterns();

// Every list function loads the list first.
TPatternList& loadedList() {
  TPatternList& list = patternList();
  if (!list.loaded) _HatchLoadPatterns();
  return list;
}

void _HatchLoadPatterns() {
  TPatternList& list = patternList();
  // Set first: reading a folder registers its entries through the list
  // functions.
  list.loaded = true;
  // The common folder must be read first and counted at once: if it yields 8 keys, indices 1 to 8
  // are system entries and the support folders start at 9.
  const qorString common = _GetCommonFilesDir();
  _HatchReadPatternFolder(common, kSystem);
  list.systemCount = list.keys.GetCount();
  // The loop ends at the first token that does not exist. Empty tokens and the folder already read
  // are skipped; a folder named twice adds nothing, since its keys are found again.
  const qorString searchPath = _GetAcadFilesPreference(kPrefSupportPath);
  qorString folder;
  for (int i = 0; _GetTokenAt(searchPath, L";", i, folder); ++i)
    if (!folder.IsEmpty() && !folder.IsEqual(common, false)) _HatchReadPatternFolder(folder, L"");
}

bool isHostFile(const qorString& fileName) {
  return fileName.IsEqual(L"acad.pat", false) || fileName.IsEqual(L"acadiso.pat", false);
}

// The header texts of a pattern file: what follows each "*" up to its line's
// end (pattern lines before a header are skipped).
void readHeaders(std::FILE* file, qorArray<qorString>& headers) {
  // An int, because EOF must stay distinct from every character value.
  int c = 0;
  for (;;) {
    while ((c = std::fgetc(file)) != EOF && c != '*') {
    }
    if (c == EOF) return;
    std::string text;
    while ((c = std::fgetc(file)) != EOF && c != '\n') text += static_cast<char>(c);
    // A file with DOS line ends leaves a carriage return here, which would become part of the
    // header.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    headers.Add(qorString(text.c_str()));
    // A header on a last line without a line end is still kept.
    if (c == EOF) return;
  }
}

// Only the field before the first comma counts: "ANSI31, Iron" registers ANSI31. The masking name
// takes precedence over the host file, and the host file over the folder's category. Without a
// category the field itself is split into category and name.
void registerHeader(const qorString& header, const qorString& category, bool hostFile) {
  qorString field;
  // A header without a name names nothing.
  if (header.IsEmpty() || !_GetTokenAt(header, L",", 0, field) || field.IsEmpty()) return;
  if (field.IsEqual(kMasking, false))
    _HatchFindPattern(kSystem, kMasking, true);
  else if (hostFile)
    _HatchFindPattern(kPredefined, _HatchKeyGetName(field), true);
  else if (category.IsEmpty())
    _HatchFindPattern(_HatchKeyGetKategorie(field), _HatchKeyGetName(field), true);
  else
    _HatchFindPattern(category, _HatchKeyGetName(field), true);
}

std::FILE* openFile(const qorString& path, const char* mode) {
  return std::fopen(win::linuxPath(path.GetWideText()).c_str(), mode);
}

// One line family: angle, origin, offset across the lines and, for a line
// style with more than one dash, its first six dashes at most.
std::string familyLine(double angle, double originX, double originY, double spacing,
                       const TLineStyleSegments& dashes) {
  // Five %g values of at most 13 characters each, with their separators, fit easily. Angle 45 at
  // the origin with spacing 5 gives "45, 0,0, 0,5".
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%g, %g,%g, %g,%g", angle, originX, originY, 0.0, spacing);
  std::string line = buffer;
  if (dashes.size() > 1)
    for (size_t i = 0; i < dashes.size() && i < 6; ++i) {
      std::snprintf(buffer, sizeof buffer, ",%g", dashes[i].Length);
      line += buffer;
    }
  // Pattern files carry DOS line ends.
  return line + "\r\n";
}

// No document or no style gives no dashes, so familyLine writes an unbroken line.
TLineStyleSegments dashesOf(acad::AcApDocument* document, TLineStyleHandle style) {
  if (!document || !style) return {};
  return _LineStyleGetSegments(document->database(), _LineStyleHandleGetId(style));
}

// The second family of double lines lies s2 from the first, measured across
// the lines: along x by s2 / sin(a), along y for horizontal lines (an x shift
// would only slide them onto the first family).
void doubleLineOrigin(double angle, double spacing2, double& originX, double& originY) {
  originX = 0.0;
  originY = 0.0;
  // The angle is in degrees. For 30 degrees and a distance of 2 the sine is 0.5 and the x shift 4,
  // which measured across the lines is 4 * 0.5 = 2 again. The limit of 1e-8 keeps the division
  // away from zero, at 180 degrees as well as at 0.
  const double sine = std::sin(angle * M_PI / 180.0);
  if (_AngleEqual(angle, 90.0))
    originX = spacing2;
  else if (std::fabs(sine) < 1e-8)
    originY = spacing2;
  else
    originX = spacing2 / sine;
}

// In the order of the style numbers: style 3 is entry 2, "Horizontal".
const wchar_t* const kSystemStyles[] = {L"Diagonal negativ geneigt", L"Diagonal positiv geneigt", L"Horizontal",
                                        L"Vertikal", L"Gekreuzt", L"Diagonal gekreuzt"};

}  // namespace

// "Beton,50%/A" becomes "Beton_50Proz-A". The replacements bring in none of the replaced
// characters, so a second pass changes nothing.
qorString _HatchKeyToFileName(qorString key) {
  key.Replace(L",", L"_");
  key.Replace(L"/", L"-");
  // A key from a module must not lead the file out of its folder.
  key.Replace(L"\\", L"-");
  key.Replace(L"%", L"Proz");
  return key;
}

// Only the first token is used for writing, while loading reads every support folder, so a file
// written there is found by a later load.
qorString _HatchGetPatternFilePath(const qorString& fileName) {
  qorString folder;
  if (!_GetTokenAt(_GetAcadFilesPreference(kPrefSupportPath), L";", 0, folder) || folder.IsEmpty())
    return fileName + L".pat";
  return _AddBackslash(folder) + fileName + L".pat";
}

int _HatchFindPattern(qorString category, qorString name, bool add) {
  // Converted before the comparison, so "A/B" and "A-B" are the same entry.
  const qorString key = _HatchKeyToFileName(_HatchMakeKey(category, name));
  qorArray<qorString>& keys = loadedList().keys;
  // A few hundred entries at most: a linear search is enough.
  for (int i = 0; i < keys.GetCount(); ++i)
    if (keys[i].IsEqual(key, false)) return i + 1;
  if (!add) return 0;
  // Appended at the end, which leaves the earlier indices as they were.
  keys.Add(key);
  return keys.GetCount();
}

int _HatchGetHatchByName(const qorString& category, const qorString& name) {
  return _HatchFindPattern(category, name, false);
}

int _HatchGetHatchDefCount() { return loadedList().keys.GetCount(); }

// The count has to go with the keys, because _HatchGetKategorie relies on it. Indices from before
// no longer count: the next load numbers the patterns anew.
void _HatchPatternsFree() {
  TPatternList& list = patternList();
  list.keys = qorArray<qorString>();
  list.systemCount = 0;
  list.loaded = false;
}

int _HatchGetHatchDef(int position) {
  loadedList();
  return position + 1;
}

qorString _HatchGetName(int index) {
  const qorArray<qorString>& keys = loadedList().keys;
  if (index < 1 || index > keys.GetCount()) return L"SOLID";
  return _HatchKeyGetName(keys[index - 1]);
}

qorString _HatchGetKategorie(int index) {
  const TPatternList& list = loadedList();
  // Decided by position, not by the key. With 8 system entries among 20, index 8 is "System", 9 to
  // 20 take the category from their key, and 0 or 21 fall through to the last line.
  if (index >= 1 && index <= list.systemCount) return kSystem;
  if (index > list.systemCount && index <= list.keys.GetCount()) return _HatchKeyGetKategorie(list.keys[index - 1]);
  return kPredefined;
}

// Looked up by name, since a pattern's position depends on the order in which the files were read.
int _HatchStyleGetDefault(std::uint8_t style) {
  if (style < 1 || style > 6) return 0;
  return _HatchGetHatchByName(kSystem, kSystemStyles[style - 1]);
}

std::uint8_t _HatchGetSysStyle(int index) {
  for (std::uint8_t style = 1; style <= 6; ++style)
    if (_HatchStyleGetDefault(style) == index) return style;
  return 10;
}

int _HatchSelectHatch() {
  loadedList();
  wchar_t* chosen = nullptr;
  if (!acad::acedHatchPalletteDialog(L"SOLID", true, chosen) || !chosen) return 0;
  // Taken before acutDelString frees the string the host allocated.
  const qorString name = _SplitFileName(chosen, false);
  acad::acutDelString(chosen);
  return _HatchFindPattern(_HatchKeyGetKategorie(name), _HatchKeyGetName(name), true);
}

void _HatchReadPatternFolder(const qorString& folder, const qorString& category) {
  const qorString base = _AddBackslash(folder);
  win::WIN32_FIND_DATAW found;
  win::HANDLE search = win::FindFirstFileW(base + L"*.pat", &found);
  if (search == win::INVALID_HANDLE_VALUE) return;
  do {
    // In a do loop, continue goes to the condition, so the next file is still fetched.
    if (found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) continue;
    const qorString fileName = found.cFileName;
    const qorString path = base + fileName;
    if (!win::PathFileExistsW(path)) continue;
    std::FILE* file = openFile(path, "r");
    if (!file) continue;
    // The headers are collected and the file closed before any of them is registered.
    qorArray<qorString> headers;
    readHeaders(file, headers);
    std::fclose(file);
    const bool hostFile = isHostFile(fileName);
    for (int i = 0; i < headers.GetCount(); ++i) registerHeader(headers[i], category, hostFile);
  } while (win::FindNextFileW(search, &found));
  win::FindClose(search);
}

int _HatchCreateWithLineStyle(acad::AcApDocument* document, TLineStyleHandle style1, double spacing1, double angle,
                              double /*unused1*/, TLineStyleHandle style2, double spacing2, double /*unused2*/,
                              double /*unused3*/, bool parallel, const qorString& name, const qorString& category) {
  // Loaded first, so that a new pattern is appended behind what the folders hold.
  loadedList();
  // Built just as _HatchFindPattern builds it, so the file name and the list entry agree.
  const qorString key = _HatchKeyToFileName(_HatchMakeKey(category, name));
  const qorString path = _HatchGetPatternFilePath(key);
  // An existing file is kept as it is: other spacings or styles under the same name do not change
  // it.
  if (!win::PathFileExistsW(path)) {
    std::FILE* file = openFile(path, "w");
    if (!file) {
      qorString message;
      message.Format(L"%s: could not create file <%s>", L"_HatchCreateWithLineStyle", key.GetWide());
      _PrintMessage(message);
    } else {
      const TLineStyleSegments dashes1 = dashesOf(document, style1);
      const TLineStyleSegments dashes2 = dashesOf(document, style2);
      // The key stands first because registerHeader reads the first field. It holds no comma, so
      // it comes back whole.
      std::string text = std::string("*") + key.GetNarrow() + ", " + name.GetNarrow() + "\r\n";
      if (parallel) {
        // With spacings 3 and 1 at angle 0 both families repeat every 4 and the second starts at y
        // = 1, which leaves gaps of 1 and 3 in turn.
        const double spacing = spacing1 + spacing2;
        double originX = 0.0, originY = 0.0;
        doubleLineOrigin(angle, spacing2, originX, originY);
        text += familyLine(angle, 0.0, 0.0, spacing, dashes1);
        text += familyLine(angle, originX, originY, spacing, dashes2);
      } else {
        text += familyLine(angle, 0.0, 0.0, spacing1, dashes1);
        // Each crossing family keeps its own spacing and dashes: 45 degrees is crossed by -45.
        text += familyLine(angle - 90.0, 0.0, 0.0, spacing2, dashes2);
      }
      std::fputs(text.c_str(), file);
      std::fclose(file);
    }
  }
  // Registered also when the file could not be written.
  return _HatchFindPattern(category, name, true);
}

int _HatchCreateFreistellen() {
  loadedList();
  const qorString path = _HatchGetPatternFilePath(kMasking);
  if (!win::PathFileExistsW(path)) {
    if (std::FILE* file = openFile(path, "w")) {
      // The first field is the name registerHeader recognises and files under "System", whatever
      // folder it is read from.
      const qorString header = qorString(L"*Freistellen, Freistellfl\u00E4che\r\n");
      std::fputs(header.GetNarrow(), file);
      std::fputs("0, 0,0, 0,0\r\n", file);
      std::fclose(file);
    } else {
      qorString message;
      message.Format(L"%s: could not create file <%s>", L"_HatchCreateFreistellen", kMasking);
      _PrintMessage(message);
    }
  }
  return _HatchFindPattern(kSystem, kMasking, true);
}

// No file is written, so the entry lasts only as long as the list unless a pattern file names it
// too.
int _HatchCreateWithSyb(void* /*symbol*/, const acad::AcGeVector3d& /*unused1*/, const acad::AcGeVector3d& /*unused2*/,
                        double /*unused3*/, double /*unused4*/, const qorString& name, const qorString& category) {
  return _HatchFindPattern(category, name, true);
}

int _HatchCreateWithImage(void* /*image*/, double /*unused1*/, double /*unused2*/, double /*unused3*/,
                          double /*unused4*/, const qorString& name, const qorString& category) {
  return _HatchFindPattern(category, name, true);
}
