// The presentation files the cadastral module ships against what can ask for
// them: every signature number the signature rules give the tables of the
// shipped NDT mapping, that the shipped style names, or that the sample's
// presentation objects carry has its section in the INI file of its kind; the
// main land-use classes have the fill colours of an ALKIS map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "elements/Colors.h"
#include "foundation/IniFile.h"
#include "nas/adapter/NdaPresMan.h"

namespace {

const std::string kBin = QOR_SOURCE_DIR "/install/Mod23/bin/";

enum class Kind { Area, Line, Symbol, Text };

struct Wanted {
  Kind kind;
  int signature;
  bool operator<(const Wanted& other) const {
    return kind != other.kind ? kind < other.kind : signature < other.signature;
  }
};

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The tables the shipped mapping creates, by their CREATETABLE names.
std::set<std::string> mappedTables() {
  std::set<std::string> tables;
  const std::string marker = "<CREATETABLE name=\"";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(QOR_SOURCE_DIR "/install/Mod23/ndt")) {
    if (entry.path().extension() != ".xml") continue;
    const std::string text = readAll(entry.path());
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
      const size_t begin = at + marker.size();
      tables.insert(text.substr(begin, text.find('"', begin) - begin));
    }
  }
  return tables;
}

void want(std::set<Wanted>& wanted, Kind kind, int signature) {
  if (signature > 0) wanted.insert({kind, signature});
}

// What the presentation manager's rules give: land use by table, buildings by
// each function range, parcels, boundary points by marker, special
// boundaries by type.
void fromRules(const std::set<std::string>& tables, std::set<Wanted>& wanted) {
  NAS::NdaPresMan rules(nullptr);
  NAS::DtNdaSig sig;
  for (const std::string& table : tables) {
    rules.getTatNutzungSig(qorString(wide(table).c_str()), sig);
    want(wanted, Kind::Area, sig.areaSignature);
    want(wanted, Kind::Line, sig.lineSignature);
  }
  ASSERT_TRUE(tables.count("ax31001_gebaeude") && tables.count("ax11001_flurstueck") &&
              tables.count("ax11003_grenzpunkt") && tables.count("ax11002_bes_flurst_grenze"));
  for (int function : {1000, 2000, 3000, 9998}) {
    rules.getGebaeudeSig(function, sig);
    want(wanted, Kind::Area, sig.areaSignature);
    want(wanted, Kind::Line, sig.lineSignature);
  }
  want(wanted, Kind::Line, 2028);
  for (int marker : {1100, 9600, 9998}) {
    rules.getGrenzPktSig(marker, sig);
    want(wanted, Kind::Symbol, sig.pointSignature);
  }
  for (int type : {3000, 7003, 7101, 7102, 7103, 7104, 7106, 7107, 7108}) {
    rules.getBesFlurstGrenzeSig(type, sig);
    want(wanted, Kind::Line, sig.lineSignature);
  }
}

// What the style names in the sections of the mapped tables.
void fromStyle(const std::set<std::string>& tables, std::set<Wanted>& wanted) {
  IniFile style(qorString(wide(kBin + "ALKIS-vereinfacht.ndp").c_str()), true);
  const std::pair<const wchar_t*, Kind> keys[] = {
      {L"area", Kind::Area}, {L"line", Kind::Line}, {L"point", Kind::Symbol}, {L"text", Kind::Text}};
  for (const std::string& table : tables) {
    const qorString section(wide(table.substr(0, 7)).c_str());
    for (const auto& [key, kind] : keys) want(wanted, kind, style.GetInt(section, key, -1));
  }
}

// The signature numbers of the sample's presentation objects, by their kind.
void fromSample(std::set<Wanted>& wanted) {
  const std::map<std::string, Kind> kinds = {
      {"AP_PPO", Kind::Symbol}, {"AP_LPO", Kind::Line}, {"AP_PTO", Kind::Text}, {"AP_LTO", Kind::Text}};
  for (const auto& entry : std::filesystem::directory_iterator(QOR_SOURCE_DIR "/install/samples")) {
    if (entry.path().extension() != ".xml") continue;
    const std::string text = readAll(entry.path());
    for (const auto& [name, kind] : kinds) {
      const std::string open = "<" + name + " ", close = "</" + name + ">", tag = "<signaturnummer>";
      for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t end = text.find(close, at);
        const size_t number = text.find(tag, at);
        if (number < end) want(wanted, kind, std::atoi(text.c_str() + number + tag.size()));
      }
    }
  }
}

TEST(ShippedSignatures, EverySignatureThatCanBeAssignedHasItsEntry) {
  const std::set<std::string> tables = mappedTables();
  ASSERT_GT(tables.size(), 40u);
  std::set<Wanted> wanted;
  fromRules(tables, wanted);
  fromStyle(tables, wanted);
  fromSample(wanted);
  const std::map<Kind, std::pair<const char*, const wchar_t*>> files = {{Kind::Area, {"NasArea.ini", L"color"}},
                                                                        {Kind::Line, {"NasLine.ini", L"color"}},
                                                                        {Kind::Symbol, {"NasSymbols.ini", nullptr}},
                                                                        {Kind::Text, {"NasText.ini", L"style"}}};
  std::map<Kind, std::unique_ptr<IniFile>> inis;
  for (const auto& [kind, file] : files)
    inis[kind] = std::make_unique<IniFile>(qorString(wide(kBin + file.first).c_str()), true);
  for (const Wanted& w : wanted) {
    const auto& [file, key] = files.at(w.kind);
    const qorString section = qorString::FromInt(w.signature);
    if (key)
      EXPECT_FALSE(inis[w.kind]->GetString(section, key, qorString()).IsEmpty()) << file << " [" << w.signature << "]";
    else
      EXPECT_TRUE(inis[w.kind]->HasSection(section)) << file << " [" << w.signature << "]";
  }
  // The symbols of the sample: the tree among them.
  EXPECT_TRUE(wanted.count({Kind::Symbol, 3593}));
  EXPECT_TRUE(wanted.count({Kind::Symbol, 3020}));
}

// The fills an ALKIS map reader knows the classes by, within the rounding of
// whole percents.
TEST(ShippedSignatures, LandUseFillsHaveTheCataloguesColours) {
  IniFile areas(qorString(wide(kBin + "NasArea.ini").c_str()), true);
  struct Fill {
    int signature, red, green, blue;
  };
  for (const Fill& f : {Fill{1410, 226, 255, 255}, {1414, 216, 255, 216}, {1409, 255, 247, 191},
                        {1401, 255, 234, 244}, {1301, 153, 153, 153}, {1404, 242, 234, 232}}) {
    const TColor color = _CMYKToColor(areas.GetString(qorString::FromInt(f.signature), L"color", qorString()));
    EXPECT_NEAR(static_cast<int>(color & 0xFF), f.red, 2) << f.signature;
    EXPECT_NEAR(static_cast<int>((color >> 8) & 0xFF), f.green, 2) << f.signature;
    EXPECT_NEAR(static_cast<int>((color >> 16) & 0xFF), f.blue, 2) << f.signature;
  }
  // Parcels have no fill over the land use.
  IniFile style(qorString(wide(kBin + "ALKIS-vereinfacht.ndp").c_str()), true);
  EXPECT_EQ(style.GetInt(L"ax11001", L"area", -1), -1);
}

}  // namespace
