// The material exports in an installation of their own, whose common files
// hold the textures: names with "," found in either form, an existing
// material left as it was, textures found, missing or refused, and the saved
// drawing read back by ezdxf (materials and the material of a solid).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ObjectExportsFixture.h"
#include "modulehost/ModulHostFixture.h"
#include "platform/acad/DbMaterial.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Gives each test an installation in a temporary folder, so which textures exist is decided here
// and not by the machine.
class MaterialExports : public qortest::ObjectExports {
 protected:
  // The base comes first, then the folder and its pictures, and last the switch to the new tree,
  // so the tree is complete when the exports begin to use it.
  void SetUp() override {
    ObjectExports::SetUp();
    common = tree.file("gemeinsame Dateien");
    std::filesystem::create_directories(common);
    // The content is not a picture; the tests need files with these names to exist. Each stream is
    // a temporary and closes at the end of its statement.
    for (const char* picture : {"Beton.jpg", "Holz.Eiche.jpg"}) std::ofstream(common + "/" + picture) << "jpg";
    // Beside the common files, where a name with ".." would reach.
    std::ofstream(tree.file("Fremd.jpg")) << "jpg";
    qortest::useTestInstallTree(tree.path().c_str());
  }

  // Takes any of the three text getters: asks for the size, then fetches the text and checks that
  // both calls agree on the size. The buffer holds at least one character, so a size of 0 would
  // still give valid memory.
  template <class Get>
  std::string text(Get get, TObjectHandle material) {
    const int size = get(model, material, nullptr);
    std::string buffer(size > 0 ? size : 1, '?');
    EXPECT_EQ(get(model, material, buffer.data()), size);
    return buffer.c_str();
  }
  // The diffuse channel hands out colour and map together; the colour is dropped.
  AcGiMaterialMap mapOf(TObjectHandle material) {
    AcGiMaterialMap map;
    read<AcDbMaterial>(material, [&](const AcDbMaterial& m) {
      AcGiMaterialColor color;
      m.diffuse(color, map);
    });
    return map;
  }

  qortest::TempFolder tree;
  std::string common;
};

TEST_F(MaterialExports, NamesWithCommasAndTheTraitsOfANewMaterial) {
  // Clears earlier output, so the empty text below speaks for MaterialCreate alone.
  clearPrinted();
  const TObjectHandle concrete = MaterialCreate(model, "Beton, grau", "Schacht", "Beton", 255, 0.2);
  ASSERT_NE(concrete, nullptr);
  EXPECT_EQ(printed(), L"");
  // No document lock is left behind by the creation.
  EXPECT_EQ(data()->GetLockCount(), 0);
  EXPECT_EQ(text(MaterialGetName, concrete), "Beton_ grau");
  // "Beton_ grau" has 11 characters, plus the terminator.
  EXPECT_EQ(MaterialGetName(model, concrete, nullptr), 12);
  EXPECT_EQ(text(MaterialGetDescript, concrete), "Schacht");
  EXPECT_EQ(text(MaterialGetTextur, concrete), "Beton");
  for (const char* name : {"Beton, grau", "Beton_ grau"}) EXPECT_EQ(MaterialGetByName(model, name), concrete) << name;
  // The whole name has to match: "Beton" is the beginning of the name and also its texture, and
  // neither makes it found.
  EXPECT_EQ(MaterialGetByName(model, "Beton"), nullptr);
  read<AcDbMaterial>(concrete, [&](const AcDbMaterial& m) {
    AcGiMaterialColor color;
    AcGiMaterialMap map;
    m.diffuse(color, map);
    EXPECT_EQ(color.method(), AcGiMaterialColor::kOverride);
    EXPECT_EQ(color.factor(), 1.0);
    // Red sits in the lowest byte of the colour number: 255 is 0x0000FF and gives (255, 0, 0).
    EXPECT_EQ(color.color(), AcCmEntityColor(255, 0, 0));
    // The texture is given without folder and extension; the stored name is the full path in the
    // common files with ".jpg" added.
    EXPECT_EQ(qorString(map.sourceFileName()), qorString(common.c_str()) + L"/Beton.jpg");
    EXPECT_EQ(map.mapper().projection(), AcGiMapper::kBox);
    EXPECT_EQ(m.channelFlags(), AcGiMaterialTraits::kUseDiffuse);
    EXPECT_EQ(m.mode(), AcGiMaterialTraits::kRealistic);
    EXPECT_EQ(m.translucence(), 0.2);
  });

  // Created again, with other traits: the material as it was.
  EXPECT_EQ(MaterialCreate(model, "Beton_ grau", "anders", "Holz.Eiche", 16711680, 0.9), concrete);
  // The second creation found the material under its stored name and dropped the new description,
  // texture, colour and translucence.
  EXPECT_EQ(text(MaterialGetDescript, concrete), "Schacht");
  EXPECT_EQ(text(MaterialGetTextur, concrete), "Beton");
  read<AcDbMaterial>(concrete, [&](const AcDbMaterial& m) { EXPECT_EQ(m.translucence(), 0.2); });

  // An empty name is no name: nothing is looked up, nothing locked.
  for (const char* name : {"", static_cast<const char*>(nullptr)}) {
    // The null result comes without a message, as the check of the printed text after the loop
    // shows.
    EXPECT_EQ(MaterialCreate(model, name, "x", "Beton", 0, 0), nullptr);
    EXPECT_EQ(MaterialGetByName(model, name), nullptr);
  }
  EXPECT_EQ(printed(), L"");
}

