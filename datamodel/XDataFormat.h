// The stored form of the kernel's extended data on drawing objects: one chain of
// result buffers under the application name "qor" (1001 "qor", then the
// entries). This is the one place of its grammar and its write protocol; the
// owner entry (ObjectOwner) and the entries of the drawing properties
// (elements/XData) are built on it.
//
// Groups run from a 1002 "{" to a 1002 "}" and do not nest. A scan outside
// groups skips every item from a "{" up to and including the next "}"; a "}"
// without a "{" only ends a group that is not there.
#pragma once

#include "foundation/qorString.h"
#include "platform/acad/ResBuf.h"

namespace acad {
class AcDbDatabase;
class AcDbObject;
}  // namespace acad

inline constexpr const wchar_t* cXDataApplication = L"qor";

// A 1002 whose text is there and is "{" / "}".
bool IsXDataGroupBegin(const acad::resbuf* item);
bool IsXDataGroupEnd(const acad::resbuf* item);
// The item after the group that begins here (null at the chain's end); the item
// itself when it begins no group.
acad::resbuf* SkipXDataGroup(acad::resbuf* item);
// The first item of the code outside groups; null when there is none.
acad::resbuf* FindXDataOutsideGroups(acad::resbuf* chain, short code);
// The first item of the code anywhere in the chain.
acad::resbuf* FindXDataItem(acad::resbuf* chain, short code);

// The object's "qor" chain as the host hands it out (a copy the caller frees with
// acutRelRb); null without data or object.
acad::resbuf* GetqorXDataChain(const acad::AcDbObject* object);
// A chain holding the application's name only.
acad::resbuf* NewXDataChain();
// The item after which an entry is appended: the chain's last item. A chain
// that ends inside a group that was never closed gets its "}" first, so that
// the new entry stands outside groups and can be read.
acad::resbuf* XDataAppendPosition(acad::resbuf* chain);
// A new item of the code appended at the append position; it is returned.
acad::resbuf* AppendXDataItem(acad::resbuf* chain, short code);
// Replaces the item's text by a copy of the text (the old copy is freed).
void SetXDataItemText(acad::resbuf* item, const wchar_t* text);

// Writes the chain as the object's "qor" data: an object held for read is
// switched to write for the call (under the writer's name) and back; a drawing
// without the application's name gets it registered once and the write is
// retried. A host refusal is reported as "<writer>: unable to set xData
// (<status>)" and leaves the previous data. True when the data was written.
bool WriteqorXDataChain(acad::AcDbObject* object, const acad::resbuf* chain, const qorString& writer);

// Adds the application name to the drawing's application-name table unless it
// is there.
void RegisterqorApp(acad::AcDbDatabase* database, const qorString& name);
