#include "app/Commands.h"

#include "app/CommandHandlers.h"

using namespace acad;

namespace {

// Modal; not in the block editor nor in paper space; redraws; takes the
// pick-first set.
constexpr std::int32_t kModal = ACRX_CMD_NOBEDIT | ACRX_CMD_NOPAPERSPACE | ACRX_CMD_REDRAW | ACRX_CMD_USEPICKSET;
// As kModal, leaving no undo marker and not remembered as the last command.
constexpr std::int32_t kModalQuiet = kModal | ACRX_CMD_NO_UNDO_MARKER | ACRX_CMD_NOHISTORY;
// For scripts: no undo marker, no history, nothing else.
constexpr std::int32_t kScript = ACRX_CMD_NO_UNDO_MARKER | ACRX_CMD_NOHISTORY;
static_assert(kModal == 0x2000046 && kModalQuiet == 0x3800046 && kScript == 0x1800000);

const TBuiltinCommand kCommands[] = {
    {L"qorDBremove", nullptr, kModalQuiet, kModulHost, cmdDBremove},
    {L"qorCloseModel", nullptr, kModalQuiet, kModulHost, cmdCloseModel},
    {L"qorStartAppModel", nullptr, kModalQuiet, kModulHost, cmdStartAppModel},
    {L"qorStopAppModel", nullptr, kModalQuiet, kModulHost, cmdStopAppModel},
    {L"qorDBcheck", nullptr, kModalQuiet, kModulHost, cmdDBcheck},
    {L"qorJigEvent", nullptr, kModal, kModulHost, cmdJigEvent},
    {L"qorMainDlg", nullptr, kModal, kModulHost, cmdMainDlg},
    {L"qorOO", nullptr, kModal, kModulHost, cmdOO},
    {L"qorOPMExt", nullptr, kModal, kModulHost, cmdOPMExt},
    {L"qorSounds", nullptr, kModal, kModulHost, cmdSounds},
    {L"qorcatreport", nullptr, kModal, kModulHost, cmdCatReport},
    {L"qorUpdateNow", nullptr, kModalQuiet, kModulHost, cmdUpdateNow},
    {L"qorUpdateCfg", nullptr, kModalQuiet, kModulHost, cmdUpdateCfg},
    {L"_qorpcvisit", nullptr, kModalQuiet, kModulHost, cmdPcVisit},
    {L"qorSupport", nullptr, kModalQuiet, kModulHost, cmdSupport},
    {L"qorIFCExport", nullptr, kModal, kModulHost, cmdIFCExport},
    {L"qorTransact", nullptr, kModal, kModulHost, cmdTransact},
    {L"qorSchutz", L"qorProtect", kModal, kModulHost, cmdSchutz},
    {L"qorPolygonTyp", L"qorPolygonType", kModal, kModulHost, cmdPolygonTyp},
    {L"qorFahnenTyp", L"qorLeaderType", kModal, kModulHost, cmdFahnenTyp},
    {L"qorFahnenPos", L"qorLeaderPos", kModal, kModulHost, cmdFahnenPos},
    {L"qor3dAutoRedraw", nullptr, kModal, kModulHost, cmd3dAutoRedraw},
    {L"qorToolStop", nullptr, kModalQuiet, kModulHost, cmdToolStop},
    {L"qorToolEventStart", nullptr, kModalQuiet, kModulHost, cmdToolEventStart},
    {L"qorToolEventStop", nullptr, kModalQuiet, kModulHost, cmdToolEventStop},
    {L"qorEbenwartStart", nullptr, kModalQuiet, kModulHost, cmdEbenwartStart},
    {L"qorQuellImpStart", nullptr, kModalQuiet, kModulHost, cmdQuellImpStart},
    {L"qorLotwerk", nullptr, kModalQuiet, kModulHost, cmdLotwerk},
    {L"qorSHPExpStart", nullptr, kModalQuiet, kModulHost, cmdSHPExpStart},
    {L"qorLwScale", L"qorLinWidthScale", kModal, kModulHost, cmdLwScale},
    {L"qorSetDrawOrder", nullptr, kModal, kModulHost, cmdSetDrawOrder},
    {L"qorColorTheme", nullptr, kModal, kModulHost, cmdColorTheme},
    {L"qorLayerHiddenCheck", nullptr, kModal, kModulHost, cmdLayerHiddenCheck},
    {L"qorRegen", nullptr, kModalQuiet, kModulHost, cmdRegen},
    {L"qorFlushChanges", nullptr, kModalQuiet, kModulHost, cmdFlushChanges},
    {L"qorUpdateField", nullptr, kScript, kModulHost, cmdUpdateField},
    {L"qorProjSet", nullptr, kModalQuiet, kModulHost, cmdProjSet},
    {L"crsHelp", nullptr, kModal, kModulHost, cmdCrsHelp},
    {L"qorNASImportLog", nullptr, kModal, kModulHost, cmdNASImportLog},
    {L"qorNasPrepareDB", nullptr, kModal, kModulHost, cmdNasPrepareDB},
    {L"qorNASList", nullptr, kModal, kModulHost, cmdNASList},
    {L"qorConvertToLCRS", nullptr, kModal, kModulLCrs, cmdConvertToLCRS},
    {L"qorConvertFromLCRS", nullptr, kModal, kModulLCrs, cmdConvertFromLCRS},
    {L"qorInfoDlg", nullptr, kModal, kModulHost, cmdInfoDlg},
    {L"qorAlkisInfoDlg", nullptr, kModal, kModulHost, cmdAlkisInfoDlg},
    {L"qorContextMenu", nullptr, kModal, kModulHost, cmdContextMenu},
    {L"qorSybsCheck", nullptr, kModalQuiet, kModulHost, cmdSybsCheck},
};
static_assert(std::size(kCommands) == 47);

}  // namespace

std::span<const TBuiltinCommand> _BuiltinCommands() { return kCommands; }

void _RegisterBuiltinCommands() {
  const qorString group = _GetModulCmdGroup(kModulHost);
  for (const TBuiltinCommand& command : kCommands)
    _RegisterCommand(group, command.globalName, command.localName ? command.localName : command.globalName,
                     command.helpKind, command.flags, command.handler);
}
