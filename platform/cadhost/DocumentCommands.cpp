#include "platform/cadhost/DocumentCommands.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/acad/Alert.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbGeoData.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/GeoCoordinateSystems.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/InputPoints.h"
#include "platform/acad/SoftwareRenderer.h"
#include "platform/cadhost/ScriptRunner.h"
#include "platform/win/Sound.h"
#include "platform/win/Timers.h"

namespace cadhost {

namespace {

using acad::AcApDocManager;
using acad::AcApDocument;
using acad::ScriptedInput;

bool failed(ScriptRunner& runner, const std::string& what, acad::ErrorStatus status) {
  runner.error(what + " (" + acad::toUtf8(acad::acadErrorStatusText(status)) + ")");
  return false;
}

AcApDocument* current(ScriptRunner& runner, const std::string& directive) {
  AcApDocument* document = AcApDocManager::instance().curDocument();
  if (!document) runner.error(directive + ": no drawing is open");
  return document;
}

// activate <n>: the n-th open document (from 1), or the one of that file name.
AcApDocument* findDocument(const std::string& which) {
  const auto documents = AcApDocManager::instance().documents();
  const std::wstring name = acad::fromUtf8(which);
  for (size_t i = 0; i < documents.size(); ++i)
    if (std::to_string(i + 1) == which || documents[i]->fileName() == name) return documents[i];
  return nullptr;
}

// The host's question before it closes a changed drawing.
enum class SaveAnswer { kUnchanged, kSave, kDiscard, kCancel, kUnanswered };

SaveAnswer askToSave(ScriptRunner& runner, AcApDocument* document) {
  if (document->database()->dbmod() == 0) return SaveAnswer::kUnchanged;
  const std::wstring question = L"\u00c4nderungen in " + document->fileName() + L" speichern?";
  const int answer = win::MessageBoxW(nullptr, question.c_str(), L"cadhost", win::MB_YESNOCANCEL | win::MB_ICONWARNING);
  if (!runner.boxAnswered()) return SaveAnswer::kUnanswered;
  return answer == win::IDYES ? SaveAnswer::kSave : answer == win::IDNO ? SaveAnswer::kDiscard : SaveAnswer::kCancel;
}

bool saveUnderItsName(ScriptRunner& runner, AcApDocument* document) {
  auto& manager = AcApDocManager::instance();
  const acad::ErrorStatus status = manager.saveDocument(document);
  return status == acad::eOk || failed(runner, acad::toUtf8(manager.lastError()), status);
}

bool unanswered(ScriptRunner& runner, AcApDocument* document, const char* when) {
  runner.error(std::string(when) + ": the question whether to save " + acad::toUtf8(document->fileName()) +
               " was not answered (answer \"speichern\" yes|no)");
  return false;
}

}  // namespace

bool closeDocuments(ScriptRunner& runner, bool runSucceeded) {
  auto& manager = AcApDocManager::instance();
  bool succeeded = true;
  const std::vector<AcApDocument*> documents = manager.documents();
  // The run ends whatever the answer: a cancel keeps nothing open.
  for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
    switch (askToSave(runner, *it)) {
      case SaveAnswer::kSave:
        succeeded = saveUnderItsName(runner, *it) && succeeded;
        break;
      case SaveAnswer::kUnanswered:
        // An answer meant for another question has been reported already.
        if (runner.strict() && runSucceeded && !runner.stopped()) succeeded = unanswered(runner, *it, "at the end");
        break;
      default:
        break;
    }
  }
  manager.closeAll();
  return succeeded && !runner.stopped();
}

