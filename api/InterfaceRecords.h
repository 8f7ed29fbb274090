// Records of the exported interface that modules and the kernel share byte for
// byte; the interface check compares their sizes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/qorShortString.h"

struct TCADVec2 {
  double x;
  double y;
};

inline constexpr std::size_t kCADVec2Size = 16;
static_assert(sizeof(TCADVec2) == kCADVec2Size);
static_assert(offsetof(TCADVec2, x) == 0 && offsetof(TCADVec2, y) == 8);

// Handles a module holds and hands back. They are addresses of kernel records
// that the kernel finds in its own lists before it uses them; a module never
// reads through them.
using TLineStyleHandle = void*;
using TLayerHandle = void*;
using TColor = std::uint32_t;

// The common parameters of a drawing element. Colour -1 and a line width of
// exactly -1.0 mean "by block" when applied; a null layer means layer "0".
// The reserved flags are carried for the modules and mean nothing here.
struct TObjectParams {
  std::int32_t Order;
  bool Visible;
  std::int32_t Color;
  TLineStyleHandle LineStyle;
  TLayerHandle Layer;
  bool OrderByLayer;
  bool Reserved1;
  bool ColorByLayer;
  bool LineWidthByLayer;
  bool LineStyleByLayer;
  bool Scaleable;
  bool Reserved2;
  double LineWidth;
  bool Reserved3;
};

inline constexpr std::size_t kObjectParamsSize = 56;
static_assert(sizeof(TObjectParams) == kObjectParamsSize);
static_assert(offsetof(TObjectParams, Order) == 0);
static_assert(offsetof(TObjectParams, Visible) == 4);
static_assert(offsetof(TObjectParams, Color) == 8);
static_assert(offsetof(TObjectParams, LineStyle) == 16);
static_assert(offsetof(TObjectParams, Layer) == 24);
static_assert(offsetof(TObjectParams, OrderByLayer) == 32);
static_assert(offsetof(TObjectParams, Reserved1) == 33);
static_assert(offsetof(TObjectParams, ColorByLayer) == 34);
static_assert(offsetof(TObjectParams, LineWidthByLayer) == 35);
static_assert(offsetof(TObjectParams, LineStyleByLayer) == 36);
static_assert(offsetof(TObjectParams, Scaleable) == 37);
static_assert(offsetof(TObjectParams, Reserved2) == 38);
static_assert(offsetof(TObjectParams, LineWidth) == 40);
static_assert(offsetof(TObjectParams, Reserved3) == 48);

// All properties of one layer. Grayed and Scaleable are read as false for
// every layer; the reserved bytes are zero when the kernel fills the record.
struct TLayerData {
  bool Visible;
  bool Pickable;
  bool Grayed;
  bool ReadOnly;
  bool Scaleable;
  std::uint8_t Reserved[3];
  TColor Color;
  std::int32_t Order;
  double LineWidth;
  TLineStyleHandle LineStyle;
  TLayerHandle Parent;
};

inline constexpr std::size_t kLayerDataSize = 40;
static_assert(sizeof(TLayerData) == kLayerDataSize);
static_assert(offsetof(TLayerData, Visible) == 0);
static_assert(offsetof(TLayerData, Pickable) == 1);
static_assert(offsetof(TLayerData, Grayed) == 2);
static_assert(offsetof(TLayerData, ReadOnly) == 3);
static_assert(offsetof(TLayerData, Scaleable) == 4);
static_assert(offsetof(TLayerData, Reserved) == 5);
static_assert(offsetof(TLayerData, Color) == 8);
static_assert(offsetof(TLayerData, Order) == 12);
static_assert(offsetof(TLayerData, LineWidth) == 16);
static_assert(offsetof(TLayerData, LineStyle) == 24);
static_assert(offsetof(TLayerData, Parent) == 32);
