/* User classes, user objects and kernel lists as application modules reach
 * them. A user class is a set of typed attributes kept in the drawing; its
 * user objects hold one value per attribute. Kernel lists carry fixed-size
 * records (object ids, points, a module's own records) between a module and
 * the kernel. Plain C, part of the exported interface. */
#pragma once

#include "foundation/qorLayoutCheck.h"
#include "records/InterfaceRecords.h"

/* A drawing object: the host's 64-bit object id carried in the pointer. */
typedef void* TObjectHandle;
/* A user class: the object id of its record; null is none. */
typedef void* TUsrClassHandle;
/* A user object opened by the kernel, from UsrObjectLoad or
 * UsrObjectCreateLoaded until its one UsrObjectSave or UsrObjectFree. */
typedef struct TAcadOpenObj* TUsrObjectHandle;
/* A range search over an attribute index, from UsrObjectIndexCreateFilter
 * until UsrObjectIndexDeleteFilter. */
typedef struct TIndexFilter* TIndexFltHandle;
/* A kernel list, from ListCreate (or a kernel export that hands one out) until
 * ListFree. */
typedef struct TItemList* TListHandle;

/* Attribute types and their values (little-endian; "count" is the number of
 * entries): 0 bool (1 byte), 1 and 4 int16, 2 and 3 uint8, 5 and 7 float,
 * 6 eight bytes read as a float from the first four, 8 double, 9 ten bytes
 * read as a double from the first eight, 10 int8, 11 text (count bytes, the
 * terminating zero included), 12 object reference (8 bytes), 13 list of bytes,
 * 14 list of object references. The single-value types 0 to 10 and 12 take
 * one entry whatever count a write passes. */
typedef uint8_t TCADUsrAttrType;

/* One attribute of a class structure; the array position is the attribute's
 * place in the class. Name in the ANSI code page; a name of all 256 bytes
 * without terminator is read as 256 characters. */
typedef struct TCADUsrAttrDesc {
  char Name[256];
  TCADUsrAttrType AttrType;
  /* 1 when the attribute keeps a sorted index of its values. */
  uint8_t Indexed;
} TCADUsrAttrDesc;

QOR_LAYOUT_SIZE(kCADUsrAttrDescSize, 258);
QOR_LAYOUT_CHECK(sizeof(TCADUsrAttrDesc) == kCADUsrAttrDescSize);
QOR_LAYOUT_CHECK(offsetof(TCADUsrAttrDesc, Name) == 0);
QOR_LAYOUT_CHECK(offsetof(TCADUsrAttrDesc, AttrType) == 256);
QOR_LAYOUT_CHECK(offsetof(TCADUsrAttrDesc, Indexed) == 257);

/* Called for every object of a class; false stops the walk. */
typedef bool (*TUsrClassIterateProc)(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object, void* user);
/* Called for every object a structure change copies: both objects are open
 * and may be read and written; setting *drop deletes the new object. */
typedef void (*TUsrObjectConvertProc)(ModelHandle model, TUsrClassHandle oldClass, TUsrObjectHandle oldObject,
                                      TUsrClassHandle newClass, TUsrObjectHandle newObject, bool* drop, void* user);

/* --- User classes ------------------------------------------------------------- */
/* Null for an empty name or a class that does not exist. */
QOR_INTERFACE TUsrClassHandle UsrClassGet(ModelHandle model, const char* name);
/* Makes the class, or gives an existing one these attributes (others stay). */
QOR_INTERFACE TUsrClassHandle UsrClassCreate(ModelHandle model, const char* name, const TCADUsrAttrDesc* attributes,
                                             int count);
/* Gives the class the new structure and keeps its objects. Attributes only
 * added or inserted, without a convert callback, change the class in place;
 * anything else copies every object into a class of the new structure, which
 * takes the name (and a new handle). Modules running in the drawing hear
 * event 1049 afterwards, whatever the result. */
QOR_INTERFACE bool UsrClassChangeStructur(ModelHandle model, const char* name, const TCADUsrAttrDesc* attributes,
                                          int count, TUsrObjectConvertProc convert, void* user);
/* The number of attributes; with an array, one descriptor per place (call
 * first without one to size it). */
