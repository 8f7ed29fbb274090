#include "platform/acad/ErrorStatus.h"

#include <algorithm>
#include <iterator>

namespace acad {

namespace {

struct StatusText {
  ErrorStatus status;
  const wchar_t* text;
};

// One entry per status, sorted by value.
constexpr StatusText kStatusTexts[] = {
    {eOk, L"eOk"},
    {eNotImplementedYet, L"eNotImplementedYet"},
    {eNotApplicable, L"eNotApplicable"},
    {eInvalidInput, L"eInvalidInput"},
    {eOutOfMemory, L"eOutOfMemory"},
    {eInvalidOpenState, L"eInvalidOpenState"},
    {eNullObjectId, L"eNullObjectId"},
    {eEndOfFile, L"eEndOfFile"},
    {eInvalidDwgFile, L"eInvalidDwgFile"},
    {eNullId, L"eNullId"},
    {eKeyNotFound, L"eKeyNotFound"},
    {eDuplicateKey, L"eDuplicateKey"},
    {eInvalidIndex, L"eInvalidIndex"},
    {eNotInDatabase, L"eNotInDatabase"},
    {eNoDatabase, L"eNoDatabase"},
    {eNotThatKindOfClass, L"eNotThatKindOfClass"},
    {eWrongObjectType, L"eWrongObjectType"},
    {eWrongDatabase, L"eWrongDatabase"},
    {eNotOpenForWrite, L"eNotOpenForWrite"},
    {eNotOpenForRead, L"eNotOpenForRead"},
    {eAlreadyInDb, L"eAlreadyInDb"},
    {eContainerNotEmpty, L"eContainerNotEmpty"},
    {eAlreadyHasExtensionDictionary, L"eAlreadyHasExtensionDictionary"},
    {eFileAccessErr, L"eFileAccessErr"},
    {eWasOpenForWrite, L"eWasOpenForWrite"},
    {eHadMultipleReaders, L"eHadMultipleReaders"},
    {eObjectToBeDeleted, L"eObjectToBeDeleted"},
    {eOnLockedLayer, L"eOnLockedLayer"},
    {eNonPlanarEntity, L"eNonPlanarEntity"},
    {eDegenerateGeometry, L"eDegenerateGeometry"},
    {eInvalidDxfCode, L"eInvalidDxfCode"},
    {eNullObjectPointer, L"eNullObjectPointer"},
    {eInvalidXrefDependent, L"eInvalidXrefDependent"},
    {eWasOpenForRead, L"eWasOpenForRead"},
    {eWasErased, L"eWasErased"},
    {eRegappIdNotFound, L"eRegappIdNotFound"},
    {eCannotScaleNonUniformly, L"eCannotScaleNonUniformly"},
    {eCannotExplodeEntity, L"eCannotExplodeEntity"},
    {eNonCoplanarGeometry, L"eNonCoplanarGeometry"},
    {eGeneralModelingFailure, L"eGeneralModelingFailure"},
    {eNotInGroup, L"eNotInGroup"},
    {eXdataSizeExceeded, L"eXdataSizeExceeded"},
    {eAlreadyInGroup, L"eAlreadyInGroup"},
    {eMakeMeProxy, L"eMakeMeProxy"},
    {eNotAllowedForThisProxy, L"eNotAllowedForThisProxy"},
    {eNullExtents, L"eNullExtents"},
    {eInvalidObject, L"eInvalidObject"},
    {eFileNotFound, L"eFileNotFound"},
    {eUndefinedLineType, L"eUndefinedLineType"},
    {eMissingShapeFile, L"eMissingShapeFile"},
    {eBadLinetypeDefinition, L"eBadLinetypeDefinition"},
    {eDwgNeedsAFullSave, L"eDwgNeedsAFullSave"},
    {eDuplicateCommandName, L"eDuplicateCommandName"},
    {eLockViolation, L"eLockViolation"},
    {eLockConflict, L"eLockConflict"},
    {eNoDocument, L"eNoDocument"},
    {eNotInTransaction, L"eNotInTransaction"},
    {eNoActiveTransactions, L"eNoActiveTransactions"},
    {eUnknownSystemVariable, L"eUnknownSystemVariable"},
};

static_assert(std::is_sorted(std::begin(kStatusTexts), std::end(kStatusTexts),
                             [](const StatusText& a, const StatusText& b) { return a.status < b.status; }));

}  // namespace

const wchar_t* acadErrorStatusText(ErrorStatus status) {
  const auto* it = std::lower_bound(std::begin(kStatusTexts), std::end(kStatusTexts), status,
                                    [](const StatusText& entry, ErrorStatus value) { return entry.status < value; });
  return it != std::end(kStatusTexts) && it->status == status ? it->text : L"eUnknownErrorStatus";
}

}  // namespace acad
