// Inside the bridge only: what every call does first (the failure asked for
// it, the document it names, the object it is about) and the bridge's own
// records in an object's extension dictionary.
#pragma once

#include <cstdint>

#include "platform/acad/DbObjectId.h"
#include "platform/acad/ResBuf.h"

namespace acad {
class AcDbDatabase;
class AcDbObject;
}  // namespace acad

namespace orvane {

using acad::AcDbObjectId;

// The database of the document, null for a value that names no open document
// (the value is looked up among the host's documents, never dereferenced).
acad::AcDbDatabase* databaseOf(std::int64_t document);

// The object the call is about: null when the call was asked to fail once
// (civil::failOnce with the call's name, "OV_Dgm::Triangles"; a null name
// is never asked to fail), when the
// document is none, or when the id names no live object of its drawing.
AcDbObjectId target(const wchar_t* call, std::int64_t document, std::int64_t id);

// Stores the new object under the key of the dictionary and closes it; on
// failure deletes it and answers null.
AcDbObjectId addEntry(AcDbObjectId dictionary, const wchar_t* key, acad::AcDbObject* object);

// A copy of the items of the bridge's record under the key in the object's
// extension dictionary; null when there is none. The caller frees it.
acad::resbuf* readRecord(AcDbObjectId object, const wchar_t* key);
// Writes the record (made, with the extension dictionary, when missing).
bool writeRecord(AcDbObjectId object, const wchar_t* key, const acad::resbuf* items);

}  // namespace orvane
