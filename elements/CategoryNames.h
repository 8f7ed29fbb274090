// Category-qualified names of fonts, line styles and symbols. The host keeps
// one flat table per resource; the kernel files a resource under a category by
// writing the category into the record name:
//
//   "[" category "]" name
//
// A record name that does not start with "[" or holds no "]" is a plain name
// of the category "System". The category may itself hold brackets: the name
// begins after the last "]". Nothing here cleans a name; the functions that
// make host records do that with their own replacement tables.
#pragma once

#include "foundation/qorString.h"

inline constexpr const wchar_t* cSystemKategorie = L"System";

// An empty category gives the name unchanged.
qorString _ComposeKategorieName(qorString kategorie, qorString name);
qorString _KategorieNameGetName(qorString recordName);
qorString _KategorieNameGetKategorie(qorString recordName);
