// What the Civil bridges hand down to the shell at kernel start-up: the
// document's pipe-network and alignment bridges, and the notices and errors
// that go through the pipe-network bridge.
#pragma once

// Idempotent.
void _RegisterCivil();