QOR_INTERFACE int UsrClassAttributes(ModelHandle model, TUsrClassHandle usrClass, TCADUsrAttrDesc* attributes);
QOR_INTERFACE int UsrClassName(ModelHandle model, TUsrClassHandle usrClass, char* dst);
QOR_INTERFACE bool UsrClassRename(ModelHandle model, TUsrClassHandle usrClass, const char* name);
QOR_INTERFACE bool UsrClassRenameAttribute(ModelHandle model, TUsrClassHandle usrClass, const char* oldName,
                                           const char* newName);
QOR_INTERFACE int UsrClassObjectCount(ModelHandle model, TUsrClassHandle usrClass);
QOR_INTERFACE int UsrClassGetAttrStatus(ModelHandle model, TUsrClassHandle usrClass, const char* attribute);
QOR_INTERFACE bool UsrClassSetAttrStatus(ModelHandle model, TUsrClassHandle usrClass, const char* attribute,
                                         int status);
QOR_INTERFACE int UsrClassGetAttrValues(ModelHandle model, TUsrClassHandle usrClass, const char* attribute,
                                        char* dst);
QOR_INTERFACE bool UsrClassSetAttrValues(ModelHandle model, TUsrClassHandle usrClass, const char* attribute,
                                         const char* values);
/* For a class without that attribute the type becomes 11 and the answer false. */
QOR_INTERFACE bool UsrClassGetAttrType(ModelHandle model, TUsrClassHandle usrClass, const char* attribute,
                                       TCADUsrAttrType* type);
QOR_INTERFACE TUsrClassHandle UsrClassGetID(ModelHandle model, TUsrClassHandle usrClass);
QOR_INTERFACE TUsrClassHandle UsrClassGetByID(ModelHandle model, TUsrClassHandle usrClass);
/* In the drawing's class order: the first (last) for null, null at the end. */
QOR_INTERFACE TUsrClassHandle UsrClassNext(ModelHandle model, TUsrClassHandle usrClass);
QOR_INTERFACE TUsrClassHandle UsrClassPrev(ModelHandle model, TUsrClassHandle usrClass);
QOR_INTERFACE int UsrClassGetVersion(ModelHandle model, TUsrClassHandle usrClass);
QOR_INTERFACE bool UsrClassSetVersion(ModelHandle model, TUsrClassHandle usrClass, int version);
QOR_INTERFACE bool UsrClassIsChild(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object);
QOR_INTERFACE bool UsrClassBeginIterate(ModelHandle model);
QOR_INTERFACE bool UsrClassEndIterate(ModelHandle model);
QOR_INTERFACE bool UsrClassIterate(ModelHandle model, TUsrClassHandle usrClass, TUsrClassIterateProc callback,
                                   void* user);

/* --- User objects ------------------------------------------------------------- */
QOR_INTERFACE TObjectHandle UsrObjectCreate(ModelHandle model, TUsrClassHandle usrClass);
QOR_INTERFACE TUsrObjectHandle UsrObjectCreateLoaded(ModelHandle model, TUsrClassHandle usrClass);
QOR_INTERFACE TObjectHandle UsrObjectGetID(ModelHandle model, TUsrObjectHandle object);
/* The user objects of the class that hold the drawing object; the array, when
 * given, receives them. */
QOR_INTERFACE int UsrObjectGetObjects(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle drawingObject,
                                      TObjectHandle* objects);
QOR_INTERFACE TUsrClassHandle UsrObjectGetClass(ModelHandle model, TObjectHandle object);
/* Loading an object already open gives the same handle with one more hold. */
QOR_INTERFACE TUsrObjectHandle UsrObjectLoad(ModelHandle model, TUsrClassHandle unused, TObjectHandle object);
/* Release one hold (as changed, or not) and null the caller's handle. */
QOR_INTERFACE bool UsrObjectSave(ModelHandle model, TUsrObjectHandle* object);
QOR_INTERFACE bool UsrObjectFree(ModelHandle model, TUsrObjectHandle* object);
QOR_INTERFACE TObjectHandle UsrObjectNext(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object);
QOR_INTERFACE TObjectHandle UsrObjectPrev(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object);
QOR_INTERFACE TObjectHandle UsrObjectGet(ModelHandle model, TUsrClassHandle usrClass, int index);
/* 0 also for an object that is not the class's. */
QOR_INTERFACE int UsrObjectGetIndex(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object);
/* The value's count of entries, -1 for an attribute the class does not have;
 * with a buffer, count times UsrObjectGetAttrTypeSize bytes of it. Call first
 * without a buffer: a value that grew meanwhile is not copied, and the answer
 * is its count now. */
