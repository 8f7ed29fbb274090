// Host entry points of the object module qorObj_64.dbx.
#include "objects/qorObjApp.h"
#include "platform/acad/AppMessages.h"

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  CqorObjApp& app = _GetObjApp();
  switch (message) {
    case acad::kInitAppMsg:
      return app.On_kInitAppMsg(packet);
    case acad::kUnloadAppMsg:
      return app.On_kUnloadAppMsg(packet);
    default:
      // A code that is neither kNullMsg nor within kLoadDwgMsg to kEndDialogMsg, both ends
      // included, is answered with 0 and does not reach the application object.
      if (message == acad::kNullMsg || (message >= acad::kLoadDwgMsg && message <= acad::kEndDialogMsg))
        return app.OnOtherMessage(message, packet);
      return 0;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return acad::kApiVersion; }
