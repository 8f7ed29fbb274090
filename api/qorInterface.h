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

#include "records/GeoTransInterface.h"
#include "records/InterfaceRecords.h"
#include "records/UserDataInterface.h"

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

/* --- Creating drawing elements ------------------------------------------------- */
/* Each makes one element in model space, owned by the model's module, and
 * answers its handle (null when nothing was made). Points come as x, y, z;
 * angles in degrees. A null TObjectParams keeps the drawing's current layer,
 * colour, line style and line weight. */
QOR_INTERFACE TObjectHandle ObjectStoPoint(ModelHandle model, double x, double y, double z,
                                           const TObjectParams* params);
QOR_INTERFACE TObjectHandle ObjectStoLine(ModelHandle model, double x1, double y1, double z1, double x2, double y2,
                                          double z2, const TObjectParams* params);
/* The arc from the start vector (its length the radius, its angle measured
 * from the x axis of the arc's plane) by the sweep counter-clockwise about
 * the normal; a negative sweep runs back from the start. A sweep of more than
 * 359.99999 makes a circle. */
QOR_INTERFACE TObjectHandle ObjectStoArc(ModelHandle model, double cx, double cy, double cz, double nx, double ny,
                                         double nz, double sx, double sy, double sz, double sweep,
                                         const TObjectParams* params);
/* A minor radius longer than the major axis exchanges the axes. */
QOR_INTERFACE TObjectHandle ObjectStoEllipse(ModelHandle model, double cx, double cy, double cz, double nx, double ny,
                                             double nz, double ax, double ay, double az, double minorRadius,
                                             double startAngle, double sweep, const TObjectParams* params);
/* Type 1 straight segments, any other type fitted. Fewer than 2 points are
 * reported and stored all the same. */
QOR_INTERFACE TObjectHandle ObjectStoPolygon(ModelHandle model, int type, const TCADVec3* points, int count,
                                             bool closed, const TObjectParams* params);
/* At least three points; stored counter-clockwise. */
QOR_INTERFACE TObjectHandle ObjectStoFillPolygon(ModelHandle model, const TCADVec3* points, int count, bool filled,
                                                 const TObjectParams* params);
/* A solid associative area bounded by the elements. */
QOR_INTERFACE TObjectHandle ObjectStoArea(ModelHandle model, const TObjectHandle* boundary, int count,
                                          const TObjectParams* params);
/* The pattern of the kernel's list at the 1-based index (0: solid), its angle
 * and scale the direction's, with the fill mode (0 masking, 1 solid, 2
 * pattern, 3 solid and strongly transparent). */
QOR_INTERFACE TObjectHandle ObjectStoHatchedArea(ModelHandle model, const TObjectHandle* boundary, int count,
                                                 int hatchIndex, const TCADVec3* origin, const TCADVec3* direction,
                                                 const TCADVec3* normal, uint8_t fillMode,
                                                 const TObjectParams* params);
/* A multi-line text at p reading towards q, in the plane of the normal, set
 * off by the alignment vector. */
QOR_INTERFACE TObjectHandle ObjectStoText(ModelHandle model, const char* text, double px, double py, double pz,
                                          double qx, double qy, double qz, double nx, double ny, double nz, double ax,
                                          double ay, double az, const TTextParams* textParams,
                                          const TObjectParams* params);
/* The picture file with its lower-left corner at the point, its bottom edge
 * the width vector; null when the file does not exist. */
QOR_INTERFACE TObjectHandle ObjectStoImage(ModelHandle model, const char* fileName, double x, double y, double z,
                                           double nx, double ny, double nz, double ux, double uy, double uz,
                                           double height, const TObjectParams* params);
QOR_INTERFACE TObjectHandle ObjectStoRay(ModelHandle model, double x, double y, double z, double dx, double dy,
                                         double dz, const TObjectParams* params);
/* A construction line, infinite both ways. */
QOR_INTERFACE TObjectHandle ObjectStoStraight(ModelHandle model, double x, double y, double z, double dx, double dy,
                                              double dz, const TObjectParams* params);
/* An unnamed group that cannot be selected as a whole; a named one that can.
 * A name in use is refused. */
QOR_INTERFACE TObjectHandle ObjectStoGroup(ModelHandle model, const TObjectHandle* members, int count);
QOR_INTERFACE TObjectHandle ObjectStoNamedGroup(ModelHandle model, const char* name, const TObjectHandle* members,
                                                int count);
/* Makes nothing: null. */
QOR_INTERFACE TObjectHandle ObjectStoClothoid(ModelHandle model);
/* The same in the plane z = 0 with the normal (0, 0, 1); the arc's start and
 * the text's direction as angles, the ellipse's axis turned by the rotation
 * in radians. */
QOR_INTERFACE TObjectHandle ObjectStoPointZ0(ModelHandle model, double x, double y, const TObjectParams* params);
QOR_INTERFACE TObjectHandle ObjectStoLineZ0(ModelHandle model, double x1, double y1, double x2, double y2,
                                            const TObjectParams* params);
QOR_INTERFACE TObjectHandle ObjectStoArcZ0(ModelHandle model, double cx, double cy, double radius, double startAngle,
                                           double sweep, const TObjectParams* params);
QOR_INTERFACE TObjectHandle ObjectStoEllipseZ0(ModelHandle model, double cx, double cy, double majorRadius,
                                               double minorRadius, double rotation, double startAngle, double sweep,
                                               const TObjectParams* params);
QOR_INTERFACE TObjectHandle ObjectStoTextZ0(ModelHandle model, const char* text, double x, double y, double angle,
                                            double ax, double ay, const TTextParams* textParams,
                                            const TObjectParams* params);
QOR_INTERFACE TObjectHandle ObjectStoImageZ0(ModelHandle model, const char* fileName, double x, double y, double ux,
                                             double uy, double height, const TObjectParams* params);

/* --- Managing drawing objects ---------------------------------------------------- */
/* The kind of a drawing object, 0 to 30 (0 unknown); ObjectGetKindDesc its
 * German name. */
typedef uint8_t TCADObjectKind;
QOR_INTERFACE TCADObjectKind ObjectGetKind(ModelHandle model, TObjectHandle object);
QOR_INTERFACE int ObjectGetKindDesc(TCADObjectKind kind, char* dst);
/* Valid, not erased and in the model's drawing. */
QOR_INTERFACE bool ObjectValid(ModelHandle model, TObjectHandle object);
QOR_INTERFACE bool ObjectIsVisible(ModelHandle model, TObjectHandle object);
/* Present in the drawing's current annotation scale. */
QOR_INTERFACE bool ObjectIsScaled(ModelHandle model, TObjectHandle object);
/* Can be opened for write and lies on no locked layer; with recursive every
 * child too. */
QOR_INTERFACE bool ObjectLockableWrite(ModelHandle model, TObjectHandle object, int recursive);
/* Erases the object and nulls the caller's handle; flags set erase an area's
 * boundary elements with it. An erased object counts as deleted. */
QOR_INTERFACE bool ObjectDelete(ModelHandle model, TObjectHandle* object, int flags);
/* Erases every entity of model space (stopping at the first failure), then
 * every layer that can go; answers the last pass. */
QOR_INTERFACE bool ObjectDeleteAll(ModelHandle model);
/* A copy in the model's drawing of the object of the source model's drawing
 * (null: the same drawing). */
QOR_INTERFACE TObjectHandle ObjectCopyObject(ModelHandle model, TObjectHandle object, ModelHandle source);
/* Every item of the list replaced by its copy (null where the copy failed);
 * answers the number of items. */
QOR_INTERFACE int ObjectCopyObjList(ModelHandle model, TListHandle list, ModelHandle source);
/* The record id of the module that owns the object; 0 for none. */
QOR_INTERFACE int64_t ObjectGetOwner(ModelHandle model, TObjectHandle object);
QOR_INTERFACE bool ObjectOwnedBy(ModelHandle model, TObjectHandle object);
/* The model of that module record in the model's drawing, made when missing. */
QOR_INTERFACE ModelHandle ObjectSetOwner(ModelHandle model, int64_t modulId);
/* The module's display name; empty for none. */
QOR_INTERFACE int ObjectGetOwnerDesc(ModelHandle model, int64_t modulId, char* dst);
QOR_INTERFACE bool ObjectOccupyOwner(ModelHandle model, TObjectHandle object, int recursive);
QOR_INTERFACE bool ObjectReleaseOwner(ModelHandle model, TObjectHandle object, int recursive);
/* The number of parents; with an array they are copied into it, each once. */
QOR_INTERFACE int ObjectGetParents(ModelHandle model, TObjectHandle object, TObjectHandle* parents, int flags,
                                   int unused);
/* Append to lists of object handles; a parent already in the list is not
 * added again. */
QOR_INTERFACE bool ObjectGetParentList(ModelHandle model, TObjectHandle object, TListHandle list, int flags);
QOR_INTERFACE bool ObjectGetChildList(ModelHandle model, TObjectHandle object, TListHandle list, uint8_t flags);
QOR_INTERFACE bool ObjectGetBox(ModelHandle model, TObjectHandle object, TCADVec3* minimum, TCADVec3* maximum);
/* A null handle redraws the whole view. */
QOR_INTERFACE void ObjectRedraw(ModelHandle model, const TObjectHandle* objects, int count);
QOR_INTERFACE bool ObjectTransform(ModelHandle model, TObjectHandle object, TTransMatHandle matrix);
/* Every element is tried; true when all were transformed. */
QOR_INTERFACE bool ObjectTransformEx(ModelHandle model, const TObjectHandle* objects, int count,
                                     TTransMatHandle matrix, int flags);
QOR_INTERFACE TObjectHandle NamedGroupGetByName(ModelHandle model, const char* name);
/* The members of a group, the boundary elements of an area or the entities
 * of a block definition: their number, and with an array the handles. */
QOR_INTERFACE int ObjectGetGroup(ModelHandle model, TObjectHandle group, TObjectHandle* members);
/* Replaces the members; null handles are skipped. */
QOR_INTERFACE bool ObjectSetGroup(ModelHandle model, TObjectHandle group, const TObjectHandle* members, int count);
QOR_INTERFACE bool ObjectGetGroupList(ModelHandle model, TObjectHandle group, TListHandle list);
QOR_INTERFACE bool ObjectSetGroupList(ModelHandle model, TObjectHandle group, TListHandle list);
/* An update bracket: the display is updated once at its outermost end. */
QOR_INTERFACE void ObjectBeginUpdate(ModelHandle model);
QOR_INTERFACE void ObjectEndUpdate(ModelHandle model);
/* The drawing's current colour, layer, line style and line weight. */
QOR_INTERFACE void ObjectCurrentGetValues(ModelHandle model, TObjectParams* params);
QOR_INTERFACE void ObjectCurrentSetValues(ModelHandle model, const TObjectParams* params);
/* The current text style's parameters; *unused becomes null. */
QOR_INTERFACE void ObjectCurrentGetTextParams(ModelHandle model, TObjectHandle* unused, TTextParams* textParams);
/* Sets the drawing's text size to the height. */
QOR_INTERFACE void ObjectCurrentSetTextParams(ModelHandle model, TObjectHandle unused,
                                              const TTextParams* textParams);
