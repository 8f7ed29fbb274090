/*
 * Translates between a host text, single-line or multi-line, and the kernel's record of text
 * parameters, and reads and writes the contents apart from their format codes. Width, slant and
 * decoration of a multi-line text live as codes in its contents, so _TextReadFormat takes them
 * from there and _TextFormatStacked writes them back. For scaled entities the record's lengths are
 * free of the drawing's annotation factor. The setter for multi-line texts keeps an order:
 * placement read, contents and properties written, placement restored, banner leader evaluated
 * last. Entities open for read are upgraded for the write and downgraded afterwards.
 */
#include "elements/TextParams.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "dbopen/AcadOpenObj.h"
#include "elements/ElementFrame.h"
#include "elements/GeometryMath.h"
#include "elements/ObjectAnnotative.h"
#include "elements/Text.h"
#include "elements/TextFormatCodes.h"
#include "elements/TextLeader.h"
#include "elements/TextStyles.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "elements/ModelFunctions.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/HostApplicationServices.h"
#include "platform/acad/HostServices.h"

using namespace acad;

// Deletes each occurrence of code together with what follows, up to and including the terminator:
// \W1.2;abc becomes abc. Where no terminator follows, the code alone goes and \W1.2abc becomes
// 1.2abc. An empty code would be found again without end, so the text is returned as it came.
qorString _TextRemoveCode(qorString text, const wchar_t* code, const wchar_t* terminator) {
  std::wstring contents = text.GetWideText();
  const size_t codeLength = std::wcslen(code);
  if (codeLength == 0) return text;
  // Searching on from the place of the deletion: what follows a removed code
  // may itself begin a code.
  for (size_t at = contents.find(code); at != std::wstring::npos; at = contents.find(code, at)) {
    size_t end = at + codeLength;
    if (terminator && *terminator) {
      const size_t stop = contents.find(terminator, end);
      if (stop != std::wstring::npos) end = stop + std::wcslen(terminator);
    }
    contents.erase(at, end - at);
  }
  text = contents;
  return text;
}

// Braces are removed wherever they stand, not just the outer pair, and so are the five codes
// _TextFormatStacked can write. Other codes, such as \A and \H, stay in the text.
qorString _TextRemoveFormatCodes(qorString text) {
  text = _TextRemoveCode(text, L"{");
  text = _TextRemoveCode(text, L"}");
  text = _TextRemoveCode(text, L"\\W", L";");
  text = _TextRemoveCode(text, L"\\Q", L";");
  text = _TextRemoveCode(text, L"\\L");
  text = _TextRemoveCode(text, L"\\O");
  return _TextRemoveCode(text, L"\\K");
}

// Each live reactor is opened for read just to learn its class, and the first leader among them is
// returned, closed again. A reactor that does not open is passed over, so a null id can also mean
// that the leader could not be opened.
acad::AcDbObjectId _TextGetLeader(const acad::AcDbObject* text) {
  if (!text || !text->database()) return acad::AcDbObjectId::kNull;
  const qorString label = L"_TextGetLeader";
  for (const acad::AcDbObjectId& reactor : text->persistentReactors()) {
    if (reactor.isNull() || reactor.isErased()) continue;
    TAcadOpenObj* record = _OpenAcDbObject(text->database(), reactor, acad::kForRead, label);
    if (!record) continue;
    const bool leader = acad::AcDbLeader::cast(record->Object) != nullptr;
    _CloseAcDbObject(&record, false, label);
    if (leader) return reactor;
  }
  return acad::AcDbObjectId::kNull;
}

// --- Codes and markers ----------------------------------------------------------

namespace {

// The character width of a width factor 1, per unit of text height.
constexpr double kWidthPerHeight = 0.667;
// A single-line text's height in the record, per unit of the host's height.
constexpr double kSingleLineHeight = 1.333;
// A multi-line text's line pitch, per unit of text height and spacing factor.
constexpr double kLinePitch = 1.667;

// m@5@2@6@ becomes m\A2;\H0.5x;2\H2x;\A1;. The heights are relative, so the 2x of @6@ undoes the
// 0.5x of the @5@ or @7@ before it.
const struct {
  const wchar_t *marker, *codes;
} kMarkers[] = {
    {L"@5@", L"\\A2;\\H0.5x;"},  // superscript: top-aligned, half height
    {L"@6@", L"\\H2x;\\A1;"},    // back to normal: double height, centred
    {L"@7@", L"\\A0;\\H0.5x;"},  // subscript: bottom-aligned, half height
};

}  // namespace

