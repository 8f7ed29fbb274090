#include "civil/Land.h"

TLand::TLand() = default;

TLand::~TLand() = default;
