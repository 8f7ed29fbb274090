#include "nas/controller/Nas.h"

TNas::TNas(acad::AcApDocument* document) : document_(document) {}

TNas::~TNas() = default;