void addDocumentCommands(ScriptRunner& runner) {
  runner.addDirective("new", "new", [](ScriptRunner&, const ScriptRunner::Arguments&) {
    AcApDocManager::instance().newDocument();
    return true;
  });
  // open <file> [read-only]
  runner.addDirective("open", "open <file> [read-only]", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "read-only")) {
      return runner.usage("open");
    }
    auto& manager = AcApDocManager::instance();
    if (manager.openDocument(acad::fromUtf8(args[1]).c_str(), args.size() == 3)) return true;
    runner.error(acad::toUtf8(manager.lastError()));
    return false;
  });
  // save [file]
  runner.addDirective("save", "save [file]", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    AcApDocument* document = current(runner, "save");
    if (!document) return false;
    auto& manager = AcApDocManager::instance();
    const std::wstring path = args.size() > 1 ? acad::fromUtf8(args[1]) : std::wstring();
    const acad::ErrorStatus status = manager.saveDocument(document, path.empty() ? nullptr : path.c_str());
    return status == acad::eOk || failed(runner, acad::toUtf8(manager.lastError()), status);
  });
  // close: as the host's command, which the editor hears start (a drawing
  // may take back its changes then), and which asks whether to save a
  // changed drawing; a cancel keeps it open.
  runner.addDirective("close", "close", [](ScriptRunner& runner, const ScriptRunner::Arguments&) {
    AcApDocument* document = current(runner, "close");
    if (!document) return false;
    acad::acedEditor()->commandWillStart(L"CLOSE");
    bool closing = true, succeeded = true;
    switch (askToSave(runner, document)) {
      case SaveAnswer::kSave:
        closing = succeeded = saveUnderItsName(runner, document);
        break;
      case SaveAnswer::kCancel:
        closing = false;
        break;
      case SaveAnswer::kUnanswered:
        closing = false;
        if (runner.strict()) succeeded = unanswered(runner, document, "close");
        break;
      default:
        break;
    }
    if (!closing) {
      acad::acedEditor()->commandCancelled(L"CLOSE");
      return succeeded;
    }
    const acad::ErrorStatus status = AcApDocManager::instance().closeDocument(document);
    return status == acad::eOk || failed(runner, "close", status);
  });
  runner.addDirective("activate", "activate <n> | <file name>",
                      [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
                        AcApDocument* document = args.size() == 2 ? findDocument(args[1]) : nullptr;
                        if (!document) {
                          runner.error("activate: no such document");
                          return false;
                        }
                        return AcApDocManager::instance().activateDocument(document) == acad::eOk;
                      });
  runner.addDirective("documents", "documents", [](ScriptRunner&, const ScriptRunner::Arguments&) {
    auto& manager = AcApDocManager::instance();
    for (AcApDocument* document : manager.documents())
      acad::CommandLine::instance().print(L"\n" + document->fileName() +
                                          (document == manager.mdiActiveDocument() ? L" (active)" : L""));
    return true;
  });
  // answer <text> | answer none | answer cancel: the next prompt's answer;
  // answer yes | answer no | answer boxcancel: the next message box's;
  // answer <question> yes|no|boxcancel: the answer of the box that asks it
  // (a text of its message), a box with only OK passed by.
  runner.addDirective("answer", "answer <text> | none | cancel | yes | no | boxcancel | <question> yes|no|boxcancel",
                      [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
                        const std::map<std::string, int> boxAnswers = {
                            {"yes", win::IDYES}, {"no", win::IDNO}, {"boxcancel", win::IDCANCEL}};
                        if (args.size() == 3) {
                          const auto box = boxAnswers.find(args[2]);
                          if (args[1].empty() || box == boxAnswers.end()) return runner.usage("answer");
                          win::Recorder::answerMessageBox(box->second, acad::fromUtf8(args[1]));
                          return true;
                        }
                        if (args.size() != 2) {
                          return runner.usage("answer");
                        }
                        auto& input = ScriptedInput::instance();
                        if (const auto box = boxAnswers.find(args[1]); box != boxAnswers.end())
                          win::Recorder::answerMessageBox(box->second);
                        else if (args[1] == "none")
                          input.push(ScriptedInput::Kind::kNone);
                        else if (args[1] == "cancel")
                          input.push(ScriptedInput::Kind::kCancel);
                        else
                          input.push(ScriptedInput::Kind::kValue, acad::fromUtf8(args[1]));
                        return true;
                      });
  // alerts: the alert boxes shown since the last "alerts", one a line as
  // "alert: <text>" (line breaks as "\n"), for a following expect.
  runner.addDirective("alerts", "alerts", [](ScriptRunner&, const ScriptRunner::Arguments&) {
    static size_t seen = 0;
    const auto& shown = acad::AlertBox::shown();
    for (; seen < shown.size(); ++seen) {
      std::wstring text = shown[seen];
      for (size_t at = text.find(L'\n'); at != std::wstring::npos; at = text.find(L'\n', at + 2))
        text.replace(at, 1, L"\\n");
      acad::CommandLine::instance().print(L"\nalert: " + text);
    }
    return true;
  });
  // geolocation <system>: the current drawing's geographic location in the
  // catalogue's coordinate system (its id or EPSG code), as the operator
  // gives it in the host; a drawing that has one keeps it.
  runner.addDirective("geolocation", "geolocation <system>",
                      [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
                        if (args.size() != 2) return runner.usage("geolocation");
                        AcApDocument* document = current(runner, "geolocation");
                        if (!document) return false;
                        acad::AcDbGeoCoordinateSystem* system = nullptr;
                        acad::ErrorStatus status =
                            acad::AcDbGeoCoordinateSystem::create(acad::fromUtf8(args[1]).c_str(), system);
                        if (status != acad::eOk || !system) return failed(runner, "geolocation: " + args[1], status);
                        acad::AcString xml;
                        system->getXmlRepresentation(xml);
                        delete system;
                        const acad::AcDbObjectId space = acad::detail::findRecord(
                            document->database()->blockTableId(), acad::ACDB_MODEL_SPACE);
                        auto* location = new acad::AcDbGeoData;
                        location->setCoordinateType(acad::AcDbGeoData::kCoordTypGrid);
                        acad::AcDbObjectId id;
                        status = location->setBlockTableRecordId(space);
                        if (status == acad::eOk) status = location->postToDb(id);
                        if (status != acad::eOk) {
                          delete location;
                          return failed(runner, "geolocation", status);
                        }
                        status = location->setCoordinateSystem(xml.kwszPtr());
                        location->close();
                        return status == acad::eOk || failed(runner, "geolocation", status);
                      });
  // background <colour>: the model space's background as the host's display
  // options set it (black by default, as the host starts); index colour 7 is
  // drawn against it in white or black.
  runner.addDirective("background", "background black|white|<RRGGBB>",
                      [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
                        if (args.size() != 2) return runner.usage("background");
                        std::uint32_t rgb = 0;
                        if (args[1] == "white") {
                          rgb = 0xFFFFFF;
                        } else if (args[1] != "black") {
                          char* end = nullptr;
                          rgb = static_cast<std::uint32_t>(std::strtoul(args[1].c_str(), &end, 16));
                          if (args[1].size() != 6 || *end != 0) return runner.usage("background");
                        }
                        acad::AcColorSettings colors;
                        acad::acedGetCurrentColors(&colors);
                        // COLORREF: red in the low byte.
                        colors.dwGfxModelBkColor = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
                        acad::acadSetCurrentColors(colors);
                        return true;
                      });
  // screenshot <file.png>: the current model viewport as the renderer draws it.
  runner.addDirective("screenshot", "screenshot <file.png>",
                      [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
                        if (args.size() != 2) return runner.usage("screenshot");
                        AcApDocument* document = current(runner, "screenshot");
                        if (!document) return false;
                        acad::detail::Picture picture;
                        if (!acad::detail::renderViewport(document->database(), 2, picture) || picture.width <= 0 ||
                            picture.height <= 0) {
                          runner.error("screenshot: no model viewport to draw");
                          return false;
                        }
                        // The picture's rows are cairo's own layout: four bytes a pixel, no padding.
                        cairo_surface_t* surface = cairo_image_surface_create_for_data(
                            picture.pixels.data(), CAIRO_FORMAT_ARGB32, picture.width, picture.height,
                            picture.width * 4);
                        const cairo_status_t status = cairo_surface_write_to_png(surface, args[1].c_str());
                        cairo_surface_destroy(surface);
                        if (status == CAIRO_STATUS_SUCCESS) return true;
                        runner.error("screenshot: " + args[1] + ": " + cairo_status_to_string(status));
                        return false;
                      });
  // timers: one pass of the message loop after every timer's interval has
  // passed; each running timer fires once.
  runner.addDirective("timers", "timers", [](ScriptRunner&, const ScriptRunner::Arguments&) {
    win::TimerQueue::pump();
    return true;
  });
  // cursor <x> <y> [<z>]: the cursor moves there in the current drawing.
  runner.addDirective("cursor", "cursor <x> <y> [<z>]", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    double xyz[3] = {0, 0, 0};
    bool numbers = args.size() == 3 || args.size() == 4;
    for (size_t i = 1; numbers && i < args.size(); ++i) numbers = ScriptRunner::number(args[i], xyz[i - 1]);
    if (!numbers) {
      return runner.usage("cursor");
    }
    AcApDocument* document = current(runner, "cursor");
    if (!document) return false;
    document->inputPointManager()->moveCursor({xyz[0], xyz[1], xyz[2]});
    return true;
  });
  // Any other word is a host command; the words after it answer its prompts
  // ("none" is an empty answer, "cancel" a cancel, as with answer).
  runner.setFallback([](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    std::vector<ScriptedInput::Answer> answers;
    for (size_t i = 1; i < args.size(); ++i) {
      const ScriptedInput::Kind kind = args[i] == "none"     ? ScriptedInput::Kind::kNone
                                       : args[i] == "cancel" ? ScriptedInput::Kind::kCancel
                                                             : ScriptedInput::Kind::kValue;
      answers.push_back(
          ScriptedInput::Answer{kind, kind == ScriptedInput::Kind::kValue ? acad::fromUtf8(args[i]) : L""});
    }
    ScriptedInput::instance().prepend(answers);
    const acad::ErrorStatus status = acad::acedRegCmds()->runCommand(acad::fromUtf8(args[0]).c_str());
    if (status == acad::eKeyNotFound) {
      runner.unknownCommand(args[0]);
      return false;
    }
    return status == acad::eOk || failed(runner, args[0], status);
  });
  runner.setAfterLine([] { AcApDocManager::instance().executeQueuedStrings(); });
}

}  // namespace cadhost
