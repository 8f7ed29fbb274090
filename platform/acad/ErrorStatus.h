// The host's error statuses: one value per failure the host reports, with the
// text that messages embed (the status's own name, as the host prints it).
#pragma once

namespace acad {

enum ErrorStatus : int {
  eOk = 0,
  eNotImplementedYet = 1,
  eNotApplicable = 2,
  eInvalidInput = 3,
  eOutOfMemory = 6,
  eInvalidOpenState = 8,
  eNullObjectId = 10,
  eEndOfFile = 13,
  eInvalidDwgFile = 14,
  // A look-up whose path met a null id (the geographic-location look-up of a
  // drawing whose model space has no extension dictionary).
  eNullId = 16,
  eKeyNotFound = 22,
  eDuplicateKey = 23,
  eInvalidIndex = 24,
  eNotInDatabase = 29,
  eNoDatabase = 30,
  eNotThatKindOfClass = 35,
  eWrongObjectType = 36,
  eWrongDatabase = 38,
  eNotOpenForWrite = 45,
  eNotOpenForRead = 46,
  eAlreadyInDb = 52,
  eContainerNotEmpty = 62,
  eAlreadyHasExtensionDictionary = 64,
  eFileAccessErr = 73,
  eWasOpenForWrite = 83,
  eHadMultipleReaders = 85,
  eObjectToBeDeleted = 86,
  eOnLockedLayer = 87,
  eNonPlanarEntity = 89,
  eDegenerateGeometry = 90,
  eInvalidDxfCode = 91,
  eNullObjectPointer = 93,
  eInvalidXrefDependent = 95,
  eWasOpenForRead = 100,
  eWasErased = 124,
  eRegappIdNotFound = 126,
  eCannotScaleNonUniformly = 136,
  eCannotExplodeEntity = 139,
  eNonCoplanarGeometry = 146,
  eGeneralModelingFailure = 152,
  eNotInGroup = 168,
  eXdataSizeExceeded = 202,
  eAlreadyInGroup = 260,
  eMakeMeProxy = 301,
  eNotAllowedForThisProxy = 302,
  eNullExtents = 312,
  eInvalidObject = 420,
  eFileNotFound = 431,
  eUndefinedLineType = 436,
  eMissingShapeFile = 437,
  eBadLinetypeDefinition = 438,
  eDwgNeedsAFullSave = 448,
  eDuplicateCommandName = 4000,
  eLockViolation = 4001,
  eLockConflict = 4002,
  eNoDocument = 4003,
  eNotInTransaction = 4004,
  eNoActiveTransactions = 4005,
  eUnknownSystemVariable = 4006,
};

// The host's text for a status: its name ("eKeyNotFound"); an unknown value
// gives "eUnknownErrorStatus".
const wchar_t* acadErrorStatusText(ErrorStatus status);

}  // namespace acad
