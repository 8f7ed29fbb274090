/* The exported kernel interface, as application modules call it: plain C
 * functions over handles and records, found in qorApp_64.arx by name.
 *
 * Every function runs on the host's main thread. A handle the kernel does not
 * know (null, stale or made up) changes nothing and gives 0, false or null,
 * unless a function says otherwise.
 *
 * Texts are narrow, in the ANSI code page. A function with a char* buffer as
 * its last argument answers the text's length plus one and copies the text
 * with its terminator only when given a buffer: call it first without one to
 * learn the size, then with a buffer of that size. When the text has grown
 * between the two calls the second one writes nothing past the size it
 * answered before (an empty text) and answers the size now needed. */
#pragma once

#include "api/GeoTransInterface.h"
#include "api/InterfaceRecords.h"
#include "api/UserDataInterface.h"

/* A drawing object: the host's 64-bit object id carried in the pointer. */
typedef void* TObjectHandle;

/* --- Colours ------------------------------------------------------------------ */
/* The colour as the drawing shows it: the host's foreground colour comes back
 * inverted; every other colour unchanged. */
QOR_INTERFACE TColor ColorConvertColor(ModelHandle model, TColor color);
/* The host's colour dialog on *color; true and the choice written back when
 * the operator confirms. */
QOR_INTERFACE bool ColorSelectColor(ModelHandle model, TColor* color);
/* "c-m-y-k", four percentages; an empty or null text gives 0. */
QOR_INTERFACE TColor CMYKToColor(const char* cmyk);
/* "%u-%u-%u-%u" of cyan, magenta, yellow and black. */
QOR_INTERFACE shortstring ColorToCMYK(TColor color);

/* --- Application services -------------------------------------------------------- */
/* Folders end with "/"; those read from the user's settings come as stored. */
QOR_INTERFACE void ApplSetFocus(void);
/* The file in the drawing's "PatternPath" project folder, else in the template
 * folder; 0 when it does not exist there. */
QOR_INTERFACE int ApplFindLib(ModelHandle model, const char* fileName, char* dst);
/* Cancels the drawing's running command and queues the stop of the model's
 * module for when the host is idle again. */
QOR_INTERFACE void ApplPostClose(ModelHandle model);
/* Sets *handled to false. */
QOR_INTERFACE void HandleApplMessage(void* message, bool* handled);
/* Sets *kind to 1 and *custom to false; answers 0. */
QOR_INTERFACE int GetKrnlPrinterProperties(int* kind, bool* custom);
/* True when the host has its application object. */
QOR_INTERFACE bool SetKrnlPrinterProperties(int kind, bool custom);
/* The kernel file's version; -1 in all four without version information. */
QOR_INTERFACE void ApplGetVersion(int* major, int* minor, int* build, int* revision);
/* Always 3. */
QOR_INTERFACE uint8_t ApplProduct(void);
/* The host application's name; 0 without application object. */
QOR_INTERFACE int ApplGetPrgTitle(char* dst);
QOR_INTERFACE int ApplGetPatternPath(char* dst);
QOR_INTERFACE int ApplGetWorkPath(char* dst);
/* The user's settings key of the host's applications. */
QOR_INTERFACE int ApplRegistryRoot(char* dst);
/* The model of the same module in the drawing this one is attached to (made
 * when missing); null without one. */
QOR_INTERFACE ModelHandle ApplGetModulMainOwner(ModelHandle model);
QOR_INTERFACE int ApplGetModulPath(ModelHandle model, char* dst);
QOR_INTERFACE int ApplGetMainPath(char* dst);
QOR_INTERFACE int ApplGetExePath(char* dst);
QOR_INTERFACE int ApplGetConfigPath(char* dst);
QOR_INTERFACE int ApplGetHelpPath(char* dst);
/* The help page's address: kind 1 contents, 2 index (the topic a keyword),
 * 3 search (the topic searched); 0 for a null module name. */
QOR_INTERFACE int ApplGetHelpURL(int kind, const char* modulName, const char* topic, char* dst);
QOR_INTERFACE uint16_t ApplGetLocale(void);
/* 0 light, 1 dark: the host's theme unless the kernel setting "qorTheme"
 * chooses one (1 light, 2 dark). */
