// Civil 3D on and off: the base service and the three applications by
// program identifier, each interface answering only its own identifiers.
#include <gtest/gtest.h>

#include "CivilFixture.h"
#include "platform/acad/RxObject.h"

namespace {

using namespace civiltest;
using com::ComPtr;

TEST_F(CivilTest, ApplicationsComeAndGoWithCivil) {
  EXPECT_TRUE(acad::acrxServiceIsRegistered(L"AecBaseServices"));
  EXPECT_TRUE(land());
  EXPECT_TRUE(pipes());
  EXPECT_TRUE(roadway());
  civil::setRunning(false);
  EXPECT_FALSE(acad::acrxServiceIsRegistered(L"AecBaseServices"));
  for (const wchar_t* progId : {civil::kLandProgId, civil::kPipeProgId, civil::kRoadwayProgId}) {
    ComPtr<com::IDispatch> object;
    EXPECT_EQ(com::GetAutomationObject(progId, &object), com::CO_E_CLASSSTRING);
  }
  civil::setRunning(true);
  EXPECT_TRUE(land());
}

TEST_F(CivilTest, InterfacesAnswerTheirOwnIdentifiers) {
  const acad::AcDbObjectId surface = civil::addTinSurface(database, L"S", {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}});
  ComPtr<com::IDispatch> object;
  ASSERT_EQ(land()->ObjectIdToObject(surface.asOldId(), &object), com::S_OK);
  void* asked = nullptr;
  EXPECT_EQ(object->QueryInterface(civil::IAeccSurface::kIid, &asked), com::S_OK);
  static_cast<com::IUnknown*>(asked)->Release();
  for (const com::IID& other : {civil::IAeccPipe::kIid, civil::IAeccStructure::kIid, civil::IAeccPart::kIid,
                                civil::IAeccPartSize::kIid, civil::IAeccPipeNetwork::kIid}) {
    EXPECT_EQ(object->QueryInterface(other, &asked), com::E_NOINTERFACE);
    EXPECT_EQ(asked, nullptr);
  }
  // The applications, documents and databases with the identifiers the
  // kernel's access asks for.
  ComPtr<com::IDispatch> application;
  ASSERT_EQ(com::GetAutomationObject(civil::kPipeProgId, &application), com::S_OK);
  EXPECT_TRUE(ComPtr<civil::IAeccPipeApplication>(application.get()));
  EXPECT_FALSE(ComPtr<civil::IAeccApplication>(application.get()));
  ComPtr<civil::IAeccPipeDocument> document = pipeDocument();
  ASSERT_TRUE(document);
  ComPtr<com::IDispatch> settings;
  ASSERT_EQ(document->get_Settings(&settings), com::S_OK);
  EXPECT_TRUE(ComPtr<civil::IAeccPipeSettingsRoot>(settings.get()));
  EXPECT_FALSE(ComPtr<civil::IAeccDatabase>(pipes().get()));
}

TEST_F(CivilTest, TheSameObjectAnswersTheSameIdentity) {
  const acad::AcDbObjectId surface = civil::addTinSurface(database, L"S", {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}});
  ComPtr<civil::IAeccSurfaces> surfaces;
  ASSERT_EQ(land()->get_Surfaces(&surfaces), com::S_OK);
  ComPtr<civil::IAeccSurface> first, second;
  ASSERT_EQ(surfaces->Item(integer(0), &first), com::S_OK);
  ComPtr<com::IDispatch> byId;
  ASSERT_EQ(landDocument()->ObjectIdToObject(surface.asOldId(), &byId), com::S_OK);
  ComPtr<com::IUnknown> a(first.get()), b(byId.get());
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(surfaces->Item(integer(1), &second), com::DISP_E_BADINDEX);
}

TEST_F(CivilTest, ErasedObjectsLeaveTheirCollections) {
  civil::addCogoPoint(database, {1, 0, 0});
  const acad::AcDbObjectId second = civil::addCogoPoint(database, {2, 5, 5});
  ComPtr<civil::IAeccPoints> points;
  ASSERT_EQ(land()->get_Points(&points), com::S_OK);
  ComPtr<civil::IAeccPoint> point;
  ASSERT_EQ(points->Item(integer(1), &point), com::S_OK);
  acad::AcDbObject* object = nullptr;
  ASSERT_EQ(acad::acdbOpenAcDbObject(object, second, acad::kForWrite), acad::eOk);
  ASSERT_EQ(object->createExtensionDictionary(), acad::eOk) << "Civil 3D objects take extension dictionaries";
  ASSERT_EQ(object->erase(), acad::eOk);
  object->close();
  com::LONG count = 0;
  points->get_Count(&count);
  EXPECT_EQ(count, 1);
  double easting = 0;
  EXPECT_EQ(point->get_Easting(&easting), com::E_FAIL) << "the object behind it is erased";
}

TEST_F(CivilTest, MembersFailOnceOnDemand) {
  civil::addTinSurface(database, L"S", {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}});
  ComPtr<civil::IAeccDatabase> db = land();
  ComPtr<civil::IAeccSurfaces> surfaces;
  civil::failOnce(L"IAeccDatabase::get_Surfaces", com::E_UNEXPECTED);
  EXPECT_EQ(db->get_Surfaces(&surfaces), com::E_UNEXPECTED);
  civil::nullOnce(L"IAeccDatabase::get_Surfaces");
  EXPECT_EQ(db->get_Surfaces(&surfaces), com::S_OK);
  EXPECT_FALSE(surfaces) << "a successful call with a null interface";
  ASSERT_EQ(db->get_Surfaces(&surfaces), com::S_OK) << "each fault is used up by one call";
  com::LONG count = 0;
  civil::failOnce(L"IAeccSurfaces::get_Count");
  EXPECT_EQ(surfaces->get_Count(&count), com::E_FAIL);
  EXPECT_EQ(surfaces->get_Count(&count), com::S_OK);
  EXPECT_EQ(count, 1);
}

TEST_F(CivilTest, DocumentsFollowTheCurrentHostDocument) {
  ComPtr<civil::IAeccDocument> first = landDocument();
  acad::AcApDocManager::instance().closeDocument(document);
  ComPtr<com::IDispatch> database;
  EXPECT_EQ(first->get_Database(&database), com::E_FAIL) << "the document is closed";
  ComPtr<com::IDispatch> object, active;
  com::GetAutomationObject(civil::kLandProgId, &object);
  EXPECT_EQ(ComPtr<civil::IAeccApplication>(object.get())->get_ActiveDocument(&active), com::E_FAIL);
}

}  // namespace
