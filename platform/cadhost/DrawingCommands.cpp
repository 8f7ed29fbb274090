#include "platform/cadhost/DrawingCommands.h"

#include <memory>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/cadhost/ScriptRunner.h"

namespace cadhost {

namespace {

// The drawing the script works on.
std::unique_ptr<acad::AcDbDatabase>& current() {
  static std::unique_ptr<acad::AcDbDatabase> database;
  return database;
}

bool reportFailure(ScriptRunner& runner, const acad::AcDbDatabase& db, acad::ErrorStatus status) {
  runner.error(acad::toUtf8(db.lastError()) + " (" + acad::toUtf8(acad::acadErrorStatusText(status)) + ")");
  return false;
}

}  // namespace

void addDrawingCommands(ScriptRunner& runner) {
  runner.addDirective("new", [](ScriptRunner&, const ScriptRunner::Arguments&) {
    current() = std::make_unique<acad::AcDbDatabase>();
    return true;
  });
  runner.addDirective("open", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    if (args.size() != 2) {
      runner.error("open needs exactly one path");
      return false;
    }
    auto db = std::make_unique<acad::AcDbDatabase>(false);
    const acad::ErrorStatus status = db->readDwgFile(acad::fromUtf8(args[1]).c_str());
    if (status != acad::eOk) return reportFailure(runner, *db, status);
    for (const std::wstring& className : db->proxyWarnings())
      acad::CommandLine::instance().print(L"\nProxy objects of class " + className + L" kept unchanged.");
    current() = std::move(db);
    return true;
  });
  runner.addDirective("save", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    acad::AcDbDatabase* db = current().get();
    if (!db) {
      runner.error("save: no drawing");
      return false;
    }
    const std::wstring path = args.size() > 1 ? acad::fromUtf8(args[1]) : db->originalFileName();
    if (path.empty()) {
      runner.error("save: the drawing has no file name yet");
      return false;
    }
    const acad::ErrorStatus status = db->saveAs(path.c_str());
    return status == acad::eOk || reportFailure(runner, *db, status);
  });
}

}  // namespace cadhost
