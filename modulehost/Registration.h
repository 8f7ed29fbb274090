// What the module host hands down to the shell at kernel start-up: the
// document's module instances, the quiet exit of a module whose document goes,
// the project-settings library's module events and the drawing's coordinate
// system for the local-CRS values.
#pragma once

// Idempotent.
void _RegisterModulHost();
