// What the NAS controller hands down at kernel start-up: to the shell the
// document's cadastral import controller; to the database adapter how the
// writers' owner reaches its adapter (for the PostGIS twin's reference system);
// to the drawing check whether a cadastral element's object is in the
// document's database.
#pragma once

// Idempotent.
void _RegisterNasController();
