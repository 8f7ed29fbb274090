// The NTv2 catalogue of a run: countries, parts and grid tables listed from two
// roots, the project's winning over the installation's, and the texts of the
// info files beside them. Nothing is written, nothing is reported: a missing
// root or file lists nothing and reads as empty.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "datamodel/ProjectSettings.h"
#include "foundation/GlobalConstants.h"
#include "foundation/PaxEventParser.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorPaths.h"
#include "foundation/qorXmlPath.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/Documents.h"
#include "platform/win/CodePage.h"
#include "platform/win/FindFile.h"

namespace {

const wchar_t* const kCrLf = L"\r\n";

// The names in the folder that match the pattern, folders only when asked,
// without "." and "..". NTFS lists a folder by name ignoring case; sorting so
// here gives the same indexes on every file system. An empty folder text is no
// folder (it would list the working directory).
qorArray<qorString> listFolder(const qorString& folder, const wchar_t* pattern, bool foldersOnly) {
  qorArray<qorString> names;
  if (folder.IsEmpty()) return names;
  win::WIN32_FIND_DATAW entry;
  win::HANDLE find = win::FindFirstFileW(qorString(folder + pattern).GetWideText().c_str(), &entry);
  if (find == win::INVALID_HANDLE_VALUE) return names;
  do {
    const qorString name(entry.cFileName);
    if (foldersOnly && (!(entry.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) || name == cDirCurrent || name == cDirParent))
      continue;
    names.Add(name);
  } while (win::FindNextFileW(find, &entry));
  win::FindClose(find);
  std::sort(names.begin(), names.end(), [](const qorString& a, const qorString& b) {
    const int byName = a.CompareNoCase(b);
    return byName != 0 ? byName < 0 : a.Compare(b) < 0;
  });
  return names;
}

qorArray<qorString> listSubfolders(const qorString& folder) { return listFolder(folder, L"*.*", true); }

// The project's names, then the installation's that the project lacks.
void mergeNames(qorArray<qorString>& list, const qorArray<qorString>& project, const qorArray<qorString>& install) {
  list.RemoveAll();
  for (const qorArray<qorString>* names : {&project, &install})
    for (const qorString& name : *names)
      if (!list.Contains(name)) list.Add(name);
}

// A root and a key below it: empty when the root is.
qorString below(const qorString& root, const qorString& key) { return root.IsEmpty() ? root : root + key + L"/"; }

bool fileExists(const qorString& path) { return !path.IsEmpty() && win::PathFileExistsW(path.GetWideText().c_str()); }

qorString joined(const qorArray<qorString>& values, const wchar_t* separator = kCrLf) {
  qorString text;
  for (int i = 0; i < values.GetCount(); ++i) {
    if (i) text += separator;
    text += values[i];
  }
  return text;
}

// The path reader is tolerant: it would take values from a file cut short or
// scrambled. An info file that is not well-formed XML reads as missing, so a
// broken code list falls back to the whole catalogue instead of a part of it.
bool wellFormed(const qorString& file) {
  std::ifstream stream(win::linuxPath(win::WideFromAnsi(file.GetNarrowText())), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  PAX_XML::PaxEventParser parser;
  parser.parseText(qorString(win::WideFromUtf8(bytes).c_str()), nullptr);
  return parser.getErrorText().IsEmpty();
}

// One element path of an info file; false when the file is missing or broken.
bool readInfoFile(const qorString& file, const qorString& elementPath, qorString& text, qorArray<qorString>& values,
                  qorString& attributeNames) {
  values.RemoveAll();
  text.Empty();
  if (!fileExists(file) || !wellFormed(file)) return false;
  return _XmlGetValue(file, elementPath, text, values, attributeNames, "");
}

// The last separator of a path, "/" or "\".
int lastSeparator(const qorString& path) { return std::max(path.ReverseFind(L"/"), path.ReverseFind(L"\\")); }

// A decimal integer as C reads one: leading blanks and a sign allowed, 0 for
// text that does not begin with a number.
int leadingInteger(const qorString& text) { return std::atoi(text.GetNarrow()); }

}  // namespace

// Without a project folder (no setting and no template folder) the module's
// folder would lie wherever the host happens to run: there is no project tree.
qorString TGeoTrans::GetNTv2ProjectFolder() const {
  if (!document) return qorString();
  const qorString folder = _AddBackslash(_GetProjectModulDir(document->database(), kModulGeoTrans));
  if (folder.StartsWith(_GetModulCode(kModulGeoTrans, true), true)) return qorString();
  return folder + L"ntv2/";
}

// --- Countries ------------------------------------------------------------------

int TGeoTrans::GetNTv2CountryCount() {
  if (!countriesRead) {
    mergeNames(countries, listSubfolders(GetNTv2ProjectFolder()), listSubfolders(ntv2Folder));
    countriesRead = true;
  }
  return countries.GetCount();
}

qorString TGeoTrans::GetNTv2CountryItem(int country) {
  return country >= 0 && country < GetNTv2CountryCount() ? countries[country] : qorString();
}

qorString TGeoTrans::GetNTv2CountryDirFile(int country) {
  const qorString key = GetNTv2CountryItem(country);
  if (key.IsEmpty()) return qorString();
  for (const qorString& root : {GetNTv2ProjectFolder(), ntv2Folder}) {
    const qorString path = below(root, key) + key + L".dir";
    if (!root.IsEmpty() && fileExists(path)) return path;
  }
  return qorString();
}

int TGeoTrans::FindNTv2Country(const qorString& countryKey) {
  GetNTv2CountryCount();
  return countries.Find(countryKey);
}

// --- Parts ----------------------------------------------------------------------

int TGeoTrans::GetNTv2CountryPartCount(int country) {
  if (country < 0 || country >= GetNTv2CountryCount()) return 0;
  if (country != countryIndex) {
    const qorString& key = countries[country];
    mergeNames(parts, listSubfolders(below(GetNTv2ProjectFolder(), key)), listSubfolders(below(ntv2Folder, key)));
    countryIndex = country;
    partIndex = -1;
  }
  return parts.GetCount();
}

qorString TGeoTrans::GetNTv2CountryPartItem(int country, int part) {
  return part >= 0 && part < GetNTv2CountryPartCount(country) ? parts[part] : qorString();
}

qorString TGeoTrans::GetNTv2CountryPartDirFile(int country, int part) {
  const qorString partKey = GetNTv2CountryPartItem(country, part);
  if (partKey.IsEmpty()) return qorString();
  const qorString countryKey = countries[country];
  for (const qorString& root : {GetNTv2ProjectFolder(), ntv2Folder}) {
    const qorString path = below(below(root, countryKey), partKey) + partKey + L".dir";
    if (!root.IsEmpty() && fileExists(path)) return path;
  }
  return qorString();
}

int TGeoTrans::FindNTv2CountryPart(const qorString& countryKey, const qorString& partName) {
  const int country = FindNTv2Country(countryKey);
  for (int part = 0; part < GetNTv2CountryPartCount(country); ++part)
    if (GetNTv2CountryPartName(country, part) == partName) return part;
  return -1;
}

int TGeoTrans::FindNTv2CountryPartItem(const qorString& countryKey, const qorString& partKey) {
  const int country = FindNTv2Country(countryKey);
  if (GetNTv2CountryPartCount(country) == 0) return -1;
  return parts.Find(partKey);
}

// --- Tables ---------------------------------------------------------------------

bool TGeoTrans::IsNTv2StateGrid(const qorString& countryKey, const qorString& partKey) {
  return countryKey == L"DE" && partKey == L"07_RP";
}

bool TGeoTrans::IsNTv2StateGrid(int country, int part) {
  return IsNTv2StateGrid(GetNTv2CountryItem(country), GetNTv2CountryPartItem(country, part));
}

int TGeoTrans::ScanNTv2Tables(int country, int part, const qorString& pattern, qorArray<qorString>& paths,
                              int& partIndexOut) {
  partIndexOut = -1;
  paths.RemoveAll();
  if (part < 0 || part >= GetNTv2CountryPartCount(country)) return 0;
  const qorString installFolder = below(below(ntv2Folder, countries[country]), parts[part]);
  const qorString projectFolder = below(below(GetNTv2ProjectFolder(), countries[country]), parts[part]);
  for (const qorString& name : listFolder(projectFolder, pattern, false))
    if (!paths.Contains(projectFolder + name)) paths.Add(projectFolder + name);
  for (const qorString& name : listFolder(installFolder, pattern, false))
    if (projectFolder.IsEmpty() || !paths.Contains(projectFolder + name)) paths.Add(installFolder + name);
  partIndexOut = part;
  return paths.GetCount();
}

int TGeoTrans::GetNTv2CountryPartTableCount(int country, int part) {
  const wchar_t* pattern = IsNTv2StateGrid(country, part) ? L"*.txt" : L"*.gsb";
  return ScanNTv2Tables(country, part, pattern, tables, partIndex);
}

bool TGeoTrans::HasNTv2CountryPartData(int country, int part) {
  return GetNTv2CountryPartTableCount(country, part) > 0;
}

qorString TGeoTrans::GetNTv2CountryPartTablePath(int country, int part, int table) {
  return table >= 0 && table < GetNTv2CountryPartTableCount(country, part) ? tables[table] : qorString();
}

qorString TGeoTrans::GetNTv2CountryPartTableItem(int country, int part, int table) {
  qorString item = GetNTv2CountryPartTablePath(country, part, table);
  const int dot = item.ReverseFind(L".");
  if (dot >= 0) item = item.Mid(0, dot);
  return item.Mid(lastSeparator(item) + 1);
}

int TGeoTrans::FindNTv2CountryPartTable(const qorString& countryKey, const qorString& partKey,
                                        const qorString& tableItem) {
  const int country = FindNTv2Country(countryKey);
  const int part = FindNTv2CountryPartItem(countryKey, partKey);
  const int count = GetNTv2CountryPartTableCount(country, part);
  for (int table = 0; table < count; ++table)
    if (GetNTv2CountryPartTableItem(country, part, table) == tableItem) return table;
  return -1;
}

// --- Info files -----------------------------------------------------------------

bool TGeoTrans::ReadNTv2DirInfo(const qorString& dirPath, const qorString& elementPath, qorArray<qorString>& values) {
  qorString text, noAttributes;
  return readInfoFile(dirPath, elementPath, text, values, noAttributes);
}

// A grid of the project tree without its own info file takes the one at the
// same place in the installation tree. Only a project root at the start of the
// path is replaced: the same folder names may repeat deeper in it.
bool TGeoTrans::ReadNTv2GsbInfo(const qorString& gridPath, const qorString& elementPath, qorArray<qorString>& values,
                                qorString& text, qorString& attributeNames) {
  values.RemoveAll();
  text.Empty();
  const int dot = gridPath.ReverseFind(L".");
  if (gridPath.GetLength() <= 3 || dot < 0) return false;
  qorString infoPath = gridPath.Mid(0, dot) + L".gsi";
  const qorString projectFolder = GetNTv2ProjectFolder();
  if (!fileExists(infoPath) && !projectFolder.IsEmpty() && infoPath.StartsWith(projectFolder, true))
    infoPath = ntv2Folder + infoPath.Mid(projectFolder.GetLength());
  return readInfoFile(infoPath, elementPath, text, values, attributeNames);
}

bool TGeoTrans::ReadNTv2GsbInfo(const qorString& gridPath, const qorString& elementPath, qorArray<qorString>& values) {
  qorString text, noAttributes;
  return ReadNTv2GsbInfo(gridPath, elementPath, values, text, noAttributes);
}

// --- Texts ----------------------------------------------------------------------

namespace {

qorString dirValues(TGeoTrans& run, const qorString& dirFile, const wchar_t* elementPath) {
  qorArray<qorString> values;
  run.ReadNTv2DirInfo(dirFile, elementPath, values);
  return joined(values);
}

// Every supplier name followed by CR LF, then the addresses joined.
qorString dirSupplier(TGeoTrans& run, const qorString& dirFile) {
  qorArray<qorString> names;
  run.ReadNTv2DirInfo(dirFile, L"ntv2_dir_info/supplier_name", names);
  qorString text;
  for (const qorString& name : names) (text += name) += kCrLf;
  return text + dirValues(run, dirFile, L"ntv2_dir_info/supplier_url");
}

qorString gsbValues(TGeoTrans& run, const qorString& gridPath, const wchar_t* elementPath) {
  qorArray<qorString> values;
  run.ReadNTv2GsbInfo(gridPath, elementPath, values);
  return joined(values);
}

// The result of the information text: CR LF before every text but the first.
void addLine(qorString& text, const qorString& line) {
  if (!text.IsEmpty()) text += kCrLf;
  text += line;
}

}  // namespace

qorString TGeoTrans::GetNTv2CountryName(int country) {
  return dirValues(*this, GetNTv2CountryDirFile(country), L"ntv2_dir_info/menue_name");
}

qorString TGeoTrans::GetNTv2CountryHint(int country) {
  return dirValues(*this, GetNTv2CountryDirFile(country), L"ntv2_dir_info/hint");
}

qorString TGeoTrans::GetNTv2CountrySupplier(int country) { return dirSupplier(*this, GetNTv2CountryDirFile(country)); }

qorString TGeoTrans::GetNTv2CountryPartName(int country, int part) {
  return dirValues(*this, GetNTv2CountryPartDirFile(country, part), L"ntv2_dir_info/menue_name");
}

qorString TGeoTrans::GetNTv2CountryPartHint(int country, int part) {
  return dirValues(*this, GetNTv2CountryPartDirFile(country, part), L"ntv2_dir_info/hint");
}

qorString TGeoTrans::GetNTv2CountryPartSupplier(int country, int part) {
  return dirSupplier(*this, GetNTv2CountryPartDirFile(country, part));
}

qorString TGeoTrans::GetNTv2CountryPartTableHint(int country, int part, int table) {
  return gsbValues(*this, GetNTv2CountryPartTablePath(country, part, table), L"ntv2_gsb/hint");
}

// The names, then the addresses on a line of their own.
qorString TGeoTrans::GetNTv2CountryPartTableSupplier(int country, int part, int table) {
  const qorString path = GetNTv2CountryPartTablePath(country, part, table);
  qorString text = gsbValues(*this, path, L"ntv2_gsb/supplier_name");
  const qorString addresses = gsbValues(*this, path, L"ntv2_gsb/supplier_url");
  if (!addresses.IsEmpty()) addLine(text, addresses);
  return text;
}

qorString TGeoTrans::GetNTv2CountryPartTableInfo(int country, int part, int table) {
  const qorString countryHint = GetNTv2CountryHint(country);
  const qorString countrySupplier = GetNTv2CountrySupplier(country);
  const qorString partHint = GetNTv2CountryPartHint(country, part);
  const qorString partSupplier = GetNTv2CountryPartSupplier(country, part);
  const qorString gridHint = GetNTv2CountryPartTableHint(country, part, table);
  const qorString gridSupplier = GetNTv2CountryPartTableSupplier(country, part, table);
  qorString text;
  if (!countryHint.IsEmpty()) addLine(text, countryHint);
  if (!countrySupplier.IsEmpty()) addLine(text, countrySupplier);
  if (!gridHint.IsEmpty())
    addLine(text, gridHint);
  else if (!partHint.IsEmpty() && partHint != countryHint)
    addLine(text, partHint);
  if (!gridSupplier.IsEmpty())
    addLine(text, gridSupplier);
  else if (!partSupplier.IsEmpty() && partSupplier != countrySupplier)
    addLine(text, partSupplier);
  return text;
}

// --- Ellipsoid entries ----------------------------------------------------------

namespace {

bool readEllipsoid(TGeoTrans& run, const qorString& gridPath, const wchar_t* elementPath, int& epsg, bool& useForGrid) {
  qorArray<qorString> values;
  qorString text, attribute = L"ntv2";
  if (!run.ReadNTv2GsbInfo(gridPath, elementPath, values, text, attribute) || values.GetCount() != 1) return false;
  epsg = leadingInteger(values[0]);
  const qorString flag = attribute.ToLowerCopy();
  if (flag == L"true" || flag == L"yes") useForGrid = true;
  return true;
}

}  // namespace

bool TGeoTrans::GetNTv2SrcEllipsoid(const qorString& gridPath, int& epsg, bool& useForGrid) {
  return readEllipsoid(*this, gridPath, L"ntv2_gsb/epsg_src_ellipsoid", epsg, useForGrid);
}

bool TGeoTrans::GetNTv2TrgEllipsoid(const qorString& gridPath, int& epsg, bool& useForGrid) {
  return readEllipsoid(*this, gridPath, L"ntv2_gsb/epsg_trg_ellipsoid", epsg, useForGrid);
}

bool TGeoTrans::GetNTv2CountryPartTableSrcEllipsoid(int country, int part, int table, int& epsg, bool& useForGrid) {
  epsg = 0;
  useForGrid = false;
  if (table < 0 || table >= GetNTv2CountryPartTableCount(country, part)) return false;
  return GetNTv2SrcEllipsoid(tables[table], epsg, useForGrid);
}

bool TGeoTrans::GetNTv2CountryPartTableTrgEllipsoid(int country, int part, int table, int& epsg, bool& useForGrid) {
  epsg = 0;
  useForGrid = false;
  if (table < 0 || table >= GetNTv2CountryPartTableCount(country, part)) return false;
  return GetNTv2TrgEllipsoid(tables[table], epsg, useForGrid);
}
