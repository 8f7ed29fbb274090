// Whether an entity shows anything: what the bounds of a model count.
#pragma once

namespace acad {
class AcDbEntity;
}

// False for an invisible attribute or attribute definition, a text or
// multi-line text without contents, and null; true for any other entity.
bool _ObjectHasContent(const acad::AcDbEntity* entity);
