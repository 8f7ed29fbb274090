// The switch of the import log: the boolean setting "NasImportLog" of the
// cadastral module (23), off when it is missing.
#pragma once

bool _NasImportLogSet(bool on);
bool _NasImportLogGet();
