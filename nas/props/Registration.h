// What the property tables hand down at kernel start-up: to the controller how
// it makes and frees its set.
#pragma once

// Idempotent.
void _RegisterNasProps();
