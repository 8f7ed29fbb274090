// The passwords of the drawings' cadastral database logins. A drawing never
// holds a password: its parameter text holds kLoginReference in its place, and
// the password lies in a file of the user's own (application-data folder,
// readable and writable by the user only), under the server, port, database
// and user it belongs to.
#pragma once

#include "foundation/qorString.h"

// What the drawing stores as its "Password" value.
inline constexpr const wchar_t* kLoginReference = L"{qorLoginStore}";

// Empty when the store has no entry for the login (or cannot be read).
qorString _LoginStoreGet(const qorString& server, const qorString& port, const qorString& database,
                         const qorString& user);
// An empty password removes the entry. False when the file cannot be written.
bool _LoginStorePut(const qorString& server, const qorString& port, const qorString& database, const qorString& user,
                    const qorString& password);
// The store's file.
qorString _LoginStoreFile();
