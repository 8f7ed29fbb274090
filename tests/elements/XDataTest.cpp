// The kernel's extended data: its chains as a table (the chain before, the
// call, the chain after and what the readers answer), read back by ezdxf from
// the DXF file; damaged chains; writes the host refuses; the registration of
// the application name.
#include "elements/XData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dbopen/DataModelFixture.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/DbSymbolTables.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;

// --- The items of a chain as text ----------------------------------------------
// "{" and "}" are the group markers, "1002" a control item without text, "1000
// text" a text, "1070 1" and "1071 -5" integers, "1042 2.5" a real, "1011
// 1,2,3" a point (also 1010, 1012, 1013). The application's name is left out.

std::wstring number(double value) {
  // "%g" keeps six significant digits and drops trailing zeros: 10.0 gives "10", and 2.5 + 1e-9
  // gives "2.5". A difference as small as the tolerance cases use therefore cannot show in the
  // compared texts.
  wchar_t text[32];
  std::swprintf(text, 32, L"%g", value);
  return text;
}

// The text must be the same notation that parseItem reads and that the Python script prints,
// because the tests compare chains from all three. A change of format here has to be made in those
// two places as well.
std::wstring describeItem(const resbuf* item) {
  const std::wstring code = std::to_wstring(item->restype);
  switch (item->restype) {
    case kXdControlString:
      // The host keeps a control item without text as one with an empty text.
      return item->resval.rstring && *item->resval.rstring ? item->resval.rstring : L"1002";
    // A text item without a string reads like one with an empty string: both give "1000 " with the
    // blank kept.
    case kXdAsciiString:
      return code + L" " + (item->resval.rstring ? item->resval.rstring : L"");
    case kXdInteger16:
      return code + L" " + std::to_wstring(item->resval.rint);
    case kXdInteger32:
      return code + L" " + std::to_wstring(item->resval.rlong);
    case kXdScale:
      return code + L" " + number(item->resval.rreal);
    // Each code not named above is taken for a point. A further kind of item with another value
    // needs its own case here and in parseItem.
    default:
      return code + L" " + number(item->resval.rpoint[0]) + L"," + number(item->resval.rpoint[1]) + L"," +
             number(item->resval.rpoint[2]);
  }
}

// The first node is passed over because it carries the application's name, not an item. A null
// chain and a chain of that node alone both give an empty list, so "no data" compares equal to an
// empty vector. The chain stays the caller's to release.
std::vector<std::wstring> describe(const resbuf* chain) {
  std::vector<std::wstring> items;
  for (const resbuf* item = chain ? chain->rbnext : nullptr; item; item = item->rbnext)
    items.push_back(describeItem(item));
  return items;
}

// The code is the first four characters and the value starts at the sixth: "1071 -5" gives code
// 1071 and value "-5". Braces are handled first, since they have no number for std::stoi to read
// and it would throw. The new item belongs to the caller, who links it into a chain.
resbuf* parseItem(const std::wstring& text) {
  if (text == L"{" || text == L"}") {
    resbuf* item = acutNewRb(kXdControlString);
    acutNewString(text.c_str(), item->resval.rstring);
    return item;
  }
  const short code = static_cast<short>(std::stoi(text.substr(0, 4)));
  resbuf* item = acutNewRb(code);
  // The length check covers items without a value: substr(5) on the four characters of "1002"
  // would throw. "1000 " has five characters and becomes an empty text.
  const std::wstring value = text.size() > 5 ? text.substr(5) : L"";
  switch (code) {
    case kXdControlString:
      break;  // without text
    case kXdAsciiString:
      acutNewString(value.c_str(), item->resval.rstring);
      break;
    case kXdInteger16:
      item->resval.rint = static_cast<short>(std::stoi(value));
      break;
    case kXdInteger32:
      item->resval.rlong = std::stoi(value);
      break;
    case kXdScale:
      item->resval.rreal = std::stod(value);
      break;
    // The wide character swallows the separator between two numbers, so "1011 10,0,0" fills the
    // three coordinates with 10, 0 and 0.
    default: {
      std::wistringstream in(value);
      wchar_t comma = 0;
      in >> item->resval.rpoint[0] >> comma >> item->resval.rpoint[1] >> comma >> item->resval.rpoint[2];
    }
  }
  return item;
}