QOR_INTERFACE int UsrObjectGetData(ModelHandle model, TUsrObjectHandle object, const char* attribute, void* dst);
/* True when written or stored already. A null value writes the type's empty
 * value. Writing the indexed attribute "Name" names the object. */
QOR_INTERFACE bool UsrObjectSetData(ModelHandle model, TUsrObjectHandle object, const char* attribute,
                                    const void* value, int count);
QOR_INTERFACE int UsrObjectGetAttrTypeSize(ModelHandle model, TUsrObjectHandle object, const char* attribute);
/* Does nothing; false. */
QOR_INTERFACE bool UsrObjectSetDataGIS(ModelHandle model, TUsrObjectHandle object, const char* text1,
                                       const char* text2, const char* text3);
/* The object whose text attribute (or name, for "Name") is the value. */
QOR_INTERFACE bool UsrObjectIndexFindStrValue(ModelHandle model, TUsrClassHandle usrClass, const char* attribute,
                                              const char* value, TObjectHandle* object);
QOR_INTERFACE TIndexFltHandle UsrObjectIndexCreateFilter(ModelHandle model, TUsrClassHandle usrClass,
                                                         const char* attribute);
/* The objects whose value lies in minimum .. maximum, in index order; fixed
 * until the range is set again. */
QOR_INTERFACE void UsrObjectIndexSetNumFilter(ModelHandle model, TIndexFltHandle filter, double minimum,
                                              double maximum);
QOR_INTERFACE bool UsrObjectIndexFirst(ModelHandle model, TIndexFltHandle filter, TObjectHandle* object);
QOR_INTERFACE bool UsrObjectIndexLast(ModelHandle model, TIndexFltHandle filter, TObjectHandle* object);
QOR_INTERFACE bool UsrObjectIndexNext(ModelHandle model, TIndexFltHandle filter, TObjectHandle* object);
QOR_INTERFACE bool UsrObjectIndexPrev(ModelHandle model, TIndexFltHandle filter, TObjectHandle* object);
QOR_INTERFACE int UsrObjectIndexCount(ModelHandle model, TIndexFltHandle filter);
QOR_INTERFACE bool UsrObjectIndexDeleteKey(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object,
                                           const char* attribute);
QOR_INTERFACE void UsrObjectIndexDeleteFilter(ModelHandle model, TIndexFltHandle* filter);

/* --- Lists -------------------------------------------------------------------- */
/* Item sizes 1 to 32767 bytes; null for any other. */
QOR_INTERFACE TListHandle ListCreate(int itemSize);
QOR_INTERFACE void ListFree(TListHandle* list);
/* Appends a copy of the item; the new index. */
QOR_INTERFACE int ListAdd(TListHandle list, const void* item);
QOR_INTERFACE int ListIndexOf(TListHandle list, const void* item);
/* An index outside 0 .. count-1 changes nothing. */
QOR_INTERFACE void ListDelete(TListHandle list, int index);
QOR_INTERFACE void ListClear(TListHandle list);
/* The destination becomes a copy of the source; lists of different item
 * sizes stay as they are. */
QOR_INTERFACE void ListAssign(TListHandle destination, TListHandle source);
/* The item size while the list holds an item; 0 otherwise. */
QOR_INTERFACE int ListGetSize(TListHandle list);
QOR_INTERFACE int ListGetCount(TListHandle list);
/* New places hold zero-filled items. */
QOR_INTERFACE void ListSetCount(TListHandle list, int count);
QOR_INTERFACE void ListGetItem(TListHandle list, int index, void* dst);
QOR_INTERFACE void ListSetItem(TListHandle list, int index, const void* item);
/* An empty list leaves the buffer as it is. */
QOR_INTERFACE void ListFirst(TListHandle list, void* dst);