// False with value 0 means that the code is absent or no number follows it. True with value 0 also
// comes from a text that has the code but no terminator at all, so a caller must not take true for
// a usable number. The first occurrence counts: \W0.8;a\W0.5;b gives 0.8, read as a float and so
// exact to about seven digits.
bool _TextGetCodeValue(const qorString& text, const wchar_t* code, const wchar_t* terminator, double& value) {
  value = 0;
  const std::wstring& contents = text.GetWideText();
  const size_t at = code && *code ? contents.find(code) : std::wstring::npos;
  if (at == std::wstring::npos) return false;
  if (terminator && *terminator && contents.find(terminator) == std::wstring::npos) return true;
  float number = 0;
  const bool read = std::swscanf(contents.c_str() + at + std::wcslen(code), L"%g", &number) == 1;
  if (read) value = number;
  return read;
}

void _TextReadFormat(const qorString& contents, TTextParams& params) {
  double width = 0, angle = 0;
  params.charWidth = params.height * kWidthPerHeight;
  // A factor of 0 is no width the host can show; the text keeps the plain one.
  if (_TextGetCodeValue(contents, L"\\W", L";", width) && width != 0) params.charWidth *= width;
  params.slant = _TextGetCodeValue(contents, L"\\Q", L";", angle) ? _TextObliqueToSlant(angle) : 0;
  params.italic = _ValIsZero(params.slant) ? 0 : 1;
  params.decoration = contents.Find(L"\\L") >= 0   ? 1
                      : contents.Find(L"\\O") >= 0 ? 3
                      : contents.Find(L"\\K") >= 0 ? 5
                                                   : 0;
}

qorString _TextMarkersToCodes(qorString text) {
  for (const auto& m : kMarkers) text.Replace(m.marker, m.codes);
  return text;
}

qorString _TextCodesToMarkers(qorString text) {
  for (const auto& m : kMarkers) text.Replace(m.codes, m.marker);
  return text;
}

// --- Parameters -------------------------------------------------------------------

