// Text parameters and text contents: the record TTextParams that modules and
// the kernel exchange byte for byte (api/TextParamsRecord.h), and the removal
// of the format codes the kernel keeps in a multi-line text's contents.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/TextParamsRecord.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

// A drawing object as it crosses the interface: the host object id carried in
// the pointer; null is none.
using TObjectHandle = void*;

// Deletes every occurrence of the code; with a terminator that follows an
// occurrence, everything up to and including the terminator goes with it. The
// text around stays. Codes are case-sensitive ("\l" is not "\L").
qorString _TextRemoveCode(qorString text, const wchar_t* code, const wchar_t* terminator = nullptr);
// The text without the wrapper and codes that _TextFormatStacked writes, in this
// order: every "{", every "}", "\W" and "\Q" each with its value up to ";", and
// every "\L", "\O" and "\K".
qorString _TextRemoveFormatCodes(qorString text);

// The value that directly follows the first occurrence of the code, read as
// a single-precision number. False with 0 when the code does not occur; true
// with 0 when the terminator occurs nowhere in the text; otherwise whether a
// number stands there.
bool _TextGetCodeValue(const qorString& text, const wchar_t* code, const wchar_t* terminator, double& value);
// The width, slant and decoration that the contents' prefix holds, into a
// record whose height is set: charWidth = height x 0.667 x the "\W" factor,
// slant = tan of the "\Q" angle (clamped to +-85 degrees) with italic when it
// is not 0, decoration from the first of "\L", "\O", "\K" present.
void _TextReadFormat(const qorString& contents, TTextParams& params);
// The kernel's superscript, back-to-normal and subscript markers "@5@", "@6@"
// and "@7@" as the host's stacking codes, and back.
qorString _TextMarkersToCodes(qorString text);
qorString _TextCodesToMarkers(qorString text);

namespace acad {
class AcApDocument;
class AcDbEntity;
class AcDbObject;
}  // namespace acad

// The banner leader of a text: the first of its persistent reactors that is a
// leader not erased. Null for a null object, one in no database, or none.
acad::AcDbObjectId _TextGetLeader(const acad::AcDbObject* text);

// The parameters of a single-line or multi-line text. The lengths of an
// annotative text that carries the drawing's current scale cross divided by
// the annotation factor (1 / CANNOSCALEVALUE) and are stored multiplied by it.
bool _ObjectGetTextPara(acad::AcApDocument* document, acad::AcDbObjectId id, TTextParams& params);
bool _ObjectGetTextParaEnt(acad::AcDbEntity* entity, TTextParams& params);
// Redraws whatever the change gave.
bool _ObjectSetTextPara(acad::AcApDocument* document, acad::AcDbObjectId id, const TTextParams& params);
// Setters only where the entity differs; host refusals are reported and do
// not change the result, which is that of the switch to write and back. A
// multi-line text keeps its placement and brings its banner leader along when
// its style, height, spacing or attachment changed.
bool _ObjectSetTextParaEnt(acad::AcDbEntity* entity, TTextParams params, bool annotative, bool backgroundScale);

// The contents in the kernel's notation: a multi-line text's markers back and
// its prefix removed, a single-line text's string as it is; empty for others.
qorString _ObjectGetTextText(acad::AcApDocument* document, acad::AcDbObjectId id);
qorString _ObjectGetTextTextEnt(const acad::AcDbEntity* entity);
// A multi-line text keeps its prefix (width, slant, decoration) around the
// new text. Markers become stacking codes for either kind.
bool _ObjectSetTextText(acad::AcApDocument* document, acad::AcDbObjectId id, qorString text);
bool _ObjectSetTextTextEnt(acad::AcDbEntity* entity, qorString text);

// True whenever the object opens; the style is written for texts only.
bool _ObjectGetTextTextStyle(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcDbObjectId& style);
bool _ObjectSetTextTextStyle(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcDbObjectId style);

// The drawing's current text style (TEXTSTYLE) as parameters; nothing when it
// has none. The second argument is not used.
void _ObjectCurrentGetTextParams(acad::AcApDocument* document, int unused, TTextParams& params);
// TEXTSIZE becomes the record's height as it is.
void _ObjectCurrentSetTextParams(acad::AcApDocument* document, int unused, const TTextParams& params);
