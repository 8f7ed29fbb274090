// Render materials: the material object kept in the drawing's materials
// dictionary ("ACAD_MATERIAL"), with the colour, map and mapper values its
// diffuse channel is described by.
#pragma once

#include <cstdint>
#include <string>

#include "platform/acad/DbObject.h"

namespace acad {

// A colour as render data holds it: the method in the high byte and red,
// green and blue below (0xC2RRGGBB for a true colour), as DXF files carry it.
class AcCmEntityColor {
 public:
  enum ColorMethod : uint8_t { kByLayer = 0xC0, kByBlock = 0xC1, kByColor = 0xC2, kByACI = 0xC3, kNone = 0xC8 };
  AcCmEntityColor() = default;
  AcCmEntityColor(uint8_t red, uint8_t green, uint8_t blue) { setRGB(red, green, blue); }
  ColorMethod colorMethod() const { return static_cast<ColorMethod>(value_ >> 24); }
  void setRGB(uint8_t red, uint8_t green, uint8_t blue) {
    value_ = uint32_t{kByColor} << 24 | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
  }
  uint8_t red() const { return static_cast<uint8_t>(value_ >> 16); }
  uint8_t green() const { return static_cast<uint8_t>(value_ >> 8); }
  uint8_t blue() const { return static_cast<uint8_t>(value_); }
  // The packed form (method and colour).
  uint32_t color() const { return value_; }
  void setColor(uint32_t value) { value_ = value; }
  bool operator==(const AcCmEntityColor&) const = default;

 private:
  uint32_t value_ = uint32_t{kByLayer} << 24;
};

// How a map is laid onto an object.
class AcGiMapper {
 public:
  enum Projection : uint8_t { kInheritProjection = 0, kPlanar = 1, kBox = 2, kCylinder = 3, kSphere = 4 };
  enum Tiling : uint8_t { kInheritTiling = 0, kTile = 1, kCrop = 2, kClamp = 3 };
  Projection projection() const { return projection_; }
  void setProjection(Projection projection) { projection_ = projection; }
  Tiling uTiling() const { return tiling_; }
  void setUTiling(Tiling tiling) { tiling_ = tiling; }
  bool operator==(const AcGiMapper&) const = default;

 private:
  Projection projection_ = kPlanar;
  Tiling tiling_ = kTile;
};

// A picture laid over a channel; a map without a source file shows nothing.
class AcGiMaterialMap {
 public:
  enum Source : uint8_t { kScene = 0, kFile = 1, kProcedural = 2 };
  Source source() const { return source_; }
  void setSource(Source source) { source_ = source; }
  const wchar_t* sourceFileName() const { return file_.c_str(); }
  void setSourceFileName(const wchar_t* fileName) { file_ = fileName ? fileName : L""; }
  double blendFactor() const { return blend_; }
  void setBlendFactor(double factor) { blend_ = factor; }
  const AcGiMapper& mapper() const { return mapper_; }
  void setMapper(const AcGiMapper& mapper) { mapper_ = mapper; }
  bool operator==(const AcGiMaterialMap&) const = default;

 private:
  Source source_ = kFile;
  std::wstring file_;
  double blend_ = 1.0;
  AcGiMapper mapper_;
};

// A channel's colour: the object's own (inherit) or the material's (override),
// weighted by the factor.
class AcGiMaterialColor {
 public:
  enum Method : uint8_t { kInherit = 0, kOverride = 1 };
  Method method() const { return method_; }
  void setMethod(Method method) { method_ = method; }
  double factor() const { return factor_; }
  void setFactor(double factor) { factor_ = factor; }
  const AcCmEntityColor& color() const { return color_; }
  void setColor(const AcCmEntityColor& color) { color_ = color; }
  bool operator==(const AcGiMaterialColor&) const = default;

 private:
  Method method_ = kInherit;
  double factor_ = 1.0;
  AcCmEntityColor color_;
};

struct AcGiMaterialTraits {
  enum ChannelFlags : uint32_t {
    kNone = 0,
    kUseDiffuse = 1,
    kUseSpecular = 2,
    kUseReflection = 4,
    kUseOpacity = 8,
    kUseBump = 16,
    kUseRefraction = 32,
    kUseNormalMap = 64,
    kUseAll = 127
  };
  enum Mode : uint8_t { kRealistic = 0, kAdvanced = 1 };
};

class AcDbMaterial : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbMaterial)
  AcDbMaterial() = default;

  // eInvalidInput for an empty name. The dictionary's key is not renamed.
  ErrorStatus setName(const wchar_t* name);
  const wchar_t* name() const;
  ErrorStatus setDescription(const wchar_t* description);
  const wchar_t* description() const;
  void setDiffuse(const AcGiMaterialColor& color, const AcGiMaterialMap& map);
  void diffuse(AcGiMaterialColor& color, AcGiMaterialMap& map) const;
  ErrorStatus setChannelFlags(AcGiMaterialTraits::ChannelFlags flags);
  AcGiMaterialTraits::ChannelFlags channelFlags() const;
  ErrorStatus setMode(AcGiMaterialTraits::Mode mode);
  AcGiMaterialTraits::Mode mode() const;
  // 0 (opaque) to 1; eInvalidInput outside.
  ErrorStatus setTranslucence(double value);
  double translucence() const;

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  friend class AcDbEntity;
  std::wstring name_, description_;
  AcGiMaterialColor diffuseColor_;
  AcGiMaterialMap diffuseMap_;
  AcGiMaterialTraits::ChannelFlags channels_ = AcGiMaterialTraits::kUseAll;
  AcGiMaterialTraits::Mode mode_ = AcGiMaterialTraits::kRealistic;
  double translucence_ = 0.0;
};

}  // namespace acad