QOR_INTERFACE int ApplGetTheme(void);
/* The drawing's setting "maindlg" is above 0. */
QOR_INTERFACE bool ApplShowMainDlg(ModelHandle model);
/* Ribbon elements by handle, 0 for none: queries of 0 answer false, changes
 * of 0 do nothing. */
QOR_INTERFACE bool ApplGetRibbon(int kind, int subId, uint64_t* ribbon);
QOR_INTERFACE bool ApplGetRibbon_s(const char* name, uint64_t* ribbon);
QOR_INTERFACE bool ApplIsRibbonActive(uint64_t ribbon);
QOR_INTERFACE void ApplSetRibbonActive(uint64_t ribbon);
QOR_INTERFACE bool ApplIsRibbonEnabled(uint64_t ribbon);
QOR_INTERFACE void ApplSetRibbonEnabled(uint64_t ribbon, bool enabled);
QOR_INTERFACE bool ApplIsRibbonVisible(uint64_t ribbon);
QOR_INTERFACE void ApplSetRibbonVisible(uint64_t ribbon, bool visible);
/* The handle of the module's main menu "qor<code>.<name>", or of the named
 * menu (the same handle for names equal without case); false and null for an
 * empty name or one with control characters. */
QOR_INTERFACE bool ApplGetMainMenu(int kind, int subId, TMenuHandle* menu);
QOR_INTERFACE bool ApplGetMainMenu_s(const char* name, TMenuHandle* menu);
QOR_INTERFACE void ApplSetMainMenuVisible(TMenuHandle menu, bool visible);
/* There is no toolbox: false and 0. */
QOR_INTERFACE bool ApplGetToolbox(int kind, int subId, uint64_t* toolbox);
QOR_INTERFACE void ApplSetToolboxEnabled(uint64_t toolbox, bool enabled);
QOR_INTERFACE bool ApplIsToolboxEnabled(void);
QOR_INTERFACE bool ApplGetToolbox_s(const char* name, uint64_t* toolbox);

/* --- Status pane, error output and notices --------------------------------------- */
/* The drawing's status pane shows the text; a null or empty text hides it. */
QOR_INTERFACE void StatusMessage(ModelHandle model, const char* text);
QOR_INTERFACE int StatusGetMessage(ModelHandle model, char* dst);
/* To the kernel's error output, with the error sound when sounds are on. */
QOR_INTERFACE void ErrorMessage(const char* text);
/* Appends "\n" and the notice to the drawing's notice list, unless it equals
 * the last notice; the warning sound is requested either way. */
QOR_INTERFACE void NoticeListAdd(ModelHandle model, const char* text);
/* Empties the list; the last notice is still remembered. */
QOR_INTERFACE void NoticeListClear(ModelHandle model);
QOR_INTERFACE int NoticeListGet(ModelHandle model, char* dst);

/* --- Progress, busy phases and sounds ------------------------------------------- */
/* The host's progress meter on the current drawing, from 0 to maximum, labelled
 * with the drawing's status text; ProgressShow and ProgressDisp set its
 * position. With sounds on the meter is a busy phase: the outermost end plays
 * the done sound when the work took long enough. */
QOR_INTERFACE void ProgressInit(int maximum);
QOR_INTERFACE void ProgressShow(int position);
QOR_INTERFACE void ProgressDisp(int position);
QOR_INTERFACE void ProgressDone(void);
/* A waiting meter ("Bitte warten ..") within a busy phase; phases nest. */
QOR_INTERFACE void ProcessBusyInit(void);
QOR_INTERFACE void ProcessBusyDone(void);
/* True only when the sound played: sounds on, and the kind's minimum interval
 * passed. */
QOR_INTERFACE bool SoundPlayError(void);
QOR_INTERFACE bool SoundPlayWarn(void);
QOR_INTERFACE bool SoundPlayDone(void);

/* --- Status blocks and menus ------------------------------------------------------ */
/* The fields of the running input's status block, of every module of the
 * model's drawing that runs one; without a running input 0 or false. A new
 * field's id is the last field's plus one (1 for the first); lock states 0
 * locked, 1 unlocked, 2 locked for good. Ids -1 and -2 are refused. */
QOR_INTERFACE int StatusBlockAddField(ModelHandle model, const char* label, double minimum, double maximum,
                                      int visible, int lockState, int fieldType);