/* The outline of an area point by point: status 4 with the area's normal,
 * 5 (begin), 0 for each point or 1 for a point, not the first, equal to the
 * last, 6 (end); points of the begin and end (0, 0, 0). */
typedef void (*TObjectPolygonizeProc)(const TCADVec3* point, uint8_t status, void* user);
QOR_INTERFACE void ObjectAreaPolygonize(ModelHandle model, TObjectHandle area, TObjectPolygonizeProc callback,
                                        int unused, void* user);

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

/* --- Fonts and text styles ------------------------------------------------------ */
/* A font and a text style are both records of the drawing's text-style table,
 * named "[category]name" (the name alone for no category) after "/" became
 * "-", "<", ">" and "+" "_", and "," ".". The int the look-ups take is set to
 * 0 when given. */
QOR_INTERFACE TObjectHandle FontGetFontByName(ModelHandle model, const char* category, const char* name, int* unused);
/* True when a style of that face and category exists afterwards. */
QOR_INTERFACE bool FontAddTrueTypeFont(ModelHandle model, const char* faceName, const char* category);
/* "Standard" and the empty category for a handle that is no text style. */
QOR_INTERFACE int FontGetName(ModelHandle model, TObjectHandle style, char* dst);
QOR_INTERFACE int FontGetKategorie(ModelHandle model, TObjectHandle style, char* dst);
/* The drawing's current text style. */
QOR_INTERFACE TObjectHandle FontGetDefault(ModelHandle model);
/* Offers no choice: always null. */
QOR_INTERFACE TObjectHandle FontSelectFont(ModelHandle model);
QOR_INTERFACE bool FontIsTrueTypeFont(ModelHandle model, TObjectHandle style);
QOR_INTERFACE int FontGetFontDefCount(ModelHandle model);
/* The record at that 0-based position in table order; null past the last. */
QOR_INTERFACE TObjectHandle FontGetFontDef(ModelHandle model, int index);
/* The style of the face, made when missing, with the record's height, width
 * (character width / height as width factor, for a height not 0) and
 * obliquing angle in degrees. */
QOR_INTERFACE TObjectHandle TextStyleCreate(ModelHandle model, const char* faceName, const char* category,
                                            const TTextParams* params);
/* Writes style, height (the drawing's text size for a style of size 0),
 * character width (width factor x height), italic, obliquing in degrees and
 * the base line; the record's padding bytes keep what they held. Nothing is
 * written for a handle that is no text style. */
QOR_INTERFACE bool TextStyleGetPara(ModelHandle model, TObjectHandle style, TTextParams* params);
QOR_INTERFACE bool TextStyleSetPara(ModelHandle model, TObjectHandle style, const TTextParams* params);
QOR_INTERFACE TObjectHandle TextStyleGetByName(ModelHandle model, const char* category, const char* name,
                                               int* unused);
QOR_INTERFACE int TextStyleGetName(ModelHandle model, TObjectHandle style, char* dst);
QOR_INTERFACE int TextStyleGetKategorie(ModelHandle model, TObjectHandle style, char* dst);
/* Appends every text style's handle, in table order, to a list of 8-byte
 * items. */
QOR_INTERFACE void TextStyleGetDef(ModelHandle model, TListHandle list);
/* Text styles carry no line width or line style: false and null. */
QOR_INTERFACE bool TextStyleGetLineWidth(ModelHandle model);
QOR_INTERFACE TObjectHandle TextStyleGetLineStyle(ModelHandle model);
/* Do nothing. */
QOR_INTERFACE void TextStyleBeginUpdate(ModelHandle model);
QOR_INTERFACE void TextStyleEndUpdate(ModelHandle model);

/* --- Hatch patterns ------------------------------------------------------------- */
/* A pattern is its 1-based index in the kernel's pattern list, which is the
 * same for every drawing and only grows while the kernel is loaded; 0 is no
 * pattern. Keys are category "--" name, with "," made "_", "/" and "\" made
 * "-" and "%" made "Proz". */
QOR_INTERFACE int HatchGetHatchDefCount(ModelHandle model);
/* position + 1, unchecked. */
QOR_INTERFACE int HatchGetHatchDef(ModelHandle model, int position);
/* 0 when not listed; the int is set to 0 when given. */
QOR_INTERFACE int HatchGetHatchByName(ModelHandle model, const char* category, const char* name, int* unused);
/* "SOLID" outside the list. */
QOR_INTERFACE int HatchGetName(ModelHandle model, int index, char* dst);
/* "System" for the kernel's own patterns, "vordefiniert" outside the list. */
QOR_INTERFACE int HatchGetKategorie(ModelHandle model, int index, char* dst);
/* The system hatch styles 1 to 6 ("Diagonal negativ geneigt", "Diagonal
 * positiv geneigt", "Horizontal", "Vertikal", "Gekreuzt", "Diagonal
 * gekreuzt" of the category "System"); 10 for any other pattern. */
QOR_INTERFACE uint8_t HatchGetSysStyle(ModelHandle model, int index);
/* The index of style 1 to 6; 0 for any other number. */
QOR_INTERFACE int HatchStyleGetDefault(ModelHandle model, uint8_t style);
/* The host's pattern dialog; the chosen pattern registered when new, 0 when
 * cancelled. */
QOR_INTERFACE int HatchSelectHatch(ModelHandle model);
/* Writes the pattern file of two line families, the first drawn with the
 * first line style every spacing1 at the angle, the second with the second:
 * turned by -90 degrees every spacing2 or, with parallel, spacing2 beside the
 * first (both then repeat every spacing1 + spacing2); a file that exists is
 * kept. The index of the pattern, registered once. */
QOR_INTERFACE int HatchCreateWithLineStyle(ModelHandle model, TLineStyleHandle style1, double spacing1, double angle,
                                           double unused1, TLineStyleHandle style2, double spacing2, double unused2,
                                           double unused3, bool parallel, const char* name, const char* category);
/* Register the pattern's key only; the other arguments are not used. */
QOR_INTERFACE int HatchCreateWithSyb(ModelHandle model, TObjectHandle symbol, const TCADVec3* scale,
                                     const TCADVec3* vector, double unused1, double unused2, const char* name,
                                     const char* category);
QOR_INTERFACE int HatchCreateWithImage(ModelHandle model, TObjectHandle image, double unused1, double unused2,
                                       double unused3, double unused4, const char* name, const char* category);
/* No pattern keeps such a definition: false, the outputs given zeroed (the
 * scale (1, 1, 1)). */
QOR_INTERFACE bool HatchGetDefinitionWithImage(ModelHandle model, int index, TObjectHandle* image, double* unused1,
                                               double* unused2, double* unused3, double* unused4);
QOR_INTERFACE bool HatchGetDefinitionWithSyb(ModelHandle model, int index, TObjectHandle* symbol, TCADVec3* scale,
                                             TCADVec3* vector, double* unused1, double* unused2);
QOR_INTERFACE bool HatchGetDefinitionWithLineStyle(ModelHandle model, int index, TLineStyleHandle* style1,
                                                   double* spacing1, double* angle, double* unused1,
                                                   TLineStyleHandle* style2, double* spacing2, double* unused2,
                                                   double* unused3, bool* parallel);

/* --- Annotation scales and layouts ------------------------------------------------ */
/* The drawing's annotation scales, those of external references left out.
 * ScaleGetScaleCount reads the list afresh; ScaleGetScale answers from that
 * reading while the same model asks and its drawing is the one read. */
QOR_INTERFACE int ScaleGetScaleCount(ModelHandle model);
QOR_INTERFACE TObjectHandle ScaleGetScale(ModelHandle model, int index);
QOR_INTERFACE int ScaleGetName(ModelHandle model, TObjectHandle scale, char* dst);
/* Both 1.0, then the scale's drawing and paper units; true when it had either. */
QOR_INTERFACE bool ScaleGetPara(ModelHandle model, TObjectHandle scale, double* drawingUnits, double* paperUnits);
/* b / a; 1.0 for a of 0. */
QOR_INTERFACE double ScaleGetCustomScale(double a, double b);
QOR_INTERFACE TObjectHandle ScaleFindScaleByName(ModelHandle model, const char* name);
/* The scale of paper units / drawing units equal to the factor; among several
 * the last the drawing's project scale list names, else the first. */
QOR_INTERFACE TObjectHandle ScaleFindScaleByCustomScale(ModelHandle model, double factor);
/* The paper layouts with a floating viewport, in the drawing's order. */
QOR_INTERFACE int LayoutGetLayoutCount(ModelHandle model);
QOR_INTERFACE TObjectHandle LayoutGetLayout(ModelHandle model, int index);
QOR_INTERFACE TObjectHandle LayoutGetCurrentLayout(ModelHandle model);
QOR_INTERFACE bool LayoutSetCurrentLayout(ModelHandle model, TObjectHandle layout);
QOR_INTERFACE TObjectHandle LayoutGetLayoutByName(ModelHandle model, const char* name);
QOR_INTERFACE int LayoutGetName(ModelHandle model, TObjectHandle layout, char* dst);
/* The layout's first floating viewport: its centre on paper, the model point
 * at its centre, its scale, its twist in degrees and its outline on paper.
 * Answers the number of outline points and copies them when given an array
 * (ask first with null); 0 when the layout has no such viewport. */
QOR_INTERFACE int LayoutGetPara(ModelHandle model, TObjectHandle layout, TCADVec3* center, TCADVec2* modelCenter,
                                double* scale, double* twist, TCADVec3* points);
QOR_INTERFACE bool LayoutSetModelCenter(ModelHandle model, TObjectHandle layout, const TCADVec2* center);
/* False for the factor 0. */
QOR_INTERFACE bool LayoutSetScale(ModelHandle model, TObjectHandle layout, double factor);
/* Current, in paper space, its fields updated. */
QOR_INTERFACE void LayoutShowLayout(ModelHandle model, TObjectHandle layout);
/* "<property>=<value>" of every drawing-property field of the title blocks
 * the layout inserts, joined by CR LF. */
QOR_INTERFACE int LayoutGetCustomInfoValues(ModelHandle model, TObjectHandle layout, char* dst);
/* --- Render materials ---------------------------------------------------------- */
/* Names have every "," replaced by "_", on creating and on finding; a module
 * may pass either form. Textures are named without folder and extension: the
 * picture "<name>.jpg" in the installation's common files. */