namespace {

const wchar_t kGetTextPara[] = L"_ObjectGetTextPara";

// The style record's id carried in the handle.
TObjectHandle styleHandle(AcDbObjectId id) { return reinterpret_cast<TObjectHandle>(id.asOldId()); }
// The inverse of styleHandle, without opening anything. An object id holds for the running
// session, so such a handle is not a value to store.
AcDbObjectId styleId(TObjectHandle handle) { return AcDbObjectId::fromOldId(reinterpret_cast<std::int64_t>(handle)); }
const wchar_t kSetTextPara[] = L"_ObjectSetTextPara";
const wchar_t kGetTextText[] = L"_ObjectGetTextText";
const wchar_t kSetTextText[] = L"_ObjectSetTextText";
const wchar_t kGetTextStyle[] = L"_ObjectGetTextTextStyle";
const wchar_t kSetTextStyle[] = L"_ObjectSetTextTextStyle";

void report(const wchar_t* function, const wchar_t* what, ErrorStatus status) {
  _PrintAcadError(qorString(function) + L": " + what, nullptr, status);
}

// The annotation factor of the entity's drawing (the working drawing for an
// entity in none); 0 and 1 mean no scaling.
double annotationFactor(const AcDbObject* entity) {
  AcDbDatabase* database = entity->database() ? entity->database() : acdbHostApplicationServices()->workingDatabase();
  return _GetAnnoScaleFactor(database);
}
bool scalesLengths(double factor) { return !_ValIsZero(factor) && !_ValIsEqual(factor, 1); }

// Lengths alone are scaled; slant, decoration and alignment are the same in either size. With a
// factor of 50 a text 125 high is read as 2.5 through 1/50 and written back as 125 through 50.
void scaleLengths(TTextParams& params, double factor) {
  params.height *= factor;
  params.charWidth *= factor;
  params.reserved1 *= factor;
  params.lineSpacing *= factor;
}

void readSingleLine(const AcDbText& text, TTextParams& params) {
  params.style = styleHandle(text.textStyle());
  // Height 3 with width factor 0.8 gives 3.999 and a character width of about 2.134;
  // writeSingleLine divides by the same constants and gets 3 and 0.8 back.
  params.height = text.height() * kSingleLineHeight;
  params.charWidth = text.widthFactor() * params.height * kWidthPerHeight;
  params.reserved1 = params.lineSpacing = 0;
  params.reserved2 = 0;
  params.italic = _ValIsZero(text.oblique()) ? 0 : 1;
  params.slant = text.oblique();
  params.decoration = 0;
  switch (text.horizontalMode()) {
    case kTextLeft: params.horzAlign = 0; break;
    case kTextRight: params.horzAlign = 1; break;
    case kTextAlign:
    case kTextFit: params.horzAlign = 2; break;
    default: params.horzAlign = 3; break;  // centre and middle
  }
  switch (text.verticalMode()) {
    case kTextBottom: params.vertAlign = 0; break;
    case kTextVertMid: params.vertAlign = 1; break;
    case kTextTop: params.vertAlign = 2; break;
    // The middle mode centres in both directions by itself, without a vertical mode, so it is read
    // as vertically centred; other texts that get here stand on the baseline.
    default: params.vertAlign = text.horizontalMode() == kTextMid ? 1 : 3; break;
  }
  params.fillMode = 0;
  params.fillColor = 0;
  params.reserved3 = 0;
  params.reserved4 = 0;
}

// (horzAlign, vertAlign) of the nine attachments, in the host's order.
const struct {
  // horz is 0 left, 1 right, 3 centre, and vert 0 bottom, 1 middle, 2 top; the record also knows
  // horz 2, justified, and vert 3, baseline, which have no attachment of their own.
  std::uint8_t horz, vert;
} kAttachments[] = {{0, 2}, {3, 2}, {1, 2}, {0, 1}, {3, 1}, {1, 1}, {0, 0}, {3, 0}, {1, 0}};

// The inverse of kAttachments: horz 3 and vert 1 give column 1 and row 1, thus 1 * 3 + 1 + 1 = 5,
// the middle centre. Justified shares the left column and baseline the bottom row; any other value
// falls back to bottom-left.
AcDbMText::AttachmentPoint attachmentOf(std::uint8_t horz, std::uint8_t vert) {
  int column = horz == 0 || horz == 2 ? 0 : horz == 3 ? 1 : horz == 1 ? 2 : -1;
  int row = vert == 2 ? 0 : vert == 1 ? 1 : vert == 0 || vert == 3 ? 2 : -1;
  if (column < 0 || row < 0) return AcDbMText::kBottomLeft;
  return static_cast<AcDbMText::AttachmentPoint>(row * 3 + column + 1);
}

void readMultiLine(AcDbMText& text, TTextParams& params) {
  params.style = styleHandle(text.textStyle());
  params.height = text.textHeight();
  _TextReadFormat(text.contents().c_str(), params);
  // A frame replaces a decoration found in the codes, as the record holds one value for both.
  if (text.showBorders()) params.decoration = 2;
  params.reserved1 = 0;
  // The gap between lines without the line itself: height 3 at spacing factor 1 gives 5.001 - 3 =
  // 2.001.
  params.lineSpacing = text.lineSpacingFactor() * kLinePitch * params.height - params.height;
  params.reserved2 = 0;
  const int attachment = text.attachment();
  if (attachment >= AcDbMText::kTopLeft && attachment <= AcDbMText::kBottomRight) {
    params.horzAlign = kAttachments[attachment - 1].horz;
    params.vertAlign = kAttachments[attachment - 1].vert;
  }
  // A text with a wrapping width counts as justified, whatever column its attachment names.
  if (!_ValIsZero(text.width())) params.horzAlign = 2;
  if (!text.backgroundFillOn())
    params.fillMode = 0;
  else if (text.useBackgroundColorOn() ||
           (text.transparency().method() == AcCmTransparency::kByAlpha && text.transparency().alpha() == 0))
    params.fillMode = 1;
  else
    params.fillMode = 2;
  AcCmColor color;
  const ErrorStatus status = text.getBackgroundFillColor(color);
  if (status == eOk)
    params.fillColor = _GetColorRGB(color);
  else if (status == eNotApplicable)
    params.fillColor = 0;
  else
    report(kGetTextPara, L"unable to getBackgroundFillColor", status);
  params.reserved3 = 0;
  params.reserved4 = 0;
}

// The contents rebuilt with the record's prefix and written.
void writeContents(AcDbMText& text, const TTextParams& params) {
  // The text's present prefix is stripped inside _TextFormatStacked, so the repeated calls from
  // the fitting loop replace the group instead of nesting it.
  const qorString contents = _TextFormatStacked(text.contents().c_str(), &params);
  if (const ErrorStatus status = text.setContents(contents); status != eOk)
    report(kSetTextPara, L"unable to setContents", status);
}

void writeSingleLine(AcDbText& text, const TTextParams& params) {
  const AcDbObjectId style = styleId(params.style);
  if (style != text.textStyle()) text.setTextStyle(style);
  const double height = params.height / kSingleLineHeight;
  if (!_ValIsZero(height)) {
    if (!_ValIsEqual(height, text.height())) text.setHeight(height);
    const double factor = params.charWidth / (params.height * kWidthPerHeight);
    if (!_ValIsEqual(factor, text.widthFactor())) text.setWidthFactor(factor);
  }
  if (params.italic && !_ValIsEqual(params.slant, text.oblique())) text.setOblique(params.slant);
  const TextHorzMode horizontal = params.horzAlign == 0   ? kTextLeft
                                  : params.horzAlign == 1 ? kTextRight
                                  : params.horzAlign == 3 ? kTextCenter
                                                          : kTextFit;
  if (horizontal != text.horizontalMode()) text.setHorizontalMode(horizontal);
  const TextVertMode vertical = params.vertAlign == 0   ? kTextBottom
                                : params.vertAlign == 1 ? kTextVertMid
                                : params.vertAlign == 2 ? kTextTop
                                                        : kTextBase;
  if (vertical != text.verticalMode()) text.setVerticalMode(vertical);
}

// The steps after the contents; true when the text's box may have moved, so
// that its banner leader must follow.
bool writeMultiLine(AcDbMText& text, TTextParams& params, bool backgroundScale) {
  bool changed = false;
  ErrorStatus status = eOk;
  writeContents(text, params);
  if ((status = text.setShowBorders(params.decoration == 2)) != eOk) report(kSetTextPara, L"unable to set Borders", status);

  const AcDbObjectId style = styleId(params.style);
  if (style != text.textStyle()) {
    changed = true;
    if ((status = text.setTextStyle(style)) != eOk) report(kSetTextPara, L"unable to set TextStyle", status);
  }
  if (!_ValIsZero(params.height)) {
    if (!_ValIsEqual(params.height, text.textHeight())) {
      changed = true;
      if ((status = text.setTextHeight(params.height)) != eOk) {
        qorString what;
        what.Format(L"unable to set TextHeight (%.1f)", params.height);
        report(kSetTextPara, what, status);
      }
    }
    if (text.lineSpacingStyle() != AcDbMText::kAtLeast) text.setLineSpacingStyle(AcDbMText::kAtLeast);
    // The inverse of readMultiLine's formula, with the gap held to at least a tenth of the height:
    // height 3 and gap 2.001 give 1, gap 0 gives 3.3 / 5.001, about 0.66.
    const double factor =
        (std::max(params.lineSpacing, 0.1 * params.height) + params.height) / (params.height * kLinePitch);
    if (!_ValIsEqual(factor, text.lineSpacingFactor())) {
      changed = true;
      text.setLineSpacingFactor(factor);
    }
  }
  const AcDbMText::AttachmentPoint attachment = attachmentOf(params.horzAlign, params.vertAlign);
  if (attachment != text.attachment()) {
    changed = true;
    if ((status = text.setAttachment(attachment)) != eOk) report(kSetTextPara, L"unable to set Attachment", status);
  }

  // A justified text is fitted to the width its position entry keeps: scaled
  // once to it, then narrowed in steps of 1 % while it is still wider.
  AcGePoint3d position, offset;
  AcGeVector3d direction;
  if (params.horzAlign == 2 && GetXDataTextPos(&text, GetTextScale(&text), position, direction, offset)) {
    const double target = direction.length();
    if (!_ValIsZero(target) && !_ValIsZero(text.actualWidth())) {
      // Target 90, actual width 100 and charWidth 2 give 1.8. The text is measured again because
      // its width need not follow the factor exactly, and each step is written before the next
      // measurement. Eleven steps narrow by about 10.5 % at most, so the loop ends even for a text
      // that stays too wide.
      params.charWidth = target * params.charWidth / text.actualWidth();
      writeContents(text, params);
      constexpr int kNarrowingSteps = 11;
      for (int step = 0; step < kNarrowingSteps && text.actualWidth() > target; ++step) {
        params.charWidth *= 0.99;
        writeContents(text, params);
      }
    }
  }

  // A text that answers eNotApplicable is set to 1.1 as well. Without the flag the factor stays as
  // the text has it.
  if (backgroundScale) {
    double factor = 0;
    status = text.getBackgroundScaleFactor(factor);
    if (status == eNotApplicable || (status == eOk && !_ValIsEqual(factor, 1.1))) {
      changed = true;
      if ((status = text.setBackgroundScaleFactor(1.1)) != eOk)
        report(kSetTextPara, L"unable to set BackgroundScaleFactor", status);
    }
  }

  // Mode 1 stores the present model background as the fill colour besides setting the flags; if
  // the colours cannot be had, the flags alone are set. Mode 0 switches both flags off and leaves
  // the stored colour. None of this touches changed, since a fill does not move the text's box.
  bool fill = false, useBackground = false;
  AcCmColor color;
  bool setColor = false;
  if (params.fillMode == 1) {
    AcColorSettings colors;
    if (acedGetCurrentColors(&colors)) {
      _GetColor(colors.dwGfxModelBkColor, color);
      setColor = true;
    }
    fill = useBackground = true;
  } else if (params.fillMode == 2) {
    _GetColor(params.fillColor, color);
    setColor = true;
    fill = true;
  }
  if (setColor && (status = text.setBackgroundFillColor(color)) != eOk)
    report(kSetTextPara, L"unable to set BackgroundFillColor", status);
  if (useBackground != text.useBackgroundColorOn() && (status = text.setUseBackgroundColor(useBackground)) != eOk)
    report(kSetTextPara, L"unable to set UseBackgroundColor", status);
  if (fill != text.backgroundFillOn() && (status = text.setBackgroundFill(fill)) != eOk)
    report(kSetTextPara, L"unable to set BackgroundFill", status);
  return changed;
}

}  // namespace

