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
