// The road of one module command in cadhost: the kernel started by the loader,
// a drawing, the C probe started by its Start command, and its first slot
// command, which sends it event 1003; the probe then makes the calls of the
// scripted line and prints what each export answered on the command line.
#include <gtest/gtest.h>

#include <string>

#include "ProbeCadhost.h"

namespace {

using ProbeModule = qortest::ProbeCadhost;

TEST_F(ProbeModule, ScriptedCallsReachEveryFamily) {
  const auto result = run(
      "qorMod16Start\n"
      "qorMod16Cmd0 \"1 = CommandAdd model '&Probe...' 'Probe Datenbank' 7 3 0x3EB; CommandGetCaption $1; "
      "CommandGetActionName @; CommandGetModel $1; ColorToCMYK 0xFFFFFF; ColorToCMYK 0; CMYKToColor 0-0-0-0; "
      "ColorConvertColor model 0xFF; ModelGetCount; ModelValid model; ModelGetScale model; "
      "ModelGetScaleFactor model; ModelGetCurrencySymbol model; ModulSetVersion model 4; ModulGetVersion model; "
      "ModulGetName model; ModulGetDllVersion model; ModelRunModul model null; ModelRunModul model Kernel; "
      "NoSuchExport 1\"\n"
      "expect Ereignis: 1003 data 0x\n"
      "expect Ergebnis: CommandAdd -> 0x\n"
      "expect \"Ergebnis: CommandGetCaption -> 6 | 'Probe'\"\n"
      "expect \"Ergebnis: CommandGetActionName -> 'Probe'\"\n"
      "expect Ergebnis: CommandGetModel -> 0x\n"
      "expect \"Ergebnis: ColorToCMYK -> '0-0-0-0'\"\n"
      "expect \"Ergebnis: ColorToCMYK -> '0-0-0-100'\"\n"
      "expect Ergebnis: CMYKToColor -> 16777215\n"
      "expect Ergebnis: ColorConvertColor -> 255\n"
      "expect Ergebnis: ModelGetCount -> 1\n"
      "expect Ergebnis: ModelValid -> 1\n"
      "expect Ergebnis: ModelGetScale -> 1000.000000\n"
      "expect Ergebnis: ModelGetScaleFactor -> 1.000000\n"
      "expect \"Ergebnis: ModelGetCurrencySymbol -> '\xE2\x82\xAC' | 128\"\n"
      "expect Ergebnis: ModulSetVersion -> 1\n"
      "expect Ergebnis: ModulGetVersion -> 4\n"
      "expect \"Ergebnis: ModulGetName -> 9 | 'qorMod16'\"\n"
      "expect Ergebnis: ModulGetDllVersion -> - | 2 | 5 | 7 | 11\n"
      "expect Ergebnis: ModelRunModul -> 0\n"
      "expect Ergebnis: ModelRunModul -> 0\n"
      "expect Ergebnis: NoSuchExport -> unknown export\n"
      // The record's local name runs it as its slot command does.
      "Mod16ProbeDB\n"
      "expect Ereignis: 1003 data 0x3eb\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// The drawing settings road: a new code tells the running probe, its
// authority text comes back, and the client record of the new drawing, whose
// author is empty, holds 19 empty fields.
TEST_F(ProbeModule, SettingsCommandSetsTheCodeAndReadsTheClientRecord) {
  const auto result = run(
      "qorMod16Start\n"
      "qorMod16Cmd0 \"ModelSetCoordSystem model 25832; ModelGetCoordSystem model; "
      "ModelGetCoordSystemADVDesc model 25832; ModelGetInitiator model; ModelSetCoordSystem model 25832; "
      "ModelGetInfoValue model AG-Projektleiter\"\n"
      "expect Ereignis: 1050 data 0x0\n"
      "expect Ergebnis: ModelSetCoordSystem -> 1\n"
      "expect Ergebnis: ModelGetCoordSystem -> 25832\n"
      "expect \"Ergebnis: ModelGetCoordSystemADVDesc -> 13 | 'ETRS89_UTM32'\"\n"
      "expect Ergebnis: ModelGetInitiator -> 39\n"
      "expect Ergebnis: ModelGetInfoValue -> 1\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
  const std::string& out = result.output;
  const auto first = out.find("Ereignis: 1050");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("Ereignis: 1050", first + 1), std::string::npos) << "the same code again tells no module\n" << out;
}

// Fill numbers its records by slot; the handle of the last call, the names of
// results and the answer byte of an event reach the calls after them.
TEST_F(ProbeModule, FillNamesAndEventAnswers) {
  const auto result = run(
      "qorMod03Start\n"
      "qorMod03Cmd0 \"Fill 4; 2 = CommandAdd model Extra Extra 0 0 0x10; Fill 6; CommandGetCaption $2; "
      "CommandDelete @; CommandGetCaption $2; EventAnswer 1003 1\"\n"
      "expect Ergebnis: Fill -> 4\n"
      "expect Ergebnis: Fill -> 6\n"
      "expect \"Ergebnis: CommandGetCaption -> 6 | 'Extra'\"\n"
      "expect Ergebnis: CommandDelete -> - | null\n"
      "expect Ergebnis: CommandGetCaption -> 0\n"
      "expect Ergebnis: EventAnswer -> 1\n"
      "qorMod03Cmd3\n"
      "expect Ereignis: 1003 slot 3\n"
      "qorMod03Cmd5\n"
      "expect Ereignis: 1003 slot 5\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// The application services, the notice list and the math through the probe:
// a status text, a repeated notice dropped (the list cleared of the start's
// notice first), a help address, and a singular matrix that does not invert,
// nor does the handle once freed.
TEST_F(ProbeModule, NoticesHelpAndASingularMatrix) {
  const auto result = run(
      "qorMod16Start\n"
      "qorMod16Cmd0 \"StatusMessage model 'Probe rechnet'; StatusGetMessage model; NoticeListClear model; NoticeListAdd model A; "
      "NoticeListAdd model A; NoticeListAdd model B; NoticeListGet model; ApplGetHelpURL 2 Kanal Haltung; "
      "1 = TransMatCreate; TransMatScale $1 0 0 0; TransMatInvert $1; TransMatMultVec $1 1 2 3 1; "
      "TransMatFree $1; TransMatInvert $1; RotateVec3 1 0 0 0 0 1 90; ApplGetMainMenu_s 'qorMod16.Probe'; "
      "StatusBlockAddField model Tiefe 0 10 1 1 0; MenuItemAdd model Probe qorProbe\"\n"
      "expect \"Ergebnis: StatusGetMessage -> 14 | 'Probe rechnet'\"\n"
      "expect \"Ergebnis: NoticeListGet -> 5 | '\\nA\\nB'\"\n"
      "expect Ergebnis: ApplGetHelpURL -> \n"
      "expect index.html?module=KANAL&tab=index#?keyword=Haltung'\n"
      "expect Ergebnis: TransMatCreate -> 0x\n"
      "expect \"Ergebnis: TransMatInvert -> 'false'\"\n"
      "expect Ergebnis: TransMatMultVec -> - | 0.000000 | 0.000000 | 0.000000\n"
      "expect Ergebnis: TransMatFree -> - | null\n"
      "expect \"Ergebnis: TransMatInvert -> 'false'\"\n"
      "expect \"0.000000 | -1.000000 | 0.000000\"\n"
      "expect Ergebnis: ApplGetMainMenu_s -> 1 | 0x\n"
      "expect Ergebnis: StatusBlockAddField -> 0\n"
      "expect Ergebnis: MenuItemAdd -> null\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// A line drawn through the creating export has its box; a kind's name comes
// in the code page and is printed as the operator reads it.
TEST_F(ProbeModule, ALineDrawnThroughTheInterfaceHasItsBoxAndKindsTheirNames) {
  const auto result = run(
      "qorMod16Start\n"
      "qorMod16Cmd0 \"ObjectStoLine model 0 0 0 3 4 0 null; ObjectGetBox model @; ObjectGetKind model @\"\n"
      "expect Ergebnis: ObjectStoLine -> 0x\n"
      "expect \"Ergebnis: ObjectGetBox -> 1 | (0,0,0) | (3,4,0)\"\n"
      "expect \"Ergebnis: ObjectGetKind -> 6\"\n"
      "qorMod16Cmd0 \"ObjectGetKindDesc 9\"\n"
      "expect \"Ergebnis: ObjectGetKindDesc -> 7 | 'Fläche'\"\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// The resource families: a pattern registered by its cleaned name, the scale
// quotient, a text style's record and the definition readers' fixed answers.
TEST_F(ProbeModule, FontsHatchesScalesAndLayoutsThroughTheInterface) {
  const auto result = run(
      "qorMod16Start\n"
      "qorMod16Cmd0 \"1 = HatchCreateWithSyb model null 0 0 0 0 0 0 0 0 '50%/a,b' Kat; HatchGetName model $1; "
      "HatchGetKategorie model $1; HatchGetHatchByName model Kat '50%/a,b'\"\n"
      "expect \"Ergebnis: HatchGetName -> 11 | '50Proz-a_b'\"\n"
      "expect \"Ergebnis: HatchGetKategorie -> 4 | 'Kat'\"\n"
      "qorMod16Cmd0 \"ScaleGetCustomScale 100 1; ScaleGetCustomScale 0 7; HatchGetDefinitionWithSyb model 1; "
      "HatchGetName model 0\"\n"
      "expect Ergebnis: ScaleGetCustomScale -> 0.010000\n"
      "expect Ergebnis: ScaleGetCustomScale -> 1.000000\n"
      "expect \"Ergebnis: HatchGetDefinitionWithSyb -> 0 | null | (1,1,1) | (0,0,0) | 0.000000 | 0.000000\"\n"
      "expect \"Ergebnis: HatchGetName -> 6 | 'SOLID'\"\n"
      "qorMod16Cmd0 \"TextStyleCreate model Arial Kat 2.5 2 15; TextStyleGetPara model @; FontGetName model @; "
      "FontGetKategorie model @; FontSelectFont model; LayoutGetLayoutCount model\"\n"
      "expect Ergebnis: TextStyleCreate -> 0x\n"
      "expect \"Ergebnis: TextStyleGetPara -> 1 | 2.500000 | 2.000000 | 1 | 15.000000\"\n"
      "expect \"Ergebnis: FontGetName -> 6 | 'Arial'\"\n"
      "expect \"Ergebnis: FontGetKategorie -> 4 | 'Kat'\"\n"
      "expect Ergebnis: FontSelectFont -> null\n"
      "expect Ergebnis: LayoutGetLayoutCount -> 0\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// A material and a solid that carries it, made through the probe; a point
// cloud registered from a file that does not load.
TEST_F(ProbeModule, AMaterialASolidCarryingItAndAPointCloud) {
  const auto result = run(
      "qorMod16Start\n"
      "qorMod16Cmd0 \"1 = MaterialCreate model Beton,grau Beschreibung Beton 8421504 0.2; MaterialGetName model $1; "
      "2 = ObjectSto3dSphere model 0,0,0 2 null $1; ObjectGetKind model $2; ObjectGetBox model $2; "
      "ObjectSto3dBox model 0,0,0 0,0,1 1,0,0 4,3,2 0.1,0.2,0,1,0 $1; ObjectGetKind model @; "
      "ObjectSto3dSweep model 0,0,0 1 0 null; ObjectStoPointCloud model Scan /fehlt/scan.rcp 0,0,0 1; "
      "ObjectGetPointCloudFileName model @; ObjectGetPointCloud model @\"\n"
      "expect \"Ergebnis: MaterialGetName -> 11 | 'Beton_grau'\"\n"
      "expect Ergebnis: ObjectGetKind -> 22\n"
      "expect \"Ergebnis: ObjectGetBox -> 1 | (-2,-2,-2) | (2,2,2)\"\n"
      "expect Ergebnis: ObjectGetKind -> 22\n"
      "expect Ergebnis: ObjectSto3dSweep -> null\n"
      "expect \"_ObjectStoPointCloud: could not load\"\n"
      "expect \"Ergebnis: ObjectGetPointCloudFileName -> 16 | '/fehlt/scan.rcp'\"\n"
      "expect \"Ergebnis: ObjectGetPointCloud -> 0 | (0,0,0) | 1.000000\"\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// Layers and their states through the C interface: a layer below another
// answers its own name and its parent, a state name comes back cleaned, and a
// line style made from a definition list takes the dashes.
TEST_F(ProbeModule, LayersStatesAndLineStylesThroughTheInterface) {
  const auto result = run(
      "qorMod16Start\n"
      "qorMod16Cmd0 \"1 = LayerCreate model A 255 1 1 0 0 0 0.25 null null; "
      "2 = LayerCreate model B 65280 1 1 0 0 0 0 null $1; LayerGetName $2; LayerGetParent $2; LayerGetName @; "
      "LayerGetVisible $2; LayerSetVisible $2 0; LayerGetVisible $2; LayerGetData $1\"\n"
      "expect Ergebnis: LayerCreate -> 0x\n"
      "expect \"Ergebnis: LayerGetName -> 2 | 'B'\"\n"
      "expect Ergebnis: LayerGetParent -> 0x\n"
      "expect \"Ergebnis: LayerGetName -> 2 | 'A'\"\n"
      "expect Ergebnis: LayerGetVisible -> 1\n"
      "expect Ergebnis: LayerGetVisible -> 0\n"
      "expect Ergebnis: LayerGetData -> - | 1 | 1 | 0 | 255 | 0 | 0.250000 | 0x\n"
      "qorMod16Cmd0 \"LayerStatusSave model a/b:c; LayerStatusGetList model; LayerStatusExist model a/b:c; "
      "LayerTableGetScale model 0; LayerTableGetColor model 0\"\n"
      "expect Ergebnis: LayerStatusSave -> 1\n"
      "expect \"Ergebnis: LayerStatusGetList -> 6 | 'a-b.c'\"\n"
      "expect Ergebnis: LayerStatusExist -> 1\n"
      "expect Ergebnis: LayerTableGetScale -> 1.000000\n"
      "expect Ergebnis: LayerTableGetColor -> 0 | 0\n"
      "qorMod16Cmd0 \"1 = LineStyleDefListCreate; LineStyleDefListAddLine $1 0 0 5 0; 2 = LineStyleCreate model A b; "
      "LineStyleSetDefList $2 $1 10; LineStyleGetName $2; LineStyleGetKategorie $2; LineStyleDefListFree $1\"\n"
      "expect Ergebnis: LineStyleDefListAddLine -> 1\n"
      "expect Ergebnis: LineStyleSetDefList -> 1\n"
      "expect \"Ergebnis: LineStyleGetName -> 2 | 'b'\"\n"
      "expect \"Ergebnis: LineStyleGetKategorie -> 2 | 'A'\"\n"
      "expect Ergebnis: LineStyleDefListFree -> - | null\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// The operator's check of the drawing family: a fixture drawing opened, the
// probe walks model space (the fixture holds only elements the kernel
// classifies, so the walk visits as many as the drawing counts), flashes two
// of them, and the timers' pass ends the flash with event 1039.
TEST_F(ProbeModule, AFlashOfTwoObjectsEndsWithTheTimersAndTheWalkVisitsTheDrawing) {
  const std::string fixture = folder.file("fixture.dxf");
  const auto made = qortest::runProgram("/usr/bin/python3 - '" + fixture + "'", R"(
import sys, ezdxf
doc = ezdxf.new()
msp = doc.modelspace()
msp.add_line((10, 10), (50, 20))
msp.add_line((60, 10), (90, 40))
msp.add_circle((40, 60), 8)
msp.add_lwpolyline([(20, 70), (30, 90), (45, 75)])
doc.saveas(sys.argv[1])
)");
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  const auto result = run("open " + fixture + "\n"
      "qorMod16Start\n"
      "qorMod16Cmd0 \"ModelIterate model; FlashObject model 2 1; ModelObjCount model\"\n"
      "expect Ergebnis: ModelIterate -> 1 | 4\n"
      "expect Ergebnis: ModelObjCount -> 4\n"
      "timers\n"
      "expect Ereignis: 1039 data 0x0\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// A module closes the drawing it runs in: its command is cancelled, and the
// queued close runs once the host is idle; the save-locked drawing goes
// without a question.
TEST_F(ProbeModule, APostedCloseClosesTheDrawingOnceTheModuleHasReturned) {
  const auto result = run(
      "qorMod16Start\n"
      "qorMod16Cmd0 \"ModelSetSaveLocked model 1; ModelPostClose model; ModelGetName model\"\n"
      "expect Ergebnis: ModelPostClose -> -\n"
      "expect Ergebnis: ModelGetName -> \n"
      "documents\n"
      "echo after\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
  const std::string& out = result.output;
  const auto after = out.find("Ergebnis: ModelGetName");
  ASSERT_NE(after, std::string::npos) << out;
  EXPECT_EQ(out.find(".dwg", out.find('\n', after)), std::string::npos) << "no drawing is left open\n" << out;
}

// The operator's road to the polygon pick and the selection: a grid of 25
// lines inside the square and more outside, the pick through the probe, then
// two lines selected by handle and read back as the program selection.
TEST_F(ProbeModule, ThePolygonPickAndTheSelectionThroughTheProbe) {
  const std::string fixture = folder.file("grid.dxf");
  const auto made = qortest::runProgram("/usr/bin/python3 - '" + fixture + "'", R"(
import sys, ezdxf
doc = ezdxf.new()
msp = doc.modelspace()
handles = []
for i in range(5):
    for j in range(5):
        handles.append(msp.add_line((10 + 20 * i, 10 + 20 * j), (15 + 20 * i, 12 + 20 * j)).dxf.handle)
for k in range(6):
    msp.add_line((120 + 10 * k, 50), (125 + 10 * k, 55))
msp.add_line((90, 50), (130, 50))
doc.saveas(sys.argv[1])
print(handles[0], handles[7])
)");
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  const std::string handles = made.output.substr(0, made.output.find('\n'));
  const auto result = run("open " + fixture + "\n"
      "qorMod16Start\n"
      "qorMod16Cmd0 \"SelectionPickSection model 1 0,0 100,0 100,100 0,100\"\n"
      "expect \"Ergebnis: SelectionPickSection -> 25\"\n"
      "qorMod16Cmd0 \"SelectionPickSection model 13 0,0 100,0 100,100 0,100\"\n"
      "expect \"Ergebnis: SelectionPickSection -> 26\"\n"
      "select " + handles + "\n"
      "qorMod16Cmd0 \"SelectionListGet model\"\n"
      "expect \"Ergebnis: SelectionListGet -> 2\"\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

}  // namespace

// The operator's road to dynamic objects in preview mode ("jigevent" 1): a
// line made dynamic keeps its length in the drawing while its copy moves;
// exit mode 0 drops the change, exit mode 1 keeps it.
TEST_F(ProbeModule, DynamicLineKeptOnlyByExitModeOne) {
  const auto result = run(
      "qorMod16Start\n"
      "qorMod16Cmd0 \"ObjectStoLine model 0 0 0 3 4 0 null; ObjectGetLength model @; "
      "ObjectInitDynamic model @; ObjectSetLine model @ 0,0,0 6,8,0; ObjectGetLine model @; ObjectGetLength model @; "
      "ObjectExitDynamicObj model @ 0; ObjectGetLength model @; "
      "ObjectInitDynamic model @; ObjectSetLine model @ 0,0,0 6,8,0; ObjectExitDynamicObj model @ 1; "
      "ObjectGetLength model @; ObjectIsDynamic model @; ObjectGetAreaValue model @\"\n"
      "expect Ergebnis: ObjectStoLine -> 0x\n"
      "expect \"Ergebnis: ObjectGetLength -> 1 | '5'\"\n"
      "expect Ergebnis: ObjectSetLine -> 1\n"
      "expect \"Ergebnis: ObjectGetLine -> 1 | (0,0,0) | (6,8,0)\"\n"
      "expect \"Ergebnis: ObjectGetLength -> 1 | '5'\"\n"
      "expect \"Ergebnis: ObjectGetLength -> 1 | '5'\"\n"
      "expect Ergebnis: ObjectSetLine -> 1\n"
      "expect \"Ergebnis: ObjectGetLength -> 1 | '10'\"\n"
      "expect Ergebnis: ObjectIsDynamic -> 0\n"
      "expect \"Ergebnis: ObjectGetAreaValue -> 0 | '0'\"\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// Symbols through the Ergebnis: the bare name under "System", the int cleared.
TEST_F(ProbeModule, SymbolsByNameAndScale) {
  const auto result = run(
      "qorMod16Start\n"
      "qorMod16Cmd0 \"1 = ObjectStoLine model 0 0 0 1 0 0 null; 2 = SybCreateSymbolDirectly model '' Deckel 0,0,0 $1; "
      "SybGetSymbolByName model System Deckel; SybGetSymbolByName model system Deckel; "
      "ObjectStoSymbol model $2 1,2,3 0,2,0 0,0,30; ObjectGetSymbol model @\"\n"
      "expect Ergebnis: SybCreateSymbolDirectly -> 0x\n"
      "expect Ergebnis: SybGetSymbolByName -> 0x\n"
      "expect \"Ergebnis: SybGetSymbolByName -> null | 0\"\n"
      "expect Ergebnis: ObjectStoSymbol -> 0x\n"
      "expect \"Ergebnis: ObjectGetSymbol -> 1 | (1,2,3) | (1,2,1) | (0,0,30) | 0x\"\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// Survey points and an alignment made in the drawing's Civil 3D, read by the
// probe through the SV and StrAchse exports.
TEST_F(ProbeModule, SurveyPointsAndAnAlignmentThroughTheInterface) {
  const auto result = run(
      "civil on\n"
      "civil point 17 10 20 0\n"
      "civil point 1 30 40 5 A1\n"
      "civil alignment Achse 100 0,0 100,0 100,50\n"
      "qorMod16Start\n"
      "qorMod16Cmd0 \"SVObjGetClass model; SVObjPointCount model; SVObjPointGet model 1; SVObjPointGetData model @; "
      "SVObjPointGet model 0; SVObjPointGetData model @; SVObjPointGetAttributs model @; SvStrgGet; SvStrgFree; "
      "SVobjPointDoneData; StrAchseClass model; StrAchseFirst model; StrAchseGetName model @; "
      "StrAchseGetBezug model @ 10 -5; StrAchseNext model @\"\n"
      "expect Ergebnis: SVObjGetClass -> 153\n"
      "expect Ergebnis: SVObjPointCount -> 2\n"
      "expect \"Ergebnis: SVObjPointGetData -> 1 | 30.000000 | 40.000000 | 5.000000 | 'A1'\"\n"
      "expect \"Ergebnis: SVObjPointGetData -> 1 | 10.000000 | 20.000000 | 0.000000 | '17'\"\n"
      "expect \"Ergebnis: SvStrgGet -> 'Punktnummer: 17\"\n"
      "expect \"Ergebnis: SvStrgFree -> - | null\"\n"
      "expect \"Ergebnis: SVobjPointDoneData -> - | null\"\n"
      "expect Ergebnis: StrAchseClass -> 150\n"
      "expect \"Ergebnis: StrAchseGetName -> 6 | 'Achse'\"\n"
      "expect \"Ergebnis: StrAchseGetBezug -> 1 | 110.000000 | 5.000000\"\n"
      "expect \"Ergebnis: StrAchseNext -> null\"\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}