/* The material of that name: the existing one unchanged, else a new one with
 * the description (null: none), the texture when its picture exists, the
 * diffuse colour and the translucence (0 opaque to 1). Null for an empty name. */
QOR_INTERFACE TObjectHandle MaterialCreate(ModelHandle model, const char* name, const char* description,
                                           const char* texture, TColor diffuse, double translucence);
QOR_INTERFACE TObjectHandle MaterialGetByName(ModelHandle model, const char* name);
/* Empty texts for an object that is no material. */
QOR_INTERFACE int MaterialGetName(ModelHandle model, TObjectHandle material, char* dst);
QOR_INTERFACE int MaterialGetDescript(ModelHandle model, TObjectHandle material, char* dst);
QOR_INTERFACE bool MaterialSetDescript(ModelHandle model, TObjectHandle material, const char* description);
/* The picture's name up to its first "."; empty without a picture. */
QOR_INTERFACE int MaterialGetTextur(ModelHandle model, TObjectHandle material, char* dst);
/* True for a material that could be changed, whether or not the picture exists. */
QOR_INTERFACE bool MaterialSetTextur(ModelHandle model, TObjectHandle material, const char* texture);

/* --- Point clouds ---------------------------------------------------------------- */
/* Registers the file with the drawing, also when it cannot be loaded; the name,
 * position and scale are not kept. Null for a null position. */
QOR_INTERFACE TObjectHandle ObjectStoPointCloud(ModelHandle model, const char* name, const char* fileName,
                                                const TCADVec3* position, double scale, const TObjectParams* params);
/* Always false; a registered cloud writes (0,0,0) and 1.0, anything else
 * leaves the outputs as they are. */
QOR_INTERFACE bool ObjectGetPointCloud(ModelHandle model, TObjectHandle cloud, TCADVec3* position, double* scale);
/* Always the empty text. */
QOR_INTERFACE int ObjectGetPointCloudName(ModelHandle model, TObjectHandle cloud, char* dst);
/* The file the cloud was registered with; empty for any other object. */
QOR_INTERFACE int ObjectGetPointCloudFileName(ModelHandle model, TObjectHandle cloud, char* dst);

/* --- 3D solids ------------------------------------------------------------------ */
/* In model space, each given the material last named (null: none). Points and
 * vectors are read, point lists copied, before anything is made; a null one
 * (a list: with a positive count) makes nothing. Hollow bodies take the wall,
 * bottom and top thickness and whether the top and the bottom are open; a
 * wall of 0 makes a full body. Contour groups are groups of the curves of one
 * closed outline drawn around the origin in the XY plane; a made solid uses
 * them up. */
QOR_INTERFACE TObjectHandle ObjectSto3dBox(ModelHandle model, const TCADVec3* base, const TCADVec3* normal,
                                           const TCADVec3* xDirection, double length, double width, double height,
                                           const TObjectParams* params, double wall, double bottom, double top,
                                           uint8_t openTop, uint8_t openBottom, TObjectHandle material);
QOR_INTERFACE TObjectHandle ObjectSto3dFrustum(ModelHandle model, const TCADVec3* base, double height,
                                               double baseRadius, double topRadius, const TObjectParams* params,
                                               double wall, double bottom, double top, uint8_t openTop,
                                               uint8_t openBottom, TObjectHandle material);
/* A section is a circle of diameter sizeX or a rectangle sizeX × sizeY. */
QOR_INTERFACE TObjectHandle ObjectSto3dLoft(ModelHandle model, const TCADVec3* point1, const TCADVec3* normal1,
                                            const TCADVec3* xDirection1, uint8_t circle1, double sizeX1,
                                            double sizeY1, const TCADVec3* point2, const TCADVec3* normal2,
                                            const TCADVec3* xDirection2, uint8_t circle2, double sizeX2,
                                            double sizeY2, const TObjectParams* params, double wall, double bottom,
                                            double top, uint8_t openTop, uint8_t openBottom, TObjectHandle material);
QOR_INTERFACE TObjectHandle ObjectSto3dLoftPoly(ModelHandle model, const TCADVec3* outline1, int count1,
                                                const TCADVec3* outline2, int count2, const TObjectParams* params,
                                                TObjectHandle material);
QOR_INTERFACE TObjectHandle ObjectSto3dLoftProfil(ModelHandle model, TObjectHandle beginContour,
                                                  TObjectHandle endContour, const TCADVec3* point1,
                                                  const TCADVec3* point2, const TObjectParams* params,
                                                  TObjectHandle material);
QOR_INTERFACE TObjectHandle ObjectSto3dPipe(ModelHandle model, const TCADVec3* start, const TCADVec3* end,
                                            double radius, const TObjectParams* params, double wall,
                                            TObjectHandle material);
QOR_INTERFACE TObjectHandle ObjectSto3dSweep(ModelHandle model, const TCADVec3* path, int count, double radius,
                                             const TObjectParams* params, double wall, TObjectHandle material);
/* A null inner contour sweeps the full outer outline. */
QOR_INTERFACE TObjectHandle ObjectSto3dSweepProfil(ModelHandle model, TObjectHandle outerContour,
                                                   TObjectHandle innerContour, const TCADVec3* path, int count,
                                                   const TObjectParams* params, TObjectHandle material);
QOR_INTERFACE TObjectHandle ObjectSto3dSphere(ModelHandle model, const TCADVec3* centre, double radius,
                                              const TObjectParams* params, TObjectHandle material);
/* The new solid replaces both. */
QOR_INTERFACE TObjectHandle ObjectSto3dCombine(ModelHandle model, TObjectHandle solid1, TObjectHandle solid2,
                                               const TObjectParams* params, TObjectHandle material);
QOR_INTERFACE TObjectHandle ObjectSto3dSubtract(ModelHandle model, TObjectHandle solid, TObjectHandle cutAway,
                                                const TObjectParams* params, TObjectHandle material);
QOR_INTERFACE TObjectHandle ObjectSto3dExtrudArea(ModelHandle model, const TCADVec3* outline, int count,
                                                  double height, const TObjectParams* params,
                                                  TObjectHandle material);
/* Section i is the quadrilateral of the i-th point of each list. */
QOR_INTERFACE TObjectHandle ObjectSto3d4Kantengitter(ModelHandle model, const TCADVec3* edge1,
                                                     const TCADVec3* edge2, const TCADVec3* edge3,
                                                     const TCADVec3* edge4, int count, const TObjectParams* params,
                                                     TObjectHandle material);
/* --- Line-style definition lists -------------------------------------------------- */
/* A list lives outside any drawing, from Create to Free; reserved arguments
 * are never read and only keep the later ones at their places. */
#include "records/LineStyleDefList.h"
/* Null when no memory was obtained. */
QOR_INTERFACE TLineStyleDefList LineStyleDefListCreate(void);
/* Frees the list *list holds and sets *list to null. */
QOR_INTERFACE void LineStyleDefListFree(TLineStyleDefList* list);
/* Count 0; the slots keep their bytes. */
QOR_INTERFACE void LineStyleDefListClear(TLineStyleDefList list);
/* The later elements move down one slot; the last slot keeps its bytes. */
QOR_INTERFACE void LineStyleDefListDelete(TLineStyleDefList list, int index);
QOR_INTERFACE int LineStyleDefListCount(TLineStyleDefList list);
/* Each Add appends one element; false for a full list (12) or a missing
 * argument. */
QOR_INTERFACE bool LineStyleDefListAddLine(TLineStyleDefList list, void* reserved1, void* reserved2, void* reserved3,
                                           void* reserved4, void* reserved5, const TCADVec2* start,
                                           const TCADVec2* end);
QOR_INTERFACE bool LineStyleDefListAddPoint(TLineStyleDefList list, void* reserved1, void* reserved2,
                                            void* reserved3, void* reserved4, void* reserved5, const TCADVec2* point);
QOR_INTERFACE bool LineStyleDefListAddArc(TLineStyleDefList list, void* reserved1, void* reserved2, void* reserved3,
                                          void* reserved4, void* reserved5, const TCADVec2* point, double value1,
                                          double value2, double value3);
QOR_INTERFACE bool LineStyleDefListAddEllipse(TLineStyleDefList list, void* reserved1, void* reserved2,
                                              void* reserved3, void* reserved4, void* reserved5,
                                              const TCADVec2* point, double value1, double value2, double value3,
                                              double value4, double value5);
QOR_INTERFACE bool LineStyleDefListAddSymbol(TLineStyleDefList list, void* reserved1, void* reserved2,
                                             void* reserved3, void* reserved4, void* reserved5, const TCADVec2* point,
                                             double value1, double value2, void* symbol);
/* The first 20 characters of the text are kept. */
QOR_INTERFACE bool LineStyleDefListAddText(TLineStyleDefList list, void* reserved1, void* reserved2, void* reserved3,
                                           void* reserved4, void* reserved5, const TCADVec2* position,
                                           const char* text, double rotation, double scale, void* reserved6,
                                           void* reserved7, void* reserved8, void* reserved9, void* reserved10,
                                           void* reserved11, TObjectHandle textStyle);
QOR_INTERFACE bool LineStyleDefListAddPolyline(TLineStyleDefList list);
QOR_INTERFACE bool LineStyleDefListAddFillPolygon(TLineStyleDefList list);
/* Lists are not read back from line styles: the readers answer nothing. */
QOR_INTERFACE TLineStyleDefList LineStyleDefListGet(TLineStyleHandle lineStyle);
QOR_INTERFACE bool LineStyleDefListGetKind(TLineStyleDefList list, int index, uint8_t* kind);
QOR_INTERFACE bool LineStyleDefListGetLine(TLineStyleDefList list, int index, TCADVec2* start, TCADVec2* end);
QOR_INTERFACE bool LineStyleDefListGetPoint(TLineStyleDefList list, int index, TCADVec2* point);
QOR_INTERFACE bool LineStyleDefListGetArc(TLineStyleDefList list, int index, TCADVec2* point, double* value1,
                                          double* value2, double* value3);
QOR_INTERFACE bool LineStyleDefListGetEllipse(TLineStyleDefList list, int index, TCADVec2* point, double* value1,
                                              double* value2, double* value3, double* value4, double* value5);
QOR_INTERFACE bool LineStyleDefListGetPolyline(TLineStyleDefList list, int index);
QOR_INTERFACE bool LineStyleDefListGetFillPolygon(TLineStyleDefList list, int index);
QOR_INTERFACE bool LineStyleDefListGetSymbol(TLineStyleDefList list, int index, TCADVec2* point, double* value1,
                                             double* value2, void** symbol);
