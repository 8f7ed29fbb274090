// A reader for a few values of small XML files and texts, with no parser object:
// the text is cut into one tag or text piece each, and the pieces are walked with
// a depth counter along a path of element names ("ntv2_dir_info/menue_name").
// Each name is searched anywhere below the element of the previous one; every
// element the path reaches contributes, in document order. It knows no entities,
// CDATA or namespaces, and works on the narrow (ANSI) text: what it returns holds
// characters of the ANSI code page only.
#pragma once

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

// path: element names separated by "/".
// innerMarkup: receives the markup inside the found elements, a line each, each
//   line followed by "\r\n".
// texts: receives every text standing directly inside a found element.
// attributes: attribute names separated by "/", or empty; on a match replaced by
//   the found element's values of these attributes, separated by "\r\n".
// filter: conditions name="value", several separated by "\r\n"; an attribute the
//   filter names must have that value (case ignored); empty lets every element pass.
// True when at least one element at the end of the path passed the filter.
bool _XmlQuery(const qorString& xml, const qorString& path, qorString& innerMarkup, qorArray<qorString>& texts,
               qorString& attributes, const char* filter);

// The same on a file (UTF-8, or UTF-16 or UTF-8 with byte-order mark); its lines
// are trimmed and empty ones dropped. False, with only the list emptied, when the
// file does not exist; a file that cannot be read reads as empty text.
bool _XmlGetValue(const qorString& fileName, const qorString& path, qorString& innerMarkup, qorArray<qorString>& texts,
                  qorString& attributes, const char* filter);
