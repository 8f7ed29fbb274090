// Hatch patterns through the interface: the kernel's process-wide pattern
// list by 1-based index, the six system styles, the host's pattern dialog and
// the patterns modules add. The list belongs to no drawing, but every export
// runs in the frame of its model's drawing all the same.
#include <cstdint>

#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "elements/HatchPatterns.h"

using acad::AcApDocument;

namespace {

// An index-based model export.
template <class Result, class Work>
Result hatchExport(TExportName name, ModelHandle model, Result failure, Work&& work) {
  return _ModelExport(name, model, true, failure, [&](Result& result, AcApDocument*) { result = work(); });
}

// An index's name or category as a string result.
template <class Read>
int patternText(TExportName name, ModelHandle model, int index, char* dst, Read read) {
  return _ModelExport(name, model, true, 0, [&](int& size, AcApDocument* document) {
    size = _ExportString(TExportResultKey(name.name, document).Add(std::int64_t{index}), read(index), dst);
  });
}

template <class T>
void zero(T* output) {
  if (output) *output = T{};
}

acad::AcGeVector3d vectorOrZero(const TCADVec3* vector) {
  return vector ? _VectorOf(*vector) : acad::AcGeVector3d(0, 0, 0);
}

}  // namespace

int HatchGetHatchDefCount(ModelHandle model) {
  return hatchExport("HatchGetHatchDefCount", model, 0, [] { return _HatchGetHatchDefCount(); });
}

int HatchGetHatchDef(ModelHandle model, int position) {
  return hatchExport("HatchGetHatchDef", model, 0, [&] { return _HatchGetHatchDef(position); });
}

int HatchGetHatchByName(ModelHandle model, const char* category, const char* name, int* unused) {
  // Without the module's int there is nothing to answer into.
  if (unused) *unused = 0;
  return _ModelExport("HatchGetHatchByName", model, unused != nullptr, 0,
                      [&](int& index, AcApDocument*) { index = _HatchGetHatchByName(category, name); });
}

int HatchGetName(ModelHandle model, int index, char* dst) {
  return patternText("HatchGetName", model, index, dst, _HatchGetName);
}

int HatchGetKategorie(ModelHandle model, int index, char* dst) {
  return patternText("HatchGetKategorie", model, index, dst, _HatchGetKategorie);
}

std::uint8_t HatchGetSysStyle(ModelHandle model, int index) {
  return hatchExport("HatchGetSysStyle", model, std::uint8_t{10}, [&] { return _HatchGetSysStyle(index); });
}

int HatchStyleGetDefault(ModelHandle model, std::uint8_t style) {
  return hatchExport("HatchStyleGetDefault", model, 0, [&] { return _HatchStyleGetDefault(style); });
}

int HatchSelectHatch(ModelHandle model) {
  return hatchExport("HatchSelectHatch", model, 0, [] { return _HatchSelectHatch(); });
}

int HatchCreateWithLineStyle(ModelHandle model, TLineStyleHandle style1, double spacing1, double angle, double unused1,
                             TLineStyleHandle style2, double spacing2, double unused2, double unused3, bool parallel,
                             const char* name, const char* category) {
  return _ModelExport("HatchCreateWithLineStyle", model, true, 0, [&](int& index, AcApDocument* document) {
    index = _HatchCreateWithLineStyle(document, style1, spacing1, angle, unused1, style2, spacing2, unused2, unused3,
                                      parallel, name, category);
  });
}

int HatchCreateWithSyb(ModelHandle model, TObjectHandle symbol, const TCADVec3* scale, const TCADVec3* vector,
                       double unused1, double unused2, const char* name, const char* category) {
  return _ModelExport("HatchCreateWithSyb", model, true, 0, [&](int& index, AcApDocument*) {
    const acad::AcGeVector3d scaleCopy = vectorOrZero(scale), vectorCopy = vectorOrZero(vector);
    index = _HatchCreateWithSyb(symbol, scaleCopy, vectorCopy, unused1, unused2, name, category);
  });
}

int HatchCreateWithImage(ModelHandle model, TObjectHandle image, double unused1, double unused2, double unused3,
                         double unused4, const char* name, const char* category) {
  return _ModelExport("HatchCreateWithImage", model, true, 0, [&](int& index, AcApDocument*) {
    index = _HatchCreateWithImage(image, unused1, unused2, unused3, unused4, name, category);
  });
}

// The definitions behind a pattern are not kept: the three readers answer
// false with neutral values, touch no drawing and can throw nothing, so they
// run outside the frame. A missing output is passed over.

bool HatchGetDefinitionWithImage(ModelHandle, int, TObjectHandle* image, double* unused1, double* unused2,
                                 double* unused3, double* unused4) {
  zero(image);
  zero(unused1);
  zero(unused2);
  zero(unused3);
  zero(unused4);
  return false;
}

bool HatchGetDefinitionWithSyb(ModelHandle, int, TObjectHandle* symbol, TCADVec3* scale, TCADVec3* vector,
                               double* unused1, double* unused2) {
  zero(symbol);
  if (scale) *scale = TCADVec3{1.0, 1.0, 1.0};
  zero(vector);
  zero(unused1);
  zero(unused2);
  return false;
}

bool HatchGetDefinitionWithLineStyle(ModelHandle, int, TLineStyleHandle* style1, double* spacing1, double* angle,
                                     double* unused1, TLineStyleHandle* style2, double* spacing2, double* unused2,
                                     double* unused3, bool* parallel) {
  zero(style1);
  zero(spacing1);
  zero(angle);
  zero(unused1);
  zero(style2);
  zero(spacing2);
  zero(unused2);
  zero(unused3);
  zero(parallel);
  return false;
}