QOR_INTERFACE int LineStyleDefListGetSymbolKategorie(TLineStyleDefList list, int index, char* dst);
QOR_INTERFACE int LineStyleDefListGetSymbolName(TLineStyleDefList list, int index, char* dst);
/* Zeroes the position and the eight number and flag outputs; answers 0. */
QOR_INTERFACE int LineStyleDefListGetText(TLineStyleDefList list, int index, TCADVec2* position, char* text,
                                          double* rotation, double* scale, double* offsetX, double* offsetY,
                                          TObjectHandle* textStyle, bool* flag1, bool* flag2, bool* flag3);

/* --- Line styles ---------------------------------------------------------------- */
/* A line style is a line type of the drawing named "[category]name" (the
 * plain name for an empty category); the category "System" holds the
 * kernel's seven built-in ones, made on demand. Equal line types give equal
 * handles as long as the kernel is loaded. */
/* The existing line style, else a new one; null for an empty name. */
QOR_INTERFACE TLineStyleHandle LineStyleCreate(ModelHandle model, const char* kategorie, const char* name);
/* Loads it from the line-style file or makes a built-in when the drawing lacks
 * it; writes 0 into *reserved. */
QOR_INTERFACE TLineStyleHandle LineStyleFindByName(ModelHandle model, const char* kategorie, const char* name,
                                                   int* reserved);
QOR_INTERFACE int LineStyleGetName(TLineStyleHandle lineStyle, char* dst);
QOR_INTERFACE int LineStyleGetKategorie(TLineStyleHandle lineStyle, char* dst);
/* Every line type of the drawing, after the built-ins are made. */
QOR_INTERFACE int LineStyleCount(ModelHandle model);
QOR_INTERFACE TLineStyleHandle LineStyleGet(ModelHandle model, int index);
/* The host's line-type dialog with *lineStyle preselected (null: the
 * drawing's current one); afterwards *lineStyle is the choice, or the
 * preselection after a cancel. 1 when the operator chose. */
QOR_INTERFACE int LineStyleSelect(ModelHandle model, TLineStyleHandle* lineStyle);
QOR_INTERFACE TLineStyleHandle LineStyleByID(ModelHandle model, TObjectHandle linetype);
QOR_INTERFACE TObjectHandle LineStyleGetID(TLineStyleHandle lineStyle);
/* Copies the line types of a library drawing; replace overwrites namesakes. */
QOR_INTERFACE bool LineStyleImportLibOpt(ModelHandle model, const char* libraryPath, bool replace);
/* Makes the dashes of the line style from the list: true when the list gave
 * at least one segment (a single one leaves the line style as it was). The
 * flags are taken and mean nothing. */
QOR_INTERFACE bool LineStyleSetDefList(TLineStyleHandle lineStyle, TLineStyleDefList list, double patternLength,
                                       bool flag1, bool flag2, bool flag3);
/* Writes pattern length 1.0 and three false; the list stays as it is. */
QOR_INTERFACE bool LineStyleGetDefList(TLineStyleHandle lineStyle, TLineStyleDefList list, double* patternLength,
                                       bool* flag1, bool* flag2, bool* flag3);
/* Switches without effect: the getters answer false, the setters true. */
QOR_INTERFACE bool LineStyleGetOptimized(ModelHandle model);
QOR_INTERFACE bool LineStyleSetOptimized(ModelHandle model, bool optimized);
QOR_INTERFACE bool LineStyleGetLineWidthISMM(ModelHandle model);
QOR_INTERFACE bool LineStyleSetLineWidthISMM(ModelHandle model, bool isMM);

/* --- Layers --------------------------------------------------------------------- */
/* The layers of a drawing as a tree: the root ("Default") stands for the
 * layer table, a layer named "[[A]-B]-C" is C below B below A. Handles die
 * at the outermost LayerBeginUpdate of their drawing; a dead one is refused
 * like any unknown handle. Colours are packed RGB, line widths millimetres. */
QOR_INTERFACE void LayerBeginUpdate(ModelHandle model);
/* The outermost end applies the layer changes made meanwhile at once. */
QOR_INTERFACE void LayerEndUpdate(ModelHandle model);
/* The layer of that name under the parent, made when missing. */
QOR_INTERFACE TLayerHandle LayerCreate(ModelHandle model, const char* name, TColor color, bool visible, bool pickable,
                                       bool grayed, bool readOnly, int order, double lineWidth,
                                       TLineStyleHandle lineStyle, TLayerHandle parent);
QOR_INTERFACE TLayerHandle LayerCreateIndirect(ModelHandle model, const char* name, const TLayerData* data);
QOR_INTERFACE TLayerHandle LayerRoot(ModelHandle model);
/* Every layer of the drawing, hidden ones included. */
QOR_INTERFACE int LayerCount(ModelHandle model);
/* Table order, hidden layers included: the root's next is the first layer,
 * the last one's null. */
QOR_INTERFACE TLayerHandle LayerGetNext(TLayerHandle layer);
/* Layer "0". */
QOR_INTERFACE TLayerHandle LayerGetHelpLayer(ModelHandle model);
QOR_INTERFACE TObjectHandle LayerGetID(TLayerHandle layer);
QOR_INTERFACE TLayerHandle LayerByID(ModelHandle model, TObjectHandle layerRecord);
QOR_INTERFACE TColor LayerGetColor(TLayerHandle layer);
QOR_INTERFACE void LayerSetColor(TLayerHandle layer, TColor color);
/* Neither frozen nor off. Hiding a layer freezes it and switches it off with
 * its subtree; the drawing's current layer is only switched off. */
QOR_INTERFACE bool LayerGetVisible(TLayerHandle layer);
QOR_INTERFACE void LayerSetVisible(TLayerHandle layer, bool visible);
/* Neither frozen nor off nor locked; the setter changes nothing. */
QOR_INTERFACE bool LayerGetPickable(TLayerHandle layer);
QOR_INTERFACE void LayerSetPickable(TLayerHandle layer, bool pickable);
/* Always false; the setter changes nothing. */
QOR_INTERFACE bool LayerGetGrayed(TLayerHandle layer);
QOR_INTERFACE void LayerSetGrayed(TLayerHandle layer, bool grayed);
/* Locked. */
QOR_INTERFACE bool LayerGetReadOnly(TLayerHandle layer);
QOR_INTERFACE void LayerSetReadOnly(TLayerHandle layer, bool readOnly);
QOR_INTERFACE int LayerGetOrder(TLayerHandle layer);
QOR_INTERFACE void LayerSetOrder(TLayerHandle layer, int order);
/* Always false; the setter changes nothing. */
QOR_INTERFACE bool LayerGetScaleable(TLayerHandle layer);
QOR_INTERFACE void LayerSetScaleable(TLayerHandle layer, bool scaleable);
QOR_INTERFACE TLineStyleHandle LayerGetLineStyle(TLayerHandle layer);
/* A null or unknown line style gives the drawing's continuous line type. */
QOR_INTERFACE void LayerSetLineStyle(TLayerHandle layer, TLineStyleHandle lineStyle);
/* Set to the closest line weight. */
QOR_INTERFACE double LayerGetLineWidth(TLayerHandle layer);
QOR_INTERFACE void LayerSetLineWidth(TLayerHandle layer, double lineWidth);
/* The own name below the parent; a null layer answers 0. */
QOR_INTERFACE int LayerGetName(TLayerHandle layer, char* dst);
/* Renames under the same parent, the layers below following; layers of
 * external references keep their names. */
QOR_INTERFACE void LayerSetName(TLayerHandle layer, const char* name);
/* The layer of that own name directly below the parent (null: the root). */
QOR_INTERFACE TLayerHandle LayerFindByName(ModelHandle model, const char* name, void* reserved, TLayerHandle parent);
/* The reserved bytes are written as zero. */
QOR_INTERFACE void LayerGetData(TLayerHandle layer, TLayerData* data);
/* Applies every field (visibility last); answers false. */
QOR_INTERFACE bool LayerSetData(TLayerHandle layer, const TLayerData* data);
QOR_INTERFACE TLayerHandle LayerGetParent(TLayerHandle layer);
/* Moves the layer and its subtree below the parent, renaming them. */
QOR_INTERFACE void LayerSetParent(TLayerHandle layer, TLayerHandle parent);
QOR_INTERFACE TLayerHandle LayerGetFirstChild(TLayerHandle layer);
QOR_INTERFACE TLayerHandle LayerGetNextChild(TLayerHandle layer);
QOR_INTERFACE bool LayerIsXrefLayer(TLayerHandle layer);
/* Hidden from the host's layer manager. */
QOR_INTERFACE bool LayerGetHidden(TLayerHandle layer);
QOR_INTERFACE void LayerSetHidden(TLayerHandle layer, bool hidden);
/* Takes stock of which layers are in use, for LayerHasEntries. */
QOR_INTERFACE void LayerSetEntriesData(ModelHandle model);
QOR_INTERFACE bool LayerHasEntries(TLayerHandle layer);

/* --- Layer tables, filters and states ---------------------------------------------- */
/* Layer tables are not kept: every call answers its fixed value and the
 * getters write false, 0 or null into their output. */
QOR_INTERFACE bool LayerTablesGet(ModelHandle model, void* reserved1, void* reserved2, void* reserved3);
QOR_INTERFACE int LayerTableGetCurrent(ModelHandle model);
QOR_INTERFACE bool LayerTableSetCurrent(ModelHandle model, int table);
QOR_INTERFACE int LayerTableGetDescr(ModelHandle model, int table, char* dst);
QOR_INTERFACE double LayerTableGetScale(ModelHandle model, int table);
QOR_INTERFACE bool LayerTableGetVisible(ModelHandle model, int table, TLayerHandle layer, bool* visible);
QOR_INTERFACE bool LayerTableGetActive(ModelHandle model, int table, TLayerHandle layer, bool* active);
QOR_INTERFACE bool LayerTableGetGrayed(ModelHandle model, int table, TLayerHandle layer, bool* grayed);
QOR_INTERFACE bool LayerTableGetReadOnly(ModelHandle model, int table, TLayerHandle layer, bool* readOnly);
QOR_INTERFACE bool LayerTableGetScalable(ModelHandle model, int table, TLayerHandle layer, bool* scalable);
QOR_INTERFACE bool LayerTableGetTresholdByLayer(ModelHandle model, int table, TLayerHandle layer, bool* byLayer);
QOR_INTERFACE bool LayerTableGetOrder(ModelHandle model, int table, TLayerHandle layer, int32_t* order);
QOR_INTERFACE bool LayerTableGetColor(ModelHandle model, int table, TLayerHandle layer, TColor* color);
QOR_INTERFACE bool LayerTableGetLineWidth(ModelHandle model, int table, TLayerHandle layer, double* lineWidth);
QOR_INTERFACE bool LayerTableGetTreshold(ModelHandle model, int table, TLayerHandle layer, double* threshold);
QOR_INTERFACE bool LayerTableGetTresholdOff(ModelHandle model, int table, TLayerHandle layer, double* threshold);
QOR_INTERFACE bool LayerTableGetLineStyleID(ModelHandle model, int table, TLayerHandle layer,
                                            TObjectHandle* lineStyle);