QOR_INTERFACE bool StatusBlockDelField(ModelHandle model, int id);
QOR_INTERFACE bool StatusBlockSetValue(ModelHandle model, int id, double value);
/* For ids -1 and -2 *value becomes 0 and the answer is false. */
QOR_INTERFACE bool StatusBlockGetValue(ModelHandle model, int id, double* value);
QOR_INTERFACE void StatusBlockSetMinMaxValue(ModelHandle model, int id, double minimum, double maximum);
QOR_INTERFACE bool StatusBlockLockField(ModelHandle model, int id);
QOR_INTERFACE bool StatusBlockUnLockField(ModelHandle model, int id);
QOR_INTERFACE bool StatusBlockFieldLocked(ModelHandle model, int id);
QOR_INTERFACE bool StatusBlockDisableField(ModelHandle model, int id);
QOR_INTERFACE bool StatusBlockEnableField(ModelHandle model, int id);
QOR_INTERFACE bool StatusBlockFieldVisible(ModelHandle model, int id);
QOR_INTERFACE bool StatusBlockHideField(ModelHandle model, int id);
QOR_INTERFACE bool StatusBlockShowField(ModelHandle model, int id);
/* Modules keep no menu items: MenuItemAdd answers null, the others change
 * nothing. */
QOR_INTERFACE TMenuHandle MenuItemAdd(ModelHandle model, TMenuHandle parent, const char* caption,
                                      const char* command, int flags, int position, void* data);
QOR_INTERFACE void MenuItemDelete(TMenuHandle* menu);
QOR_INTERFACE void MenuRefresh(ModelHandle model);
QOR_INTERFACE void MenuSetMainCaption(ModelHandle model, const char* caption);

/* --- Vector, angle and matrix math --------------------------------------------- */
/* Degrees throughout; reals, lengths and components are equal within 1e-8,
 * angles within 1e-5 after normalisation. Vectors are passed by address. */
QOR_INTERFACE bool ValIsEqual(double a, double b);
QOR_INTERFACE bool ValIsZero(double x);
/* Into [0, 360). */
QOR_INTERFACE double AngleNorm(double angle);
/* Both normalised; the end then lies after the start by more than 1e-8 and by
 * at most 360. */
QOR_INTERFACE void AngleNorm2(double* start, double* end);
/* No wrap-around: 359.999999 and 0 differ. */
QOR_INTERFACE bool AngleEqual(double a, double b);
QOR_INTERFACE double Vec2Length(const TCADVec2* v);
QOR_INTERFACE double Vec2Dist(const TCADVec2* a, const TCADVec2* b);
QOR_INTERFACE bool Vec2EqualVec(const TCADVec2* a, const TCADVec2* b);
QOR_INTERFACE TCADVec2 Vec2Sub(const TCADVec2* a, const TCADVec2* b);
QOR_INTERFACE TCADVec2 Vec2Add(const TCADVec2* a, const TCADVec2* b);
/* A vector shorter than the geometry tolerance comes back unchanged. */
QOR_INTERFACE TCADVec2 Vec2Norm(const TCADVec2* v);
QOR_INTERFACE TCADVec2 Vec2ScaleVec(const TCADVec2* v, double s);
QOR_INTERFACE bool Vec3Equal(const TCADVec3* a, const TCADVec3* b);
QOR_INTERFACE double Vec3Length(const TCADVec3* v);
QOR_INTERFACE double Vec3Dist(const TCADVec3* a, const TCADVec3* b);
QOR_INTERFACE TCADVec3 Vec3Sub(const TCADVec3* a, const TCADVec3* b);
QOR_INTERFACE TCADVec3 Vec3Add(const TCADVec3* a, const TCADVec3* b);
QOR_INTERFACE TCADVec3 Vec3CrossProduct(const TCADVec3* a, const TCADVec3* b);
QOR_INTERFACE TCADVec3 Vec3Norm(const TCADVec3* v);
QOR_INTERFACE TCADVec3 Vec3ScaleVec(const TCADVec3* v, double s);
/* Clockwise by the angle seen from the axis' tip: (1,0,0) about (0,0,1) by 90
 * gives (0,-1,0). */
