/*
 * Implements the editor side of the host: printing, system variables, prompts fed from a queue of
 * scripted answers, posted commands and the editor's reactors. A variable is looked up in a fixed
 * table, its session value lives in a map, and the working drawing is asked first for whatever it
 * keeps itself. The prompt functions share one loop, askPrompt, and give it a reader that turns
 * the answer into their type. acedInitGet has to run before the prompt it is meant for, since a
 * prompt uses its options up. Changed variables, commands and saves are passed on to the reactors.
 */
#include "platform/acad/Editor.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cwchar>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/acad/AnnotationScale.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostApplicationServices.h"
#include "platform/acad/HostText.h"
#include "platform/acad/HostViewWindow.h"
#include "platform/acad/ScreenViewports.h"
#include "platform/win/Journal.h"
#include "platform/acad/Prompt.h"

namespace acad {

// The text is formatted into a fixed buffer that holds 4095 characters and the end. vswprintf
// answers a negative number when the result does not fit, and then nothing is printed and the
// answer is 0.
int acutPrintf(const wchar_t* format, ...) {
  wchar_t text[4096];
  va_list args;
  va_start(args, format);
  const int length = std::vswprintf(text, sizeof text / sizeof *text, format, args);
  va_end(args);
  if (length < 0) return 0;
  CommandLine::instance().print(text);
  return length;
}

// System variables

namespace {

struct Point {
  double xyz[3];
};
// A 2D point (RTPOINT): the limits, the window's size.
struct Point2 {
  double xy[2];
};
using Value = std::variant<short, double, std::wstring, Point, Point2>;

// The alternative that defaultValue holds is the variable's type: setVariable takes only values of
// that type, and the drawing's setters rely on it. A new entry therefore needs short{0} or 0.0,
// whichever its callers will pass.
struct SystemVariable {
  const wchar_t* name;
  Value defaultValue;
  bool readOnly;
};

// The variables the system reads or writes, with the defaults of a new session.
const SystemVariable kSystemVariables[] = {
    {L"ANGDIR", short{0}, false},
    {L"ATTMODE", short{1}, false},
    {L"AUNITS", short{0}, false},
    {L"CANNOSCALE", std::wstring(L"1:1"), false},
    {L"CANNOSCALEVALUE", 1.0, true},
    {L"CECOLOR", std::wstring(L"BYLAYER"), false},
    {L"CELTSCALE", 1.0, false},
    {L"CELTYPE", std::wstring(L"BYLAYER"), false},
    {L"CLAYER", std::wstring(L"0"), false},
    {L"CMDECHO", short{1}, false},
    {L"COLORTHEME", short{0}, false},
    {L"CVPORT", short{2}, false},
    {L"DBMOD", short{0}, true},
    // The leader arrow's block; empty for the closed filled arrow.
    {L"DIMLDRBLK", std::wstring(), false},
    {L"DIMTAD", short{0}, false},
    {L"EXTMAX", Point{{-1e20, -1e20, -1e20}}, true},
    {L"EXTMIN", Point{{1e20, 1e20, 1e20}}, true},
    {L"FILEDIA", short{1}, false},
    {L"FILLMODE", short{1}, false},
    {L"IMAGEFRAME", short{1}, false},
    {L"INSBASE", Point{{0, 0, 0}}, false},
    {L"INSUNITS", short{6}, false},
    {L"LIMMAX", Point2{{420, 297}}, false},
    {L"LIMMIN", Point2{{0, 0}}, false},
    {L"LOCALROOTPREFIX", std::wstring(L"/tmp/qor-local/"), true},
    {L"LOGINNAME", std::wstring(L"Bearbeiter"), true},
    {L"LTSCALE", 1.0, false},
    {L"LWDEFAULT", short{25}, false},
    {L"LWDISPLAY", short{0}, false},
    {L"OSMODE", short{4133}, false},
    // The half-size of the pick aperture, in drawing units in the stand-in.
    {L"PICKBOX", short{3}, false},
    {L"PROJECTNAME", std::wstring(), false},
    {L"SAVENAME", std::wstring(), true},
    // The current viewport's size in pixels.
    {L"SCREENSIZE", Point2{{1600, 900}}, true},
    {L"SELECTIONANNODISPLAY", short{1}, false},
    {L"SELECTIONCYCLING", short{2}, false},
    {L"SNAPMODE", short{0}, false},
    {L"SORTENTS", short{127}, false},
    {L"TEXTSIZE", 2.5, false},
    {L"TEXTSTYLE", std::wstring(L"Standard"), false},
    {L"TILEMODE", short{1}, false},
    {L"UPDATETHUMBNAIL", short{15}, false},
    {L"USERS1", std::wstring(), false},
    {L"USERS2", std::wstring(), false},
    {L"USERS3", std::wstring(), false},
    {L"USERS4", std::wstring(), false},
    {L"USERS5", std::wstring(), false},
    {L"VIEWCTR", Point{{0, 0, 0}}, true},
    {L"VIEWSIZE", 297.0, true},
};

// One map for the session, keyed by the table's spelling of the name. It starts empty and gains an
// entry when a variable is first read or set.
std::map<std::wstring, Value>& values() {
  static std::map<std::wstring, Value> current;
  return current;
}

// Callers may spell the name in upper or lower case, but they go on with the entry's own name, so
// the exact comparisons further down work. Null and unknown names give null.
const SystemVariable* findVariable(const wchar_t* name) {
  if (!name) return nullptr;
  for (const SystemVariable& variable : kSystemVariables)
    if (hostCompareNoCase(variable.name, name) == 0) return &variable;
  return nullptr;
}

// The first use puts in the default. A std::map keeps its elements in place as others are added,
// so the reference holds until acedResetSystemVariables clears the map.
Value& valueOf(const SystemVariable& variable) {
  auto [it, added] = values().try_emplace(variable.name, variable.defaultValue);
  return it->second;
}

// Read without opening: the record may be open for write elsewhere.
std::wstring recordName(AcDbObjectId id) {
  // An id that leads to no symbol table record gives an empty name.
  const auto* record = AcDbSymbolTableRecord::cast(detail::objectOf(id));
  return record ? record->name() : std::wstring();
}

// CECOLOR as the host writes it: "BYLAYER", "BYBLOCK", an index, "RGB:r,g,b".
std::wstring colorText(const AcCmColor& color) {
  // By layer and by block are tested first, so they come out as words and not as index numbers.
  // parseColor reads these forms back, so the two change together.
  if (color.isByLayer()) return L"BYLAYER";
  if (color.isByBlock()) return L"BYBLOCK";
  if (color.isByColor())
    return L"RGB:" + std::to_wstring(color.red()) + L"," + std::to_wstring(color.green()) + L"," +
           std::to_wstring(color.blue());
  return std::to_wstring(color.colorIndex());
}

// The colour is to be used only when the answer is true.
bool parseColor(const std::wstring& text, AcCmColor& color) {
  // 256 and 0 are the indexes that stand for by layer and by block. They are reached through the
  // words only: the plain number below must lie in 1 to 255.
  if (hostCompareNoCase(text, L"BYLAYER") == 0) return color.setColorIndex(256) == eOk;
  if (hostCompareNoCase(text, L"BYBLOCK") == 0) return color.setColorIndex(0) == eOk;
  unsigned red = 0, green = 0, blue = 0;
  wchar_t rest = 0;
  // The %lc at the end catches anything left over: "RGB:1,2,3" makes 3 conversions and passes,
  // "RGB:1,2,3x" makes 4 and "RGB:1,2" only 2, and both are refused.
  if (text.size() > 4 && hostCompareNoCase(text.substr(0, 4), L"RGB:") == 0)
    return std::swscanf(text.c_str() + 4, L"%u,%u,%u%lc", &red, &green, &blue, &rest) == 3 && red < 256 &&
           green < 256 && blue < 256 && color.setRGB(red, green, blue) == eOk;
  unsigned index = 0;
  // The same check on leftovers: "7" makes one conversion, "7a" makes two.
  return std::swscanf(text.c_str(), L"%u%lc", &index, &rest) == 1 && index >= 1 && index <= 255 &&
         color.setColorIndex(static_cast<uint16_t>(index)) == eOk;
}

Point2 point2(const AcGePoint2d& p) { return Point2{{p.x, p.y}}; }
Point point3(const AcGePoint3d& p) { return Point{{p.x, p.y, p.z}}; }

// The drawing's limits, extents and display settings (DbLimits.h), its live
// view (VIEWCTR, VIEWSIZE) and its window's size.
void readViewVariable(std::wstring_view name, const AcDbDatabase& database, Value& value) {
  if (name == L"LIMMIN") value = point2(acdbLimmin(&database));
  if (name == L"LIMMAX") value = point2(acdbLimmax(&database));
  if (name == L"EXTMIN") value = point3(acdbExtmin(&database));
  if (name == L"EXTMAX") value = point3(acdbExtmax(&database));
  // The cast selects the variant's short; the conditional alone gives an int, which matches no
  // single alternative.
  if (name == L"TILEMODE") value = static_cast<short>(acdbTilemode(&database) ? 1 : 0);
  if (name == L"FILLMODE") value = static_cast<short>(acdbFillmode(&database) ? 1 : 0);
  if (name == L"LWDISPLAY") value = static_cast<short>(acdbLineWeightDisplay(&database) ? 1 : 0);
  if (name == L"AUNITS") value = acdbAunits(&database);
  if (name == L"ATTMODE") value = acdbAttmode(&database);
  if (name == L"ANGDIR") value = acdbAngdir(&database);
  if (name == L"UPDATETHUMBNAIL") value = acdbUpdateThumbnail(&database);
  if (name == L"CVPORT") value = acdbCvport(&database);
  // Only these three names need the viewport looked up; for others the value is settled by now, or
  // left as it came in.
  if (name != L"SCREENSIZE" && name != L"VIEWSIZE" && name != L"VIEWCTR") return;
  // The current viewport's (CVPORT): a layout's sheet or one of its
  // viewports; the window's live view when there is none.
  detail::ScreenViewport current;
  // When the lookup fails, all four fields are filled from the window, so the lines below need not
  // know where the numbers come from.
  if (!detail::screenViewport(&database, acdbCvport(&database), current)) {
    const AcGePoint2d size = acadScreenSize(&database);
    current.width = static_cast<int>(size.x);
    current.height = static_cast<int>(size.y);
    current.viewHeight = detail::liveView(&database)->height();
    current.viewMiddle = detail::viewMiddle(*detail::liveView(&database));
  }
  if (name == L"SCREENSIZE") value = point2({static_cast<double>(current.width), static_cast<double>(current.height)});
  if (name == L"VIEWSIZE") value = current.viewHeight;
  if (name == L"VIEWCTR") value = point3(current.viewMiddle);
}

// Writes one of those; false when the drawing refuses the value.
bool writeViewVariable(std::wstring_view name, AcDbDatabase& database, const Value& value, bool& handled) {
  // Set in advance, because each branch below returns at once. The caller looks at handled first;
  // the returned value counts only when handled is true.
  handled = true;
  // A value of another type leaves these pointers null, and the branches then refuse it without
  // calling a setter.
  const auto* flag = std::get_if<short>(&value);
  const auto* point = std::get_if<Point2>(&value);
  // On/off variables take 0 and 1 only; a 2 is refused here and not read as "on".
  const bool onOff = flag && (*flag == 0 || *flag == 1);
  if (name == L"LIMMIN") return point && acdbSetLimmin(&database, {point->xy[0], point->xy[1]}) == eOk;
  if (name == L"LIMMAX") return point && acdbSetLimmax(&database, {point->xy[0], point->xy[1]}) == eOk;
  if (name == L"TILEMODE") return onOff && acdbSetTilemode(&database, *flag == 1) == eOk;
  if (name == L"FILLMODE") return onOff && acdbSetFillmode(&database, *flag == 1) == eOk;
  if (name == L"LWDISPLAY") return onOff && acdbSetLineWeightDisplay(&database, *flag == 1) == eOk;
  if (name == L"AUNITS") return flag && acdbSetAunits(&database, *flag) == eOk;
  if (name == L"ATTMODE") return flag && acdbSetAttmode(&database, *flag) == eOk;
  if (name == L"ANGDIR") return flag && acdbSetAngdir(&database, *flag) == eOk;
  if (name == L"UPDATETHUMBNAIL") return flag && acdbSetUpdateThumbnail(&database, *flag) == eOk;
  if (name == L"CVPORT") return flag && acdbSetCvport(&database, *flag) == eOk;
  // Reached for names that are not in this group; the true returned next to it has no meaning of
  // its own.
  handled = false;
  return true;
}

// The variables the drawing keeps (its header) read from the working drawing.
void readFromDrawing(const SystemVariable& variable, const AcDbDatabase& database, Value& value) {
  // Where no line matches the name, the value passed in stays, which is how pure session variables
  // keep theirs.
  const std::wstring_view name = variable.name;
  if (name == L"CECOLOR") value = colorText(database.cecolor());
  if (name == L"CELTYPE") value = recordName(database.celtype());
  if (name == L"CELTSCALE") value = database.celtscale();
  if (name == L"CLAYER") value = recordName(database.clayer());
  if (name == L"LWDEFAULT") value = static_cast<short>(database.lwdefault());
  if (name == L"TEXTSIZE") value = database.textsize();
  if (name == L"TEXTSTYLE") value = recordName(database.textstyle());
  if (name == L"INSUNITS") value = static_cast<short>(database.insunits());
  if (name == L"SORTENTS") value = static_cast<short>(database.sortents());
  readViewVariable(name, database, value);
  if (name == L"CANNOSCALE") {
    // cannoscale() hands over an object to be freed here. If there is no scale or it gives no
    // name, the value stays as it was.
    const std::unique_ptr<AcDbAnnotationScale> scale(database.cannoscale());
    AcString scaleName;
    if (scale && scale->getName(scaleName) == eOk) value = std::wstring(scaleName.kwszPtr());
  }
}

// Writes a drawing's variable through the database; false when it refuses the
// value (or the variable is no drawing's).
bool writeToDrawing(const SystemVariable& variable, AcDbDatabase& database, const Value& value) {
  const std::wstring_view name = variable.name;
  const auto* text = std::get_if<std::wstring>(&value);
  // Turns the name into the id of a record in the given table. A value that is no text gives the
  // null id, and the answer of the database's setter decides in either case.
  auto record = [&](AcDbObjectId table) { return text ? detail::findRecord(table, *text) : AcDbObjectId::kNull; };
  if (name == L"CECOLOR") {
    AcCmColor color;
    return text && parseColor(*text, color) && database.setCecolor(color) == eOk;
  }
  if (name == L"CELTYPE") return database.setCeltype(record(database.linetypeTableId())) == eOk;
  if (name == L"CLAYER") return database.setClayer(record(database.layerTableId())) == eOk;
  if (name == L"TEXTSTYLE") return database.setTextstyle(record(database.textStyleTableId())) == eOk;
  // std::get throws on the wrong alternative. It holds here because setVariable passes a value of
  // the variable's own type.
  if (name == L"CELTSCALE") return database.setCeltscale(std::get<double>(value)) == eOk;
  if (name == L"TEXTSIZE") return database.setTextsize(std::get<double>(value)) == eOk;
  if (name == L"LWDEFAULT") return database.setLwdefault(std::get<short>(value)) == eOk;
  if (name == L"INSUNITS") return database.setInsunits(std::get<short>(value)) == eOk;
  if (name == L"SORTENTS") {
    // The range is checked while the value is still a short: after the cast to eight bits 256
    // would look like 0 and be accepted.
    const short flags = std::get<short>(value);
    return flags >= 0 && flags <= 127 && database.setSortents(static_cast<uint8_t>(flags)) == eOk;
  }
  bool handled = false;
  // The call in the initialiser runs first and sets handled, which is then the condition. A
  // refusal by the drawing thus returns false here and does not fall through to the true at the
  // end.
  if (const bool accepted = writeViewVariable(name, database, value, handled); handled) return accepted;
  if (name == L"CANNOSCALE") {
    if (!text) return false;
    AcDbObjectContextCollection* scales =
        database.objectContextManager()->contextCollection(L"ACDB_ANNOTATIONSCALES");
    // The scale returned is owned and freed here. A missing collection or a null scale makes the
    // cast below give null, and the value is refused.
    std::unique_ptr<AcDbObjectContext> scale(scales ? scales->getContext(text->c_str()) : nullptr);
    return AcDbAnnotationScale::cast(scale.get()) &&
           database.setCannoscale(AcDbAnnotationScale::cast(scale.get())) == eOk;
  }
  // Variables without a branch above, such as FILEDIA, count as accepted; setVariable then keeps
  // them in the session's map.
  return true;
}

}  // namespace

// A variable the drawing keeps is fetched again on each call and written over the session's copy,
// so changes made directly in the database are seen. Without a working drawing the session's copy
// answers.
int acedGetVar(const wchar_t* name, resbuf* result) {
  const SystemVariable* variable = findVariable(name);
  if (!variable || !result) return RTERROR;
  Value& value = valueOf(*variable);
  // The modification flags, the project name and the current annotation scale
  // belong to the drawing, not to the session.
  const AcDbDatabase* database = acdbHostApplicationServicesWorkingDatabase();
  // Without a drawing nothing is modified, so the flags read 0 and not the last drawing's value.
  if (variable->name == std::wstring_view(L"DBMOD")) value = short{database ? database->dbmod() : short{0}};
  if (variable->name == std::wstring_view(L"PROJECTNAME") && database) value = database->projectName();
  if (database) readFromDrawing(*variable, *database, value);
  // Derived from the drawing's current scale at each read, so setting CANNOSCALE needs no second
  // step to keep the factor in line.
  if (variable->name == std::wstring_view(L"CANNOSCALEVALUE") && database) {
    const std::unique_ptr<AcDbAnnotationScale> scale(database->cannoscale());
    double factor = 0;
    if (scale && scale->getScale(factor) == eOk) value = factor;
  }
  // The result is filled without regard to what it held before. A caller who uses one resbuf again
  // releases an earlier string first.
  result->rbnext = nullptr;
  if (auto* s = std::get_if<short>(&value)) {
    result->restype = RTSHORT;
    result->resval.rint = *s;
  } else if (auto* d = std::get_if<double>(&value)) {
    result->restype = RTREAL;
    result->resval.rreal = *d;
  } else if (auto* text = std::get_if<std::wstring>(&value)) {
    result->restype = RTSTR;
    // The text is a new copy that belongs to the caller.
    acutNewString(text->c_str(), result->resval.rstring);
  } else if (auto* point = std::get_if<Point2>(&value)) {
    result->restype = RTPOINT;
    result->resval.rpoint[0] = point->xy[0];
    result->resval.rpoint[1] = point->xy[1];
    // The third coordinate is cleared so that code reading all three finds no leftover.
    result->resval.rpoint[2] = 0;
  } else {
    result->restype = RT3DPOINT;
    std::copy(std::begin(std::get<Point>(value).xyz), std::end(std::get<Point>(value).xyz), result->resval.rpoint);
  }
  return RTNORM;
}

namespace {

// Converts the value, offers it to the drawing, keeps it, then tells the reactors, in this order.
// An unknown name or a null value returns before the reactors hear of it; a value refused later is
// reported to them as a failure.
int setVariable(const wchar_t* name, const resbuf* value, bool byHost) {
  const SystemVariable* variable = findVariable(name);
  if (!variable || !value) return RTERROR;
  Value& kept = valueOf(*variable);
  // Work goes on in a copy, so a refused value leaves the kept one untouched. The copy also tells
  // which type the variable has.
  Value stored = kept;
  // Read-only binds callers of acedSetVar; acadSetHostVariable passes byHost and gets through.
  bool accepted = byHost || !variable->readOnly;
  if (accepted) {
    // The type must match exactly, with no conversion between numbers: LTSCALE holds a real, so an
    // RTSHORT of 2 is refused. Points are looser: a 2D variable drops the third coordinate, a 3D
    // one given an RTPOINT takes 0 for it.
    if (std::holds_alternative<short>(stored) && value->restype == RTSHORT)
      stored = value->resval.rint;
    else if (std::holds_alternative<double>(stored) && value->restype == RTREAL)
      stored = value->resval.rreal;
    else if (std::holds_alternative<std::wstring>(stored) && value->restype == RTSTR)
      stored = std::wstring(value->resval.rstring ? value->resval.rstring : L"");
    else if (std::holds_alternative<Point2>(stored) && (value->restype == RT3DPOINT || value->restype == RTPOINT))
      stored = Point2{{value->resval.rpoint[0], value->resval.rpoint[1]}};
    else if (std::holds_alternative<Point>(stored) && (value->restype == RT3DPOINT || value->restype == RTPOINT))
      stored = Point{{value->resval.rpoint[0], value->resval.rpoint[1],
                      value->restype == RTPOINT ? 0.0 : value->resval.rpoint[2]}};
    else
      accepted = false;
  }
  AcDbDatabase* database = acdbHostApplicationServicesWorkingDatabase();
  // A drawing's variable is the drawing's: it refuses what its setter refuses,
  // and without a drawing the session keeps the value.
  if (accepted && database) accepted = writeToDrawing(*variable, *database, stored);
  // Comes after the drawing has agreed and before the reactors are told, so a reactor that reads
  // the variable finds the new value.
  if (accepted) kept = stored;
  if (accepted && database && variable->name == std::wstring_view(L"PROJECTNAME"))
    database->setProjectName(std::get<std::wstring>(stored).c_str());
  acedEditor()->sysVarChanged(variable->name, accepted);
  return accepted ? RTNORM : RTERROR;
}

}  // namespace

int acedSetVar(const wchar_t* name, const resbuf* value) { return setVariable(name, value, false); }
int acadSetHostVariable(const wchar_t* name, const resbuf* value) { return setVariable(name, value, true); }

// Values fall back to the table's defaults at their next use. The drawing's own settings are not
// touched, and no reactor is told.
void acedResetSystemVariables() { values().clear(); }

// Scripted input

ScriptedInput& ScriptedInput::instance() {
  static ScriptedInput input;
  return input;
}

void ScriptedInput::push(Kind kind, std::wstring text) { answers_.push_back(Answer{kind, std::move(text)}); }

// The new answers keep their order ahead of those waiting: a, b put before c are taken as a, b, c.
void ScriptedInput::prepend(const std::vector<Answer>& answers) {
  answers_.insert(answers_.begin(), answers.begin(), answers.end());
}

// An empty queue answers with a cancel. askPrompt depends on this to end: otherwise a prompt that
// refuses its answers would ask forever.
ScriptedInput::Answer ScriptedInput::take() {
  if (answers_.empty()) return Answer{Kind::kCancel, {}};
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

// Prompts

namespace {

// options waits here from acedInitGet until the next prompt takes it. lastInput is the last
// keyword given, kept for acedGetKword and acedGetInput.
struct PromptState {
  detail::PromptOptions options;
  std::wstring lastInput;
} prompt;

// A "CANCELCMD" posted while a command runs; the waiting inputs take it.
bool cancelPosted = false;
// A record of what acedPostCommand was given, in order, until acadClearPostedCommands empties it.
std::vector<std::wstring> posted;

}  // namespace

// Counts the document's waiting inputs for as long as this object lives, so the count goes down
// again on whichever way a prompt ends. Nested prompts add up. The document has to outlive the
// object; null is allowed and counts nothing.
PromptInDocument::PromptInDocument(AcApDocument* waiting) : document(waiting) {
  if (document) ++document->promptDepth_;
}

PromptInDocument::~PromptInDocument() {
  if (document) --document->promptDepth_;
}

int PromptInDocument::waitingInputs(const AcApDocument* document) { return document ? document->promptDepth_ : 0; }

namespace detail {

// One posted cancel ends all the inputs nested in the document. With two waiting, the inner one
// takes it and the flag stays; once that one has returned the count is 1, and the outer one takes
// it and clears the flag.
bool takePostedCancel() {
  if (!cancelPosted) return false;
  const AcApDocument* document = AcApDocManager::instance().curDocument();
  if (PromptInDocument::waitingInputs(document) <= 1) cancelPosted = false;
  return true;
}

void dropPostedCancel() { cancelPosted = false; }

ScriptedInput::Answer takeAnswer() {
  // A posted cancel goes ahead of the scripted answers and uses none of them up.
  if (takePostedCancel()) return ScriptedInput::Answer{ScriptedInput::Kind::kCancel, {}};
  return ScriptedInput::instance().take();
}

// Asks until there is a result. Cancel, an empty answer and keywords are dealt with here, and read
// sees only what is left. It answers RTREJ to have the question put again, kPromptWait to wait on
// without repeating the text, and anything else to end the prompt with that status.
int askPrompt(const wchar_t* text, const PromptReader& read) {
  // Taking the options out resets them, so they serve this one prompt. A prompt started from
  // within read begins with none and cannot disturb these.
  const PromptOptions options = std::exchange(prompt.options, PromptOptions{});
  const PromptInDocument waiting(AcApDocManager::instance().curDocument());
  auto& commandLine = CommandLine::instance();
  bool show = true;
  for (;;) {
    if (show) commandLine.print(text ? text : L"");
    show = true;
    const ScriptedInput::Answer answer = takeAnswer();
    if (answer.kind == ScriptedInput::Kind::kCancel) {
      commandLine.print(L"*Cancel*");
      commandLine.endLine();
      return RTCAN;
    }
    commandLine.print(answer.text);
    commandLine.endLine();
    // An empty answer ends the prompt with RTNONE unless RSG_NONULL was set; then the question is
    // asked again.
    if (answer.kind == ScriptedInput::Kind::kNone || answer.text.empty()) {
      if (!(options.flags & RSG_NONULL)) return RTNONE;
      continue;
    }
    // Keywords come before the reader, so a keyword that could also be read as a number or a text
    // is still taken as the keyword. What is remembered is its global form, whichever form was
    // typed.
    if (const int keyword = options.keywords.find(answer.text); keyword >= 0) {
      prompt.lastInput = options.keywords.global(keyword);
      return RTKWORD;
    }
    const int status = read(answer.text, options);
    // The reader may have run callbacks (the input-point filter, a keyword
    // callback) that posted a cancel.
    if (takePostedCancel()) {
      commandLine.print(L"*Cancel*");
      commandLine.endLine();
      return RTCAN;
    }
    // The next round then takes an answer without printing the prompt text again.
    if (status == kPromptWait) show = false;
    else if (status != RTREJ) return status;
  }
}

// Words before a lone "_" are local, those after it global: "Ja Nein _ Yes No" gives Ja, Nein and
// Yes, No. The two lists belong together by position.
KeywordList::KeywordList(const wchar_t* text) {
  std::vector<std::wstring>* words = &local_;
  std::wstring word;
  for (const wchar_t* c = text ? text : L"";; ++c) {
    // The end of the text counts as a separator too, so the last word is stored before the loop is
    // left.
    if (*c == L' ' || *c == L'\t' || *c == L'\n' || *c == L'\0') {
      if (word == L"_") words = &global_;
      else if (!word.empty()) words->push_back(word);
      word.clear();
      if (*c == L'\0') break;
    } else {
      word += *c;
    }
  }
}

// Whole words are compared, without regard to case, and local ones first. In the example above
// both "nein" and "No" give 1. An answer that is no keyword gives -1.
int KeywordList::find(std::wstring_view answer) const {
  for (const std::vector<std::wstring>* words : {&local_, &global_})
    for (size_t i = 0; i < words->size(); ++i)
      if (hostCompareNoCase((*words)[i], answer) == 0) return static_cast<int>(i);
  return -1;
}

// Without a global word at this position the local one stands for both. An index from find is
// valid in at least one list; at() throws for one that is valid in neither.
const std::wstring& KeywordList::global(int index) const {
  const auto at = static_cast<size_t>(index);
  return at < global_.size() ? global_[at] : local_.at(at);
}

// Reads "x,y" or "x,y,z", with 0 for a missing z. The point is set only when the whole text is
// good.
bool parsePoint(const std::wstring& text, AcGePoint3d& point) {
  double xyz[3] = {0, 0, 0};
  size_t at = 0;
  int count = 0;
  for (; count < 3; ++count) {
    const size_t comma = text.find(L',', at);
    const std::wstring part = text.substr(at, comma == std::wstring::npos ? std::wstring::npos : comma - at);
    wchar_t* end = nullptr;
    xyz[count] = std::wcstod(part.c_str(), &end);
    // A part without a number, as in "1,,2", is refused.
    if (end == part.c_str()) return false;
    while (*end == L' ') ++end;
    // Blanks may follow a number but nothing else may. Infinite values are refused as well, which
    // covers numbers too large for a double.
    if (*end != L'\0' || !std::isfinite(xyz[count])) return false;
    if (comma == std::wstring::npos) break;
    at = comma + 1;
  }
  // count is the index of the last part read. "5" leaves it at 0 and is too short, "1,2" gives 1
  // and "1,2,3" gives 2; with "1,2,3,4" the loop runs out at 3 and the text is refused.
  if (count < 1 || count > 2) return false;
  point.set(xyz[0], xyz[1], xyz[2]);
  return true;
}

}  // namespace detail

namespace {

// The length includes the end character. A text that is too long is cut but still terminated, and
// the answer is false: "Hello" into 4 characters leaves "Hel".
bool copyOut(const std::wstring& text, wchar_t* result, size_t length) {
  if (!result || length == 0) return false;
  const size_t n = std::min(text.size(), length - 1);
  std::wmemcpy(result, text.data(), n);
  result[n] = L'\0';
  return n == text.size();
}

// RSG_NOZERO and RSG_NONEG are independent of each other. A number ruled out here makes the
// readers answer RTREJ, so the prompt repeats.
bool numberAllowed(double value, const detail::PromptOptions& state) {
  return !((state.flags & RSG_NOZERO) && value == 0) && !((state.flags & RSG_NONEG) && value < 0);
}

}  // namespace

// Replaces flags and keywords together and holds for the next prompt of whatever kind.
int acedInitGet(int flags, const wchar_t* keywords) {
  prompt.options.flags = flags;
  prompt.options.keywords = detail::KeywordList(keywords);
  return RTNORM;
}

int acedGetInt(const wchar_t* text, int* result) {
  return detail::askPrompt(text, [&](const std::wstring& answer, const detail::PromptOptions& state) {
    wchar_t* end = nullptr;
    // Decimal digits only: "0x10" stops at the x and is refused by the test of *end, and so is a
    // text without a number, where end stays at the start. A number beyond long comes back as the
    // largest or smallest long and fails the range.
    const long value = std::wcstol(answer.c_str(), &end, 10);
    if (*end != L'\0' || value < -32768 || value > 32767 || !numberAllowed(static_cast<double>(value), state)) {
      CommandLine::instance().print(L"\nRequires an integer between -32768 and 32767.");
      return static_cast<int>(RTREJ);
    }
    *result = static_cast<int>(value);
    return static_cast<int>(RTNORM);
  });
}

int acedGetReal(const wchar_t* text, double* result) {
  return detail::askPrompt(text, [&](const std::wstring& answer, const detail::PromptOptions& state) {
    wchar_t* end = nullptr;
    // Very large input such as "1e999" becomes infinite and is refused below with "inf" and "nan".
    // The decimal sign is that of the process's C locale.
    const double value = std::wcstod(answer.c_str(), &end);
    // wcstod reads "inf" and "nan" too; the host takes only numbers.
    if (*end != L'\0' || !std::isfinite(value) || !numberAllowed(value, state)) {
      CommandLine::instance().print(L"\nRequires a real value.");
      return static_cast<int>(RTREJ);
    }
    *result = value;
    return static_cast<int>(RTNORM);
  });
}

int acedGetString(int allowBlanks, const wchar_t* text, wchar_t* result, size_t length) {
  return detail::askPrompt(text, [&](const std::wstring& answer, const detail::PromptOptions&) {
    // Without allowBlanks the text ends at the first blank, so "Layer one" gives "Layer". With no
    // blank, find answers npos and substr takes it all.
    const std::wstring taken = allowBlanks ? answer : answer.substr(0, answer.find(L' '));
    return copyOut(taken, result, length) ? static_cast<int>(RTNORM) : static_cast<int>(RTERROR);
  });
}

int acedGetKword(const wchar_t* text, wchar_t* result, size_t length) {
  // Must be read before askPrompt, which empties the options.
  const bool hasKeywords = !prompt.options.keywords.empty();
  // Reached only by an answer that matched no keyword. With a list set the question is repeated;
  // without one no answer could ever match, so the prompt ends with an error.
  const int status = detail::askPrompt(text, [&](const std::wstring&, const detail::PromptOptions&) {
    if (!hasKeywords) return static_cast<int>(RTERROR);
    CommandLine::instance().print(L"\nInvalid option keyword.");
    return static_cast<int>(RTREJ);
  });
  // A keyword is the normal result here, so the caller gets RTNORM and not RTKWORD. Cancel and an
  // empty answer pass through unchanged.
  if (status != RTKWORD) return status;
  return copyOut(prompt.lastInput, result, length) ? static_cast<int>(RTNORM) : static_cast<int>(RTERROR);
}

// The host's input buffer holds 132 characters with the end; a longer text is
// refused rather than cut.
int acedGetInput(wchar_t* result, size_t length) {
  if (prompt.lastInput.size() > 131) return RTERROR;
  // Reading does not use the keyword up; it stays until a later prompt is answered with another
  // one.
  return copyOut(prompt.lastInput, result, length) ? static_cast<int>(RTNORM) : static_cast<int>(RTERROR);
}

int acedGetShort(const wchar_t* text, short* result) {
  int value = 0;
  const int status = acedGetInt(text, &value);
  // The cast loses nothing, as acedGetInt has limited the value to -32768 to 32767.
  if (status == RTNORM && result) *result = static_cast<short>(value);
  return status;
}

namespace {
std::vector<FileDialogCall>& fileDialogCalls() {
  static std::vector<FileDialogCall> calls;
  return calls;
}
}  // namespace

const std::vector<FileDialogCall>& acadFileDialogCalls() { return fileDialogCalls(); }
void acadClearFileDialogCalls() { fileDialogCalls().clear(); }

int acedGetFileD(const wchar_t* title, const wchar_t* defaultName, const wchar_t* ext, int flags, resbuf* result) {
  // Recorded before the result is checked, so a call that fails for want of a result is in the
  // list as well. The flags have no other use here.
  fileDialogCalls().push_back({title ? title : L"", defaultName ? defaultName : L"", ext ? ext : L"", flags});
  if (!result) return RTERROR;
  return detail::askPrompt(title, [&](const std::wstring& answer, const detail::PromptOptions&) {
    std::wstring name = answer;
    // Without a separator find_last_of gives npos, and adding 1 wraps to 0, the start of the name.
    // Dots in directories are thereby ignored: "/a.b/plan" with "dwg" becomes "/a.b/plan.dwg".
    const size_t nameStart = name.find_last_of(L"/\\") + 1;
    if (ext && *ext && name.find(L'.', nameStart) == std::wstring::npos) name += std::wstring(L".") + ext;
    result->rbnext = nullptr;
    result->restype = RTSTR;
    acutNewString(name.c_str(), result->resval.rstring);
    return static_cast<int>(RTNORM);
  });
}

// Records the text, then either marks a cancel for the waiting inputs or queues the text for the
// current document. Without a document it is recorded all the same, and the answer is false.
bool acedPostCommand(const wchar_t* command) {
  AcApDocManager& manager = AcApDocManager::instance();
  AcApDocument* document = manager.curDocument();
  const std::wstring text = command ? command : L"";
  posted.push_back(text);
  if (!document) return false;
  if (hostCompareNoCase(text, L"CANCELCMD") == 0) {
    // The flag is set only when a command runs or an input waits. Set while the document is at
    // rest, it would stay and cancel the next prompt.
    if (!document->isQuiescent() || !document->isCommandInputInactive()) cancelPosted = true;
    return true;
  }
  return manager.sendStringToExecute(document, text.c_str(), false, false, true) == eOk;
}

const std::vector<std::wstring>& acadPostedCommands() { return posted; }
void acadClearPostedCommands() { posted.clear(); }

// Editor and reactors

ACAD_DEFINE_MEMBERS(AcEditor, L"AcEditor")

AcEditor* acedEditor() {
  // Made at the first call and then kept for good. The system registry gets the same object under
  // "AcEditor".
  static AcEditor* editor = [] {
    auto* made = new AcEditor;
    acrxSysRegistry()->atPut(L"AcEditor", made);
    return made;
  }();
  return editor;
}

// A veto counts only while beginSave is telling the reactors; at other times it is refused and
// changes nothing.
ErrorStatus AcEditorReactor::veto() {
  AcEditor* editor = acedEditor();
  if (!editor->vetoable_) return eNotApplicable;
  editor->vetoed_ = true;
  return eOk;
}

// A reactor is listed once however often it is added, so it hears each event once. The list holds
// plain pointers and does not own them.
void AcEditor::addReactor(AcEditorReactor* reactor) {
  if (!reactor || std::find(reactors_.begin(), reactors_.end(), reactor) != reactors_.end()) return;
  reactors_.push_back(reactor);
  win::Journal::note(L"reactor add editor");
}

void AcEditor::removeReactor(AcEditorReactor* reactor) {
  auto it = std::find(reactors_.begin(), reactors_.end(), reactor);
  if (it == reactors_.end()) return;
  reactors_.erase(it);
  win::Journal::note(L"reactor remove editor");
}

// A copy of the list: a reactor may remove itself while it is told.
template <class Call>
void AcEditor::tell(Call call) {
  // A reactor added during the round is not in the copy and hears only the next event.
  for (AcEditorReactor* reactor : std::vector(reactors_)) call(reactor);
}

void AcEditor::commandWillStart(const wchar_t* command) {
  tell([&](AcEditorReactor* r) { r->commandWillStart(command); });
}
void AcEditor::commandEnded(const wchar_t* command) {
  tell([&](AcEditorReactor* r) { r->commandEnded(command); });
}
void AcEditor::commandCancelled(const wchar_t* command) {
  tell([&](AcEditorReactor* r) { r->commandCancelled(command); });
}
void AcEditor::commandFailed(const wchar_t* command) {
  tell([&](AcEditorReactor* r) { r->commandFailed(command); });
}

// A veto does not stop the round: the remaining reactors are still told. False means that at least
// one of them objected.
bool AcEditor::beginSave(AcDbDatabase* database, const wchar_t* fileName) {
  vetoable_ = true;
  vetoed_ = false;
  tell([&](AcEditorReactor* r) { r->beginSave(database, fileName); });
  vetoable_ = false;
  // Reads the veto and clears it in one step, so it does not outlast this save.
  return !std::exchange(vetoed_, false);
}

void AcEditor::saveComplete(AcDbDatabase* database, const wchar_t* fileName) {
  tell([&](AcEditorReactor* r) { r->saveComplete(database, fileName); });
}
void AcEditor::sysVarChanged(const wchar_t* name, bool success) {
  tell([&](AcEditorReactor* r) { r->sysVarChanged(name, success); });
}
void AcEditor::modelessOperationWillStart(const wchar_t* context) {
  tell([&](AcEditorReactor* r) { r->modelessOperationWillStart(context); });
}
void AcEditor::modelessOperationEnded(const wchar_t* context) {
  tell([&](AcEditorReactor* r) { r->modelessOperationEnded(context); });
}

void AcEditor::beginDeepClone(AcDbDatabase* to, AcDbIdMapping& idMap) {
  tell([&](AcEditorReactor* r) { r->beginDeepClone(to, idMap); });
}
void AcEditor::beginDeepCloneXlation(AcDbIdMapping& idMap, ErrorStatus* status) {
  // The reactors share one status, so a later one sees, and can replace, what an earlier one set.
  tell([&](AcEditorReactor* r) { r->beginDeepCloneXlation(idMap, status); });
}
void AcEditor::abortDeepClone(AcDbIdMapping& idMap) {
  tell([&](AcEditorReactor* r) { r->abortDeepClone(idMap); });
}
void AcEditor::endDeepClone(AcDbIdMapping& idMap) {
  tell([&](AcEditorReactor* r) { r->endDeepClone(idMap); });
}
void AcEditor::viewChanged() {
  tell([](AcEditorReactor* r) { r->viewChanged(); });
}
void AcEditor::pickfirstModified() {
  tell([](AcEditorReactor* r) { r->pickfirstModified(); });
}

// A null context reaches the reactors as an empty string. The answer is true whether or not one is
// listening.
bool acedSendModelessOperationStart(const wchar_t* context) {
  acedEditor()->modelessOperationWillStart(context ? context : L"");
  return true;
}

bool acedSendModelessOperationEnded(const wchar_t* context) {
  acedEditor()->modelessOperationEnded(context ? context : L"");
  return true;
}

}  // namespace acad
