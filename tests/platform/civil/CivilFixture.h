// A document with Civil 3D running, and the automation objects of its
// applications as the kernel reaches them (application by program
// identifier, active document, database).
#pragma once

#include <gtest/gtest.h>

#include "platform/acad/Documents.h"
#include "platform/civil/Civil.h"
#include "platform/civil/CivilAutomation.h"
#include "platform/com/Automation.h"

namespace civiltest {

using com::ComPtr;

template <class Application, class Document, class Database>
ComPtr<Database> databaseOf(const wchar_t* progId) {
  ComPtr<com::IDispatch> object;
  if (com::FAILED(com::GetAutomationObject(progId, &object))) return {};
  ComPtr<Application> application(object.get());
  if (!application) return {};
  ComPtr<com::IDispatch> document;
  if (com::FAILED(application->get_ActiveDocument(&document))) return {};
  ComPtr<Document> typed(document.get());
  if (!typed) return {};
  ComPtr<com::IDispatch> database;
  if (com::FAILED(typed->get_Database(&database))) return {};
  return ComPtr<Database>(database.get());
}

inline com::VARIANT integer(long value) {
  com::VARIANT v;
  v.vt = com::VT_I4;
  v.lVal = value;
  return v;
}

// A point as the automation calls take it by value: the caller keeps the
// array, so the temporary frees it at the end of the call's statement.
class point {
 public:
  point(double x, double y, double z) {
    v_.vt = com::VT_ARRAY | com::VT_R8;
    v_.parray = com::SafeArrayCreateVector(com::VT_R8, 0, 3);
    const double xyz[3] = {x, y, z};
    for (com::LONG i = 0; i < 3; ++i) com::SafeArrayPutElement(v_.parray, &i, &xyz[i]);
  }
  ~point() { com::VariantClear(&v_); }
  point(const point&) = delete;
  point& operator=(const point&) = delete;
  operator com::VARIANT() const { return v_; }

 private:
  com::VARIANT v_;
};

// The doubles of a VT_ARRAY | VT_R8 variant; cleared.
inline std::vector<double> doubles(com::VARIANT& v) {
  std::vector<double> values;
  if (v.vt == (com::VT_ARRAY | com::VT_R8)) {
    com::LONG lower = 0, upper = -1;
    com::SafeArrayGetLBound(v.parray, 1, &lower);
    com::SafeArrayGetUBound(v.parray, 1, &upper);
    for (com::LONG i = lower; i <= upper; ++i) {
      double value = 0;
      com::SafeArrayGetElement(v.parray, &i, &value);
      values.push_back(value);
    }
  }
  com::VariantClear(&v);
  return values;
}

inline std::wstring text(com::BSTR value) {
  std::wstring result = com::fromBstr(value);
  com::SysFreeString(value);
  return result;
}

class CivilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    civil::setRunning(true);
    document = acad::AcApDocManager::instance().newDocument();
    acad::AcApDocManager::instance().setCurDocument(document);
    database = document->database();
  }
  void TearDown() override {
    civil::clearFaults();
    acad::AcApDocManager::instance().closeAll();
    civil::setRunning(false);
  }
  ComPtr<civil::IAeccDatabase> land() {
    return databaseOf<civil::IAeccApplication, civil::IAeccDocument, civil::IAeccDatabase>(civil::kLandProgId);
  }
  ComPtr<civil::IAeccPipeDatabase> pipes() {
    return databaseOf<civil::IAeccPipeApplication, civil::IAeccPipeDocument, civil::IAeccPipeDatabase>(
        civil::kPipeProgId);
  }
  ComPtr<civil::IAeccRoadwayDatabase> roadway() {
    return databaseOf<civil::IAeccRoadwayApplication, civil::IAeccRoadwayDocument, civil::IAeccRoadwayDatabase>(
        civil::kRoadwayProgId);
  }
  ComPtr<civil::IAeccDocument> landDocument() {
    ComPtr<com::IDispatch> object, document;
    com::GetAutomationObject(civil::kLandProgId, &object);
    ComPtr<civil::IAeccApplication> application(object.get());
    application->get_ActiveDocument(&document);
    return ComPtr<civil::IAeccDocument>(document.get());
  }
  ComPtr<civil::IAeccPipeDocument> pipeDocument() {
    ComPtr<com::IDispatch> object, document;
    com::GetAutomationObject(civil::kPipeProgId, &object);
    ComPtr<civil::IAeccPipeApplication> application(object.get());
    application->get_ActiveDocument(&document);
    return ComPtr<civil::IAeccPipeDocument>(document.get());
  }
  acad::AcApDocument* document = nullptr;
  acad::AcDbDatabase* database = nullptr;
};

}  // namespace civiltest
