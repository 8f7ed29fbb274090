#include "terrain/Dgm.h"

TDgm::TDgm(acad::AcApDocument* document) : document_(document) {}

TDgm::~TDgm() = default;
