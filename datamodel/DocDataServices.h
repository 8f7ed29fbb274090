// The per-document state of the shell as the user-data functions reach it,
// through a seam the shell fills when it starts.
#pragma once

#include <cstdint>

#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}  // namespace acad

class TAcadOpenClass;
class TAcadOpenClassList;
class TKanalSeam;
class TLandBridge;

// The per-document state of the shell as the data model reaches it: the
// document's cache of opened user classes and its pipe-network bridge. Until
// the shell installs its own, a cache per document is kept here (made on first
// request, deleted when the host destroys the document) and no document has a
// bridge.
class TDocDataServices {
 public:
  virtual ~TDocDataServices() = default;
  // Null for a null document. One list per document while the list lives;
  // an implementation that answers another one tells _DocClassesChanged.
  virtual TAcadOpenClassList* GetOpenClassList(acad::AcApDocument* document) = 0;
  // Null when the document has no state or its state no bridge.
  virtual TKanalSeam* GetKanal(acad::AcApDocument* document) = 0;
  // The document's land bridge (survey points, surfaces, feature lines,
  // alignments); none until a Civil 3D bridge installs one.
  virtual TLandBridge* GetLand(acad::AcApDocument* /*document*/) { return nullptr; }
  // Before the object is erased: when it is one of the document's dynamic
  // objects, its dynamic state ends, discarding the changes. Without the
  // shell nothing is dynamic.
  virtual void EndDynamicState(acad::AcApDocument* /*document*/, acad::AcDbObjectId /*object*/) {}
};
// Null restores the default.
void _SetDocDataServices(TDocDataServices* services);
// Class look-ups are remembered (see _GetDbOpenClass): every change that could
// alter their answer counts up this generation. The class caches count their
// own changes, a cache's end included; the services being swapped count too.
void _DocClassesChanged();
// The count itself, for callers that remember a class look-up of their own.
std::uint64_t _DocClassesGeneration();
TAcadOpenClassList* _GetDocOpenClassList(acad::AcApDocument* document);
// The same for the document that holds the database.
TAcadOpenClassList* _GetDbOpenClassList(acad::AcDbDatabase* database);
// The cached class of the id in that document's list; null when there is none.
// Objects are read class by class, so the last answer is remembered.
TAcadOpenClass* _GetDbOpenClass(acad::AcDbDatabase* database, acad::AcDbObjectId classId);
TKanalSeam* _GetDbKanal(acad::AcDbDatabase* database);
TLandBridge* _GetDocLand(acad::AcApDocument* document);
void _EndDbDynamicState(acad::AcDbDatabase* database, acad::AcDbObjectId object);
