// What the module host hands down at kernel start-up: to the shell the
// document's module instances, the quiet exit of a module whose document goes,
// the project-settings library's module events and the drawing's coordinate
// system for the local-CRS values; to the input lists and the jig the module
// events and input points; to the command lists and menus which module runs,
// its command list and records, its start, stop and input events; to the
// geo-transformation's model run its module-data step. Safe to call again.
#pragma once

void _RegisterModulHost();
