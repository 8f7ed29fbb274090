// What the module host hands down at kernel start-up: the module events and
// input points of the input lists and the jig, and the answers the command
// lists and menus ask for (which module runs, its command list and records,
// its start, stop and input events), and the module-data step of the
// geo-transformation's model run. Safe to call again.
#pragma once

void _RegisterModulHost();