/* The host's layer filters, two levels deep: a filter directly below the
 * root (empty parent) or directly inside the named top-level filter. Names
 * are compared exactly. */
QOR_INTERFACE bool LayerFilterExist(ModelHandle model, const char* name, const char* parent);
QOR_INTERFACE bool LayerFilterCreate(ModelHandle model, const char* name, const char* expression, const char* parent);
/* An empty expression keeps the filter's one. */
QOR_INTERFACE bool LayerFilterRename(ModelHandle model, const char* oldName, const char* newName,
                                     const char* expression, const char* parent);
/* Named layer states of the drawing. Names are made valid as layer names
 * ("a/b:c" is kept as "a-b.c"), so the raw name reaches the state again. */
QOR_INTERFACE bool LayerStatusSave(ModelHandle model, const char* name);
QOR_INTERFACE bool LayerStatusDelete(ModelHandle model, const char* name);
QOR_INTERFACE bool LayerStatusExist(ModelHandle model, const char* name);
QOR_INTERFACE bool LayerStatusRestore(ModelHandle model, const char* name);
QOR_INTERFACE bool LayerStatusRename(ModelHandle model, const char* oldName, const char* newName);
/* The names joined by "\r\n"; 0 for a drawing without states. */
QOR_INTERFACE int LayerStatusGetList(ModelHandle model, char* dst);
/* --- The drawing's window, views and object flashing ---------------------------- */
/* The window of the limits: lower-left corner (z 0), width and height, depth
 * 1, and the three view angles 0; a window set by ModelSetWind reads back with
 * its position and size only. */
QOR_INTERFACE void ModelWind(ModelHandle model, double* x, double* y, double* z, double* dx, double* dy, double* dz,
                             double* tilt, double* direction, double* twist);
/* Extents and limits become the box in plan; the active viewport shows the box
 * with the tilt, direction angle and twist in degrees. */
QOR_INTERFACE void ModelSetWind(ModelHandle model, double x, double y, double z, double dx, double dy, double dz,
                                double tilt, double direction, double twist);
/* Zoom to the extents, the visual style "_g" and the south-west isometric view. */
QOR_INTERFACE void ModelSet3DView(ModelHandle model);
/* The box of model space's visible elements, from the limits (z 0 to 1) on;
 * the points are written only when model space could be walked. */
QOR_INTERFACE bool ModelCalcBounds(ModelHandle model, TCADVec3* minimum, TCADVec3* maximum);
/* Ends a running flash, then highlights the first count objects (zoomed to
 * their box with zoom) for two seconds; at the end every running module of
 * the drawing gets event 1039. Count 0 only ends the running flash. */
QOR_INTERFACE void FlashObject(ModelHandle model, const TObjectHandle* objects, int32_t count, bool zoom);

/* --- The drawing's state, its lock and its closing ------------------------------ */
QOR_INTERFACE int ModelGetName(ModelHandle model, char* dst);
QOR_INTERFACE bool ModelIsReadOnly(ModelHandle model);
/* A pair around a series of calls: the drawing stays locked between them, and
 * the calls inside only count. */
QOR_INTERFACE void ModelLockRead(ModelHandle model);
QOR_INTERFACE void ModelUnLockRead(ModelHandle model);
/* Take and release the drawing's lock; nothing else. */
QOR_INTERFACE void ModelLockObjNotifications(ModelHandle model);
QOR_INTERFACE void ModelUnlockObjNotifications(ModelHandle model);
/* While set, closing the drawing drops its changes without asking. Answers true. */
QOR_INTERFACE bool ModelSetSaveLocked(ModelHandle model, bool locked);
/* Closes the drawing at once; the handle is invalid afterwards. */
QOR_INTERFACE void ModelClose(ModelHandle model);
/* Cancels the drawing's running command and closes the drawing once the host
 * is idle again: the close of a drawing a module runs in. */
QOR_INTERFACE void ModelPostClose(ModelHandle model);
/* Fixed answers: true, true, the empty text, false, false, true. */
QOR_INTERFACE bool ModelIsExclusive(ModelHandle model);
QOR_INTERFACE bool ModelGetLoginStatus(ModelHandle model);
QOR_INTERFACE int ModelGetLoginParams(ModelHandle model, char* dst);
QOR_INTERFACE bool ModelBackup(ModelHandle model);
QOR_INTERFACE bool ModelProvide(ModelHandle model);
QOR_INTERFACE bool ModelGetDataTarget(ModelHandle model);

/* --- Display updates, the walk of model space and maintenance ------------------- */
/* Bring the display up to date; with regenerate, inside an update bracket
 * the drawing is regenerated at the bracket's outermost end. */
QOR_INTERFACE void ModelWaitEndOfDrawing(ModelHandle model);
QOR_INTERFACE void ModelUpdateDrawing(ModelHandle model);
QOR_INTERFACE void ModelUpdateDisplay(ModelHandle model, bool regenerate);
/* The elements of model space; 0 when it cannot be read. */
QOR_INTERFACE int32_t ModelObjCount(ModelHandle model);
/* Called for every element of model space the kernel classifies (kind never
 * 0), in model-space order, with the drawing locked; false ends the walk. */
typedef bool (*TModelIterateProc)(ModelHandle model, TObjectHandle object, TCADObjectKind kind, void* user);
/* False without a callback (nothing is locked then), when model space cannot
 * be walked or when the callback ended the walk. */
QOR_INTERFACE bool ModelIterate(ModelHandle model, TModelIterateProc callback, void* user);
/* Takes and releases the drawing's lock; nothing else. */
QOR_INTERFACE void ModelDrawPreview(ModelHandle model);
/* A 24-bit BMP of the drawing, seen from the base point along the two
 * vectors; nothing when a vector is shorter than 1e-8. */
QOR_INTERFACE void ModelGetPreviewBmp(ModelHandle model, const char* fileName, const TCADVec3* base,
                                      const TCADVec3* xVector, const TCADVec3* yVector, int32_t size, bool frame,
                                      bool background);
/* The kernel's maintenance passes over the whole drawing: the data check,
 * the line weights scaled by the factor, the draw order applied again. */
QOR_INTERFACE void ModelDBCheck(ModelHandle model);
QOR_INTERFACE void ModelLwScale(ModelHandle model, double factor);
QOR_INTERFACE void ModelSetDrawOrder(ModelHandle model);

/* --- Input-event filters and the program selection ------------------------------ */
/* Do nothing; FilterGetKindEnabled answers true. */
QOR_INTERFACE void FilterSetAll(ModelHandle model);
QOR_INTERFACE bool FilterGetKindEnabled(ModelHandle model);
QOR_INTERFACE void FilterSetKindEnabled(ModelHandle model);
/* The filters of the current input event of every running module of the
 * drawing; a class or kind stands in its set once. */
QOR_INTERFACE void FilterEventClear(ModelHandle model);
QOR_INTERFACE void FilterEventAddUsrClass(ModelHandle model, TUsrClassHandle usrClass);
QOR_INTERFACE void FilterEventDelUsrClass(ModelHandle model, TUsrClassHandle usrClass);
QOR_INTERFACE void FilterEventClrUsrClasses(ModelHandle model);
QOR_INTERFACE void FilterEventAddObjKind(ModelHandle model, int kind);
QOR_INTERFACE void FilterEventDelObjKind(ModelHandle model, int kind);
QOR_INTERFACE void FilterEventClrObjKinds(ModelHandle model);
/* The input mode of the current input event of every module of the drawing,
 * running or not. */
QOR_INTERFACE void EventEnablePointEvents(ModelHandle model);
QOR_INTERFACE void EventEnableSelectionEvents(ModelHandle model);
/* The program's selection set, one for all drawings. */
QOR_INTERFACE void SelectionClearAll(ModelHandle model);
/* The number of selected objects; with an array, their handles in set order.
 * A call with an array copies no more than the call without one answered
 * (when there was one) and answers the number it copied. */
QOR_INTERFACE int SelectionListGet(ModelHandle model, TObjectHandle* objects);
QOR_INTERFACE void SelectionAddObj(ModelHandle model, TObjectHandle object);
QOR_INTERFACE void SelectionRemoveObj(ModelHandle model, TObjectHandle object);
QOR_INTERFACE bool SelectionHasObj(ModelHandle model, TObjectHandle object);
/* An update bracket: the outermost end hands a changed set to the host. */
QOR_INTERFACE void SelectionBeginUpdate(ModelHandle model);
QOR_INTERFACE void SelectionEndUpdate(ModelHandle model);
/* The objects the current input events offer at the point, those of the
 * lowest module kind that offers any: without an array the number (and the
 * objects are kept), then with an array at the same point the kept handles.
 * No snapping: *snapped false, *snapPoint the point. */
QOR_INTERFACE int SelectionSnapObjects(ModelHandle model, const TCADVec3* point, bool* snapped,
                                       TObjectHandle* objects, TCADVec3* snapPoint);
/* Mode bits: 1 inside the polygon (three points at least), 8 crossing its
 * boundary but not inside (a line of two points will do), 8 with 4 all inside
 * or crossing; 2 (outside) is not supported. A kind set that is not 0 limits
 * the pick to its kinds. The result list (8-byte object ids) is replaced, or
 * for crossing alone appended to; answers its number of items. The ids and the
 * flag are not used. */
QOR_INTERFACE int SelectionPickSection(ModelHandle model, const TCADVec3* points, int count, uint8_t mode,
                                       TListHandle result, TCADObjKindSet kinds, const TObjectHandle* ids,
                                       int idCount, bool flag);

/* --- Reading and changing drawing elements --------------------------------------- */
/* Outputs are written only on success, except where said. Angles in degrees.
 * A dynamic object of the document is read and changed as its dynamic copy. */
QOR_INTERFACE bool ObjectGetPoint(ModelHandle model, TObjectHandle object, TCADVec3* position);
QOR_INTERFACE bool ObjectSetPoint(ModelHandle model, TObjectHandle object, const TCADVec3* position);
QOR_INTERFACE bool ObjectGetLine(ModelHandle model, TObjectHandle object, TCADVec3* start, TCADVec3* end);
QOR_INTERFACE bool ObjectSetLine(ModelHandle model, TObjectHandle object, const TCADVec3* start, const TCADVec3* end);
/* The start vector has the radius as length; a circle gives (radius, 0, 0)
 * and 360. */
