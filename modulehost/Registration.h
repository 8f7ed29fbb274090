// What the module host hands to the levels below it at kernel start-up: the
// module-data step of the geo-transformation's model run. A second call changes
// nothing.
#pragma once

void _RegisterModulHost();