// The texture of a new material and of one changed later: a name up to its
// first dot; a missing picture, or a name that would leave the common files,
// gives no picture, and the change is still done.
TEST_F(MaterialExports, TexturesFoundMissingAndRefused) {
  // The texture is what the caller passes, found what the getter returns afterwards. "Holz.Eiche"
  // finds the file Holz.Eiche.jpg but reads back as "Holz"; an empty found means that no picture
  // was set.
  struct Case {
    const char* texture;
    const char* found;
  } cases[] = {
      {"Holz.Eiche", "Holz"}, {"Beton", "Beton"}, {"Stahl", ""},   {"../Fremd", ""},
      {"..\\Fremd", ""},      {"sub/Beton", ""},  {"C:Beton", ""}, {"..", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    // A new name for each case, M0, M1 and so on: an existing name would return the old material
    // with its old texture.
    const std::string name = "M" + std::to_string(n++);
    const TObjectHandle created = MaterialCreate(model, name.c_str(), nullptr, c.texture, 0, 0);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(text(MaterialGetTextur, created), c.found);
    // Without a picture the size is 1, the terminator alone.
    EXPECT_EQ(MaterialGetTextur(model, created, nullptr), static_cast<int>(std::strlen(c.found)) + 1);
    EXPECT_EQ(text(MaterialGetDescript, created), "") << "no description";
    if (!*c.found) {
      EXPECT_STREQ(mapOf(created).sourceFileName(), L"");
      EXPECT_EQ(mapOf(created).mapper().projection(), AcGiMapper::kPlanar) << "no mapper set";
    }

    // Starts with a missing picture, so it has no file name and the planar mapper. Setting the
    // texture later fills in the file name but does not switch to the box mapper, unlike creation
    // with a picture that exists.
    const TObjectHandle changed = MaterialCreate(model, (name + "b").c_str(), nullptr, "Stahl", 0, 0);
    EXPECT_TRUE(MaterialSetTextur(model, changed, c.texture));
    EXPECT_EQ(text(MaterialGetTextur, changed), c.found);
    EXPECT_EQ(mapOf(changed).mapper().projection(), AcGiMapper::kPlanar) << "the mapper stays";
  }
  // The texture of a material that had one stays when the new one is missing.
  const TObjectHandle wood = MaterialCreate(model, "Holz", nullptr, "Holz.Eiche", 0, 0);
  // True means that the material was handled, not that the picture was found.
  EXPECT_TRUE(MaterialSetTextur(model, wood, "Stahl"));
  EXPECT_EQ(text(MaterialGetTextur, wood), "Holz");
}

TEST_F(MaterialExports, OtherObjectsAreNoMaterials) {
  // A valid object of the same model that is no material, so the handle resolves and the kind of
  // object has to be checked.
  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 1, 0, 0, nullptr);
  clearPrinted();
  EXPECT_FALSE(MaterialSetDescript(model, line, "x"));
  EXPECT_FALSE(MaterialSetTextur(model, line, "Beton"));
  // Size 1 is an empty text with its terminator, so callers that allocate by size and read the
  // text need no special case.
  EXPECT_EQ(MaterialGetName(model, line, nullptr), 1);
  EXPECT_EQ(MaterialGetDescript(model, line, nullptr), 1);
  EXPECT_EQ(MaterialGetTextur(model, line, nullptr), 1);
  for (const auto get : {MaterialGetName, MaterialGetDescript, MaterialGetTextur})
    EXPECT_EQ(get(model, nullptr, nullptr), 1);
  EXPECT_FALSE(MaterialSetDescript(model, nullptr, "x"));
  EXPECT_FALSE(MaterialSetTextur(model, nullptr, "Beton"));
  EXPECT_EQ(printed(), L"");
  // The refused setters left no lock behind either.
  EXPECT_EQ(data()->GetLockCount(), 0);

  // The same setter on a real material, to show that the refusals above depend on the object.
  const TObjectHandle material = MaterialCreate(model, "Guss", nullptr, "Beton", 0, 0);
  EXPECT_TRUE(MaterialSetDescript(model, material, "Gusseisen"));
  EXPECT_EQ(text(MaterialGetDescript, material), "Gusseisen");
}