QOR_INTERFACE bool ObjectGetArc(ModelHandle model, TObjectHandle object, TCADVec3* center, TCADVec3* normal,
                                TCADVec3* startVector, double* sweep);
QOR_INTERFACE bool ObjectSetArc(ModelHandle model, TObjectHandle object, const TCADVec3* center,
                                const TCADVec3* normal, const TCADVec3* startVector, double sweep);
QOR_INTERFACE bool ObjectGetEllipse(ModelHandle model, TObjectHandle object, TCADVec3* center, TCADVec3* normal,
                                    TCADVec3* majorAxis, double* minorRadius, double* startAngle, double* sweep);
QOR_INTERFACE bool ObjectSetEllipse(ModelHandle model, TObjectHandle object, const TCADVec3* center,
                                    const TCADVec3* normal, const TCADVec3* majorAxis, double minorRadius,
                                    double startAngle, double sweep);
QOR_INTERFACE bool ObjectGetRay(ModelHandle model, TObjectHandle object, TCADVec3* base, TCADVec3* direction);
QOR_INTERFACE bool ObjectSetRay(ModelHandle model, TObjectHandle object, const TCADVec3* base,
                                const TCADVec3* direction);
QOR_INTERFACE bool ObjectGetStraight(ModelHandle model, TObjectHandle object, TCADVec3* base, TCADVec3* direction);
QOR_INTERFACE bool ObjectSetStraight(ModelHandle model, TObjectHandle object, const TCADVec3* base,
                                     const TCADVec3* direction);
/* The point at the fraction 0..1 of the length; the fraction at a point. */
QOR_INTERFACE bool ObjectGetRatPoint(ModelHandle model, TObjectHandle object, double ratio, TCADVec3* point);
QOR_INTERFACE bool ObjectGetRatio(ModelHandle model, TObjectHandle object, const TCADVec3* point, double* ratio);
/* Lines, arcs, areas, ellipses and polygons; the value is 0 when false. */
QOR_INTERFACE bool ObjectGetLength(ModelHandle model, TObjectHandle object, double* length);
QOR_INTERFACE bool ObjectGetAreaValue(ModelHandle model, TObjectHandle object, double* area);
QOR_INTERFACE bool ObjectGetClothoid(ModelHandle model, TObjectHandle object);
/* The point count; the points when the array is given. Type 3 spline-fit,
 * else 1. */
QOR_INTERFACE int ObjectGetPolygon(ModelHandle model, TObjectHandle object, uint8_t* type, TCADVec3* points,
                                   uint8_t* closed);
QOR_INTERFACE bool ObjectSetPolygon(ModelHandle model, TObjectHandle object, uint8_t type, const TCADVec3* points,
                                    int count, int closed);
QOR_INTERFACE bool ObjectSetPolygonWidth(ModelHandle model, TObjectHandle object, double width);
QOR_INTERFACE int ObjectGetFillPolygon(ModelHandle model, TObjectHandle object, TCADVec3* points, uint8_t* fill);
QOR_INTERFACE bool ObjectSetFillPolygon(ModelHandle model, TObjectHandle object, const TCADVec3* points, int count,
                                        int unused);
/* -1 when the element cannot be opened. */
QOR_INTERFACE int ObjectGetAreaLoopCount(ModelHandle model, TObjectHandle area);
/* Loop -1: all loops. */
QOR_INTERFACE int ObjectGetAreaLoop(ModelHandle model, TObjectHandle area, int loop, TObjectHandle* boundary);
/* The new loop's index, -1 on failure; null handles are skipped. */
QOR_INTERFACE int ObjectAddAreaLoop(ModelHandle model, TObjectHandle area, const TObjectHandle* boundary, int count);
QOR_INTERFACE bool ObjectSetAreaLoop(ModelHandle model, TObjectHandle area, int loop, const TObjectHandle* boundary,
                                     int count);
QOR_INTERFACE bool ObjectGetAreaFillMode(ModelHandle model, TObjectHandle area, uint8_t* mode);
QOR_INTERFACE bool ObjectSetAreaFillMode(ModelHandle model, TObjectHandle area, uint8_t mode);
/* The hatch index of the kernel's pattern list (0: not in it). */
QOR_INTERFACE bool ObjectGetAreaHatchStyle(ModelHandle model, TObjectHandle area, int* index, TCADVec3* origin,
                                           TCADVec3* direction, TCADVec3* normal);
QOR_INTERFACE bool ObjectSetAreaHatchStyle(ModelHandle model, TObjectHandle area, int index, const TCADVec3* origin,
                                           const TCADVec3* direction, const TCADVec3* normal);
QOR_INTERFACE bool ObjectGetAreaProjection(ModelHandle model, TObjectHandle area, uint8_t* mode, TCADVec3* origin,
                                           TCADVec3* normal);
QOR_INTERFACE bool ObjectSetAreaProjection(ModelHandle model, TObjectHandle area, uint8_t mode,
                                           const TCADVec3* origin, const TCADVec3* normal);
QOR_INTERFACE bool ObjectGetAreaProperties(ModelHandle model, TObjectHandle object, double* area, double* perimeter,
                                           TCADVec3* centroid);
QOR_INTERFACE int ObjectGetAreaPoints(ModelHandle model, TObjectHandle area, TCADVec3* points);
QOR_INTERFACE int ObjectGetTextText(ModelHandle model, TObjectHandle text, char* dst);
QOR_INTERFACE bool ObjectSetTextText(ModelHandle model, TObjectHandle text, const char* value);
/* The style is always written (null for no text). */
QOR_INTERFACE bool ObjectGetTextTextStyle(ModelHandle model, TObjectHandle text, TObjectHandle* style);
QOR_INTERFACE bool ObjectSetTextTextStyle(ModelHandle model, TObjectHandle text, TObjectHandle style);
QOR_INTERFACE bool ObjectGetTextPara(ModelHandle model, TObjectHandle text, TTextParams* textParams);
QOR_INTERFACE bool ObjectSetTextPara(ModelHandle model, TObjectHandle text, const TTextParams* textParams);
QOR_INTERFACE bool ObjectGetTextPos(ModelHandle model, TObjectHandle text, TCADVec3* position,
                                    TCADVec3* directionPoint, TCADVec3* normal, TCADVec3* alignment);
QOR_INTERFACE bool ObjectSetTextPos(ModelHandle model, TObjectHandle text, const TCADVec3* position,
                                    const TCADVec3* directionPoint, const TCADVec3* normal,
                                    const TCADVec3* alignment);
QOR_INTERFACE bool ObjectGetTextRect(ModelHandle model, TObjectHandle text, TCADVec3* corner, TCADVec3* along,
                                     TCADVec3* up);
QOR_INTERFACE bool ObjectGetTextBannerPos(ModelHandle model, TObjectHandle text, TCADVec3* point, uint8_t* shown);
QOR_INTERFACE bool ObjectSetTextBannerPos(ModelHandle model, TObjectHandle text, const TCADVec3* point, int show);
QOR_INTERFACE bool ObjectGetTextBannerLine(ModelHandle model, TObjectHandle text, TCADVec3* first, TCADVec3* middle,
                                           TCADVec3* last);
QOR_INTERFACE bool ObjectGetImage(ModelHandle model, TObjectHandle image, double* originX, double* originY,
                                  double* originZ, double* sideX, double* sideY, double* sideZ, double* widthX,
                                  double* widthY, double* widthZ, double* height);
QOR_INTERFACE bool ObjectGetImageParams(ModelHandle model, TObjectHandle image, uint8_t* transparent,
                                        TColor* background, uint8_t* frame, TColor* color);
/* Background and frame are not read. */
QOR_INTERFACE bool ObjectSetImageParams(ModelHandle model, TObjectHandle image, int transparent, TColor background,
                                        int frame, TColor color);
QOR_INTERFACE bool ObjectGetImageInfo(ModelHandle model, TObjectHandle image, int* width, int* height, int* bits,
                                      int* size, int* cachedSize);
/* All nine are written, zero when false. */
QOR_INTERFACE bool ObjectGetImageGeoRef(ModelHandle model, TObjectHandle image, double* originX, double* originY,
                                        double* originZ, double* uX, double* uY, double* uZ, double* vX, double* vY,
                                        double* vZ);
QOR_INTERFACE bool ObjectSetImageGeoRef(ModelHandle model, TObjectHandle image, double originX, double originY,
                                        double originZ, double uX, double uY, double uZ, double vX, double vY,
                                        double vZ);
QOR_INTERFACE bool ObjectGetImagePalette(ModelHandle model, TObjectHandle image);
QOR_INTERFACE bool ObjectDrawImage(ModelHandle model, TObjectHandle image);
QOR_INTERFACE int ObjectGetImageComment(ModelHandle model, TObjectHandle image, char* dst);
QOR_INTERFACE int ObjectGetImageSource(ModelHandle model, TObjectHandle image, char* dst);
QOR_INTERFACE bool ObjectGetParams(ModelHandle model, TObjectHandle object, TObjectParams* params);
QOR_INTERFACE bool ObjectSetParams(ModelHandle model, TObjectHandle object, const TObjectParams* params);
/* Percent. */
QOR_INTERFACE double ObjectGetTransparency(ModelHandle model, TObjectHandle object);
QOR_INTERFACE bool ObjectSetTransparency(ModelHandle model, TObjectHandle object, double percent);
QOR_INTERFACE shortstring ObjectGetElemKind(ModelHandle model, TObjectHandle object);
QOR_INTERFACE bool ObjectSetElemKind(ModelHandle model, TObjectHandle object, shortstring kind);

/* --- Dynamic objects and tags ---------------------------------------------------- */
/* Dynamic objects follow the input events; exit mode 0 discards what changed
 * while the object was dynamic, any other keeps it. */
QOR_INTERFACE void ObjectInitDynamic(ModelHandle model, TObjectHandle object);
QOR_INTERFACE bool ObjectIsDynamic(ModelHandle model, TObjectHandle object);
QOR_INTERFACE void ObjectExitDynamic(ModelHandle model, int exitMode);
QOR_INTERFACE void ObjectExitDynamicObj(ModelHandle model, TObjectHandle object, int exitMode);
/* Nulls the caller's handle on success. */
QOR_INTERFACE bool DynObjectDelete(ModelHandle model, TObjectHandle* object, int flags);
QOR_INTERFACE TObjectHandle DynObjectStoLine(ModelHandle model, double x1, double y1, double z1, double x2,
                                             double y2, double z2, const TObjectParams* params);
QOR_INTERFACE TObjectHandle DynObjectStoPolygon(ModelHandle model, int type, const TCADVec3* points, int count,
                                                int closed, const TObjectParams* params);
