// The handlers of the kernel's built-in commands, one per command, named after
// it, each in the file of its command family.
#pragma once

// cmdRegen and cmdFlushChanges sit with the deferred change lists they flush.
#include "elements/DeferredChanges.h"

void cmdDBremove();
void cmdCloseModel();
void cmdStartAppModel();
void cmdStopAppModel();
void cmdDBcheck();
void cmdJigEvent();
void cmdMainDlg();
void cmdOO();
void cmdOPMExt();
void cmdSounds();
void cmdCatReport();
void cmdUpdateNow();
void cmdUpdateCfg();
void cmdPcVisit();
void cmdSupport();
void cmdIFCExport();
void cmdTransact();
void cmdSchutz();
void cmdPolygonTyp();
void cmdFahnenTyp();
void cmdFahnenPos();
void cmd3dAutoRedraw();
void cmdToolStop();
void cmdToolEventStart();
void cmdToolEventStop();
void cmdEbenwartStart();
void cmdQuellImpStart();
void cmdLotwerk();
void cmdSHPExpStart();
void cmdLwScale();
void cmdSetDrawOrder();
void cmdColorTheme();
void cmdLayerHiddenCheck();
void cmdUpdateField();
void cmdProjSet();
void cmdCrsHelp();
void cmdNASImportLog();
void cmdNasPrepareDB();
void cmdNASList();
void cmdConvertToLCRS();
void cmdConvertFromLCRS();
void cmdInfoDlg();
void cmdAlkisInfoDlg();
void cmdContextMenu();
void cmdSybsCheck();