QOR_INTERFACE TCADVec3 RotateVec3(const TCADVec3* v, const TCADVec3* axis, double angle);
/* On the segment from a to b, ends included. */
QOR_INTERFACE bool PointOnLine3(const TCADVec3* a, const TCADVec3* b, const TCADVec3* p);
/* The unsigned angle between the vectors, 0 to 180. */
QOR_INTERFACE double SweepAngle3(const TCADVec3* a, const TCADVec3* b);
/* The one point where the line through p1 and p2 meets the plane; false, and
 * *result untouched, for a parallel line or one in the plane. */
QOR_INTERFACE bool LineCrossPlane(const TCADVec3* p1, const TCADVec3* p2, const TCADVec3* normal,
                                  const TCADVec3* planePoint, TCADVec3* result);
/* The plane coordinates (u, v) of the point projected along direction onto
 * the plane through origin with the axes xAxis and direction x xAxis. */
QOR_INTERFACE TCADVec2 PointIntoPlane(const TCADVec3* origin, const TCADVec3* direction, const TCADVec3* xAxis,
                                      const TCADVec3* point);
/* Matrices: row-major 4x4, column 3 the translation. A handle that is not a
 * live matrix changes nothing: TransMatInvert answers false, TransMatMultVec
 * gives v back. */
QOR_INTERFACE TTransMatHandle TransMatCreate(void);
QOR_INTERFACE void TransMatFree(TTransMatHandle* handle);
QOR_INTERFACE void TransMatSetOrtho(TTransMatHandle handle, const TCADVec3* origin, const TCADVec3* xAxis,
                                    const TCADVec3* yAxis, const TCADVec3* zAxis);
/* Scaling by each factor about the matrix's translation point o: translation
 * ((1 - s.x) o.x, (1 - s.y) o.y, (1 - s.z) o.z). */
QOR_INTERFACE void TransMatScale(TTransMatHandle handle, const TCADVec3* factors);
QOR_INTERFACE void TransMatTranslate(TTransMatHandle handle, const TCADVec3* offset);
/* False, and the matrix unchanged, when its 3x3 part cannot be inverted. */
QOR_INTERFACE bool TransMatInvert(TTransMatHandle handle);
QOR_INTERFACE void TransMatLoadIdentity(TTransMatHandle handle);
/* The 3x3 part times v when apply is set (no translation); else v. */
QOR_INTERFACE TCADVec3 TransMatMultVec(TTransMatHandle handle, const TCADVec3* v, bool apply);
/* The rotation by the angle about the matrix's z axis through its origin. */
QOR_INTERFACE void TransMatRotateZ(TTransMatHandle handle, double angle);

/* --- Commands ----------------------------------------------------------------- */
/* The command of that caption and hint in the module's command list, made and
 * bound to the module's next slot command when new; null when the module does
 * not run in the model's drawing. Running the slot command sends the module
 * event 1003 with data. */
QOR_INTERFACE TCommandHandle CommandAdd(ModelHandle model, const char* caption, const char* hint, int32_t value,
                                        int16_t shortValue, void* data);
/* Frees the command and nulls the caller's handle; its slot is not reused. */
QOR_INTERFACE void CommandDelete(TCommandHandle* command);
QOR_INTERFACE ModelHandle CommandGetModel(TCommandHandle command);
/* The action caption (the caption without "&", dots and blanks). */
QOR_INTERFACE int CommandGetCaption(TCommandHandle command, char* dst);
QOR_INTERFACE shortstring CommandGetActionName(TCommandHandle command);
QOR_INTERFACE void CommandSetCaption(TCommandHandle command, const char* caption);
QOR_INTERFACE void CommandSetHint(TCommandHandle command, const char* hint);
QOR_INTERFACE void CommandSetEnable(TCommandHandle command, int enabled);
QOR_INTERFACE void CommandSetChecked(TCommandHandle command, int checked);
/* Does nothing. */
QOR_INTERFACE void CommandSetIcon(TCommandHandle command, const char* icon);
/* A new input registration of the module, which becomes current; the value
 * travels with each of its input events. */
QOR_INTERFACE TEventProcHandle CommandRegEventHandler(ModelHandle model, int64_t userValue);
QOR_INTERFACE void CommandUnregEventHandler(ModelHandle model, TEventProcHandle handler);

/* --- Models ------------------------------------------------------------------- */
/* Opens the drawing, or makes a new one stored under the path when there is no
 * such file, and answers the caller's module's model in it (the kernel's for a
 * null caller); the new drawing is attached to the caller's. */