QOR_INTERFACE TObjectHandle DynObjectStoArc(ModelHandle model, double cx, double cy, double cz, double nx, double ny,
                                            double nz, double sx, double sy, double sz, double sweep,
                                            const TObjectParams* params);
/* A scale factor of 0 becomes 1. */
QOR_INTERFACE TObjectHandle DynObjectStoSymbol(ModelHandle model, TObjectHandle symbol, double x, double y, double z,
                                               double sx, double sy, double sz, double dx, double dy, double dz,
                                               const TObjectParams* params);
QOR_INTERFACE TObjectHandle DynObjectStoText(ModelHandle model, const char* text, double px, double py, double pz,
                                             double qx, double qy, double qz, double nx, double ny, double nz,
                                             double ax, double ay, double az, const TTextParams* textParams,
                                             const TObjectParams* params);
QOR_INTERFACE bool DynObjectGetLine(ModelHandle model, TObjectHandle object, TCADVec3* start, TCADVec3* end);
QOR_INTERFACE bool DynObjectSetLine(ModelHandle model, TObjectHandle object, const TCADVec3* start,
                                    const TCADVec3* end);
QOR_INTERFACE int DynObjectGetPolygon(ModelHandle model, TObjectHandle object, uint8_t* type, TCADVec3* points,
                                      uint8_t* closed);
QOR_INTERFACE bool DynObjectSetPolygon(ModelHandle model, TObjectHandle object, uint8_t type, const TCADVec3* points,
                                       int count, int closed);
QOR_INTERFACE bool DynObjectGetArc(ModelHandle model, TObjectHandle object, TCADVec3* center, TCADVec3* normal,
                                   TCADVec3* startVector, double* sweep);
QOR_INTERFACE bool DynObjectSetArc(ModelHandle model, TObjectHandle object, const TCADVec3* center,
                                   const TCADVec3* normal, const TCADVec3* startVector, double sweep);
QOR_INTERFACE bool DynObjectGetSymbol(ModelHandle model, TObjectHandle object, TCADVec3* position, TCADVec3* scale,
                                      TCADVec3* direction, TObjectHandle* symbol);
QOR_INTERFACE bool DynObjectSetSymbol(ModelHandle model, TObjectHandle object, const TCADVec3* position,
                                      const TCADVec3* scale, const TCADVec3* direction);
QOR_INTERFACE bool DynObjectSetSybID(ModelHandle model, TObjectHandle object, TObjectHandle symbol);
QOR_INTERFACE bool DynObjectSetTextText(ModelHandle model, TObjectHandle object, const char* text);
QOR_INTERFACE bool DynObjectSetTextPos(ModelHandle model, TObjectHandle object, const TCADVec3* position,
                                       const TCADVec3* directionPoint, const TCADVec3* normal,
                                       const TCADVec3* alignment);
QOR_INTERFACE bool DynObjectGetRatPoint(ModelHandle model, TObjectHandle object, double ratio, TCADVec3* point);
QOR_INTERFACE TCADObjectKind DynObjectGetKind(ModelHandle model, TObjectHandle object);
QOR_INTERFACE bool DynObjectGetParams(ModelHandle model, TObjectHandle object, TObjectParams* params);
QOR_INTERFACE bool DynObjectSetParams(ModelHandle model, TObjectHandle object, const TObjectParams* params);
/* Mode 0 clears a tag, any other sets it; DPLTagAll with 0 clears them all. */
QOR_INTERFACE void DPLTag(ModelHandle model, TObjectHandle object, uint8_t mode);
QOR_INTERFACE void DPLTagAll(ModelHandle model, uint8_t mode);

/* --- Symbols ----------------------------------------------------------------------- */
/* A symbol is a block definition "[category]name"; a reference places it with
 * a scale and a rotation vector whose z is the angle in degrees. */
/* A scale factor below 1e-8 in size becomes 1. */
QOR_INTERFACE TObjectHandle ObjectStoSymbol(ModelHandle model, TObjectHandle symbol, double x, double y, double z,
                                            double sx, double sy, double sz, double rx, double ry, double rz,
                                            const TObjectParams* params);
QOR_INTERFACE TObjectHandle ObjectStoSymbolZ0(ModelHandle model, TObjectHandle symbol, double x, double y, double sx,
                                              double sy, double angle, const TObjectParams* params);
QOR_INTERFACE bool ObjectGetSymbol(ModelHandle model, TObjectHandle reference, TCADVec3* point, TCADVec3* scale,
                                   TCADVec3* rotation, TObjectHandle* symbol);
QOR_INTERFACE bool ObjectSetSymbol(ModelHandle model, TObjectHandle reference, const TCADVec3* point,
                                   const TCADVec3* scale, const TCADVec3* rotation);
QOR_INTERFACE bool ObjectSetSybID(ModelHandle model, TObjectHandle reference, TObjectHandle symbol);
QOR_INTERFACE bool SybSelectSybDefList(ModelHandle model);
QOR_INTERFACE int SybGetName(ModelHandle model, TObjectHandle symbol, char* dst);
QOR_INTERFACE int SybGetKategorie(ModelHandle model, TObjectHandle symbol, char* dst);
/* *unused is set to 0; a bare name is found under the category "System". */
QOR_INTERFACE TObjectHandle SybGetSymbolByName(ModelHandle model, const char* kategorie, const char* name,
                                               int* unused);
QOR_INTERFACE bool SybImportFile(ModelHandle model, const char* path, bool replace);
QOR_INTERFACE bool SybImportLibOpt(ModelHandle model, const char* path, const void* unused, bool replace);
QOR_INTERFACE bool SybDrawPreview(ModelHandle model, TObjectHandle symbol);
/* The group of the new parts, null when nothing was made. */
QOR_INTERFACE TObjectHandle ObjectExpandSymbolEx(ModelHandle model, TObjectHandle reference, bool explodeNested,
                                                 bool keepAttributeDefinitions);
QOR_INTERFACE TObjectHandle ObjectExpandSymbolEx2(ModelHandle model, TObjectHandle reference, bool explodeNested,
                                                  bool keepAttributeDefinitions, bool attributesAsOneText,
                                                  const TCADVec3* offset, bool textBanner);
QOR_INTERFACE int SybGetSymbolDefCount(ModelHandle model);
QOR_INTERFACE TObjectHandle SybGetSymbolDef(ModelHandle model, int index);
QOR_INTERFACE TObjectHandle SybCreateSymbolDirectly(ModelHandle model, const char* kategorie, const char* name,
                                                    const TObjectHandle* entities, int count, double x, double y,
                                                    double z);
/* --- Survey points and alignments of Civil 3D (SV, StrAchse) ------------------- */
/* The ids are the drawing's COGO points and alignments. An id asked of a
 * drawing that Civil 3D does not reach raises the kernel's exception alert and
 * gives 0; counting and listing give 0 and null there. */
/* Answers the handle as given. */
QOR_INTERFACE ModelHandle ConnectWithSV(ModelHandle handle);
/* Sets *handle to null. */
QOR_INTERFACE void DisconnectFromSV(ModelHandle* handle);
/* Always false. */
QOR_INTERFACE bool SvObjGetKind(void);
/* The class handle of COGO points (153) while the drawing holds one; null
 * otherwise. */
QOR_INTERFACE TUsrClassHandle SVObjGetClass(ModelHandle model);
/* Zero position, two new empty texts, reserved 0; the done deletes the texts
 * and sets their pointers to null. */
QOR_INTERFACE void SVobjPointInitData(TSVObjPointData* data);
QOR_INTERFACE void SVobjPointDoneData(TSVObjPointData* data);
/* The point into a record made by SVobjPointInitData; true when read. */
QOR_INTERFACE uint8_t SVObjPointGetData(ModelHandle model, TObjectHandle point, TSVObjPointData* data);
/* The lines "Punktnummer: ", "Beschreibung-Lang: " and "Stil: " that can be
 * read, joined by "\r\n": their length in characters, and in *text a new
 * string the caller frees with SvStrgFree (null when no line could be read).
 * A point that cannot be opened gives 0 and leaves *text. */
QOR_INTERFACE int SVObjPointGetAttributs(ModelHandle model, TObjectHandle point, qorString** text);
/* The string's narrow text, owned by the string. */
QOR_INTERFACE const char* SvStrgGet(qorString* text);
/* Deletes *text and sets it to null. */
QOR_INTERFACE void SvStrgFree(qorString** text);
QOR_INTERFACE int SVObjPointCount(ModelHandle model);
/* Null outside 0 .. count - 1. */
QOR_INTERFACE TObjectHandle SVObjPointGet(ModelHandle model, int index);
/* The class handle of alignments (150) while the drawing holds one; null
 * otherwise. */
QOR_INTERFACE TUsrClassHandle StrAchseClass(ModelHandle model);
QOR_INTERFACE int StrAchseCount(ModelHandle model);
/* The alignments in order: null past the last and for an id that is none of
 * them; Next of null is the first. */
QOR_INTERFACE TObjectHandle StrAchseFirst(ModelHandle model);
QOR_INTERFACE TObjectHandle StrAchseNext(ModelHandle model, TObjectHandle alignment);
/* An id that is no alignment has the empty name. */
QOR_INTERFACE int StrAchseGetName(ModelHandle model, TObjectHandle alignment, char* dst);
/* Station and offset (positive to the right) of the point; beyond either end
 * the station runs on from the nearer end, the offset 0. */
QOR_INTERFACE uint8_t StrAchseGetBezug(ModelHandle model, TObjectHandle alignment, double x, double y,
                                       double* station, double* offset);
/* The highest elevation at the point of the surfaces of the corridors built
 * on the alignment; false and NaN when none answers. */
QOR_INTERFACE uint8_t StrAchseGetHoehe(ModelHandle model, TObjectHandle alignment, double x, double y,
                                       double* elevation);

/* --- BIM IFC export ------------------------------------------------------------------- */
/* The property callback of the export: called with null buffers it tells
 * whether the module knows the element's property and sets both lengths
 * (bytes, without terminator); called again with buffers of length + 1 bytes
 * it fills them: A the description, B the value. */
typedef bool (*TElementPropertyProc)(ModelHandle model, int64_t element, const char* property, TCADUsrAttrType* type,
                                     char* bufferA, int32_t* lengthA, char* bufferB, int32_t* lengthB);
/* Always 3: the IFC export is available. */
QOR_INTERFACE uint8_t BimIsAvailable(void);
QOR_INTERFACE shortstring BimStatusGetDesc(uint8_t status);
QOR_INTERFACE shortstring BimGetIFCSchema(uint8_t schema);
/* Readies the elements (all of them for a count of 0 or less) and starts the
 * host's IFC export, which runs when the call has returned; the method and
 * the further text have no effect. An empty definition file is
 * "Basis-Eigenschaften.bim"; a null callback reads the values from the user
 * objects. Always 0. */