// The object's "qor" data replaced by the items; none: no data.
void store(AcDbObject* object, const std::vector<std::wstring>& items) {
  // The chain starts with the node that NewXDataChain makes, and the items are hung behind it in
  // the order given. The tail pointer moves along with each item, so the first node remains
  // available for the write and the release.
  resbuf* chain = NewXDataChain();
  resbuf* last = chain;
  for (const std::wstring& text : items) last = last->rbnext = parseItem(text);
  // The host takes extended data only under a registered application name, so the registration has
  // to come before setXData.
  RegisterqorApp(object->database(), L"qor");
  // The tests hold their objects for read, and the write needs more. The earlier mode is
  // remembered and put back, so that a later check of the open mode judges the kernel's writer and
  // not this helper.
  const bool wasOpenForRead = !object->isWriteEnabled();
  if (wasOpenForRead) object->upgradeOpen();
  EXPECT_EQ(object->setXData(chain), eOk);
  if (wasOpenForRead) object->downgradeOpen();
  // A failed EXPECT does not leave the function, so the chain is released after a refused write
  // too.
  acutRelRb(chain);
}

// The chain handed out by GetqorXDataChain is the caller's and is released once its items are
// copied into strings. An object without data gives an empty list.
std::vector<std::wstring> itemsOf(const AcDbObject* object) {
  resbuf* chain = GetqorXDataChain(object);
  std::vector<std::wstring> items = describe(chain);
  acutRelRb(chain);
  return items;
}

// What every reader but the visibility (which writes) answers, on one line.
std::wstring answers(const AcDbObject* object) {
  std::wstring text = L"owner " + std::to_wstring(GetXDataOwner(object));
  text += L" | order " + std::to_wstring(GetXDataOrderEnt(object));
  // The output variables start with values that no case expects, 99 here and -1 for the
  // coordinates below. A reader that answered true without filling them would print "fill 99" and
  // fail the comparison, instead of passing by chance.
  std::uint8_t mode = 99;
  text += L" | fill " + (GetXDataAreaFillMode(object, mode) ? std::to_wstring(mode) : L"-");
  AcGePoint3d point(-1, -1, -1);
  bool shown = false;
  const bool banner = GetXDataTextBanner(object, point, shown);
  // The x coordinate alone is printed, which is enough because the banner points of the table have
  // 0 for y and z.
  text += L" | banner " + (banner ? number(point.x) + (shown ? L" shown" : L" hidden") : L"-");
  // Both scales are asked in each case, so the fallback shows too: with nothing but the position
  // of scale 1 stored, scale 2.5 answers the same 10,11,12. Once it has a group of its own, it
  // answers 20,21,22 while scale 1 keeps its values.
  for (const double scale : {1.0, 2.5}) {
    AcGePoint3d position(-1, -1, -1), alignment(-1, -1, -1);
    AcGeVector3d direction(-1, -1, -1);
    const bool found = GetXDataTextPos(object, scale, position, direction, alignment);
    // The printed order is position, alignment, direction, which differs from the order of the
    // reader's parameters. It follows the order of the items in the chain: 1011, 1010, 1013.
    text += L" | pos" + number(scale) + L" " +
            (found ? number(position.x) + L"," + number(alignment.x) + L"," + number(direction.x) : L"-");
  }
  qorString className, gmlId, kind;
  text += L" | nas " + (GetXDataNasData(object, className, gmlId)
                            ? className.GetWideText() + L"/" + gmlId.GetWideText()
                            : std::wstring(L"-"));
  text += L" | kind " + (GetXDataElemKind(object, kind) ? kind.GetWideText() : std::wstring(L"-"));
  return text;
}

// The owner items are built from the kernel's own module codes, outside any fixture. Some rows
// also write the text for module 5 out as qorMod05, so those literals have to change along with
// what _GetModulCode returns.
const std::wstring kOwner3 = L"1000 " + _GetModulCode(3, true).GetWideText();
const std::wstring kOwner5 = L"1000 " + _GetModulCode(5, true).GetWideText();
// The answers for a chain that exists but holds nothing a reader accepts. The order is 0 in that
// case; an entity without any chain answers cDrawOrderNone instead.
const std::wstring kNothing =
    L"owner 0 | order 0 | fill - | banner - | pos1 - | pos2.5 - | nas - | kind -";

