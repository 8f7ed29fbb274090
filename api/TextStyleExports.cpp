// Fonts and text styles through the interface: both are records of the
// drawing's text-style table, found by category and name, made for a face,
// enumerated, and read and set through TTextParams.
#include <cstddef>
#include <cstring>

#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "elements/TextStyles.h"
#include "elements/ItemListRecord.h"

using acad::AcApDocument;
using acad::AcDbObjectId;

namespace {

// The bytes of TTextParams a reading writes: every field. The padding
// between them (42 to 47, 65, 68 to 71) is the module's and keeps what it held.
struct TByteRange {
  // Byte offsets into TTextParams, half open: begin is copied, end is the first byte that is not.
  std::size_t begin, end;
};
// The ranges run from style up to 42, from 48 up to 65 (17 bytes) and from 66 up to 68 (2 bytes).
// The + 1 after italic and reserved3 counts on each being a single byte. A field added to the
// record needs a place in one of these ranges, or a reading will not deliver it.
constexpr TByteRange kWrittenTextParams[] = {
    {offsetof(TTextParams, style), offsetof(TTextParams, italic) + 1},
    {offsetof(TTextParams, slant), offsetof(TTextParams, reserved3) + 1},
    {offsetof(TTextParams, reserved4), offsetof(TTextParams, reserved4) + sizeof(uint16_t)},
};
// Stops the build when the record's layout moves, since the ranges would then copy padding or miss
// fields without any other sign.
static_assert(kWrittenTextParams[0].end == 42 && kWrittenTextParams[1].begin == 48 && kWrittenTextParams[1].end == 65 &&
              kWrittenTextParams[2].begin == 66 && kWrittenTextParams[2].end == 68);

// Goes byte range by byte range because assigning the whole struct may also overwrite the padding,
// which has to keep the caller's content.
void copyWrittenFields(const TTextParams& read, TTextParams* target) {
  const auto* from = reinterpret_cast<const unsigned char*>(&read);
  auto* to = reinterpret_cast<unsigned char*>(target);
  // Both records have the same layout, so one offset serves for source and target.
  for (const TByteRange& range : kWrittenTextParams)
    std::memcpy(to + range.begin, from + range.begin, range.end - range.begin);
}

// The look-ups by category and name set the module's int to 0; without one
// there is nothing to answer into.
TObjectHandle findByName(TExportName name, ModelHandle model, const char* category, const char* styleName,
                         int* unused) {
  // Done ahead of the frame, so the int is 0 even when the model leads to no document and the
  // look-up never runs.
  if (unused) *unused = 0;
  return _ModelExport(name, model, unused != nullptr, TObjectHandle{nullptr},
                      [&](TObjectHandle& handle, AcApDocument* document) {
                        // The font and the text style look-up both end here, so the same category
                        // and name give the same record through either export.
                        handle = _ObjectIdHandle(_FontGetFontByName(document, category, styleName));
                      });
}

// A name or category of a style as a string result.
template <class Read>
int styleText(TExportName name, ModelHandle model, TObjectHandle style, char* dst, Read read) {
  // The reader is called with the document and the style's id, and what it returns is passed
  // straight on as text. The size stays 0 when the work does not run.
  return _ModelExport(name, model, true, 0, [&](int& size, AcApDocument* document) {
    // The key takes the name of the calling export, not of the reader: FontGetName and
    // TextStyleGetName share a reader but keep separate results for the same style.
    size = _ExportString(TExportResultKey(name.name, document).Add(style), read(document, _HandleObjectId(style)), dst);
  });
}

}  // namespace

// --- Fonts -----------------------------------------------------------------------

TObjectHandle FontGetFontByName(ModelHandle model, const char* category, const char* name, int* unused) {
  return findByName("FontGetFontByName", model, category, name, unused);
}

// Takes the face first and the category second, the reverse of the look-up by name.
bool FontAddTrueTypeFont(ModelHandle model, const char* faceName, const char* category) {
  return _ModelExport("FontAddTrueTypeFont", model, true, false, [&](bool& added, AcApDocument* document) {
    // Only success is reported: a non-null id counts as added. A caller that needs the handle has
    // to look the style up afterwards.
    added = !_FontAddTrueTypeFont(document, faceName, category).isNull();
  });
}

int FontGetName(ModelHandle model, TObjectHandle style, char* dst) {
  return styleText("FontGetName", model, style, dst, _FontGetName);
}

int FontGetKategorie(ModelHandle model, TObjectHandle style, char* dst) {
  return styleText("FontGetKategorie", model, style, dst, _FontGetKategorie);
}

TObjectHandle FontGetDefault(ModelHandle model) {
  return _ModelExport(
      "FontGetDefault", model, true, TObjectHandle{nullptr},
      [&](TObjectHandle& handle, AcApDocument* document) { handle = _ObjectIdHandle(_FontGetDefault(document)); });
}