QOR_INTERFACE uint8_t BimIfcExport(ModelHandle model, uint8_t method, const TObjectHandle* elements, int count,
                                   const char* furtherText, const char* definitionFile, TElementPropertyProc callback);

/* --- Pipe networks --------------------------------------------------------------- */
/* The networks of the drawing's pipe database; user objects are those linked
 * to pipes and structures. True for the class handles 152 and 153 and for the
 * manhole, pipe, connection-structure and connection-pipe classes. */
QOR_INTERFACE bool CivilIsCivilClass(ModelHandle model, TUsrClassHandle usrClass);
QOR_INTERFACE int CivilGetNetCount(ModelHandle model);
QOR_INTERFACE TObjectHandle CivilGetNetObject(ModelHandle model, int index);
/* Both outputs are required; a connection network equal to the main one is
 * none. */
QOR_INTERFACE bool CivilGetNetAct(ModelHandle model, TObjectHandle* main, TObjectHandle* connection);
QOR_INTERFACE bool CivilSetNetAct(ModelHandle model, TObjectHandle main, TObjectHandle connection);
QOR_INTERFACE int CivilGetNetName(ModelHandle model, TObjectHandle network, char* dst);
/* The smallest catalogue size of the part's family above size; size itself
 * when there is none. */
QOR_INTERFACE double CivilGetPartNextSize(ModelHandle model, TObjectHandle object, double size);
QOR_INTERFACE bool CivilSetElemColor(ModelHandle model, TObjectHandle object, int color);
QOR_INTERFACE bool CivilSetElemDontDraw(ModelHandle model, TObjectHandle object, bool dontDraw);
/* --- Terrain models (Dgm) ---------------------------------------------------------- */
/* Horizon ids name an own horizon by its layer's object id, a Civil 3D surface
 * by its own. Model kinds: 1 own horizons ("DGM"), 2 Civil 3D surfaces, 3
 * "TIN-DOZA". Texts are narrow: the length plus one, copied into a non-null
 * buffer. An unknown model gives the failure value noted. */
/* Opaque: the kernel's contour of one level, freed by DgmHorizonContourFree. */
typedef void* TContourHandle;
/* 0; -2 for an unknown model. The horizons are collected again on the next query. */
QOR_INTERFACE int DgmModelInit(ModelHandle model);
QOR_INTERFACE void DgmModelFree(ModelHandle model);
/* 1 when kind 1, 3 or 2 has a horizon. */
QOR_INTERFACE int DgmModelDgmExists(ModelHandle model);
/* The kind codes (8-byte items) appended; 1 when one was. */
QOR_INTERFACE int DgmModelGModelsGet(ModelHandle model, TListHandle list);
QOR_INTERFACE int DgmGModelNameGet(ModelHandle model, int64_t kind, char* dst);
/* The kind's horizon ids (8-byte items) appended; 1 when the list holds one. */
QOR_INTERFACE int DgmGModelHorizonsGet(ModelHandle model, int64_t kind, TListHandle list);
QOR_INTERFACE int DgmHorizonNameGet(ModelHandle model, int64_t id, char* dst);
/* 0 and *z written; 2 no height here; -2 no such horizon. */
QOR_INTERFACE int DgmHorizonHeightGet(ModelHandle model, int64_t id, double x, double y, double* z);
QOR_INTERFACE int DgmHorizonBoxGet(ModelHandle model, int64_t id, double* minX, double* minY, double* minZ,
                                   double* maxX, double* maxY, double* maxZ);
/* A list of TDGMPoint records; null when memory runs out. */
QOR_INTERFACE TDGMPoints DgmPointsCreate(void);
QOR_INTERFACE int DgmPointsCount(TDGMPoints points);
/* 1 and the record copied for 0 <= index < count; 0 and the record untouched otherwise. */
QOR_INTERFACE int DgmPointsGetPoint(TDGMPoints points, int index, TDGMPoint* point);
/* The caller's handle keeps its value and must not be used again. */
QOR_INTERFACE void DgmPointsFree(TDGMPoints points);
/* The terrain profile under an arc, ellipse or polygon into the emptied list,
 * by position along it; the number of records (0 for other kinds, the list
 * untouched). The flag changes nothing. */
QOR_INTERFACE int DgmHorizonFindCrossObject(ModelHandle model, int64_t id, TDGMPoints points, TObjectHandle object,
                                            bool flag);
/* 0 and the handles 1, 2, 3 of the triangle under the point, now the active one; -2. */
QOR_INTERFACE int DgmHorizonTriangleGetByPoint(ModelHandle model, int64_t id, TCADVec3 point, int64_t* h1,
                                               int64_t* h2, int64_t* h3);
/* 1 and the active triangle's corner of handle 1 to 3 (zero before any activation). */
QOR_INTERFACE int DgmHorizonActivPointPointGet(ModelHandle model, int64_t id, int64_t handle, TCADVec3* point);
/* 0 and the triangle keys (8-byte items) appended; -2. */
QOR_INTERFACE int DgmHorizonTriangleListByPoint(ModelHandle model, int64_t id, TCADVec3 point, TListHandle list);
QOR_INTERFACE int DgmHorizonTriangleListByPolygon(ModelHandle model, int64_t id, const TCADVec3* points, int count,
                                                  TListHandle list);
/* 1: the triangle with the key is the active one. */
QOR_INTERFACE int DgmHorizonTrianglePoints(ModelHandle model, int64_t id, int64_t key, int64_t* h1, int64_t* h2,
                                           int64_t* h3);
/* A horizon on the layer of the points of XYZ files (paths separated by ";")
 * inside the polygon (fewer than three points: everywhere); 1 when built. */
QOR_INTERFACE int DgmHorizonFromXYZ(ModelHandle model, int64_t layer, const char* fileNames, const TCADVec2* polygon,
                                    int count, bool zeroHeightsInvalid, int level);
/* A horizon on the layer of the points; the flag is not evaluated. */
QOR_INTERFACE int DgmHorizonCreate(ModelHandle model, int64_t layer, const TCADVec3* points, int count, bool flag);
/* Null for no horizon; a Civil 3D surface also when the level cuts nothing. */
QOR_INTERFACE TContourHandle DgmHorizonContourCreate(ModelHandle model, int64_t id, double level);
QOR_INTERFACE int DgmHorizonContourPartsCount(TContourHandle contour);
/* The part's point count, the points copied into a non-null array; *closed is
 * always written (0 outside the parts). */
QOR_INTERFACE int DgmHorizonContourPartPoints(TContourHandle contour, int part, TCADVec3* points, uint8_t* closed);
/* Frees the contour and sets *contour to null. */
QOR_INTERFACE void DgmHorizonContourFree(TContourHandle* contour);

/* Flow paths, sink calculations and sinks of a horizon. Opaque handles of the
 * kernel's objects: a flow path and a sink calculation are freed by their
 * Destroy export; a sink belongs to its calculation and is answered only while
 * a live calculation lists it (absorbed, removed or destroyed sinks give the
 * failure values). No drawing lock is taken. Point lists answer their count
 * and are copied only into a non-null buffer. */
typedef void* TFlowPathHandle;
typedef void* TSinkCalculationHandle;
typedef void* TSinkHandle;
/* The path from the start down the horizon, also when it is not valid; null
 * for horizon id 0. */
QOR_INTERFACE TFlowPathHandle FlowPathCreate(ModelHandle model, int64_t id, const TCADVec3* start);
QOR_INTERFACE void FlowPathDestroy(TFlowPathHandle* path);
/* The points of a valid path; 0 otherwise. */
QOR_INTERFACE int FlowPathPoints(TFlowPathHandle path, TCADVec3* points);
/* At least two points and not ending on the model's boundary. */
QOR_INTERFACE bool FlowPathValid(TFlowPathHandle path);
QOR_INTERFACE double FlowPathGetLength(TFlowPathHandle path);
/* Null for horizon id 0 and while the drawing has a calculation. */
QOR_INTERFACE TSinkCalculationHandle SinkCalculationCreate(ModelHandle model, int64_t id);
QOR_INTERFACE void SinkCalculationDestroy(TSinkCalculationHandle* calculation);
/* Fills the horizon from its lowest vertex up; the total capacity. */
QOR_INTERFACE double SinkCalculationFillMaxVolume(TSinkCalculationHandle calculation);
/* Pours *volume in at the point, the rest running on over the overflow
 * points; *volume keeps what found no place. False, *volume unchanged, for a
 * null calculation. */
QOR_INTERFACE bool SinkCalculationAddVolumeAt(TSinkCalculationHandle calculation, const TCADVec3* point,
                                              double* volume);
QOR_INTERFACE double SinkCalculationFillMaxVolumeAt(TSinkCalculationHandle calculation, const TCADVec3* point);
QOR_INTERFACE bool SinkCalculationRemoveSinkAt(TSinkCalculationHandle calculation, const TCADVec3* point);
QOR_INTERFACE int SinkCalculationGetDrainPointsAt(TSinkCalculationHandle calculation, const TCADVec3* point,
                                                  TCADVec3* points);
QOR_INTERFACE int SinkCalculationOverflowPoints(TSinkCalculationHandle calculation, TCADVec3* points);
QOR_INTERFACE void SinkCalculationCutOffSink(TSinkCalculationHandle calculation, TSinkHandle sink);
/* Only a sink the calculation lists is deleted (and *sink cleared). */
QOR_INTERFACE bool SinkCalculationRemoveSink(TSinkCalculationHandle calculation, TSinkHandle* sink);
/* NaN when a sink is not complete. */
QOR_INTERFACE double SinkCalculationGetVolume(TSinkCalculationHandle calculation);
QOR_INTERFACE double SinkCalculationGetArea(TSinkCalculationHandle calculation);
QOR_INTERFACE TSinkHandle SinkCalculationFindSinkAt(TSinkCalculationHandle calculation, const TCADVec3* point);
QOR_INTERFACE int SinkCalculationSinkCount(TSinkCalculationHandle calculation);
QOR_INTERFACE TSinkHandle SinkCalculationSink(TSinkCalculationHandle calculation, int index);
/* The capacity: the volume below the overflow level. */
QOR_INTERFACE double SinkGetVolume(TSinkHandle sink);
QOR_INTERFACE double SinkGetArea(TSinkHandle sink);
QOR_INTERFACE double SinkGetDepth(TSinkHandle sink);
QOR_INTERFACE int SinkOuterLevelPolygonPoints(TSinkHandle sink, TCADVec3* points);
QOR_INTERFACE int SinkInnerLevelPolygonCount(TSinkHandle sink);
QOR_INTERFACE int SinkInnerLevelPolygonPoints(TSinkHandle sink, int index, TCADVec3* points);
