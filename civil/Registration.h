// What the Civil bridges hand to the levels below them at kernel start-up:
// the land bridge's queries. A second call changes nothing.
#pragma once

void _RegisterCivil();
