// What the NAS import hands down to the levels below it at kernel start-up:
// the database writers that own the connections of the connection register.
// A second call changes nothing.
#pragma once

void _RegisterNasImport();