QOR_INTERFACE ModelHandle ModelOpen(ModelHandle caller, const char* path);
QOR_INTERFACE ModelHandle ModelOpenTemp(ModelHandle caller, const char* path, const char* unused);
QOR_INTERFACE bool ModelSave(ModelHandle model);
/* By the drawing's file name, ignoring case. */
QOR_INTERFACE ModelHandle ModelGet(ModelHandle model, const char* fileName);
QOR_INTERFACE bool ModelGetGUID(ModelHandle model, TGUID* guid);
QOR_INTERFACE ModelHandle ModelGetActiveModel(ModelHandle model);
/* The drawings open in the host; ModelGetByIndex counts from 0. */
QOR_INTERFACE int ModelGetCount(void);
QOR_INTERFACE ModelHandle ModelGetByIndex(int index);
QOR_INTERFACE uint16_t ModelGetLocale(void);
/* Sets all fifteen to false and answers false. */
QOR_INTERFACE bool ModelGetIntelliDraw(void* unused, bool* o1, bool* o2, bool* o3, bool* o4, bool* o5, bool* o6,
                                       bool* o7, bool* o8, bool* o9, bool* o10, bool* o11, bool* o12, bool* o13,
                                       bool* o14, bool* o15);
/* Answers 0 and writes nothing. */
QOR_INTERFACE int ModelGetSymbolPath(ModelHandle model, char* dst);
/* Drawing units per millimetre; 1 without drawing. */
QOR_INTERFACE double ModelGetUnitSizeMM(ModelHandle model);
QOR_INTERFACE void ModelBringToFront(ModelHandle model);
QOR_INTERFACE bool ModelValid(ModelHandle model);
QOR_INTERFACE void ModelFastRedraw(ModelHandle model);
/* Stops the module, erases the drawing's entities and layers, and queues the
 * module's restart. */
QOR_INTERFACE bool ModelEraseComplete(ModelHandle model);
/* 1000 / CANNOSCALEVALUE (1 without drawing) and 1 / CANNOSCALEVALUE (0.001
 * without drawing). */
QOR_INTERFACE double ModelGetScale(ModelHandle model);
QOR_INTERFACE double ModelGetScaleFactor(ModelHandle model);
QOR_INTERFACE shortstring ModelGetCurrencySymbol(ModelHandle model);
QOR_INTERFACE shortstring ModelGetUserName(ModelHandle model);

/* --- Modules ------------------------------------------------------------------ */
/* The data version the module stored in the drawing. */
QOR_INTERFACE int ModulGetVersion(ModelHandle model);
QOR_INTERFACE bool ModulSetVersion(ModelHandle model, int version);
QOR_INTERFACE int ModulLibGetVersion(void);
/* The file version of the module's library; zeros when it has none. */
QOR_INTERFACE void ModulGetDllVersion(ModelHandle model, int* major, int* minor, int* build, int* revision);
QOR_INTERFACE int ModulGetName(ModelHandle model, char* dst);
QOR_INTERFACE int64_t ModelGetModul(ModelHandle model);
/* The model of the module of that code ("qor" + code) in the same drawing. */
QOR_INTERFACE ModelHandle ModelGetHandleOfModul(ModelHandle model, const char* code);
QOR_INTERFACE bool ModelRunModul(ModelHandle model, const char* code);
QOR_INTERFACE bool ModelModulIsRunning(ModelHandle model, const char* code);

/* --- Drawing objects ---------------------------------------------------------- */
/* Erases the object and nulls the caller's handle; flags are not read. */
QOR_INTERFACE bool ObjectDelete(ModelHandle model, TObjectHandle* object, int flags);
/* Erases every entity of model space (stopping at the first failure), then
 * every layer that can go; answers the layer pass. */
QOR_INTERFACE bool ObjectDeleteAll(ModelHandle model);

/* --- The kernel's own model of a host document --------------------------------- */
QOR_INTERFACE ModelHandle GetBaseModelHandle(void* document);

/* --- Transaction bracket and views --------------------------------------------- */
/* The object id of a view record (the active viewport or a named view). */
typedef void* TViewHandle;
/* Brackets nest; the outermost start of a drawing locks it under the name
 * ("qorCommand" for none) and opens one host transaction (QORTRANSACT not 0),
 * with stopUndo switching undo recording off inside; the outermost end
 * commits, applies the deferred draw-order changes and unlocks. While sounds
 * are on a bracket is also a busy phase. */