bool _ObjectGetTextPara(AcApDocument* document, AcDbObjectId id, TTextParams& params) {
  if (id.isNull()) return false;
  return ElementFrame::ReadById(document, id, kGetTextPara,
                                [&](AcDbEntity* entity) { return _ObjectGetTextParaEnt(entity, params); });
}

bool _ObjectGetTextParaEnt(AcDbEntity* entity, TTextParams& params) {
  if (const AcDbText* text = AcDbText::cast(entity))
    readSingleLine(*text, params);
  else if (AcDbMText* text = AcDbMText::cast(entity))
    readMultiLine(*text, params);
  else
    return false;
  const double factor = annotationFactor(entity);
  if (scalesLengths(factor) && _ObjectIsScaled(entity)) scaleLengths(params, 1 / factor);
  return true;
}

bool _ObjectSetTextPara(AcApDocument* document, AcDbObjectId id, const TTextParams& params) {
  if (id.isNull()) return false;
  return ElementFrame::ChangeById(document, id, kSetTextPara, {.redraw = ElementFrame::TSetDepartures::kAlways},
                                  [&](AcDbEntity* entity) {
                                    return _ObjectSetTextParaEnt(entity, params, _ObjectIsScaled(entity), false);
                                  });
}

// params is a copy, as it is scaled here and its charWidth adjusted by the fitting; the caller's
// record stays. Lengths are expected without the annotation factor when annotative is set.
bool _ObjectSetTextParaEnt(AcDbEntity* entity, TTextParams params, bool annotative, bool backgroundScale) {
  AcDbText* single = AcDbText::cast(entity);
  AcDbMText* multi = AcDbMText::cast(entity);
  if (!single && !multi) return false;
  const double factor = annotationFactor(entity);
  if (annotative && scalesLengths(factor)) scaleLengths(params, factor);
  // An entity not yet in a database, or already open for write, is written as it is; downgrading
  // it at the end would take away the caller's write access, hence the flag.
  const bool upgrade = entity->database() && !entity->isWriteEnabled();
  if (upgrade && !_UpgradeOpen(entity, kSetTextPara)) return false;
  if (single) {
    writeSingleLine(*single, params);
  } else {
    AcGePoint3d position;
    AcGeVector3d direction, normal, offset;
    // Style, height, spacing and attachment can shift the text against its insertion point, so the
    // placement is read before and set again after them. The leader comes last because its end is
    // sought on the box in its final place.
    const bool placed = _ObjectGetTextPosEnt(multi, position, direction, normal, offset);
    const bool moved = writeMultiLine(*multi, params, backgroundScale);
    if (placed) _ObjectSetTextPosEnt(multi, position, direction, normal, offset, false);
    if (moved) _EvaluateTextLeader(multi);
  }
  return upgrade ? _DowngradeOpen(entity, kSetTextPara) : true;
}

