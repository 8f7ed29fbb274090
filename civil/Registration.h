// What the Civil bridges hand down at kernel start-up: to the shell the
// document's pipe-network and alignment bridges and the notices and errors
// that go through the pipe-network bridge; to the elements the land bridge's
// queries. A second call changes nothing.
#pragma once

void _RegisterCivil();