QOR_INTERFACE void StartTransaction(ModelHandle model, const char* name, bool stopUndo);
QOR_INTERFACE void EndTransaction(ModelHandle model);
QOR_INTERFACE TViewHandle ViewCurrent(ModelHandle model);
/* The window as a world box (lower-left corner and size) with tilt, direction
 * angle and twist in degrees; zeros and the angles untouched for a record that
 * is no view record. */
QOR_INTERFACE void ViewWind(TViewHandle view, double* x, double* y, double* z, double* dx, double* dy, double* dz,
                            double* tilt, double* direction, double* twist);
QOR_INTERFACE void ViewSetWind(TViewHandle view, double x, double y, double z, double dx, double dy, double dz,
                               double tilt, double direction, double twist);
/* Fill mode, a flag always false, line-weight display and the background. The
 * second flag and the colour are not set. */
QOR_INTERFACE void ViewGetOptions(TViewHandle view, bool* fill, bool* second, bool* lineWeights, uint32_t* color);
QOR_INTERFACE void ViewSetOptions(TViewHandle view, bool fill, bool second, bool lineWeights, uint32_t color);
/* The title of the drawing's window; false for a handle that is no view. */
QOR_INTERFACE bool ViewSetCaption(TViewHandle view, const char* caption);
/* Do nothing. */
QOR_INTERFACE void ViewTileHorizontal(void);
QOR_INTERFACE void ViewTileVertical(void);

/* --- Drawing settings and project data ----------------------------------------- */
/* Custom properties of the drawing; a missing key reads as an empty text. */
QOR_INTERFACE int ModelGetInfoValue(ModelHandle model, const char* key, char* dst);
QOR_INTERFACE void ModelSetInfoValue(ModelHandle model, const char* key, const char* value);
/* The keys joined by CR LF. */
QOR_INTERFACE int ModelGetInfoKeys(ModelHandle model, char* dst);
/* The 19 fields of the client ("AG-...") and of the contractor ("Firma-..."),
 * each followed by CR LF. A set writes one field per piece between CR LFs,
 * in that order; fields past the last piece keep their values. */
QOR_INTERFACE int ModelGetInitiator(ModelHandle model, char* dst);
QOR_INTERFACE void ModelSetInitiator(ModelHandle model, const char* text);
QOR_INTERFACE int ModelGetCompany(ModelHandle model, char* dst);
QOR_INTERFACE void ModelSetCompany(ModelHandle model, const char* text);
/* "AG-Projektnummer". */
QOR_INTERFACE int ModelGetProjNr(ModelHandle model, char* dst);
QOR_INTERFACE bool ModelSetProjNr(ModelHandle model, const char* number);
QOR_INTERFACE int ModelGetProjNote(ModelHandle model, char* dst);
/* False when the note was stored, true when it could not be. */
QOR_INTERFACE bool ModelSetProjNote(ModelHandle model, const char* note);
/* Always the empty text. */
QOR_INTERFACE int ModelGetProjSchema(ModelHandle model, char* dst);
/* The folder registered under the name (case-sensitive); 0 for none. */
QOR_INTERFACE int ModelGetProjTempDir(ModelHandle model, const char* name, char* dst);
QOR_INTERFACE bool ModelSetProjTempDir(ModelHandle model, const char* name, const char* path);
/* Annotation-scale names separated by ";". A new list moves the scales of the
 * kernel's texts and their banner leaders from the old names to the new. */
