// A small filed object for the linker's tests, "FiledNote": a number and a
// text. The host program and the class-copy module each compile their own
// copy, as the kernel carries a copy of the object module's classes.
#pragma once

#include <string>

#include "platform/acad/DbObject.h"

namespace {

class FiledNote : public acad::AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(FiledNote)
  int value = 0;
  std::wstring text;

  acad::ErrorStatus dwgInFields(acad::AcDbDwgFiler* filer) override {
    if (acad::AcDbObject::dwgInFields(filer) != acad::eOk) return filer->filerStatus();
    int32_t number = 0;
    filer->readInt32(&number);
    value = number;
    filer->readString(&text);
    return filer->filerStatus();
  }
  acad::ErrorStatus dwgOutFields(acad::AcDbDwgFiler* filer) const override {
    acad::AcDbObject::dwgOutFields(filer);
    filer->writeInt32(value);
    filer->writeString(text);
    return filer->filerStatus();
  }
  // Registers the class with this image's constructor.
  static void rxInit() {
    acad::newAcRxClass(L"FiledNote", L"AcDbObject", 0, 0, 0, [] { return static_cast<acad::AcRxObject*>(new FiledNote); },
                       L"FILEDNOTE", L"ClassCopy");
    acad::acrxBuildClassHierarchy();
  }
};

ACAD_DEFINE_MEMBERS(FiledNote, L"FiledNote")

}  // namespace