// --- Contents ---------------------------------------------------------------------

qorString _ObjectGetTextText(AcApDocument* document, AcDbObjectId id) {
  qorString text;
  ElementFrame::ReadById(document, id, kGetTextText, [&](AcDbEntity* entity) {
    text = _ObjectGetTextTextEnt(entity);
    return true;
  });
  return text;
}

qorString _ObjectGetTextTextEnt(const AcDbEntity* entity) {
  // Superscript and subscript come back as markers; the stripping does not know \A and \H and
  // would leave them in the text.
  if (const AcDbMText* text = AcRxObject::cast<AcDbMText>(entity))
    return _TextRemoveFormatCodes(_TextCodesToMarkers(text->contents().c_str()));
  if (const AcDbText* text = AcRxObject::cast<AcDbText>(entity)) return text->textString().c_str();
  return qorString();
}

bool _ObjectSetTextText(AcApDocument* document, AcDbObjectId id, qorString text) {
  return ElementFrame::ChangeById(document, id, kSetTextText, {.redraw = ElementFrame::TSetDepartures::kAlways},
                                  [&](AcDbEntity* entity) { return _ObjectSetTextTextEnt(entity, text); });
}

bool _ObjectSetTextTextEnt(AcDbEntity* entity, qorString text) {
  if (!entity) return false;
  const bool upgrade = entity->database() && !entity->isWriteEnabled();
  if (upgrade && !_UpgradeOpen(entity, kSetTextText)) return false;
  // Before the kind is looked at: a single-line text takes the codes as
  // characters.
  if (text.Find(L"@") >= 0) text = _TextMarkersToCodes(text);
  bool written = false;
  if (AcDbMText* multi = AcDbMText::cast(entity)) {
    TTextParams format{};
    // The height cancels out, so 1 will do: an old \W0.8; gives charWidth 0.5336, and 0.5336 /
    // 0.667 is 0.8 again. The new contents thereby keep the width, slant and decoration codes of
    // the old.
    format.height = 1;
    _TextReadFormat(multi->contents().c_str(), format);
    const ErrorStatus status = multi->setContents(_TextFormatStacked(text, &format));
    if (!(written = status == eOk)) report(kSetTextText, L"unable to setContents", status);
  } else if (AcDbText* single = AcDbText::cast(entity)) {
    const ErrorStatus status = single->setTextString(text);
    if (!(written = status == eOk)) report(kSetTextText, L"unable to setTextString", status);
  }
  if (upgrade) _DowngradeOpen(entity, kSetTextText);
  return written;
}

