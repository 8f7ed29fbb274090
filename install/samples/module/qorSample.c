/* A small application module: started as kind 13 ("qorMod13Start"), it draws
 * a line and a text, reads one parcel's area from the cadastral property
 * table and adds one command, whose event it answers. Results go to the
 * status pane. Texts are Windows-1252, as every narrow text of the kernel.
 *
 *   gcc -std=c11 -Wall -Werror -shared -fPIC -I"$QOR_TREE/C3D/qorApp/include" qorSample.c \
 *       "$QOR_TREE/C3D/qorApp/qorApp_64.arx" -o "$QOR_TREE/C3D/qorMod13/qorMod13_64.dll"   */
#include <stdio.h>
#include <string.h>

#include "api/NasInterface.h"
#include "api/qorInterface.h"
#include "records/qorModule.h"

static char sampleCommand; /* its address tells the command's event */

static shortstring shortText(const char* text) {
  shortstring result = {0};
  result.length = (unsigned char)strlen(text);
  memcpy(result.text, text, result.length);
  return result;
}

bool ModulInit(TCADWindowHandle frame, TCADWindowHandle mainWindow, ModelHandle model) { return true; }

int32_t CADInterfaceCheck(int32_t typeIndex) { return CADInterfaceTypeSize(typeIndex); }

void ModulRun(ModelHandle model) {
  ObjectStoLineZ0(model, 360400, 5620100, 360440, 5620100, NULL);
  TTextParams text = {0};
  text.height = 2.5;
  ObjectStoTextZ0(model, "Musterstadt", 360400, 5620102, 0, 0, 0, &text, NULL);
  const shortstring area = NasTableGetRecData(model, shortText("Flurst\xFC" "ck"), shortText("DENW110000000006"),
                                              "Fl\xE4" "che", 1, 0, 2);
  char status[300];
  snprintf(status, sizeof status, "Beispiel: Fl\xE4" "che DENW110000000006 %.*s m\xB2", area.length, area.text);
  StatusMessage(model, status);
  CommandAdd(model, "Beispiel", "Beispiel", 0, 0, &sampleCommand);
}

void ModulEvent(ModelHandle model, TCADMessage* message) {
  if (message->Code == CADEventCommand && message->Data == &sampleCommand)
    StatusMessage(model, "Beispiel: Befehl ausgef\xFChrt");
}

bool ModulExit(ModelHandle model) { return true; }
