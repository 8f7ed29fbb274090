// The two steps every typed open shares: viewing an opened record's object as
// one class, and keeping an open only when that view accepts it.
#pragma once

#include "dbopen/AcadOpenObj.h"
#include "foundation/qorMessage.h"

// The record's object as T, or the mismatch message and null.
template <class T>
T* _ViewOpenedAs(const TAcadOpenObj* record, const wchar_t* mismatch) {
  if (record && record->Object) {
    // Mostly the object is of exactly that class: one comparison instead of
    // the walk up the class tree.
    const acad::AcRxClass* wanted = T::desc();
    if (wanted && record->Object->isA() == wanted) return static_cast<T*>(record->Object);
    if (T* typed = T::cast(record->Object)) return typed;
  }
  _PrintMessage(mismatch);
  return nullptr;
}

// Opens the id and keeps the record only when the view accepts its object; a
// mismatch closes it again unchanged under closeLabel. A null id gives null
// without a message unless openNullId hands it to the open, which reports it.
template <class View>
TAcadOpenObj* _OpenChecked(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::OpenMode mode,
                           const qorString& openLabel, const qorString& closeLabel, View view,
                           bool openNullId = false) {
  if (id.isNull() && !openNullId) return nullptr;
  TAcadOpenObj* record = _OpenAcDbObject(database, id, mode, openLabel);
  if (record && !(record->*view)()) _CloseAcDbObject(&record, false, closeLabel);
  return record;
}
