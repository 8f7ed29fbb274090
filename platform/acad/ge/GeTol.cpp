#include "platform/acad/ge/GeTol.h"

namespace acad {

AcGeTol AcGeContext::gTol;

}  // namespace acad
