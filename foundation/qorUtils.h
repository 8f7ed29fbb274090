// Small functions many parts share: pieces of texts and key=value lines, the
// names of the user, computer and domain, the developer-machine check, names
// stored as dictionary keys, the pipe-network class names, the host classes of
// an object kind, attribute type sizes, packed colours and the host's heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

namespace acad {
class AcCmColor;
}

// The index-th piece of the text cut at every separator (narrow texts); an empty
// piece after a final separator does not count.
bool _GetTokenAt(const qorString& text, const qorString& separator, int index, qorString& piece);
// Lines "key=value" separated by "\r\n"; keys compare with case.
bool _GetKeyValue(const qorString& text, const qorString& key, qorString& value);
// Gives the key's line the value, or appends a line with the add flag.
bool _SetKeyValue(qorString& text, const qorString& key, const qorString& value, bool add);

// On failure the alert "Error reading UserName!" (ComputerName) and an empty text.
qorString _GetUserName();
qorString _GetComputerName();
// The computer's domain; empty when the system does not tell it.
qorString _GetDomainName();
bool _IsDeveloperDomain();
bool _IsDeveloperMachine();

// Replaces the characters a host dictionary key may not hold by "0x" and two
// hexadecimal digits; "/" and blank only with the flag. A name beginning with "*"
// stays as it is.
qorString _EncodeSymbolName(const qorString& name, bool slashAndBlank);
qorString _DecodeSymbolName(const qorString& name, bool slashAndBlank);

qorString _GetClsNameSchacht();
qorString _GetClsNameHaltung();
qorString _GetClsNameAnschlussSchacht();
qorString _GetClsNameAnschlussLeitung();

// Empties the list, then appends the host classes of the object kind that the
// host knows; other kinds leave it empty.
void _GetObjectKindClassNames(std::uint8_t objectKind, qorArray<qorString>& classNames);
// Bytes per value of an attribute type.
int _GetAttrTypeSize(std::uint8_t attrType);

// Red in the low byte, green in the second, blue in the third.
std::uint32_t _MakeRGB(int red, int green, int blue);
// Makes the host colour the true colour of the packed one; false, with a message,
// when the host does not take it as a colour by RGB.
bool _GetColor(std::uint32_t color, acad::AcCmColor& hostColor);
// The packed colour: the host's palette colour of an index, the red, green and
// blue of a true colour, 0 for every other method (by layer, by block ...).
std::uint32_t _GetColorRGB(const acad::AcCmColor& hostColor);

void* _AcadMalloc(std::size_t size);
void _AcadFree(void** block);
std::size_t _AcadMemSize(void* block);
