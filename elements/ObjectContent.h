// Whether an entity shows anything: what the bounds of a model and the
// geo-transformation of a drawing count.
#pragma once

namespace acad {
class AcDbEntity;
}

// False for an invisible attribute or attribute definition, a text or
// multi-line text without contents, a hatch without loop points, and null;
// true for any other entity.
bool _ObjectHasContent(const acad::AcDbEntity* entity);
