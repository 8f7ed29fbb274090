// The upgrade of a loaded drawing's kernel data to the current data version:
// old module records and user classes renamed to module 1's record name, the
// drawing settings adapted by the stored version, the text-scaling and
// hidden-layer checks, the attribute indexes of a drawing new to the kernel,
// and the version stamp.
#pragma once

#include <cstdint>

#include "datamodel/ObjectKind.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
}

// The data version the kernel writes.
inline constexpr std::int32_t kDataVersion = 14;

// Once per loaded drawing; undo recording is off meanwhile.
void _UpgradeDrawing(acad::AcApDocument* document);

// Shows the "Updatehinweis" box when most of the kernel's texts are scaled
// while the annotation scale is not 1:1. Always true.
bool _CheckTextScaling(acad::AcApDocument* document);

// What the text-scaling walk counts.
struct TScaleCheckCounts {
  int scaled = 0;
  int unscaled = 0;
};
// The walk's callback: counts the kernel's texts (kind 11, "qor" data) as
// scaled when present in the current annotation scale. Always true.
bool ScaleCheckIter(acad::AcApDocument* document, acad::AcDbObjectId id, TCADObjectKind kind, void* counts);
