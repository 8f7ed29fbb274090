#include "platform/civil/ExportCommands.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <iterator>
#include <utility>

#include "platform/acad/AdsResult.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/Geometry.h"
#include "platform/civil/AutomationSupport.h"
#include "platform/civil/PropertySets.h"

namespace civil {

namespace {

using acad::AcDbObjectId;

constexpr const wchar_t* kMainGroup = L"ACAD_MAIN";
constexpr const wchar_t* kExportGroup = L"AECC_EXPORTS";

// One exported object of the XML file: its box besides.
struct Exported {
  detail::ExportedObject object;
  acad::AcGePoint3d min, max;
};

std::vector<Exported> collect(const std::vector<AcDbObjectId>& objects) {
  std::vector<Exported> out;
  const std::vector<detail::ExportedObject> taken = detail::exportedObjects(objects, [&](acad::AcDbEntity& entity) {
    Exported e;
    acad::AcDbExtents extents;
    if (entity.getGeomExtents(extents) == acad::eOk && !extents.isEmpty()) {
      e.min = extents.minPoint();
      e.max = extents.maxPoint();
    } else if (auto* reference = acad::AcDbBlockReference::cast(&entity)) {
      e.min = e.max = reference->position();
    }
    out.push_back(e);
  });
  for (std::size_t i = 0; i < out.size(); ++i) out[i].object = taken[i];
  return out;
}

std::vector<AcDbObjectId> modelSpaceEntities(acad::AcDbDatabase* database) {
  std::vector<AcDbObjectId> ids;
  AcDbObjectId space;
  withObject<acad::AcDbBlockTable>(database->blockTableId(), acad::kForRead,
                                   [&](acad::AcDbBlockTable& t) { t.getAt(acad::ACDB_MODEL_SPACE, space); });
  withObject<acad::AcDbBlockTableRecord>(space, acad::kForRead, [&](acad::AcDbBlockTableRecord& r) {
    for (auto it = r.newIterator(); !it->done(); it->step()) ids.push_back(it->getEntityId());
  });
  return ids;
}

const char* xmlType(const PropertyValue& v) {
  switch (v.kind) {
    case kValueInteger:
      return "integer";
    case kValueReal:
      return "real";
    case kValueBool:
      return "boolean";
    default:
      return "text";
  }
}

std::string xmlValue(const PropertyValue& v) {
  switch (v.kind) {
    case kValueInteger:
      return std::to_string(v.integer);
    case kValueReal:
      return stepReal(v.real);
    case kValueBool:
      return v.integer ? "true" : "false";
    default:
      return xmlText(v.text);
  }
}

// The text into a new file beside the target, renamed over the target only
// once all of it is written, so that a full disk or a size limit leaves the
// old file as it was and no half file behind. False with the reason.
bool writeReplacing(const std::string& target, const std::string& text, std::string& reason) {
  std::string temporary = target + ".XXXXXX";
  // A size limit would end the process with its signal: it is to fail the
  // write instead, as the system's file functions report it.
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &before);
  const int fd = mkstemp(temporary.data());
  bool written = fd >= 0;
  if (written) {
    // mkstemp's file is the owner's only; the export's is as any new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    for (std::size_t done = 0; written && done < text.size();) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      written = n > 0;
      if (written) done += static_cast<std::size_t>(n);
    }
    written = written && fsync(fd) == 0;
  }
  if (!written) reason = std::strerror(errno);
  if (fd >= 0 && close(fd) != 0 && written) {
    written = false;
    reason = std::strerror(errno);
  }
  if (written && std::rename(temporary.c_str(), target.c_str()) != 0) {
    written = false;
    reason = std::strerror(errno);
  }
  if (!written && fd >= 0) unlink(temporary.c_str());
  sigaction(SIGXFSZ, &before, nullptr);
  return written;
}

// The file name asked for, then the text made for that name written; the
// command ends cancelled without a name and failed when the file cannot be
// written.
template <class Text>
void writeAsked(Text text) {
  wchar_t name[1024] = {};
  if (acad::acedGetString(1, L"\nDateiname: ", name, 1024) != acad::RTNORM || !*name) {
    acad::acedRegCmds()->endActiveCommandAs(acad::CommandEnd::kCancelled);
    return;
  }
  std::string reason;
  if (!writeReplacing(acad::toUtf8(name), text(std::wstring(name)), reason)) {
    acad::CommandLine::instance().print(std::wstring(L"\nDatei kann nicht geschrieben werden: ") + name + L" (" +
                                        acad::fromUtf8(reason) + L")");
    acad::acedRegCmds()->endActiveCommandAs(acad::CommandEnd::kFailed);
  }
}

acad::AcApDocument* current() { return acad::AcApDocManager::instance().curDocument(); }

void runIfcExport() {
  acad::AcApDocument* document = current();
  if (!document) return;
  acad::acedInitGet(0, L"IFC2X3 IFC4");
  wchar_t schema[16] = L"IFC4";
  const int status = acad::acedGetKword(L"\nIFC-Version [IFC2X3/IFC4] <IFC4>: ", schema, 16);
  if (status != acad::RTNORM && status != acad::RTNONE) {
    acad::acedRegCmds()->endActiveCommandAs(acad::CommandEnd::kCancelled);
    return;
  }
  if (status == acad::RTNONE) std::wcscpy(schema, L"IFC4");
  // The objects are those of the drawing when the export started; the header
  // names the file, so the text is made once the name is known.
  const std::vector<AcDbObjectId> objects = modelSpaceEntities(document->database());
  const std::wstring schemaName = schema;
  writeAsked([&](const std::wstring& name) { return ifcFile(objects, schemaName, name); });
}