// --- Text style and current values ------------------------------------------------

bool _ObjectGetTextTextStyle(AcApDocument* document, AcDbObjectId id, AcDbObjectId& style) {
  TAcadOpenObj* record = _OpenAcDbObject(ElementFrame::DatabaseOf(document), id, kForRead, kGetTextStyle);
  if (!record) return false;
  if (const AcDbText* text = AcDbText::cast(record->Object))
    style = text->textStyle();
  else if (const AcDbMText* text = AcDbMText::cast(record->Object))
    style = text->textStyle();
  _CloseAcDbObject(&record, false, kGetTextStyle);
  return true;
}

bool _ObjectSetTextTextStyle(AcApDocument* document, AcDbObjectId id, AcDbObjectId style) {
  TAcadOpenObj* record = _OpenAcDbObject(ElementFrame::DatabaseOf(document), id, kForRead, kSetTextStyle);
  if (!record) return false;
  bool set = false;
  if (_UpgradeOpen(record->Object, kSetTextStyle)) {
    if (AcDbText* text = AcDbText::cast(record->Object))
      set = text->setTextStyle(style) == eOk;
    else if (AcDbMText* text = AcDbMText::cast(record->Object))
      set = text->setTextStyle(style) == eOk;
    _DowngradeOpen(record->Object, kSetTextStyle);
  }
  _CloseAcDbObject(&record, true, kSetTextStyle);
  _ObjectRedraw(document, id);
  return set;
}

// Without a drawing or a current text style params stays as it came, so the caller should fill it
// with defaults first.
void _ObjectCurrentGetTextParams(AcApDocument* document, int, TTextParams& params) {
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  if (!database || database->textstyle().isNull()) return;
  _TextStyleGetPara(document, database->textstyle(), params);
}

void _ObjectCurrentSetTextParams(AcApDocument* document, int, const TTextParams& params) {
  // The height is all that becomes current; the record's other fields are not used.
  if (AcDbDatabase* database = ElementFrame::DatabaseOf(document)) database->setTextsize(params.height);
}