using Call = std::function<void(AcDbObject*)>;

// The rows are filled by position. toFile has to stay the last member, because the rows rely on
// its default and leave it out, apart from the one with empty control items.
struct ChainCase {
  const char* name;
  std::vector<std::wstring> before;  // empty: the object has no data
  // Receives the object open for read; the writer behind the call has to switch it to write and
  // back by itself.
  Call call;
  std::vector<std::wstring> after;
  std::wstring answers;
  bool toFile = true;  // the chain is one ezdxf reads back as it is
};

const AcGePoint3d kAt(4, 5, 6);

// The rows fix how writers find their place. An item outside groups is replaced where it stands
// and appended if there is none, so the order 7 becomes -3 without moving. Texts inside braces are
// never an owner. A banner is replaced only as a pair: with a lone 1012 at 3, writing 8 appends a
// new 1012 and 1070, and the reader still answers the first point, 3. After an unclosed group the
// writer first adds the missing "}", so that its own item lies outside.
std::vector<ChainCase> chainCases() {
  // Each helper returns a call that runs after this function has ended, so the arguments are
  // captured by value. The captured text pointers stay valid because the rows pass string
  // literals. Owner, kind and NAS link check the writer's result inside the call; the other calls
  // are judged by the chain and the answers alone.
  auto owner = [](TqorModul modul) { return [modul](AcDbObject* o) { EXPECT_TRUE(SetXDataOwner(o, modul)); }; };
  auto order = [](int value) { return [value](AcDbObject* o) { SetXDataOrderEnt(o, value); }; };
  auto kind = [](const wchar_t* text) { return [text](AcDbObject* o) { EXPECT_TRUE(SetXDataElemKind(o, text)); }; };
  auto fill = [](std::uint8_t mode) { return [mode](AcDbObject* o) { SetXDataAreaFillMode(o, mode); }; };
  // The three vectors get different x values, so that a mix-up shows: pos(1, 10) passes position
  // 10, direction 12 and alignment 11, and the chain must hold 1011 with 10, 1010 with 11 and 1013
  // with 12.
  auto pos = [](double scale, double x) {
    return [scale, x](AcDbObject* o) { SetXDataTextPos(o, scale, {x, 0, 0}, {x + 2, 0, 0}, {x + 1, 0, 0}); };
  };
  auto nas = [](const wchar_t* cls, const wchar_t* id) {
    return [cls, id](AcDbObject* o) { EXPECT_TRUE(SetXDataNasData(o, cls, id)); };
  };
  // The shown flag is stored under 1070, the same code as the fill mode. A banner row therefore
  // also expects "fill 1" when shown and "fill 0" when hidden.
  auto banner = [](double x, bool shown) {
    return [x, shown](AcDbObject* o) { SetXDataTextBanner(o, {x, 0, 0}, shown); };
  };
  // For rows that test the readers alone; their chain after is the same as the chain before.
  auto none = [](AcDbObject*) {};
  return {
      {"order of a new entity", {}, order(7), {L"1071 7"},
       L"owner 0 | order 7 | fill - | banner - | pos1 - | pos2.5 - | nas - | kind -"},
      {"owner after it", {L"1071 7"}, owner(3), {L"1071 7", kOwner3},
       L"owner 3 | order 7 | fill - | banner - | pos1 - | pos2.5 - | nas - | kind -"},
      {"then the element kind", {L"1071 7", kOwner3}, kind(L"Schacht"),
       {L"1071 7", kOwner3, L"{", L"1000 ID_ElemKind", L"1000 Schacht", L"}"},
       L"owner 3 | order 7 | fill - | banner - | pos1 - | pos2.5 - | nas - | kind Schacht"},
      {"the order again replaces in place", {L"1071 7", kOwner3, L"{", L"1000 ID_ElemKind", L"1000 Schacht", L"}"},
       order(-3), {L"1071 -3", kOwner3, L"{", L"1000 ID_ElemKind", L"1000 Schacht", L"}"},
       L"owner 3 | order -3 | fill - | banner - | pos1 - | pos2.5 - | nas - | kind Schacht"},
      {"the kind again replaces its text", {L"1071 7", L"{", L"1000 ID_ElemKind", L"1000 Schacht", L"}", kOwner3},
       kind(L"Haltung"), {L"1071 7", L"{", L"1000 ID_ElemKind", L"1000 Haltung", L"}", kOwner3},
       L"owner 3 | order 7 | fill - | banner - | pos1 - | pos2.5 - | nas - | kind Haltung"},
      {"a text in a NAS group is no owner", {L"{", L"1000 qorMod05", L"1000 DEBY0001", L"}"}, owner(3),
       {L"{", L"1000 qorMod05", L"1000 DEBY0001", L"}", kOwner3},
       L"owner 3 | order 0 | fill - | banner - | pos1 - | pos2.5 - | nas qorMod05/DEBY0001 | kind -"},
      {"only texts in groups: owner 0", {L"{", L"1000 ID_ElemKind", L"1000 qorMod05", L"}"}, none,
       {L"{", L"1000 ID_ElemKind", L"1000 qorMod05", L"}"},
       L"owner 0 | order 0 | fill - | banner - | pos1 - | pos2.5 - | nas - | kind qorMod05"},
      {"an element kind in lower case is no NAS link", {L"{", L"1000 id_elemkind", L"1000 Rinne", L"}"},
       nas(L"AX_Flurstueck", L"DEBY0002"),
       {L"{", L"1000 id_elemkind", L"1000 Rinne", L"}", L"{", L"1000 AX_Flurstueck", L"1000 DEBY0002", L"}"},
       L"owner 0 | order 0 | fill - | banner - | pos1 - | pos2.5 - | nas AX_Flurstueck/DEBY0002 | kind Rinne"},
      {"the NAS link again replaces both texts", {L"{", L"1000 AX_Gebaeude", L"1000 DEBY0003", L"}"},
       nas(L"AX_Flurstueck", L"DEBY0004"), {L"{", L"1000 AX_Flurstueck", L"1000 DEBY0004", L"}"},
       L"owner 0 | order 0 | fill - | banner - | pos1 - | pos2.5 - | nas AX_Flurstueck/DEBY0004 | kind -"},
      {"a group of three texts is neither link nor kind", {L"{", L"1000 AX_Gebaeude", L"1000 a", L"1000 b", L"}"},
       none, {L"{", L"1000 AX_Gebaeude", L"1000 a", L"1000 b", L"}"}, kNothing},
      {"the fill mode sets every 1070", {L"1070 1", L"1071 2", L"1070 3"}, fill(2),
       {L"1070 2", L"1071 2", L"1070 2"},
       L"owner 0 | order 2 | fill 2 | banner - | pos1 - | pos2.5 - | nas - | kind -"},
      {"a fill mode is appended", {kOwner5}, fill(1), {kOwner5, L"1070 1"},
       L"owner 5 | order 0 | fill 1 | banner - | pos1 - | pos2.5 - | nas - | kind -"},
      {"a stored 4 is no fill mode", {L"1070 4"}, none, {L"1070 4"}, kNothing},
      {"the banner of a new text", {}, banner(3, true), {L"1012 3,0,0", L"1070 1"},
       L"owner 0 | order 0 | fill 1 | banner 3 shown | pos1 - | pos2.5 - | nas - | kind -"},
      {"the banner in place", {L"1012 3,0,0", kOwner5, L"1070 1"}, banner(8, false),
       {L"1012 8,0,0", kOwner5, L"1070 0"},
       L"owner 5 | order 0 | fill 0 | banner 8 hidden | pos1 - | pos2.5 - | nas - | kind -"},
      {"half a banner gets a whole new pair", {L"1012 3,0,0"}, banner(8, true),
       {L"1012 3,0,0", L"1012 8,0,0", L"1070 1"},
       L"owner 0 | order 0 | fill 1 | banner 3 shown | pos1 - | pos2.5 - | nas - | kind -"},
      {"the position of scale 1", {kOwner5}, pos(1, 10), {kOwner5, L"1011 10,0,0", L"1010 11,0,0", L"1013 12,0,0"},
       L"owner 5 | order 0 | fill - | banner - | pos1 10,11,12 | pos2.5 10,11,12 | nas - | kind -"},
      {"scale 2.5 gets a group of its own", {L"1011 10,0,0", L"1010 11,0,0", L"1013 12,0,0"}, pos(2.5, 20),
       {L"1011 10,0,0", L"1010 11,0,0", L"1013 12,0,0", L"{", L"1042 2.5", L"1011 20,0,0", L"1010 21,0,0",
        L"1013 22,0,0", L"}"},
       L"owner 0 | order 0 | fill - | banner - | pos1 10,11,12 | pos2.5 20,21,22 | nas - | kind -"},
      {"the group of 2.5 in place, scale 1 outside it",
       {L"{", L"1042 2.5", L"1011 20,0,0", L"1010 21,0,0", L"1013 22,0,0", L"}", L"1011 10,0,0", L"1010 11,0,0",
        L"1013 12,0,0"},
       pos(2.5 + 1e-9, 30),
       {L"{", L"1042 2.5", L"1011 30,0,0", L"1010 31,0,0", L"1013 32,0,0", L"}", L"1011 10,0,0", L"1010 11,0,0",
        L"1013 12,0,0"},
       L"owner 0 | order 0 | fill - | banner - | pos1 10,11,12 | pos2.5 30,31,32 | nas - | kind -"},
      {"scale 1 within the tolerance is outside groups", {L"1011 10,0,0", L"1010 11,0,0", L"1013 12,0,0"},
       pos(1 + 1e-9, 40), {L"1011 40,0,0", L"1010 41,0,0", L"1013 42,0,0"},
       L"owner 0 | order 0 | fill - | banner - | pos1 40,41,42 | pos2.5 40,41,42 | nas - | kind -"},
      {"a group of 2.5 without its 1011 is none", {L"{", L"1042 2.5", L"1010 21,0,0", L"}"}, none,
       {L"{", L"1042 2.5", L"1010 21,0,0", L"}"}, kNothing},
      // Damaged chains read without harm.
      {"an unclosed group hides what follows", {L"{", kOwner5, L"1000 x"}, none, {L"{", kOwner5, L"1000 x"}, kNothing},
      {"an entry after an unclosed group closes it", {L"{", kOwner5, L"1000 x"}, owner(3),
       {L"{", kOwner5, L"1000 x", L"}", kOwner3},
       L"owner 3 | order 0 | fill - | banner - | pos1 - | pos2.5 - | nas qorMod05/x | kind -"},
      {"a stray closing brace", {L"}", kOwner5}, none, {L"}", kOwner5},
       L"owner 5 | order 0 | fill - | banner - | pos1 - | pos2.5 - | nas - | kind -"},
      {"a stray closing brace does not open a group", {L"}", L"{", kOwner3, L"}", kOwner5}, none,
       {L"}", L"{", kOwner3, L"}", kOwner5},
       L"owner 5 | order 0 | fill - | banner - | pos1 - | pos2.5 - | nas - | kind -"},
      {"a 1002 without text is no group", {L"1002", kOwner5, L"1000 AX_Gebaeude", L"1002"}, owner(3),
       {L"1002", kOwner3, L"1000 AX_Gebaeude", L"1002"},
       L"owner 3 | order 0 | fill - | banner - | pos1 - | pos2.5 - | nas - | kind -", false},
      {"an owner text that names no module", {L"1000 Fremd"}, none, {L"1000 Fremd"},
       L"owner 19 | order 0 | fill - | banner - | pos1 - | pos2.5 - | nas - | kind -"},
  };
}

