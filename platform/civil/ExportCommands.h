// The host's building-model export commands as Civil 3D brings them: each
// writes the 3D solids and block references it exports, each with its own
// body, and the property sets the object carries (PropertySets.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/acad/DbObjectId.h"
#include "platform/civil/PropertySets.h"

namespace civil {

inline constexpr const wchar_t* kIfcExportCommand = L"AECIFCEXPORT";
inline constexpr const wchar_t* kIfcInfraExportCommand = L"IFCINFRAEXPORTSELECTED";
inline constexpr const wchar_t* kCpiXmlExportCommand = L"CPIXMLEXPORT";

// The commands Civil 3D adds to the host's stack while it runs: the IFC
// export always ("ACAD_MAIN"), the other two as asked ("AECC_EXPORTS"; off
// takes them away); Civil 3D starts with the export of the selected objects
// and without the XML export. Civil 3D switched off takes all three away.
void setExportCommands(bool infraExport, bool cpiXmlExport);

// The files' texts, for the commands and for tests: an ISO 10303-21 file of
// the schema ("IFC2X3", "IFC4", "IFC4X3", IfcFile.cpp) and the XML form of
// README.md. The IFC file gives the objects' drawing an id of its own for
// its GlobalIds at the first export.
std::string ifcFile(const std::vector<acad::AcDbObjectId>& objects, const std::wstring& schema,
                    const std::wstring& fileName);
std::string cpiXmlFile(const std::vector<acad::AcDbObjectId>& objects);

// A real as ISO 10303-21 writes it: digits with a point, the exponent as "E".
std::string stepReal(double value);
// A text as ISO 10303-21 writes it between apostrophes: ' and \ doubled,
// every character beyond ASCII as \X2\ with four hexadecimal digits \X0\.
std::string stepText(const std::wstring& text);
// A text as XML writes it in an attribute (UTF-8, & < > " ' escaped).
std::string xmlText(const std::wstring& text);

namespace detail {

// An object the export commands write: its handle, class and property sets.
struct ExportedObject {
  std::wstring handle, kind;
  std::vector<AttachedPropertySet> sets;
};
// The visible 3D solids and block references among the ids, in order; each
// is handed to the reader while it is open for read, its sets are read
// once it is closed again.
std::vector<ExportedObject> exportedObjects(const std::vector<acad::AcDbObjectId>& ids,
                                            const std::function<void(acad::AcDbEntity&)>& read);

}  // namespace detail

}  // namespace civil
