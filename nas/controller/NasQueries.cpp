#include "nas/controller/NasQueries.h"

bool _NasIsConnected(acad::AcApDocument*) { return false; }
qorString _NasGetDatabaseName(acad::AcApDocument*) { return qorString(); }
qorString _NasGetActiveStyle(acad::AcApDocument*) { return qorString(); }
qorString _NasGetLevelText(acad::AcApDocument*) { return qorString(); }
void _NasGetParcelIds(acad::AcApDocument*, qorArray<qorString>& ids) { ids.RemoveAll(); }
bool _NasPrepareDb(acad::AcApDocument*, bool, bool) { return false; }
void _NasWriteParcelList(acad::AcApDocument*, const qorString&, const qorArray<qorString>&) {}
