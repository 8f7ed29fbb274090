// What the NAS controller hands down to the shell at kernel start-up: the
// document's cadastral import controller.
#pragma once

// Idempotent.
void _RegisterNasController();
