// The command stack, queued strings, system variables, prompts with scripted
// answers, printing, the palette and the host heap.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/acad/AcadHeap.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "support/RunProgram.h"

namespace {

using namespace acad;

// Shared log of this test program: the command functions and the reactor all append to it, so a
// single comparison checks how their calls interleave. SetUp empties it, since it outlives the
// single test.
std::vector<std::wstring> ran;
// Queues SECOND while it is itself running and logs on both sides of the call. If the string ran
// at once, "second" would stand between "first" and "first returns".
void first() {
  ran.push_back(L"first");
  AcApDocManager& manager = AcApDocManager::instance();
  // The line break ends the command name as Enter does.
  manager.sendStringToExecute(manager.curDocument(), L"SECOND\n", false, false, false);
  ran.push_back(L"first returns");
}
// Logs the lock state from inside a command, where the document is expected to be locked for
// writing. QueuedCommandRunsAfterTheCurrentOneReturns checks that the lock is gone afterwards.
void second() {
  ran.push_back(L"second");
  ran.push_back(AcApDocManager::instance().curDocument()->lockMode() == kWrite ? L"locked" : L"unlocked");
}

// Writes into the same log as the commands, so the events' places relative to the command bodies
// can be checked.
struct CommandLog : AcEditorReactor {
  void commandWillStart(const wchar_t* name) override { ran.push_back(std::wstring(L"start ") + name); }
  void commandEnded(const wchar_t* name) override { ran.push_back(std::wstring(L"end ") + name); }
};

class CommandStack : public ::testing::Test {
 protected:
  void SetUp() override {
    ran.clear();
    // Global and local names differ, which lets a test tell by which of the two a command was
    // found.
    ASSERT_EQ(stack->addCommand(L"TESTGROUP", L"FIRST", L"ERSTER", ACRX_CMD_MODAL, first), eOk);
    ASSERT_EQ(stack->addCommand(L"TESTGROUP", L"SECOND", L"GRÖSSE", ACRX_CMD_MODAL, second), eOk);
  }
  // The command stack and the document manager are shared by all tests. A group left behind would
  // make the next SetUp's adds answer eDuplicateKey.
  void TearDown() override {
    stack->removeGroup(L"TESTGROUP");
    AcApDocManager::instance().closeAll();
  }
  AcEdCommandStack* stack = acedRegCmds();
};

TEST_F(CommandStack, LookUpByGlobalAndLocalNameWithoutCase) {
  struct Case {
    const wchar_t* name;
    const wchar_t* global;  // null: not found
  } cases[] = {
      {L"FIRST", L"FIRST"},   {L"first", L"FIRST"}, {L"Erster", L"FIRST"}, {L"grösse", L"SECOND"},
      {L"GRÖSSE", L"SECOND"}, {L"größe", nullptr},  {L"THIRD", nullptr},
  };
  // Case is folded letter by letter: "grösse" finds GRÖSSE because ö matches Ö, but "größe" finds
  // nothing, as ß is not taken for SS.
  for (const Case& c : cases) {
    const AcEdCommand* command = stack->lookupCmd(c.name);
    // A command not found is compared as an empty string, so rows with a null global name need no
    // branch of their own.
    EXPECT_EQ(command ? command->globalName : std::wstring(), c.global ? c.global : L"")
        << std::string(c.name, c.name + std::wcslen(c.name));
  }
  // The two narrower lookups each search one kind of name; only lookupCmd accepts both.
  EXPECT_EQ(stack->lookupGlobalCmd(L"ERSTER"), nullptr);
  EXPECT_NE(stack->lookupLocalCmd(L"erster"), nullptr);
  EXPECT_EQ(stack->lookupCmd(L"FIRST")->groupName, L"TESTGROUP");
}

TEST_F(CommandStack, DuplicateAddsAnswerTheStatusAndChangeNothing) {
  // The global name is taken in another case while the local one is new; the next add turns this
  // round and also writes the group in lower case. Either clash alone is enough for a refusal.
  EXPECT_EQ(stack->addCommand(L"TESTGROUP", L"first", L"OTHER", 0, second), eDuplicateKey);
  EXPECT_EQ(stack->addCommand(L"testgroup", L"OTHER", L"erster", 0, second), eDuplicateKey);
  // A refused add must neither replace the function, here second for first, nor leave a half-made
  // entry in the group.
  EXPECT_EQ(stack->lookupCmd(L"FIRST")->function, &first);
  EXPECT_EQ(stack->commands(L"TESTGROUP").size(), 2u);
  EXPECT_EQ(stack->removeCmd(L"TESTGROUP", L"NOSUCH"), eKeyNotFound);
  EXPECT_EQ(stack->removeCmd(L"TESTGROUP", L"second"), eOk);
  EXPECT_EQ(stack->lookupCmd(L"SECOND"), nullptr);
  EXPECT_EQ(stack->addCommand(L"TESTGROUP", L"", L"", 0, second), eInvalidInput);
}

TEST_F(CommandStack, PoppedGroupIsSearchedFirstAndFlagsAreKept) {
  const int flags = ACRX_CMD_USEPICKSET | ACRX_CMD_REDRAW | ACRX_CMD_NOPAPERSPACE | ACRX_CMD_NOHISTORY |
                    ACRX_CMD_NO_UNDO_MARKER | ACRX_CMD_NOBEDIT;
  // Pins the combined value of the constants, so a changed constant fails here and not in the
  // comparison of the stored flags.
  ASSERT_EQ(flags, 0x3800046);
  // FIRST exists in TESTGROUP already, yet this add succeeds: names have to be unique within a
  // group only. Which command answers is then a matter of the groups' order.
  ASSERT_EQ(stack->addCommand(L"TESTLATER", L"FIRST", L"SPÄTER", flags, second), eOk);
  EXPECT_EQ(stack->lookupGlobalCmd(L"FIRST")->function, &second) << "the group added last is searched first";
  EXPECT_EQ(stack->lookupGlobalCmd(L"FIRST")->flags, flags);
  // Moves the older group back to the front, so the same lookup turns from second to first. The
  // group name is matched without case.
  ASSERT_EQ(stack->popGroupToTop(L"testgroup"), eOk);
  EXPECT_EQ(stack->groupNames().front(), L"TESTGROUP");
  EXPECT_EQ(stack->lookupGlobalCmd(L"FIRST")->function, &first);
  EXPECT_EQ(stack->popGroupToTop(L"NOSUCHGROUP"), eKeyNotFound);
  // TearDown removes TESTGROUP only, so the second group has to go here.
  stack->removeGroup(L"TESTLATER");
}

TEST_F(CommandStack, QueuedCommandRunsAfterTheCurrentOneReturns) {
  // SetUp makes no document, so the command is refused before its function runs and the log stays
  // empty.
  EXPECT_EQ(stack->runCommand(L"FIRST"), eNoDocument);
  AcApDocManager::instance().newDocument();
  // The reactor lives on the stack and is registered by address, so it must be removed before the
  // test ends.
  CommandLog log;
  acedEditor()->addReactor(&log);
  ASSERT_EQ(stack->runCommand(L"_FIRST"), eOk);
  acedEditor()->removeReactor(&log);
  // SECOND was queued in the middle of FIRST but starts only after "end FIRST". It has finished by
  // the time runCommand returns, as nothing here pumps the queue.
  EXPECT_EQ(ran, (std::vector<std::wstring>{L"start FIRST", L"first", L"first returns", L"end FIRST", L"start SECOND",
                                            L"second", L"locked", L"end SECOND"}));
  EXPECT_EQ(stack->runCommand(L"_ERSTER"), eKeyNotFound) << "\"_\" asks for the global name";
  EXPECT_EQ(AcApDocManager::instance().curDocument()->lockMode(), kNotLocked);
}

TEST(SystemVariables, GetAndSetByTypeAndName) {
  // Variables are shared by the whole program; the reset keeps values set elsewhere out of the
  // comparisons, and the one at the end does the same for later tests.
  acedResetSystemVariables();
  struct Case {
    const wchar_t* name;
    resbuf value;
    int setResult;
  };
  resbuf shortValue;
  shortValue.restype = RTSHORT;
  shortValue.resval.rint = 1;
  resbuf realValue;
  realValue.restype = RTREAL;
  realValue.resval.rreal = 0.5;
  resbuf pointValue;
  pointValue.restype = RT3DPOINT;
  pointValue.resval.rpoint[0] = 1;
  pointValue.resval.rpoint[1] = 2;
  pointValue.resval.rpoint[2] = 3;
  // The last three rows are refused for different reasons: a real for a short variable, an unknown
  // name, and a variable that can only be read although the type fits.
  const Case cases[] = {
      {L"snapmode", shortValue, RTNORM}, {L"LTSCALE", realValue, RTNORM},     {L"INSBASE", pointValue, RTNORM},
      {L"SNAPMODE", realValue, RTERROR}, {L"NOSUCHVAR", shortValue, RTERROR}, {L"DBMOD", shortValue, RTERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
    EXPECT_EQ(acedSetVar(c.name, &c.value), c.setResult);
    resbuf read;
    const int got = acedGetVar(c.name, &read);
    // A refused set does not prevent reading: SNAPMODE and DBMOD still answer RTNORM, and only the
    // unknown name fails both ways.
    EXPECT_EQ(got, std::wcscmp(c.name, L"NOSUCHVAR") == 0 ? RTERROR : RTNORM);
    if (c.setResult == RTNORM) {
      EXPECT_EQ(read.restype, c.value.restype);
      // Compares the whole value union, not just the member in use, so the bytes beyond a short
      // count as well.
      EXPECT_EQ(std::memcmp(&read.resval, &c.value.resval, sizeof read.resval), 0);
    }
  }
  resbuf text;
  text.restype = RTSTR;
  // rstring points to writable characters, hence an array and not a literal.
  wchar_t name[] = L"Projekt Süd";
  text.resval.rstring = name;
  ASSERT_EQ(acedSetVar(L"PROJECTNAME", &text), RTNORM);
  resbuf read;
  ASSERT_EQ(acedGetVar(L"PROJECTNAME", &read), RTNORM);
  EXPECT_STREQ(read.resval.rstring, L"Projekt Süd");
  // The text read belongs to the caller, who frees it with delete[].
  delete[] read.resval.rstring;
  acedResetSystemVariables();
  // The first row had set SNAPMODE to 1, so 0 here shows that the reset took effect.
  ASSERT_EQ(acedGetVar(L"SNAPMODE", &read), RTNORM);
  EXPECT_EQ(read.resval.rint, 0);
}

TEST(Prompts, ScriptedAnswers) {
  using Kind = ScriptedInput::Kind;
  auto& input = ScriptedInput::instance();
  // The script is shared too; leftover answers would be given to the first prompt below.
  input.clear();
  // The answers to queue, the flags and keywords for acedInitGet, then the result and number
  // expected. The number counts only with RTNORM.
  struct Case {
    std::vector<ScriptedInput::Answer> answers;
    int flags;
    const wchar_t* keywords;
    int expected;
    int value;
  };
  // Refused answers make the prompt ask again: "x" is dropped and -7 taken, and RSG_NOZERO drops 0
  // and takes 3. An empty answer gives RTNONE unless RSG_NONULL forbids it, and a script that has
  // run out counts as a cancel.
  const Case integers[] = {
      {{{Kind::kValue, L"42"}}, 0, nullptr, RTNORM, 42},
      {{{Kind::kValue, L"x"}, {Kind::kValue, L"-7"}}, 0, nullptr, RTNORM, -7},
      {{{Kind::kValue, L"0"}, {Kind::kValue, L"3"}}, RSG_NOZERO, nullptr, RTNORM, 3},
      {{{Kind::kNone, {}}}, 0, nullptr, RTNONE, 0},
      {{{Kind::kNone, {}}, {Kind::kValue, L"5"}}, RSG_NONULL, nullptr, RTNORM, 5},
      {{{Kind::kCancel, {}}}, 0, nullptr, RTCAN, 0},
      {{}, 0, nullptr, RTCAN, 0},
      {{{Kind::kValue, L"ende"}}, 0, L"Ende Weiter", RTKWORD, 0},
  };
  for (const Case& c : integers) {
    input.prepend(c.answers);
    // Called in each round, even with no flags and no keywords, because its settings are meant for
    // the next prompt.
    acedInitGet(c.flags, c.keywords);
    int value = 0;
    EXPECT_EQ(acedGetInt(L"\nZahl: ", &value), c.expected);
    if (c.expected == RTNORM) {
      EXPECT_EQ(value, c.value);
    }
    // An answer left over would mean that the prompt stopped too early, and would shift the
    // following cases.
    EXPECT_TRUE(input.empty());
  }
  // Reads the keyword left by the last case of the table, so the keyword case has to stay last.
  wchar_t keyword[16];
  ASSERT_EQ(acedGetInput(keyword, 16), RTNORM);
  EXPECT_STREQ(keyword, L"Ende") << "the keyword as declared";

  // Texts that are no finite number ask again.
  for (const wchar_t* refused : {L"inf", L"nan", L"-infinity", L"2.5x", L"1e999"}) input.push(Kind::kValue, refused);
  // The only acceptable answer comes sixth; 1e999 before it reads as a number but overflows a
  // double. The prompt must use up all five refusals before it returns 2.5.
  input.push(Kind::kValue, L"2.5");
  double real = 0;
  EXPECT_EQ(acedGetReal(L"\nWert: ", &real), RTNORM);
  EXPECT_EQ(real, 2.5);
  EXPECT_TRUE(input.empty());

  // The first argument decides about blanks: with 1 the text keeps them, with 0 it ends at the
  // first one and only "zwei" remains.
  input.push(Kind::kValue, L"zwei Worte");
  wchar_t text[32];
  EXPECT_EQ(acedGetString(1, L"\nText: ", text, 32), RTNORM);
  EXPECT_STREQ(text, L"zwei Worte");
  input.push(Kind::kValue, L"zwei Worte");
  EXPECT_EQ(acedGetString(0, L"\nText: ", text, 32), RTNORM);
  EXPECT_STREQ(text, L"zwei");

  input.push(Kind::kValue, L"rot");
  acedInitGet(0, L"Rot Grün");
  EXPECT_EQ(acedGetKword(L"\nFarbe: ", text, 32), RTNORM);
  EXPECT_STREQ(text, L"Rot");

  // Earlier prompts may have written to the transcript, and the comparison below is for the whole
  // text.
  CommandLine::instance().clearTranscript();
  acutPrintf(L"\n%ls: %d", L"Zähler", 3);
  EXPECT_EQ(CommandLine::instance().transcript(), L"\nZähler: 3");
}

TEST(ResultBuffers, ListsBuiltOfTypesAndValues) {
  const double point[3] = {1, 2, 3};
  const int64_t name[2] = {7, 8};
  // Each type code is followed by its value, and a 0 in place of a type ends the list. Points and
  // entity names go in as pointers to their arrays. 70000 does not fit into 16 bits, so it shows
  // that RTLONG is not cut to a short.
  resbuf* list = acutBuildList(RTSTR, L"Fang angeschalten", RTSHORT, 12, RTLONG, 70000, RTREAL, 0.5, RT3DPOINT, point,
                               RTENAME, name, kXdRegAppName, L"QOR", 0);
  ASSERT_NE(list, nullptr);
  std::vector<short> types;
  for (const resbuf* item = list; item; item = item->rbnext) types.push_back(item->restype);
  EXPECT_EQ(types, (std::vector<short>{RTSTR, RTSHORT, RTLONG, RTREAL, RT3DPOINT, RTENAME, kXdRegAppName}));
  const resbuf* item = list;
  EXPECT_STREQ(item->resval.rstring, L"Fang angeschalten");
  // Each of these expressions first moves item on by one buffer, so their order must be that of
  // the list.
  EXPECT_EQ((item = item->rbnext)->resval.rint, 12);
  EXPECT_EQ((item = item->rbnext)->resval.rlong, 70000);
  EXPECT_EQ((item = item->rbnext)->resval.rreal, 0.5);
  EXPECT_EQ(std::memcmp((item = item->rbnext)->resval.rpoint, point, sizeof point), 0);
  EXPECT_EQ(std::memcmp((item = item->rbnext)->resval.rlname, name, sizeof name), 0);
  // Looks ahead without moving on: item still stands on the entity name.
  EXPECT_STREQ(item->rbnext->resval.rstring, L"QOR");
  // Frees the whole chain with its strings; item points into it and must not be used after this.
  acutRelRb(list);

  EXPECT_EQ(acutBuildList(0), nullptr) << "an empty list";
  // A valid pair comes first, so null shows that a bad entry discards the whole list and does not
  // just cut it short.
  EXPECT_EQ(acutBuildList(RTSTR, L"a", 4711, 1, 0), nullptr) << "a type without a value's type";
  // Nothing converts an argument passed through an ellipsis, so the cast gives the null the
  // pointer type expected for a text.
  EXPECT_EQ(acutBuildList(RTSTR, L"a", RTSTR, static_cast<const wchar_t*>(nullptr), 0), nullptr) << "a null text";
  EXPECT_EQ(acutBuildList(RTPOINT, static_cast<const double*>(nullptr), 0), nullptr) << "a null point";
}

TEST(HostHeap, AllocateFreeAndSize) {
  EXPECT_EQ(acad_msize(nullptr), 0u);
  acad_free(nullptr);
  for (size_t size : {size_t{1}, size_t{8}, size_t{1000}}) {
    void* block = acad_malloc(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    // At least, not exactly, as a heap may round a block up.
    EXPECT_GE(acad_msize(block), size);
    // Writes to every byte asked for, so the block is used before it goes back.
    std::memset(block, 0xAB, size);
    acad_free(block);
  }
}

// The palette: the index colours as ezdxf's table of the standard values
// has them, all 255 of them; nothing outside 1..255.
TEST(Palette, ColoursOfIndexesAreTheStandardOnes) {
  // Runs a small Python program that prints one line of red, green and blue per index, 1 to 255.
  // It needs ezdxf installed for that interpreter.
  const qortest::ProgramResult table = qortest::runProgram(
      "/usr/bin/python3 -c \"from ezdxf.colors import aci2rgb\nfor i in range(1, 256): print(*aci2rgb(i))\"");
  // Stops with the program's own error text, so a missing package is not reported as wrong
  // colours.
  ASSERT_EQ(table.exitCode, 0) << table.errors;
  std::istringstream lines(table.output);
  int red = 0, green = 0, blue = 0, index = 0;
  while (lines >> red >> green >> blue) {
    ++index;
    // Red is in the lowest byte, then green, then blue: 255, 127, 0 packs to 255 + 127 * 256 =
    // 32767.
    EXPECT_EQ(acedGetRGB(index), static_cast<uint32_t>(red | green << 8 | blue << 16)) << index;
  }
  // Without this count, empty or shortened output would pass, as the loop would compare little or
  // nothing.
  EXPECT_EQ(index, 255);
  for (int outside : {0, 256, -1}) EXPECT_EQ(acedGetRGB(outside), 0u) << outside;
}

}  // namespace
