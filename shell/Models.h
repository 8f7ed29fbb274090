// The models: one application module (or the kernel itself) working in one open
// document. Every model is a record in one program-wide list, and the record's
// address is the ModelHandle that modules get and pass back into nearly every
// exported function; the line-style handles follow the same pattern.
//
// A handle is never dereferenced before it has been found in its list: every
// resolving function looks the address up among the entries first, so a null,
// stale or made-up handle gives null, 0, "" or false and nothing is read through
// it. Records live until the host has destroyed their document: they are
// stamped with the document's file name when it is about to go, so that they
// still resolve meanwhile, and removed by that name once it has gone.
#pragma once

#include <cstdint>

#include "shell/KernelExport.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
}

using ModelHandle = void*;
using TLineStyleHandle = void*;

struct TModelRec {
  // Never null in a listed record.
  acad::AcApDocument* Document = nullptr;
  // The document a module opened this document from; shared by all models of
  // the document, and null again when that document goes away.
  acad::AcApDocument* AttachedDocument = nullptr;
  TqorModul Kind = 0;
  // The id of the module's record in "qorModuls"; 0 for the kernel's own model,
  // -1 for the fall-back record of the tool modules.
  std::int64_t ModulId = 0;
  // Empty while the document lives.
  qorString StampedFileName;
  // Unique over the process: tells a record from a later one made at the same
  // address.
  std::uint64_t Serial = 0;
};

struct TLineStyleRec {
  acad::AcApDocument* Document = nullptr;
  acad::AcDbObjectId LinetypeId;
  qorString StampedFileName;
};

int _ModelListCount();
// The caller keeps the index within 0 .. count-1.
TModelRec* _ModelListItem(int index);

acad::AcApDocument* _ModelGetDocument(ModelHandle model);
bool _ModelIsValid(ModelHandle model);
// The record's serial while it is listed; 0 for any other handle.
std::uint64_t _ModelGetSerial(ModelHandle model);
TqorModul _ModelGetKind(ModelHandle model);
std::int64_t _ModelGetModulId(ModelHandle model);
// The name in the model's module record; empty for the kernel's model and for
// an unregistered handle.
qorString _ModelGetName(ModelHandle model);
acad::AcApDocument* _ModelGetAttachedDocument(ModelHandle model);
// Sets the attached document of every model of the document; answers the
// number of list entries scanned.
int _ModelSetAttachedDocument(acad::AcApDocument* document, acad::AcApDocument* attached);
bool _DocumentHasAttachedModel(acad::AcApDocument* document);
bool _ModelIsAttached(acad::AcApDocument* document, TqorModul kind);

// The model of the kind in the document, made when asked. A kind without a
// module record in the drawing resolves to the document's kernel model.
ModelHandle _ModelFind(acad::AcApDocument* document, TqorModul kind, bool create);
ModelHandle _ModelFindOrCreate(acad::AcApDocument* document, std::int64_t modulId, bool create);
// The first model whose document's file name is the name (ignoring case) and,
// when a document is given, whose attached document it is.
ModelHandle _ModelFindByFileName(const qorString& fileName, acad::AcApDocument* document);

// The document's end, in the host's two steps: before it goes, its active
// modules are exited quietly and its records stamped; after it has gone, the
// records stamped with its name are removed.
void _ModelsDocumentToBeDestroyed(acad::AcApDocument* document);
void _ModelsDocumentDestroyed(const qorString& fileName);

// The document's kernel model, made when missing; null for a null document. An
// export: the host document is the one the host hands to the modules.
QOR_KERNEL_EXPORT ModelHandle GetBaseModelHandle(void* document);

// The record of (document, linetype); with validate, null for a null, invalid
// or erased id.
TLineStyleHandle _LineStyleHandleGet(acad::AcApDocument* document, acad::AcDbObjectId linetype, bool validate);
TLineStyleHandle _LineStyleHandleGet2(acad::AcApDocument* document, std::int64_t linetype, bool validate);
acad::AcApDocument* _LineStyleHandleGetDocument(TLineStyleHandle handle);
acad::AcDbObjectId _LineStyleHandleGetId(TLineStyleHandle handle);
void _LineStyleHandlesDocumentToBeDestroyed(acad::AcApDocument* document);
void _LineStyleHandlesDocumentDestroyed(const qorString& fileName);