TEST_F(MaterialExports, SavedAndReadBackByEzdxf) {
  // 255 is red, written by ezdxf as ff0000; 16711680 is 0xFF0000, whose top byte is blue, and
  // comes out as 0000ff.
  const TObjectHandle red = MaterialCreate(model, "Beton, grau", "Schacht", "Beton", 255, 0.25);
  const TObjectHandle blue = MaterialCreate(model, "Kunststoff", nullptr, "Stahl", 16711680, 0);
  const TCADVec3 origin{0, 0, 0};
  const TObjectHandle solid = ObjectSto3dSphere(model, &origin, 1, nullptr, blue);
  // Without a material the solid should have no material handle in the file, which the script
  // prints as "-".
  const TObjectHandle bare = ObjectSto3dSphere(model, &origin, 2, nullptr, nullptr);
  ASSERT_TRUE(red && blue && solid && bare);
  const std::string path = tree.file("materials.dxf");
  ASSERT_EQ(db->dxfOut(fromUtf8(path).c_str()), eOk);
  // The script is passed as the program's input, which "python3 -" reads, and the path becomes
  // sys.argv[1]. The single quotes keep a path with spaces in one argument.
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
for name in ('Beton_ grau', 'Kunststoff'):
    m = doc.materials.get(name)
    d = m.dxf
    print(m.dxf.handle, d.name, d.description, d.diffuse_color_method, '%06x' % (d.diffuse_color_value & 0xFFFFFF),
          d.diffuse_map_file_name.rsplit('/', 1)[-1] or '-', d.translucence, d.channel_flags)
for e in doc.modelspace().query('3DSOLID'):
    print('3DSOLID', e.dxf.get('material_handle', '-'))
)");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // The drawing's handle as text, in the form in which ezdxf reports it, so objects are matched
  // across the file by handle.
  const auto handle = [](TObjectHandle h) { return toUtf8(_HandleObjectId(h).handle().getIntoAsciiBuffer()); };
  // The two spaces after "Kunststoff" enclose its empty description, and its "-" stands for the
  // missing picture of "Stahl". The solids follow in the order they were created: the first with
  // the blue material, the second with none.
  EXPECT_EQ(result.output, "audit 0\n" + handle(red) + " Beton_ grau Schacht 1 ff0000 Beton.jpg 0.25 1\n" +
                               handle(blue) + " Kunststoff  1 0000ff - 0.0 1\n3DSOLID " + handle(blue) +
                               "\n3DSOLID -\n");
}

}  // namespace