void runIfcInfraExport() {
  acad::AcApDocument* document = current();
  if (!document) return;
  const std::vector<AcDbObjectId> objects = document->pickFirst();
  writeAsked([&](const std::wstring& name) { return ifcFile(objects, L"IFC4X3", name); });
}

void runCpiXmlExport() {
  acad::AcApDocument* document = current();
  if (!document) return;
  const std::vector<AcDbObjectId> objects = modelSpaceEntities(document->database());
  writeAsked([&](const std::wstring&) { return cpiXmlFile(objects); });
}

}  // namespace

std::string stepReal(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text = buffer;
  const std::size_t exponent = text.find('E');
  const std::string mantissa = text.substr(0, exponent);
  if (mantissa.find('.') == std::string::npos) text.insert(exponent == std::string::npos ? text.size() : exponent, ".");
  return text;
}

std::string stepText(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    if (c == L'\'' || c == L'\\') {
      out += static_cast<char>(c);
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\X2\\%04X\\X0\\", static_cast<unsigned>(c) & 0xffff);
      out += buffer;
    }
  }
  return out;
}

std::string xmlText(const std::wstring& text) {
  static const std::pair<wchar_t, const wchar_t*> kEntities[] = {
      {L'&', L"&amp;"}, {L'<', L"&lt;"}, {L'>', L"&gt;"}, {L'"', L"&quot;"}, {L'\'', L"&apos;"}};
  std::wstring out;
  for (wchar_t c : text) {
    const auto* entity =
        std::find_if(std::begin(kEntities), std::end(kEntities), [c](const auto& e) { return e.first == c; });
    if (entity == std::end(kEntities))
      out += c;
    else
      out += entity->second;
  }
  return acad::toUtf8(out);
}

std::string cpiXmlFile(const std::vector<AcDbObjectId>& objects) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cpixml version=\"1.0\">\n";
  for (const Exported& e : collect(objects)) {
    out += " <object id=\"" + xmlText(e.object.handle) + "\" type=\"" + xmlText(e.object.kind) + "\">\n";
    out += "  <box min=\"" + stepReal(e.min.x) + "," + stepReal(e.min.y) + "," + stepReal(e.min.z) + "\" max=\"" +
           stepReal(e.max.x) + "," + stepReal(e.max.y) + "," + stepReal(e.max.z) + "\"/>\n";
    for (const AttachedPropertySet& set : e.object.sets) {
      out += "  <propertyset name=\"" + xmlText(set.definition) + "\">\n";
      for (const PropertyValue& v : set.values)
        out += "   <property name=\"" + xmlText(v.name) + "\" type=\"" + xmlType(v) + "\" value=\"" + xmlValue(v) +
               "\"/>\n";
      out += "  </propertyset>\n";
    }
    out += " </object>\n";
  }
  return out + "</cpixml>\n";
}

namespace detail {

std::vector<ExportedObject> exportedObjects(const std::vector<AcDbObjectId>& ids,
                                            const std::function<void(acad::AcDbEntity&)>& read) {
  std::vector<ExportedObject> out;
  // The ids of what was taken: objects left out must not shift the sets.
  std::vector<AcDbObjectId> taken;
  for (AcDbObjectId id : ids)
    withObject<acad::AcDbEntity>(id, acad::kForRead, [&](acad::AcDbEntity& entity) {
      const bool solid = acad::AcDb3dSolid::cast(&entity) != nullptr;
      if ((!solid && !acad::AcDbBlockReference::cast(&entity)) || entity.visibility() != acad::kVisible) return;
      out.push_back({id.handle().getIntoAsciiBuffer(), solid ? L"AcDb3dSolid" : L"AcDbBlockReference", {}});
      taken.push_back(id);
      read(entity);
    });
  for (std::size_t i = 0; i < out.size(); ++i) out[i].sets = propertySetsOf(taken[i]);
  return out;
}

}  // namespace detail

void setExportCommands(bool infraExport, bool cpiXmlExport) {
  acad::AcEdCommandStack* stack = acad::acedRegCmds();
  stack->removeCmd(kExportGroup, kIfcInfraExportCommand);
  stack->removeCmd(kExportGroup, kCpiXmlExportCommand);
  if (infraExport)
    stack->addCommand(kExportGroup, kIfcInfraExportCommand, kIfcInfraExportCommand,
                      acad::ACRX_CMD_MODAL | acad::ACRX_CMD_USEPICKSET, &runIfcInfraExport);
  if (cpiXmlExport)
    stack->addCommand(kExportGroup, kCpiXmlExportCommand, kCpiXmlExportCommand, acad::ACRX_CMD_MODAL, &runCpiXmlExport);
}

namespace detail {

void registerIfcExport(bool on) {
  acad::AcEdCommandStack* stack = acad::acedRegCmds();
  if (on) {
    stack->addCommand(kMainGroup, kIfcExportCommand, kIfcExportCommand, acad::ACRX_CMD_MODAL, &runIfcExport);
    // The export of the selected objects comes with Civil 3D.
    setExportCommands(true, false);
  } else {
    stack->removeCmd(kMainGroup, kIfcExportCommand);
    setExportCommands(false, false);
  }
}

}  // namespace detail

}  // namespace civil