TObjectHandle FontSelectFont(ModelHandle model) {
  return _ModelExport(
      "FontSelectFont", model, true, TObjectHandle{nullptr},
      [&](TObjectHandle& handle, AcApDocument* document) { handle = _ObjectIdHandle(_FontSelectFont(document)); });
}

bool FontIsTrueTypeFont(ModelHandle model, TObjectHandle style) {
  // A null style is turned away by the condition, so false means either that the style is no
  // TrueType font or that there was none to ask about.
  return _ModelExport("FontIsTrueTypeFont", model, style != nullptr, false,
                      [&](bool& trueType, AcApDocument* document) {
                        trueType = _FontIsTrueTypeFont(document, _HandleObjectId(style));
                      });
}

int FontGetFontDefCount(ModelHandle model) {
  return _ModelExport("FontGetFontDefCount", model, true, 0,
                      [&](int& count, AcApDocument* document) { count = _FontGetFontDefCount(document); });
}

// Goes with FontGetFontDefCount to walk the styles; the index is passed down unchanged.
TObjectHandle FontGetFontDef(ModelHandle model, int index) {
  return _ModelExport("FontGetFontDef", model, true, TObjectHandle{nullptr},
                      [&](TObjectHandle& handle, AcApDocument* document) {
                        handle = _ObjectIdHandle(_FontGetFontDef(document, index));
                      });
}

// --- Text styles -------------------------------------------------------------------

TObjectHandle TextStyleCreate(ModelHandle model, const char* faceName, const char* category,
                              const TTextParams* params) {
  // Without parameters no style is made and the answer is a null handle.
  return _ModelExport("TextStyleCreate", model, params != nullptr, TObjectHandle{nullptr},
                      [&](TObjectHandle& handle, AcApDocument* document) {
                        // From here on the work uses its own copy, so a change to the caller's
                        // record during the creation has no effect. The condition above makes the
                        // dereference valid.
                        const TTextParams copy = *params;
                        handle = _ObjectIdHandle(_TextStyleCreate(document, faceName, category, copy));
                      });
}

bool TextStyleGetPara(ModelHandle model, TObjectHandle style, TTextParams* params) {
  return _ModelExport("TextStyleGetPara", model, style && params, false, [&](bool& read, AcApDocument* document) {
    // Zeroed first, so a field the reading leaves alone reaches the caller as 0 and not as an
    // undefined value.
    TTextParams values{};
    read = _TextStyleGetPara(document, _HandleObjectId(style), values);
    // On failure the caller's record stays exactly as it was; on success only the field bytes
    // change.
    if (read) copyWrittenFields(values, params);
  });
}

bool TextStyleSetPara(ModelHandle model, TObjectHandle style, const TTextParams* params) {
  return _ModelExport("TextStyleSetPara", model, style && params, false, [&](bool& set, AcApDocument* document) {
    // The whole record is applied, so a caller that wants to change one field should fill the
    // others with TextStyleGetPara first.
    const TTextParams copy = *params;
    set = _TextStyleSetPara(document, _HandleObjectId(style), copy);
  });
}

TObjectHandle TextStyleGetByName(ModelHandle model, const char* category, const char* name, int* unused) {
  return findByName("TextStyleGetByName", model, category, name, unused);
}

int TextStyleGetName(ModelHandle model, TObjectHandle style, char* dst) {
  // Uses the reader of the fonts because both kinds of handle stand for a record of the same
  // table.
  return styleText("TextStyleGetName", model, style, dst, _FontGetName);
}

int TextStyleGetKategorie(ModelHandle model, TObjectHandle style, char* dst) {
  return styleText("TextStyleGetKategorie", model, style, dst, _FontGetKategorie);
}

void TextStyleGetDef(ModelHandle model, TListHandle list) {
  // Only a live list of 8-byte items takes the handles whole.
  const bool handleList = _ListIsLive(list) && list->ItemSize == static_cast<int>(sizeof(TObjectHandle));
  _ModelExportVoid("TextStyleGetDef", model, handleList,
                   [&](AcApDocument* document) { _TextStyleGetDef(document, list); });
}

bool TextStyleGetLineWidth(ModelHandle model) {
  // The work leaves the preset result alone, so the answer is false with or without a document.
  return _ModelExport("TextStyleGetLineWidth", model, true, false, [](bool&, AcApDocument*) {});
}

TObjectHandle TextStyleGetLineStyle(ModelHandle model) {
  // Here too the preset stands: the handle is null for every model.
  return _ModelExport("TextStyleGetLineStyle", model, true, TObjectHandle{nullptr},
                      [](TObjectHandle&, AcApDocument*) {});
}

void TextStyleBeginUpdate(ModelHandle) {
  // Begin and end have empty bodies and ignore the model, so they keep no count and need not be
  // paired.
  _ExportRunVoid("TextStyleBeginUpdate", [] {});
}

void TextStyleEndUpdate(ModelHandle) {
  _ExportRunVoid("TextStyleEndUpdate", [] {});
}
