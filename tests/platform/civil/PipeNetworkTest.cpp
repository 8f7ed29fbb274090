// Pipe networks: parts lists from the catalogue, parts added as the kernel
// adds them, ends and connections, sizes, swaps and resizes, styles, the
// event list.
#include <gtest/gtest.h>

#include <vector>

#include "CivilFixture.h"
#include "platform/acad/DbEntity.h"
#include "platform/civil/EventList.h"

namespace {

using namespace civiltest;
using com::ComPtr;

class PipeNetworkTest : public CivilTest {
 protected:
  void SetUp() override {
    CivilTest::SetUp();
    std::string error;
    partsList = civil::loadPartsList(database, std::string(QOR_TEST_DATA_DIR) + "/civil/parts.txt", &error);
    ASSERT_FALSE(partsList.isNull()) << error;
    ASSERT_EQ(pipes()->get_PipeNetworks(&networks), com::S_OK);
    com::BSTR name = com::toBstr(L"Kanalnetz");
    ASSERT_EQ(networks->Add(name, &network), com::S_OK);
    com::SysFreeString(name);
    ASSERT_EQ(network->get_PartsList(&list), com::S_OK);
  }
  // The first family of the domain (not a null structure) with its first size.
  void firstFamily(com::LONG domain, ComPtr<civil::IAeccPartFamily>& family, ComPtr<civil::IAeccPartSize>& size) {
    com::LONG count = 0;
    list->get_Count(&count);
    for (com::LONG i = 0; i < count; ++i) {
      ComPtr<civil::IAeccPartFamily> candidate;
      ASSERT_EQ(list->Item(integer(i), &candidate), com::S_OK);
      com::LONG d = 0, type = 0;
      candidate->get_Domain(&d);
      candidate->get_PartType(&type);
      if (d != domain || type == 101) continue;
      ComPtr<civil::IAeccPartSizes> sizes;
      candidate->get_PartSizes(&sizes);
      ASSERT_EQ(sizes->Item(integer(0), &size), com::S_OK);
      family = candidate;
      return;
    }
    FAIL() << "no family of domain " << domain;
  }
  ComPtr<civil::IAeccPipe> addPipe(double x1, double y1, double z1, double x2, double y2, double z2) {
    ComPtr<civil::IAeccPartFamily> family;
    ComPtr<civil::IAeccPartSize> size;
    firstFamily(1, family, size);
    com::BSTR guid = nullptr;
    family->get_GUID(&guid);
    ComPtr<civil::IAeccPipes> collection;
    network->get_Pipes(&collection);
    ComPtr<civil::IAeccPipe> pipe;
    EXPECT_EQ(collection->Add(guid, size.get(), point(x1, y1, z1), point(x2, y2, z2), &pipe), com::S_OK);
    com::SysFreeString(guid);
    return pipe;
  }
  ComPtr<civil::IAeccStructure> addStructure(double x, double y, double z) {
    ComPtr<civil::IAeccPartFamily> family;
    ComPtr<civil::IAeccPartSize> size;
    firstFamily(2, family, size);
    com::BSTR guid = nullptr;
    family->get_GUID(&guid);
    ComPtr<civil::IAeccStructures> collection;
    network->get_Structures(&collection);
    ComPtr<civil::IAeccStructure> structure;
    EXPECT_EQ(collection->Add(guid, size.get(), point(x, y, z), 0.0, &structure), com::S_OK);
    com::SysFreeString(guid);
    return structure;
  }
  acad::AcDbObjectId partsList;
  ComPtr<civil::IAeccPipeNetworks> networks;
  ComPtr<civil::IAeccPipeNetwork> network;
  ComPtr<civil::IAeccPartsList> list;
};

TEST_F(PipeNetworkTest, TheCatalogueGivesFamiliesAndSizesByContext) {
  com::LONG count = 0;
  list->get_Count(&count);
  ASSERT_EQ(count, 5);
  const struct {
    com::LONG index;
    const wchar_t* name;
    com::LONG domain, type;
    int sizes;
    com::LONG context;
    double firstValue;
  } cases[] = {
      {0, L"Nullschacht", 2, 101, 1, 502, 0},    {1, L"Schacht rund", 2, 0, 2, 502, 1000},
      {2, L"Schacht eckig", 2, 0, 1, 503, 1200}, {3, L"Betonrohr Kreis", 1, 0, 3, 401, 300},
      {4, L"Rechteckrohr", 1, 0, 1, 403, 1200},
  };
  for (const auto& c : cases) {
    ComPtr<civil::IAeccPartFamily> family;
    ASSERT_EQ(list->Item(integer(c.index), &family), com::S_OK);
    com::BSTR name = nullptr;
    family->get_Name(&name);
    EXPECT_EQ(text(name), c.name);
    com::LONG domain = 0, type = 0, n = 0;
    family->get_Domain(&domain);
    family->get_PartType(&type);
    EXPECT_EQ(domain, c.domain);
    EXPECT_EQ(type, c.type);
    ComPtr<civil::IAeccPartSizes> sizes;
    ASSERT_EQ(family->get_PartSizes(&sizes), com::S_OK);
    sizes->get_Count(&n);
    EXPECT_EQ(n, c.sizes);
    ComPtr<civil::IAeccPartSize> size;
    ComPtr<civil::IAeccPartDataRecord> record;
    ComPtr<civil::IAeccPartDataField> field;
    sizes->Item(integer(0), &size);
    ASSERT_EQ(size->get_SizeDataRecord(&record), com::S_OK);
    ASSERT_EQ(record->GetDataFieldBy(integer(c.context), &field), com::S_OK);
    com::VARIANT value;
    field->get_Value(&value);
    EXPECT_EQ(value.vt, com::VT_R8);
    EXPECT_EQ(value.dblVal, c.firstValue);
    EXPECT_EQ(record->GetDataFieldBy(integer(999), &field), com::E_INVALIDARG);
  }
}

TEST_F(PipeNetworkTest, PartsAddedConnectedAndRemoved) {
  ComPtr<civil::IAeccStructure> upper = addStructure(0, 0, 101);
  ComPtr<civil::IAeccStructure> lower = addStructure(40, 30, 100);
  ComPtr<civil::IAeccPipe> pipe = addPipe(0, 0, 0, 10, 10, 0);
  ASSERT_TRUE(pipe && upper && lower);

  ComPtr<civil::IAeccPoint3d> end;
  ASSERT_EQ(pipe->get_EndPoint(&end), com::S_OK);
  EXPECT_EQ(end->SetPoint(0, 0, 0), com::S_OK);
  EXPECT_EQ(pipe->put_HoldOnResize(com::VARIANT_FALSE), com::S_OK);
  EXPECT_EQ(pipe->put_FlowDirectionMethod(1), com::S_OK);
  double length = -1;
  pipe->get_Length3D(&length);
  EXPECT_EQ(length, 0) << "a placeholder pipe at the origin";

  ASSERT_EQ(pipe->ConnectToStructure(0, upper.get()), com::S_OK);
  ASSERT_EQ(pipe->ConnectToStructure(1, lower.get()), com::S_OK);
  double x = 0, y = 0, z = 0;
  end->GetPoint(&x, &y, &z);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  pipe->get_Length3D(&length);
  EXPECT_EQ(length, 50);
  ComPtr<civil::IAeccStructure> start;
  ASSERT_EQ(pipe->get_StartStructure(&start), com::S_OK);
  EXPECT_EQ(start.get(), upper.get());

  com::LONG connected = 0;
  com::VARIANT_BOOL atEnd = com::VARIANT_TRUE;
  lower->get_ConnectedPipesCount(&connected);
  EXPECT_EQ(connected, 1);
  lower->IsConnectedAtPipeEnd(0, &atEnd);
  EXPECT_EQ(atEnd, com::VARIANT_TRUE);
  upper->IsConnectedAtPipeEnd(0, &atEnd);
  EXPECT_EQ(atEnd, com::VARIANT_FALSE);
  ComPtr<civil::IAeccPipe> connectedPipe;
  lower->get_ConnectedPipe(0, &connectedPipe);
  EXPECT_EQ(connectedPipe.get(), pipe.get());

  ASSERT_EQ(pipe->Disconnect(0), com::S_OK);
  ASSERT_EQ(pipe->get_StartStructure(&start), com::S_OK);
  EXPECT_FALSE(start);
  upper->get_ConnectedPipesCount(&connected);
  EXPECT_EQ(connected, 0);

  ComPtr<civil::IAeccStructures> structures;
  network->get_Structures(&structures);
  ASSERT_EQ(structures->Remove(integer(1)), com::S_OK);
  ComPtr<civil::IAeccStructure> gone;
  ASSERT_EQ(pipe->get_EndStructure(&gone), com::S_OK);
  EXPECT_FALSE(gone) << "removing a structure disconnects its pipes";
  ComPtr<civil::IAeccPipes> pipeCollection;
  network->get_Pipes(&pipeCollection);
  ASSERT_EQ(pipeCollection->Remove(integer(0)), com::S_OK);
  com::LONG count = -1;
  pipeCollection->get_Count(&count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(pipeCollection->Remove(integer(0)), com::DISP_E_BADINDEX);
}

// The collections count and index only the pipes still in the drawing, also
// when one is erased, cancelled or unerased outside the collection.
TEST_F(PipeNetworkTest, CollectionsFollowErasuresMadeElsewhere) {
  ComPtr<civil::IAeccPipe> added[3] = {addPipe(0, 0, 0, 1, 0, 0), addPipe(1, 0, 0, 2, 0, 0), addPipe(2, 0, 0, 3, 0, 0)};
  ComPtr<civil::IAeccPipes> collection;
  network->get_Pipes(&collection);
  const auto contents = [&] {
    std::vector<civil::IAeccPipe*> items;
    com::LONG count = -1;
    collection->get_Count(&count);
    for (com::LONG i = 0; i < count; ++i) {
      ComPtr<civil::IAeccPipe> item;
      EXPECT_EQ(collection->Item(integer(i), &item), com::S_OK);
      items.push_back(item.get());
    }
    ComPtr<civil::IAeccPipe> beyond;
    EXPECT_EQ(collection->Item(integer(count), &beyond), com::DISP_E_BADINDEX);
    return items;
  };
  using Items = std::vector<civil::IAeccPipe*>;
  ASSERT_EQ(contents(), (Items{added[0].get(), added[1].get(), added[2].get()}));
  civil::LONG_PTR middle = 0;
  added[1]->get_ObjectID(&middle);
  const auto eraseMiddle = [&](bool erasing, bool keep) {
    acad::AcDbObject* object = nullptr;
    ASSERT_EQ(acad::acdbOpenAcDbObject(object, acad::AcDbObjectId::fromOldId(middle), acad::kForWrite, true),
              acad::eOk);
    ASSERT_EQ(object->erase(erasing), acad::eOk);
    keep ? object->close() : object->cancel();
  };
  eraseMiddle(true, false);
  EXPECT_EQ(contents(), (Items{added[0].get(), added[1].get(), added[2].get()})) << "cancelled";
  eraseMiddle(true, true);
  EXPECT_EQ(contents(), (Items{added[0].get(), added[2].get()})) << "erased";
  eraseMiddle(false, true);
  EXPECT_EQ(contents(), (Items{added[0].get(), added[1].get(), added[2].get()})) << "unerased";
}

TEST_F(PipeNetworkTest, PipeDimensionsSwapAndResize) {
  ComPtr<civil::IAeccPipe> pipe = addPipe(0, 0, 100, 100, 0, 99.5);
  double value = 0;
  pipe->get_InnerHeight(&value);
  EXPECT_DOUBLE_EQ(value, 0.3);
  pipe->get_WallThickness(&value);
  EXPECT_DOUBLE_EQ(value, 0.04);
  pipe->get_Slope(&value);
  EXPECT_DOUBLE_EQ(value, 0.005);
  com::LONG shape = 0;
  pipe->get_CrossSectionalShape(&shape);
  EXPECT_EQ(shape, 2);

  ComPtr<civil::IAeccPartFamily> family;
  ASSERT_EQ(pipe->get_PartFamily(&family), com::S_OK);
  com::BSTR guid = nullptr;
  family->get_GUID(&guid);
  EXPECT_EQ(pipe->ResizeByInnerDiaOrWidth(guid, 250, com::VARIANT_FALSE), com::S_OK);
  pipe->get_InnerDiameterOrWidth(&value);
  EXPECT_DOUBLE_EQ(value, 0.25);
  EXPECT_EQ(pipe->ResizeByInnerDiaOrWidth(guid, 400, com::VARIANT_FALSE), com::E_FAIL) << "no such size";
  com::SysFreeString(guid);

  // To the rectangular family: its sizes and its style.
  ComPtr<civil::IAeccPartFamily> rectangular;
  ComPtr<civil::IAeccPartSizes> sizes;
  ComPtr<civil::IAeccPartSize> size;
  list->Item(integer(4), &rectangular);
  rectangular->get_PartSizes(&sizes);
  sizes->Item(integer(0), &size);
  ComPtr<civil::IAeccPipeStyle> before, after;
  pipe->get_Style(&before);
  rectangular->get_GUID(&guid);
  ASSERT_EQ(pipe->SwapPartFamilyAndSize(guid, size.get()), com::S_OK);
  com::SysFreeString(guid);
  pipe->get_InnerDiameterOrWidth(&value);
  EXPECT_DOUBLE_EQ(value, 0.8);
  pipe->get_InnerHeight(&value);
  EXPECT_DOUBLE_EQ(value, 1.2);
  pipe->get_CrossSectionalShape(&shape);
  EXPECT_EQ(shape, 3);
  pipe->get_Style(&after);
  EXPECT_NE(before.get(), after.get()) << "the family's style came with the swap";
  ASSERT_EQ(pipe->putref_Style(before.get()), com::S_OK);
  pipe->get_Style(&after);
  EXPECT_EQ(before.get(), after.get());

  // A structure size is no pipe size.
  ComPtr<civil::IAeccPartFamily> manhole;
  list->Item(integer(1), &manhole);
  manhole->get_PartSizes(&sizes);
  sizes->Item(integer(0), &size);
  manhole->get_GUID(&guid);
  EXPECT_EQ(pipe->SwapPartFamilyAndSize(guid, size.get()), com::E_INVALIDARG);
  com::SysFreeString(guid);
}

TEST_F(PipeNetworkTest, StructureElevationsAndPartIdentity) {
  ComPtr<civil::IAeccStructure> structure = addStructure(100, 200, 50);
  double value = 0;
  structure->get_InnerDiameterOrWidth(&value);
  EXPECT_DOUBLE_EQ(value, 1.0);
  ComPtr<civil::IAeccPartFamily> family;
  structure->get_PartFamily(&family);
  com::BSTR guid = nullptr;
  family->get_GUID(&guid);
  EXPECT_EQ(structure->ResizeByRimAndSump(guid, 121.40, 120.40), com::S_OK);
  EXPECT_EQ(structure->ResizeByRimAndSump(guid, 100, 101), com::E_INVALIDARG);
  com::SysFreeString(guid);
  structure->get_RimElevation(&value);
  EXPECT_EQ(value, 121.40);
  structure->get_SumpElevation(&value);
  EXPECT_EQ(value, 120.40);
  EXPECT_EQ(structure->put_ControlSumpBy(0), com::S_OK);
  EXPECT_EQ(structure->put_SumpDepth(0.0), com::S_OK);
  EXPECT_EQ(structure->put_AutomaticRimSurfaceAdjustment(com::VARIANT_FALSE), com::S_OK);

  // The part interface of the same object, and the lookup by id.
  ComPtr<civil::IAeccPart> part(structure.get());
  ASSERT_TRUE(part);
  civil::LONG_PTR id = 0;
  part->get_ObjectID(&id);
  ComPtr<com::IDispatch> byId;
  ASSERT_EQ(pipeDocument()->ObjectIdToObject(id, &byId), com::S_OK);
  EXPECT_EQ(ComPtr<civil::IAeccStructure>(byId.get()).get(), structure.get());
  EXPECT_FALSE(ComPtr<civil::IAeccPipe>(byId.get()));

  acad::AcDbObject* object = nullptr;
  ASSERT_EQ(acad::acdbOpenAcDbObject(object, acad::AcDbObjectId::fromOldId(id), acad::kForRead), acad::eOk);
  EXPECT_EQ(object->isA()->name(), L"AeccDbStructure");
  object->close();
}

TEST_F(PipeNetworkTest, ReferenceSurfaceAndDescription) {
  const acad::AcDbObjectId networkId = civil::networkNamed(database, L"Kanalnetz");
  const acad::AcDbObjectId id = civil::addStructure(networkId, L"S1", {5, 2, 100}, 101, 98);
  ComPtr<com::IDispatch> object;
  ASSERT_EQ(pipeDocument()->ObjectIdToObject(id.asOldId(), &object), com::S_OK);
  ComPtr<civil::IAeccStructure> structure(object.get());
  ComPtr<civil::IAeccSurface> surface;
  EXPECT_EQ(structure->get_ReferenceSurface(&surface), com::E_FAIL) << "no reference surface yet";
  const acad::AcDbObjectId ground =
      civil::addTriangleSurface(database, L"Gelände", {{0, 0, 10}, {10, 0, 10}, {10, 10, 20}}, {{0, 1, 2}});
  ASSERT_TRUE(civil::setStructureReferenceSurface(id, ground));
  ASSERT_TRUE(civil::setStructureDescription(id, L"Kontrollschacht"));
  ASSERT_EQ(structure->get_ReferenceSurface(&surface), com::S_OK);
  double x = 0, y = 0, z = 0, elevation = 0;
  ComPtr<civil::IAeccPoint3d> position;
  ASSERT_EQ(structure->get_Position(&position), com::S_OK);
  position->GetPoint(&x, &y, &z);
  ASSERT_EQ(surface->FindElevationAtXY(x, y, &elevation), com::S_OK);
  EXPECT_NEAR(elevation, 12, 1e-12);
  com::BSTR description = nullptr;
  ASSERT_EQ(structure->get_Description(&description), com::S_OK);
  EXPECT_EQ(text(description), L"Kontrollschacht");
  EXPECT_EQ(structure->Highlight(com::VARIANT_TRUE), com::S_OK);
  acad::AcDbEntity* entity = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(entity, id, acad::kForRead), acad::eOk);
  EXPECT_TRUE(entity->isHighlighted());
  entity->close();
}

TEST_F(PipeNetworkTest, EventsGoToTheDocumentsList) {
  ComPtr<civil::IAeccEventViewer> viewer;
  ASSERT_EQ(pipeDocument()->get_EventViewer(&viewer), com::S_OK);
  com::BSTR source = com::toBstr(L"qor"), message = com::toBstr(L"Haltung <H1> nicht gefunden");
  ASSERT_EQ(viewer->AddEvent(3, source, message), com::S_OK);
  com::SysFreeString(source);
  com::SysFreeString(message);
  const auto& entries = civil::EventList::of(document)->entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, 3);
  EXPECT_EQ(entries[0].source, L"qor");
  EXPECT_EQ(entries[0].text, L"Haltung <H1> nicht gefunden");
}

}  // namespace
