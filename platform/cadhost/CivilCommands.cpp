/*
 * Carries out the script directive "civil", whose first argument is a verb that sets up, fills or
 * shows Civil 3D data. run first handles the verbs that need no drawing (on, off, exports, fail,
 * null), then insists on an open one, and goes on to those that print and those that make
 * something. The making verbs share one ending: each leaves an object id in made, and a null id is
 * reported as the error. Arguments that fit no verb end in the usage text.
 */
#include "platform/cadhost/CivilCommands.h"

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/Documents.h"
#include "platform/bridge/Orvane/OvDgm.h"
#include "platform/cadhost/ScriptRunner.h"
#include "platform/civil/Civil.h"
#include "platform/civil/EventList.h"
#include "platform/civil/ExportCommands.h"

namespace cadhost {

namespace {

using Arguments = ScriptRunner::Arguments;

constexpr const char* kUsage =
    "civil on|off | list | events | surface <name> <xyz file> | trisurface <name> <triangle file>"
    " | point <number> <x> <y> <z> [<name>] | alignment <name> <start station> <x,y> <x,y> ..."
    " | parts <catalogue file> | network <name> | pipe <network> <name> <x,y,z> <x,y,z>"
    " | structure <network> <name> <x,y,z> <rim> <sump> | triangles <surface> <x> <y>"
    " | fail <member> [<hresult>] | null <member> | exports [IFCINFRAEXPORTSELECTED] [CPIXMLEXPORT]";

bool number(const std::string& text, double& value) { return ScriptRunner::number(text, value); }

// "x,y" or "x,y,z".
bool coordinates(const std::string& text, acad::AcGePoint3d& point) {
  double values[3] = {0, 0, 0};
  std::size_t count = 0, from = 0;
  // For "10,20" the first pass reads "10" and moves from to 3; the second finds no comma, reads to
  // the end and stops with count 2, leaving z at 0. A lone "10" stops with count 1 and is refused
  // below.
  while (count < 3) {
    const std::size_t comma = text.find(',', from);
    if (!number(text.substr(from, comma - from), values[count++])) return false;
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  point = acad::AcGePoint3d(values[0], values[1], values[2]);
  return count >= 2;
}

// The network of the current drawing with the name.
acad::AcDbObjectId networkNamed(const std::wstring& name) {
  // The current document is used without a test because run gets here only after its own check
  // that a drawing is open.
  acad::AcDbDatabase* database = acad::AcApDocManager::instance().curDocument()->database();
  return civil::networkNamed(database, name);
}

// The corners of the surface's triangle under x, y as the bridge gives them:
// "Dreieck: x,y,z x,y,z x,y,z".
bool triangles(ScriptRunner& runner, acad::AcApDocument* document, const Arguments& args) {
  // run calls this only with five arguments, so indexes 2 to 4 exist.
  double x = 0, y = 0;
  if (!number(args[3], x) || !number(args[4], y)) {
    return runner.usage("civil");
  }
  const acad::AcDbObjectId surface = civil::surfaceNamed(document->database(), acad::fromUtf8(args[2]));
  double corners[9];
  // The surface is tested before the bridge is asked, and corners has no values until the bridge
  // answers true, so it is read only after this test.
  if (surface.isNull() ||
      !OV_Dgm().TrianglePointsByPoint(reinterpret_cast<std::int64_t>(document), surface.asOldId(), x, y, corners)) {
    runner.error("civil triangles: no triangle of " + args[2] + " under " + args[3] + " " + args[4]);
    return false;
  }
  wchar_t line[256];
  // The nine numbers go corner by corner as x, y, z, rounded to three decimals: 1.23456 prints as
  // 1.235.
  std::swprintf(line, 256, L"\nDreieck: %.3f,%.3f,%.3f %.3f,%.3f,%.3f %.3f,%.3f,%.3f", corners[0], corners[1],
                corners[2], corners[3], corners[4], corners[5], corners[6], corners[7], corners[8]);
  acad::CommandLine::instance().print(line);
  return true;
}

bool run(ScriptRunner& runner, const Arguments& args) {
  if (args.size() < 2) {
    return runner.usage("civil");
  }
  const std::string& verb = args[1];
  if (verb == "on" || verb == "off") {
    civil::setRunning(verb == "on");
    return true;
  }
  if (verb == "exports") {
    // Exactly the optional export commands named are in the host's stack.
    bool infra = false, cpiXml = false;
    // Names start at index 2, after the directive and its verb. Both flags begin false, so "civil
    // exports" alone takes both commands away, and an unknown name returns before anything is set.
    for (std::size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "IFCINFRAEXPORTSELECTED")
        infra = true;
      else if (args[i] == "CPIXMLEXPORT")
        cpiXml = true;
      else
        return runner.usage("civil");
    }
    civil::setExportCommands(infra, cpiXml);
    return true;
  }
  // Arms one failure or one null result for a bridge member such as "OV_PropData::GetPropSetDef".
  // The code is read unsigned and with base 0, so hexadecimal works: 0x80004005 lies above the
  // largest signed 32-bit number and becomes the negative HRESULT by the cast. With no code given
  // it is E_FAIL.
  if (verb == "fail" || verb == "null") {
    if (args.size() < 3) {
      return runner.usage("civil");
    }
    const std::wstring member = acad::fromUtf8(args[2]);
    if (verb == "null")
      civil::nullOnce(member);
    else
      civil::failOnce(
          member, args.size() > 3 ? static_cast<com::HRESULT>(std::strtoul(args[3].c_str(), nullptr, 0)) : com::E_FAIL);
    return true;
  }
  // From here on the verbs work on the current drawing; those above also run with none open.
  acad::AcApDocument* document = acad::AcApDocManager::instance().curDocument();
  if (!document) {
    runner.error("civil: no drawing is open");
    return false;
  }
  acad::AcDbDatabase* database = document->database();
  acad::CommandLine& commandLine = acad::CommandLine::instance();
  if (verb == "list") {
    for (const std::wstring& line : civil::describe(database)) commandLine.print(L"\n" + line);
    return true;
  }
  if (verb == "events") {
    for (const civil::EventEntry& entry : civil::EventList::of(document)->entries())
      commandLine.print(L"\nevent " + std::to_wstring(entry.kind) + L" " + entry.source + L": " + entry.text);
    return true;
  }
  // With another number of arguments the verb matches no branch below either and ends in the usage
  // text.
  if (verb == "triangles" && args.size() == 5) return triangles(runner, document, args);
  // The text for verbs that give no reason of their own, as in "civil network: the drawing took
  // nothing". The file loaders get its address and can put a better one there.
  std::string error = "civil " + verb + ": the drawing took nothing";
  acad::AcDbObjectId made;
  acad::AcGePoint3d a, b;
  double x = 0, y = 0, z = 0;
  // Each branch tests the verb, the argument count and the numbers together. A number that does
  // not parse therefore fails its branch, no other branch has that verb, and the usage text
  // follows.
  if ((verb == "surface" || verb == "trisurface") && args.size() == 4) {
    made = verb == "surface" ? civil::loadXyzSurface(database, acad::fromUtf8(args[2]), args[3], &error)
                             : civil::loadTriangleSurface(database, acad::fromUtf8(args[2]), args[3], &error);
  } else if (verb == "point" && (args.size() == 6 || args.size() == 7) && number(args[2], x) && number(args[3], a.x) &&
             number(args[4], a.y) && number(args[5], z)) {
    civil::CogoPoint point;
    // The number is read as a double and cut to an integer, so 12.7 becomes point 12.
    point.number = static_cast<int>(x);
    point.easting = a.x;
    point.northing = a.y;
    point.elevation = z;
    if (args.size() == 7) point.name = acad::fromUtf8(args[6]);
    made = civil::addCogoPoint(database, point);
  } else if (verb == "alignment" && args.size() >= 6 && number(args[3], x)) {
    // Six arguments are the least, so there are two vertices or more. They are all read before the
    // alignment is made, and one bad vertex leaves the drawing as it was.
    std::vector<acad::AcGePoint3d> vertices;
    for (std::size_t i = 4; i < args.size(); ++i) {
      if (!coordinates(args[i], a)) {
        runner.error("civil alignment: not a point: " + args[i]);
        return false;
      }
      vertices.push_back(a);
    }
    made = civil::addAlignment(database, acad::fromUtf8(args[2]), vertices, x);
  } else if (verb == "parts" && args.size() == 3) {
    made = civil::loadPartsList(database, args[2], &error);
  } else if (verb == "network" && args.size() == 3) {
    made = civil::addNetwork(database, acad::fromUtf8(args[2]));
  } else if (verb == "pipe" && args.size() == 6 && coordinates(args[4], a) && coordinates(args[5], b)) {
    made = civil::addPipe(networkNamed(acad::fromUtf8(args[2])), acad::fromUtf8(args[3]), a, b);
  } else if (verb == "structure" && args.size() == 7 && coordinates(args[4], a) && number(args[5], x) &&
             number(args[6], y)) {
    // x and y hold the rim and sump here, in the order of the usage text, not a position; the
    // position is a.
    made = civil::addStructure(networkNamed(acad::fromUtf8(args[2])), acad::fromUtf8(args[3]), a, x, y);
  } else {
    return runner.usage("civil");
  }
  if (made.isNull()) {
    runner.error(error);
    return false;
  }
  return true;
}

}  // namespace

// Registered under the same word that the functions above pass to runner.usage.
void addCivilCommands(ScriptRunner& runner) { runner.addDirective("civil", kUsage, run); }

}  // namespace cadhost