QOR_INTERFACE int ModelGetProjScales(ModelHandle model, char* dst);
QOR_INTERFACE bool ModelSetProjScales(ModelHandle model, const char* scales);
/* A change converts the drawing's polygons or adapts its text leaders. */
QOR_INTERFACE int32_t ModelGetPolygonType(ModelHandle model);
QOR_INTERFACE void ModelSetPolygonType(ModelHandle model, int32_t type);
QOR_INTERFACE int32_t ModelGetLeaderType(ModelHandle model);
QOR_INTERFACE void ModelSetLeaderType(ModelHandle model, int32_t kind);
QOR_INTERFACE int32_t ModelGetLeaderPosType(ModelHandle model);
QOR_INTERFACE void ModelSetLeaderPosType(ModelHandle model, int32_t attachment);
QOR_INTERFACE bool ModelGet3DAutoRedrawActive(ModelHandle model);
QOR_INTERFACE void ModelSet3DAutoRedrawActive(ModelHandle model, bool on);
/* The erase protection of the kernel's objects, one for the whole program. */
QOR_INTERFACE bool ModelGetQorSchutzActive(ModelHandle model);
QOR_INTERFACE void ModelSetQorSchutzActive(ModelHandle model, bool on);
/* Do nothing: 0 and false. */
QOR_INTERFACE int32_t ModelGetAutoSaveTimer(ModelHandle model);
QOR_INTERFACE bool ModelSetAutoSaveTimer(ModelHandle model, int32_t value);
QOR_INTERFACE int32_t ModelGetMaxUsrObjLoad(ModelHandle model);
QOR_INTERFACE bool ModelSetMaxUsrObjLoad(ModelHandle model, int32_t value);
QOR_INTERFACE int32_t ModelGetFreeToUsrObjLoad(ModelHandle model);
QOR_INTERFACE bool ModelSetFreeToUsrObjLoad(ModelHandle model, int32_t value);

/* --- The drawing's coordinate system ------------------------------------------- */
/* The EPSG code of "QORCRS", else of the drawing's geographic location. */
QOR_INTERFACE int32_t ModelGetCoordSystem(ModelHandle model);
/* A new code clears a grid-file choice that does not fit it and sends event
 * 1050 to every running module of the drawing. */
QOR_INTERFACE bool ModelSetCoordSystem(ModelHandle model, int32_t code);
/* Of any code: "unbekannt" (the WKT forms: empty) for 0 and unknown codes. */
QOR_INTERFACE int ModelGetCoordSystemDesc(ModelHandle model, int32_t code, char* dst);
QOR_INTERFACE int ModelGetCoordSystemOGCWkt(ModelHandle model, int32_t code, char* dst);
QOR_INTERFACE int ModelGetCoordSystemESRIWkt(ModelHandle model, int32_t code, char* dst);
QOR_INTERFACE int ModelGetCoordSystemADVDesc(ModelHandle model, int32_t code, char* dst);
/* The grid-file choice, stored as given. */
QOR_INTERFACE int ModelGetCoordCountry(ModelHandle model, char* dst);
QOR_INTERFACE bool ModelSetCoordCountry(ModelHandle model, const char* text);
QOR_INTERFACE int ModelGetCoordRegion(ModelHandle model, char* dst);
QOR_INTERFACE bool ModelSetCoordRegion(ModelHandle model, const char* text);
QOR_INTERFACE int ModelGetCoordGridFile(ModelHandle model, char* dst);
QOR_INTERFACE bool ModelSetCoordGridFile(ModelHandle model, const char* text);

/* --- Units, angles and the user coordinate system ------------------------------ */
/* Construction units: 0 mm, 1 cm, 2 m, 4 km (any other: unitless, read back
 * as 2). Angle modes: 0 degrees, 1 radians, 2 gon. */
QOR_INTERFACE bool ModelSetWindParams(ModelHandle model, double scale, int32_t code, uint8_t unit, uint8_t angleMode,
                                      bool clockwise);
QOR_INTERFACE uint8_t ModelGetConstructionUnits(ModelHandle model);
QOR_INTERFACE uint8_t ModelGetAngleMode(ModelHandle model);
QOR_INTERFACE bool ModelGetAngleClockwise(ModelHandle model);
/* Angle differences, and directions (degrees counter-clockwise from X; in gon
 * clockwise from north), between degrees and the drawing's angle unit. */
QOR_INTERFACE double AngleDisplayToGradRel(ModelHandle model, double angle);
QOR_INTERFACE double AngleGradToDisplayRel(ModelHandle model, double degrees);
QOR_INTERFACE double AngleGradToDisplayAbs(ModelHandle model, double degrees);
QOR_INTERFACE double AngleDisplayToGradAbs(ModelHandle model, double angle);
/* The user coordinate system of the active viewport: origin, X and Y axis. */
QOR_INTERFACE bool ModelGetADKS(ModelHandle model, TCADVec3* origin, TCADVec3* xAxis, TCADVec3* yAxis);
QOR_INTERFACE bool ModelSetADKS(ModelHandle model, const TCADVec3* origin, const TCADVec3* xAxis,
                                const TCADVec3* yAxis);
