/*
 * Keeps a solid-modeller body behind an entity and carries it through binary filing and coded DXF
 * text. The geometry itself is left to body_; this code adds the open-state checks, the class
 * check through isBodyOfClass and the text coding. A DXF read joins and decodes the lines and
 * hands them to setShapeText, so text from a file meets the same checks as text from a caller.
 * setShapeText and combineWith build their result in a temporary shape before replacing the one in
 * body_.
 */
#include "platform/acad/DbModelerEntity.h"

#include "platform/acad/ModelerBody.h"

namespace acad::detail {

namespace {

// The format's coding of modeller text: a swap of the printable characters
// that leaves blanks alone, and a blank after each coded "A". Text of
// printable ASCII (as the shape text is) comes back unchanged.
std::string codedLine(std::string_view line) {
  std::string coded;
  coded.reserve(line.size() + 8);
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ') {
      coded += ' ';
    } else if (c == '_') {
      // This character and '@' need cases of their own: the XOR below would turn them into 0x00
      // and 0x1F, which are not printable.
      coded += '@';
    } else if (c == '@') {
      coded += '_';
    } else if (u >= 0x41 && u <= 0x5E) {
      // Mirrors the range 0x41 to 0x5E: 'A' becomes '^' and 'B' becomes ']'. The XOR further down
      // is its own inverse, pairing '0' (0x30) with 'o' (0x6F).
      coded += static_cast<char>(0x5E - (u - 0x41));
      if (c == 'A') coded += ' ';
    } else {
      coded += static_cast<char>(u ^ 0x5F);
    }
  }
  return coded;
}

std::string decodedLine(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    const auto u = static_cast<unsigned char>(line[i]);
    if (u == ' ') {
      text += ' ';
    } else if (u == '@') {
      text += '_';
    } else if (u == '_') {
      text += '@';
    } else if (u >= 0x41 && u <= 0x5E) {
      text += static_cast<char>(0x41 + (0x5E - u));
      // Exactly one blank after '^' belongs to the coding. "A B" is coded as "^  ]", and its
      // second blank is the real one.
      if (u == 0x5E && i + 1 < line.size() && line[i + 1] == ' ') ++i;
    } else {
      text += static_cast<char>(u ^ 0x5F);
    }
  }
  return text;
}

}  // namespace

// Defined here, like the destructor, because the header only declares ModelerBody and unique_ptr
// needs the complete type to delete it.
ModelerEntity::ModelerEntity() : body_(std::make_unique<ModelerBody>()) {}
ModelerEntity::~ModelerEntity() = default;

bool ModelerEntity::isNull() const {
  assertReadEnabled();
  return body_->isNull();
}

std::string ModelerEntity::shapeText() const {
  assertReadEnabled();
  return body_->text();
}

ErrorStatus ModelerEntity::setShapeText(const std::string& text) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  ModelerBody read;
  // Parsed into a local body, so a damaged text or one of the wrong class returns with body_
  // untouched.
  const ErrorStatus status = read.setText(text, true);
  if (status != eOk) return status;
  if (!read.isNull() && !isBodyOfClass(read)) return eInvalidInput;
  assertWriteEnabled();
  body_->shape = read.shape;
  return eOk;
}

ErrorStatus ModelerEntity::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  return body_->extents(extents);
}

ErrorStatus ModelerEntity::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  return body_->transform(transform);
}

ErrorStatus ModelerEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  return body_->fileOut(filer);
}

ErrorStatus ModelerEntity::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  const ErrorStatus read = body_->fileIn(filer);
  if (read != eOk) return read;
  return body_->isNull() || isBodyOfClass(*body_) ? eOk : eInvalidDwgFile;
}

ErrorStatus ModelerEntity::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbModelerGeometry");
  filer->writeInt16(70, 1);
  const std::string text = body_->text();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string coded = codedLine(std::string_view(text).substr(at, end - at));
    // The shape text is ASCII: one character per byte, so the pieces can be
    // cut anywhere.
    filer->writeString(1, std::wstring(coded.begin(), coded.begin() + std::min<size_t>(coded.size(), 255)));
    // A coded line of 300 characters gives 255 in group 1 and 45 in group 3; one of exactly 255
    // gives no group 3.
    for (size_t piece = 255; piece < coded.size(); piece += 255)
      filer->writeString(3, std::wstring(coded.begin() + piece, coded.begin() + std::min(coded.size(), piece + 255)));
    at = end + 1;
  }
  return filer->filerStatus();
}

ErrorStatus ModelerEntity::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk) return status;
  std::string text;
  if (filer->atSubclassData(L"AcDbModelerGeometry")) {
    std::string line;
    bool inLine = false;
    DxfGroup item;
    while (filer->readItem(item) == eOk) {
      if (item.code != 1 && item.code != 3) continue;
      // Anything but ASCII cannot be shape text.
      for (const wchar_t c : item.text)
        if (c > 0x7E || c < 0x20) return eInvalidInput;
      if (item.code == 1) {
        // Decoded only once the line is complete, because a cut at 255 can separate '^' from its
        // blank. inLine, not the line's length, marks a pending line, so empty lines survive.
        if (inLine) text += decodedLine(line) + '\n';
        line.assign(item.text.begin(), item.text.end());
        inLine = true;
      } else if (inLine) {
        line.append(item.text.begin(), item.text.end());
      }
    }
    if (inLine) text += decodedLine(line) + '\n';
  }
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // A filer failure has returned by now with the old body kept. From here on, a text that
  // setShapeText refuses leaves the entity empty.
  body_->clear();
  return text.empty() ? eOk : setShapeText(text);
}

ErrorStatus ModelerEntity::combineWith(BoolOperType operation, ModelerEntity* other, OperandCheck check) {
  // Combining a body with itself is refused, since clearing the other at the end would also wipe
  // the result.
  if (!other || other == this) return eInvalidInput;
  if (!isWriteEnabled() || !other->isWriteEnabled()) return eNotOpenForWrite;
  if (body_->isNull() || other->body_->isNull()) return eInvalidInput;
  ErrorStatus status = check ? check(*body_, *other->body_) : eOk;
  if (status != eOk) return status;
  TopoDS_Shape result;
  status = combined(body_->shape, other->body_->shape, operation, result);
  if (status != eOk) return status;
  assertWriteEnabled();
  other->assertWriteEnabled();
  body_->shape = result;
  other->body_->clear();
  return eOk;
}

}  // namespace acad::detail