class XDataChains : public qortest::DataModel {
 protected:
  AcDbObject* openWrite(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(object, id, kForWrite), eOk);
    return object;
  }
  // The caller closes the object. A failed EXPECT does not stop the test, so after a failed open
  // the pointer may still be null.
  AcDbObject* openRead(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(object, id, kForRead), eOk);
    return object;
  }
  // Reads the data of the second application, to show that the calls for "qor" leave it alone. The
  // chain is independent of the object, so it can be described after the close, and it has to be
  // released here.
  std::vector<std::wstring> otherItems(AcDbObjectId id) {
    AcDbObject* object = openRead(id);
    resbuf* chain = object->xData(L"OTHER");
    object->close();
    std::vector<std::wstring> items = describe(chain);
    acutRelRb(chain);
    return items;
  }
  // The table is closed before the answer is returned, since a table still open for read would
  // keep a later registration from opening it for write.
  bool registered() {
    AcDbRegAppTable* table = nullptr;
    EXPECT_EQ(acdbOpenObject(table, db->regAppTableId(), kForRead), eOk);
    const bool has = table->has(L"qor");
    table->close();
    return has;
  }
};

// Each case on an entity of its own, held for read as the kernel holds it; the
// drawing is then written to DXF, where ezdxf finds the same items in the
// same order, and "qor" among the registered applications.
TEST_F(XDataChains, EachCaseBeforeCallAfterAndAnswers) {
  std::map<std::string, std::wstring> expectedInFile;  // by handle
  std::vector<std::string> notInFile;
  for (const ChainCase& c : chainCases()) {
    SCOPED_TRACE(c.name);
    // A new line for each case keeps the chains apart and gives each a handle, by which its items
    // are found again in the DXF file.
    const AcDbObjectId id = addLine(db->layerZero());
    AcDbObject* object = openRead(id);
    // With an empty chain before, nothing is stored at all, so the writer meets an object that
    // never had data. In the first row it also has to register the application itself, as no store
    // has done so yet.
    if (!c.before.empty()) store(object, c.before);
    // Proves that the starting chain went in and came out unchanged. Without this, a fault in
    // parseItem or store would look like a fault of the call under test.
    ASSERT_EQ(itemsOf(object), c.before);
    c.call(object);
    EXPECT_EQ(itemsOf(object), c.after);
    EXPECT_EQ(answers(object), c.answers);
    EXPECT_TRUE(object->isReadEnabled() && !object->isWriteEnabled()) << "the writer switched back to read";
    object->close();
    const std::string handle = toUtf8(id.handle().getIntoAsciiBuffer());
    // The entity still ends up in the DXF file, so its handle is kept in order to drop it from
    // what ezdxf finds.
    if (!c.toFile) {
      notInFile.push_back(handle);
      continue;
    }
    std::wstring line;
    // Each item is followed by "|", the last one too, exactly as the script joins them: the first
    // row gives "1071 7|".
    for (const std::wstring& item : c.after) line += item + L"|";
    expectedInFile[handle] = line;
  }
  EXPECT_EQ(printed(), L"") << "no case reports anything";

  qortest::TempFolder folder;
  const std::string path = folder.file("chains.dxf");
  ASSERT_EQ(db->dxfOut(fromUtf8(path).c_str()), eOk);
  // The script's item function repeats the notation of describeItem: a control item is its bare
  // text, points and scales are printed with %g. The line on the application comes first, then one
  // line per entity with "qor" data, starting with its handle.
  const char* script =
      "import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "print('appid', d.appids.has_entry('qor'))\n"
      "def item(code, value):\n"
      "    if code == 1002: return value\n"
      "    if code in (1010, 1011, 1012, 1013): return '%d %g,%g,%g' % (code, value[0], value[1], value[2])\n"
      "    if code == 1042: return '%d %g' % (code, value)\n"
      "    return '%d %s' % (code, value)\n"
      "for e in d.modelspace():\n"
      "    if e.has_xdata('qor'):\n"
      "        print(e.dxf.handle, ''.join(item(c, v) + '|' for c, v in e.get_xdata('qor')))\n";
  // With "-" Python takes the program from its standard input, so the file's path arrives as
  // sys.argv[1]. The quotes keep a path with blanks in one piece.
  const auto result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::istringstream lines(result.output);
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first, "appid True");
  std::map<std::string, std::wstring> inFile;
  for (std::string line; std::getline(lines, line);) {
    // Only the first blank separates the handle from the items, as the items hold blanks
    // themselves.
    const size_t blank = line.find(' ');
    inFile[line.substr(0, blank)] = fromUtf8(line.substr(blank + 1));
  }
  for (const std::string& handle : notInFile) inFile.erase(handle);
  // The counts have to be compared before the loop below: operator[] adds an empty entry for each
  // handle it does not find, which would hide a missing entity from this check.
  EXPECT_EQ(inFile.size(), expectedInFile.size()) << "every entity with data, and no other";
  for (const auto& [handle, items] : expectedInFile) EXPECT_EQ(inFile[handle], items) << "entity " << handle;
}

