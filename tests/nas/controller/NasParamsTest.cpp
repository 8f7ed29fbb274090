// The controller's settings in the drawing: the parameter text with its
// defaults, the key/value list it is read with, the data target and its
// parameters, the cached active and static flags with their status bits, the
// parameter change that drops the database objects, and the password that
// never reaches the drawing.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "NasFixture.h"
#include "foundation/qorArray.h"
#include "foundation/qorPaths.h"
#include "nas/controller/LoginStore.h"
#include "platform/win/CodePage.h"

namespace {

using namespace nastest;
using NasParams = NasShell;

TEST(NasStringList, KeysValuesAndText) {
  qorStringList<qorString> lines;
  lines.SetText(L" DataTarget = SQLite \r\n\r\nDatabase=a\r\nDatabase=b\r\nkein Schluessel\r\ndatatarget=x");
  EXPECT_EQ(lines.GetCount(), 5) << "the empty piece is dropped";
  EXPECT_EQ(lines.GetValue(L"DataTarget"), L"SQLite") << "blanks around key and value do not count";
  EXPECT_EQ(lines.GetValue(L"Database"), L"a") << "the first of two lines wins";
  EXPECT_EQ(lines.GetKey(3), L"");
  EXPECT_EQ(lines.GetValue(L"Missing"), L"");
  // SetValue rewrites the first line with that key and leaves the second Database line as it is. A
  // key that is not there is not added: "Missing=d" does not appear in the text that follows.
  // Untouched lines keep their blanks.
  lines.SetValue(L"Database", L"c");
  lines.SetValue(L"Missing", L"d");
  EXPECT_EQ(lines.GetText(),
            L" DataTarget = SQLite \r\nDatabase=c\r\nDatabase=b\r\nkein Schluessel\r\ndatatarget=x");
  // A list built with true refuses duplicates: Add returns the new index, or -1 when the text is
  // already there. The comparison minds case, so "A=1" is a new entry at index 1.
  qorStringList<qorString> unique(true);
  EXPECT_EQ(unique.Add(L"a=1"), 0);
  EXPECT_EQ(unique.Add(L"a=1"), -1);
  EXPECT_EQ(unique.Add(L"A=1"), 1);
}

// An empty text reads as the SQLite default, while a text that holds other lines but no
// "DataTarget=" gets a PostgreSQL line in front. The search minds case: "datatarget=SQLite" does
// not count as the target line and stays behind the added one.
TEST_F(NasParams, StoredTextsReadWithTheirDefaults) {
  EXPECT_EQ(nas()->GetParams(), L"DataTarget=SQLite") << "no project record";
  EXPECT_EQ(storedParams(), L"<none>") << "reading makes no record";
  struct Case {
    const wchar_t* stored;
    const wchar_t* read;
  } cases[] = {
      {L"", L"DataTarget=SQLite"},
      {L"Database=muni", L"DataTarget=PostgreSQL\r\nDatabase=muni"},
      {L"datatarget=SQLite\r\nDatabase=muni", L"DataTarget=PostgreSQL\r\ndatatarget=SQLite\r\nDatabase=muni"},
      {L"DataTarget=SQLite\r\nDatabase=muni", L"DataTarget=SQLite\r\nDatabase=muni"},
  };
  for (const Case& c : cases) {
    storeParams(c.stored);
    EXPECT_EQ(nas()->GetParams(), c.read) << c.stored;
    EXPECT_EQ(storedParams(), c.stored) << "reading changes nothing";
  }
}

TEST_F(NasParams, TextsParseToTheirDataTarget) {
  struct Case {
    const wchar_t* text;
    bool parses;
    // Port that ParseParams delivers from the raw text, compared only when the text parses.
    int port;
    char kind;  // GetDataTargetKind, 0 when it fails
    // Dialect that GetDataTarget delivers once the text is stored and read back: 2 for SQLite, 1
    // for both PostgreSQL targets, 0 when there is none.
    int dialect;
  } cases[] = {
      {L"DataTarget=SQLite", false, 0, 0, 0},
      {L"DataTarget=SQLite\r\nDatabase=muni", true, 0, 4, 2},
      {L" DataTarget= sqlite \r\n Database = muni", true, 0, 4, 2},
      // Read from the drawing, a text without "DataTarget=" is a PostgreSQL one.
      {L"DataTarget = SQLite\r\nDatabase=muni", true, 0, 0, 0},
      {L"DataTarget=postgresql-gis\r\nDatabase=d\r\nServer=s\r\nPort=5432\r\nUser_Name=u\r\nPassword=p", true, 5432, 3,
       1},
      {L"DataTarget=PostgreSQL GIS\r\nDatabase=d", true, 0, 0, 0},
      {L"DataTarget=PostgreSQL\r\nDatabase=d\r\nServer=s\r\nPort=x12\r\nUser_Name=u\r\nPassword=p", true, 0, 2, 1},
      {L"DataTarget=PostgreSQL\r\nDatabase=d\r\nServer=s\r\nPort=5432\r\nUser_Name=u\r\nPassword=", false, 0, 0, 0},
      {L"DataTarget=PostgreSQL\r\nDatabase=d\r\nServer=s\r\nPort=\r\nUser_Name=u\r\nPassword=p", false, 0, 0, 0},
      {L"DATATARGET=SQLite\r\nDatabase=d", false, 0, 0, 0},
  };
  // Each text is parsed twice, raw and after a round through the drawing, and the results may
  // differ. "DataTarget = SQLite" parses raw, but on reading it gains a PostgreSQL line; without
  // Server, Port and login it then gives kind 0 and dialect 0.
  for (const Case& c : cases) {
    qorString target, server, database, user, password;
    int port = -1;
    EXPECT_EQ(TNas::ParseParams(c.text, target, server, port, database, user, password), c.parses) << c.text;
    if (c.parses) {
      // A port that is no number still parses and gives 0, as "x12" shows, whereas an empty
      // "Port=" makes the whole PostgreSQL text fail.
      EXPECT_EQ(port, c.port) << c.text;
    }
    storeParams(c.text);
    const bool read = TNas::ParseParams(nas()->GetParams(), target, server, port, database, user, password);
    // The start value 9 occurs in no case, so an expected 0 proves that the failing call wrote its
    // result. The dialect below starts the same way.
    char kind = 9;
    EXPECT_EQ(nas()->GetDataTargetKind(kind), c.kind != 0) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
    int dialect = 9;
    // GetDataTarget succeeds exactly when the read text parses, even for a target it does not
    // know: "PostgreSQL GIS" returns true with dialect 0, while GetDataTargetKind fails for it.
    EXPECT_EQ(nas()->GetDataTarget(target, dialect), read) << c.text;
    EXPECT_EQ(dialect, c.dialect) << c.text;
  }
}

TEST_F(NasParams, ConnectionParametersAreWrittenIntoTheText) {
  storeParams(L"style=ALKIS-vereinfacht");
  // The target line is changed in place and the keys not yet in the text are appended behind
  // style, in the order Database, Server, Port, User_Name, Password.
  nas()->SetConnectionParams(L"PostgreSQL", L"host", 5433, L"muni", L"ich", L"geheim");
  qorString target, server, database, user, password;
  int port = 0;
  ASSERT_TRUE(nas()->GetConnectionParams(target, server, port, database, user, password));
  EXPECT_EQ(nas()->GetParams(),
            L"DataTarget=PostgreSQL\r\nstyle=ALKIS-vereinfacht\r\nDatabase=muni\r\nServer=host\r\nPort=5433\r\n"
            L"User_Name=ich\r\nPassword=geheim")
      << "the missing DataTarget line came first on reading and is kept";
  EXPECT_EQ(password, L"geheim");

  // SQLite: the suffix and the folder are cut, for either separator; the logins stay.
  for (const wchar_t* path : {L"C:\\daten\\muni_qorALKIS.sqlite", L"/daten/muni_qorALKIS.sqlite", L"/daten\\muni"}) {
    nas()->SetConnectionParams(L"SQLite", L"", 0, path, L"", L"");
    ASSERT_TRUE(nas()->GetConnectionParams(target, server, port, database, user, password));
    EXPECT_EQ(target, L"SQLite");
    EXPECT_EQ(database, L"muni") << qorString(path).GetNarrowText();
  }
  // The three SQLite calls above passed an empty server, port 0 and no login, yet the Server line
  // from the PostgreSQL call is still there: switching the target does not wipe it.
  EXPECT_NE(nas()->GetParams().Find(L"Server=host"), -1);

  // The temp folder may come with or without a closing slash. The expected paths need exactly one.
  const std::wstring temp = qorString(_GetTempDir()).GetWideText();
  const std::wstring folder = temp.back() == L'/' ? temp : temp + L"/";
  // A bare name lands in the temp folder because the drawing has no folder yet; a name with a
  // folder keeps its own. The suffix is added unless it is there in exactly this case, so
  // "muni_QORALKIS.SQLITE" gets a second one. An empty name stays empty.
  struct Case {
    const wchar_t* name;
    std::wstring path;
  } cases[] = {
      {L"muni", folder + L"muni_qorALKIS.sqlite"},
      {L"muni_qorALKIS.sqlite", folder + L"muni_qorALKIS.sqlite"},
      {L"muni_QORALKIS.SQLITE", folder + L"muni_QORALKIS.SQLITE_qorALKIS.sqlite"},
      {L"/daten/muni", L"/daten/muni_qorALKIS.sqlite"},
      {L"C:\\daten\\muni", L"C:\\daten\\muni_qorALKIS.sqlite"},
      {L"", L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nas()->GetSqliteFilePath(L"SQLite", c.name).GetWideText(), c.path) << c.name << " (unsaved drawing)";
  // For a PostgreSQL target the name is no file and passes through unchanged.
  EXPECT_EQ(nas()->GetSqliteFilePath(L"PostgreSQL", L"muni"), L"muni");
}

TEST_F(NasParams, ActiveAndStaticAreCachedAndTheirChangesMarked) {
  EXPECT_TRUE(nas()->IsActive()) << "a drawing without record is active";
  EXPECT_FALSE(nas()->IsStatic());
  EXPECT_FALSE(nas()->HasLoginData());
  EXPECT_EQ(nas()->GetDbAdapt(), nullptr) << "no module record, and the default names no database";
  EXPECT_EQ(nas()->GetStatus().flags, StatusInitElements);

  // Another controller on the same drawing, with its states unread.
  TNas fresh(document);
  // A change is marked only against a state already known. The first set finds none and leaves the
  // bit clear; the set to false after it differs from the known true and raises it.
  EXPECT_TRUE(fresh.SetActive(true));
  EXPECT_FALSE(fresh.GetStatus().Has(StatusActiveChanged)) << "from the unread state";
  EXPECT_TRUE(fresh.HasLoginData());
  EXPECT_TRUE(fresh.SetActive(false));
  EXPECT_TRUE(fresh.GetStatus().Has(StatusActiveChanged));
  // The bit stays up until someone clears it. Without this line the check after the repeated set
  // would see the old mark.
  fresh.GetStatus().Change(StatusActiveChanged, false);
  EXPECT_TRUE(fresh.SetActive(false));
  EXPECT_FALSE(fresh.GetStatus().Has(StatusActiveChanged)) << "no change";
  EXPECT_TRUE(fresh.SetStatic(true));
  EXPECT_FALSE(fresh.GetStatus().Has(StatusStaticChanged)) << "from the unread state";
  EXPECT_TRUE(fresh.SetStatic(false));
  EXPECT_TRUE(fresh.GetStatus().Has(StatusStaticChanged));

  EXPECT_TRUE(nas()->IsActive()) << "the first controller keeps its cached state";
  // A controller made now reads what the other one stored, so it shows inactive while the first
  // still answers from its cache.
  TNas reread(document);
  EXPECT_FALSE(reread.IsActive());
  EXPECT_FALSE(reread.IsStatic());
}

TEST_F(NasParams, ApplyingParametersMarksWhatChanged) {
  const wchar_t* muni = L"DataTarget=SQLite\r\nDatabase=muni\r\nstyle=A";
  // During a long transaction the redraw that follows waits: the bits stay.
  nas()->BeginLongTransaction();
  ASSERT_TRUE(nas()->ApplyParams(muni, true, false));
  EXPECT_TRUE(nas()->GetStatus().Has(StatusParamsChanged | StatusRedrawContent | StatusRedrawNow));
  EXPECT_EQ(storedParams(), muni);
  struct Case {
    const wchar_t* text;
    bool paramsChanged, redrawContent;
  } cases[] = {
      {muni, false, false},
      {L"DataTarget=SQLite\r\nDatabase=muni\r\nstyle=B", false, true},
      {L"DataTarget=SQLite\r\nDatabase=other\r\nstyle=B", true, true},
      {L"DataTarget=SQLite\r\nDatabase=other", false, true},
      {L"DataTarget=SQLite\r\nDatabase=other\r\nstyle=B", false, true},
  };
  // The cases build on each other: each text is compared with the one applied before it, so their
  // order matters. Another style asks only for a redraw, another Database also marks the
  // parameters as changed, and the same text marks nothing. Dropping the style line counts as a
  // change of content too.
  for (const Case& c : cases) {
    // Clears the marks of the previous case but keeps the long transaction, without which the
    // redraw would run at once and use up the bits.
    nas()->GetStatus().flags = StatusLongTransaction;
    EXPECT_TRUE(nas()->ApplyParams(c.text, true, false)) << c.text;
    EXPECT_EQ(nas()->GetStatus().Has(StatusParamsChanged), c.paramsChanged) << c.text;
    EXPECT_EQ(nas()->GetStatus().Has(StatusRedrawContent), c.redrawContent) << c.text;
  }
  // The second argument is the active flag, the third the static one.
  EXPECT_TRUE(nas()->ApplyParams(muni, false, true));
  EXPECT_FALSE(nas()->IsActive());
  EXPECT_TRUE(nas()->IsStatic());
}

TEST_F(NasParams, ThePasswordLiesInTheUsersStoreOnly) {
  // The password holds a blank and an equals sign on purpose: reading it back whole shows that the
  // value is cut at the first equals sign only.
  const std::wstring text =
      L"DataTarget=PostgreSQL\r\nDatabase=muni\r\nServer=host\r\nPort=5432\r\nUser_Name=ich\r\nPassword=ge heim=1";
  ASSERT_TRUE(nas()->SetParams(text.c_str()));
  EXPECT_EQ(storedParams().find(L"ge heim"), std::wstring::npos) << storedParams();
  EXPECT_NE(storedParams().find(std::wstring(L"Password=") + kLoginReference), std::wstring::npos);
  EXPECT_EQ(nas()->GetParams(), text.c_str()) << "read back in the clear";

  const std::string file = win::Utf8FromWide(_LoginStoreFile().GetWideText());
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
  // Owner may read and write, group and others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::stringstream content;
  content << std::ifstream(file).rdbuf();
  EXPECT_EQ(content.str().find("ge heim"), std::string::npos) << "the value is encoded, not in plain words";

  // The saved drawing and its DXF hold the reference only.
  qortest::TempFolder saved;
  const std::string drawing = saved.file("muni.dwg"), dxf = saved.file("muni.dxf");
  ASSERT_TRUE(save(drawing));
  ASSERT_EQ(database()->dxfOut(win::WideFromUtf8(dxf).c_str()), acad::eOk);
  for (const std::string& file : {drawing, dxf}) {
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    EXPECT_EQ(bytes.str().find("heim"), std::string::npos) << file;
    // Finding the reference shows that the parameter text is legible in the file's bytes, which
    // gives the missing password above its meaning.
    EXPECT_NE(bytes.str().find("qorLoginStore"), std::string::npos) << file;
  }

  // Another login (another user) finds nothing: the reference reads as empty,
  // so the text no longer parses and nothing connects.
  storeParams((std::wstring(L"DataTarget=PostgreSQL\r\nDatabase=muni\r\nServer=host\r\nPort=5432\r\n"
                            L"User_Name=du\r\nPassword=") +
               kLoginReference)
                  .c_str());
  qorString target, server, name, user, password;
  int port = 0;
  EXPECT_FALSE(nas()->GetConnectionParams(target, server, port, name, user, password));

  // A drawing written with the password in its text reads it unchanged, and
  // the next store moves it out.
  const wchar_t* old = L"DataTarget=PostgreSQL\r\nDatabase=alt\r\nServer=host\r\nPort=5432\r\nUser_Name=ich\r\n"
                       L"Password=klar";
  storeParams(old);
  EXPECT_EQ(nas()->GetParams(), old);
  // Reading and storing again is enough to move the password: the text going in holds it in the
  // clear, the record afterwards does not.
  ASSERT_TRUE(nas()->SetParams(nas()->GetParams()));
  EXPECT_EQ(storedParams().find(L"klar"), std::wstring::npos);
  EXPECT_EQ(nas()->GetParams(), old);
  // Logins are kept per server, port, database and user. The second text differs only in its
  // database, "alt" instead of "muni", so it makes an entry of its own.
  EXPECT_EQ(_LoginStoreGet(L"host", L"5432", L"muni", L"ich"), L"ge heim=1") << "the first login is kept";
}

// A line of the store that cannot be decoded is named and passed over; the
// other logins keep working and a later write keeps the line as it stood.
TEST_F(NasParams, AnUnreadableStoreLineIsSkippedWithItsNumber) {
  ASSERT_TRUE(_LoginStorePut(L"host", L"5432", L"muni", L"ich", L"geheim"));
  const std::string file = win::Utf8FromWide(_LoginStoreFile().GetWideText());
  // In each line a percent sign is not followed by two hex digits: in the password, in the server
  // name, and cut short at the end of the line.
  const char* broken[] = {"host\t5432\tmuni\tdu\t%zz", "ho%st\t5432\tmuni\tsie\tx", "host\t5432\tmuni\ter\tab%4"};
  {
    // The block closes the stream, so the lines are in the file before the store reads it again.
    std::ofstream out(file, std::ios::app | std::ios::binary);
    for (const char* line : broken) out << line << "\n";
  }
  EXPECT_EQ(_LoginStoreGet(L"host", L"5432", L"muni", L"ich"), L"geheim");
  EXPECT_EQ(_LoginStoreGet(L"host", L"5432", L"muni", L"du"), L"");
  for (int line = 2; line <= 4; ++line)
    EXPECT_NE(printed().find(L"Zeile " + std::to_wstring(line) + L" von <" + _LoginStoreFile().GetWideText() +
                             L"> kann nicht gelesen werden"),
              std::wstring::npos)
        << line << ": " << printed();
  // This write must carry the broken lines over byte for byte, since their logins cannot be
  // rebuilt from a failed decoding.
  ASSERT_TRUE(_LoginStorePut(L"host", L"5432", L"muni", L"wir", L"auch"));
  std::stringstream content;
  content << std::ifstream(file, std::ios::binary).rdbuf();
  for (const char* line : broken) EXPECT_NE(content.str().find(line), std::string::npos) << line;
  EXPECT_EQ(_LoginStoreGet(L"host", L"5432", L"muni", L"wir"), L"auch");
}

}  // namespace