TEST_F(XDataChains, FirstWriteRegistersTheApplication) {
  // The registration seen at the end means something only if the new drawing does not know the
  // application yet, hence ASSERT.
  ASSERT_FALSE(registered());
  AcDbObject* object = openRead(line);
  SetXDataOrderEnt(object, 12);
  object->close();
  EXPECT_TRUE(registered());
  // The object is closed by now; this reader takes the database and the id and opens the object
  // itself.
  EXPECT_EQ(GetXDataOrder(db, line), 12);
  EXPECT_EQ(printed(), L"");
}

TEST_F(XDataChains, OrderWithoutDataAndThroughTheDatabase) {
  AcDbObject* object = openRead(line);
  // The answer depends on the kind of object: without data an entity gives cDrawOrderNone, a layer
  // record 0. An entity that has data but no 1071 in it also gives 0, as the chain table shows.
  EXPECT_EQ(GetXDataOrderEnt(object), cDrawOrderNone) << "an entity without data follows its layer";
  object->close();
  AcDbObject* layer = openRead(db->layerZero());
  EXPECT_EQ(GetXDataOrderEnt(layer), 0) << "a layer record without data";
  layer->close();
  // A null id reads as order 0, and writing to it must return without disturbing the write to the
  // line that follows.
  EXPECT_EQ(GetXDataOrder(db, AcDbObjectId::kNull), 0);
  SetXDataOrder(db, AcDbObjectId::kNull, 4);
  SetXDataOrder(db, line, 4);
  EXPECT_EQ(GetXDataOrder(db, line), 4);
  EXPECT_TRUE(HasqorXData(db, line));
  EXPECT_FALSE(HasqorXData(db, db->layerZero()));
  EXPECT_FALSE(HasqorXData(db, AcDbObjectId::kNull));
  // The calls by id open objects on their own; a count of 0 shows that they left none behind in
  // the object cache.
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

TEST_F(XDataChains, VisibilityStoresItsDefaultOnce) {
  AcDbObject* layer = openRead(db->layerZero());
  // Nothing is stored yet, so this reader returns the default it was given and also writes it to
  // the layer, although the layer is open for read only. The second call offers true and still
  // gets false, because the stored 1070 0 now wins.
  EXPECT_FALSE(GetXDataVisible(layer, false));
  EXPECT_EQ(itemsOf(layer), (std::vector<std::wstring>{L"1070 0"}));
  EXPECT_FALSE(GetXDataVisible(layer, true)) << "the stored value, not the default";
  SetXDataVisible(layer, true);
  EXPECT_TRUE(GetXDataVisible(layer, false));
  EXPECT_EQ(itemsOf(layer), (std::vector<std::wstring>{L"1070 1"}));
  layer->close();
}

TEST_F(XDataChains, RemovalLeavesOtherApplications) {
  // The text is one that would name module 5 if it stood in the kernel's own data. An owner of 0
  // below thus shows that the readers look at the application's name and not just at the text.
  storeOtherApplication(line, L"qorMod05");
  AcDbObject* object = openRead(line);
  EXPECT_EQ(GetXDataOwner(object), 0) << "another application's text is not read";
  EXPECT_TRUE(RemoveqorXData(object)) << "nothing to remove";
  EXPECT_TRUE(SetXDataOwner(object, 5));
  EXPECT_TRUE(HasqorXDataEnt(object));
  EXPECT_TRUE(RemoveqorXData(object));
  EXPECT_FALSE(HasqorXDataEnt(object));
  // Back to the answer of an entity that never had data: the whole chain is gone, not just its
  // items.
  EXPECT_EQ(GetXDataOrderEnt(object), cDrawOrderNone);
  object->close();
  EXPECT_EQ(otherItems(line), (std::vector<std::wstring>{L"1000 qorMod05"}));
}

// The host's 16 KB per object: a refused write is reported with the writer's
// name and leaves the data as it was; the writers with a result say false.
TEST_F(XDataChains, RefusedWriteKeepsThePreviousData) {
  AcDbObject* object = openRead(line);
  EXPECT_TRUE(SetXDataOwner(object, 3));
  // Closed in between because storeOtherApplication gets the id and has to open the line for write
  // itself.
  object->close();
  // 16 KB are 16384 bytes, so 16300 characters leave 84 at most, and the owner text already takes
  // part of them. Neither a text of 500 characters fits, nor a text position: nine coordinates of
  // 8 bytes and the scale make 80, before codes and braces are counted.
  storeOtherApplication(line, std::wstring(16300, L'x'));
  object = openRead(line);
  const std::vector<std::wstring> before = itemsOf(object);
  // The transcript is emptied so that the comparison below sees exactly the three refusals, in the
  // order of the calls.
  CommandLine::instance().clearTranscript();
  EXPECT_FALSE(SetXDataElemKind(object, std::wstring(500, L'k').c_str()));
  EXPECT_FALSE(SetXDataNasData(object, std::wstring(500, L'n').c_str(), L"DEBY"));
  // This call hands no result to the test, so its refusal shows only in the printed message and in
  // the unchanged chain.
  SetXDataTextPos(object, 2.5, kAt, {1, 0, 0}, kAt);
  EXPECT_EQ(printed(), L"\n qor: SetXDataElemKind: unable to set xData (eXdataSizeExceeded)"
                       L"\n qor: SetXDataNasData: unable to set xData (eXdataSizeExceeded)"
                       L"\n qor: SetXDataTextPos: unable to set xData (eXdataSizeExceeded)");
  EXPECT_EQ(itemsOf(object), before);
  // A refused write must also put the object back to read, not just a successful one.
  EXPECT_TRUE(object->isReadEnabled() && !object->isWriteEnabled());
  object->close();
}

// An entity on a locked layer cannot be switched to write: the writers write
// nothing, those with a result say false, the removal true.
TEST_F(XDataChains, LockedLayerRefusesEveryWriter) {
  // Opening for read still works on a locked layer; the refusal comes only when a writer asks for
  // write access.
  const AcDbObjectId locked = addLine(addLockedLayer());
  AcDbObject* object = openRead(locked);
  EXPECT_FALSE(SetXDataOwner(object, 3));
  EXPECT_FALSE(SetXDataElemKind(object, L"Schacht"));
  SetXDataOrderEnt(object, 1);
  // The order writer above gives no result to check, so the absence of data stands as proof that
  // it stored nothing.
  EXPECT_FALSE(HasqorXDataEnt(object));
  EXPECT_TRUE(RemoveqorXData(object));
  object->close();
  EXPECT_NE(printed().find(L"auf gesperrtem Layer (gesperrt)"), std::wstring::npos) << toUtf8(printed());
}

// --- Registration ---------------------------------------------------------------

int applicationCount(AcDbDatabase& database) {
  // Returns -1 when the table cannot be opened, for instance while somebody holds it for write, so
  // that a failed look-up is not taken for an empty table.
  AcDbRegAppTable* table = nullptr;
  if (acdbOpenObject(table, database.regAppTableId(), kForRead) != eOk) return -1;
  int count = 0;
  for (auto it = table->newIterator(); !it->done(); it->step()) ++count;
  table->close();
  return count;
}

TEST_F(XDataChains, RegistrationAddsTheNameOnce) {
  // Counted before the first registration, so it is the number of names a new database brings
  // along. The second database below is measured against the same number.
  const int host = applicationCount(*db);
  RegisterqorApp(db, L"qor");
  RegisterqorApp(db, L"QOR");
  EXPECT_EQ(applicationCount(*db), host + 1) << "names compare without case";
  // A null database is passed over without a message, which the check of the printed text
  // confirms.
  RegisterqorApp(nullptr, L"qor");
  EXPECT_EQ(printed(), L"");

  // A table that somebody holds for write cannot be opened for the look-up.
  AcDbDatabase other;
  AcDbRegAppTable* table = nullptr;
  ASSERT_EQ(acdbOpenObject(table, other.regAppTableId(), kForWrite), eOk);
  RegisterqorApp(&other, L"qor");
  // The table has to be closed before applicationCount below, which would otherwise fail to open
  // it and return -1 instead of the unchanged count.
  table->close();
  EXPECT_NE(printed().find(L"unable to open (RegisterqorApp) (eWasOpenForWrite)"), std::wstring::npos)
      << toUtf8(printed());
  EXPECT_EQ(applicationCount(other), host);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

}  // namespace
