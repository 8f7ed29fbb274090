// The drawing's header variables: the settings new entities and texts take,
// kept per database and filed with the drawing (format 3 of the drawing file).
#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"

namespace acad {

namespace detail {
// Holds a database's current entity and text settings and turns them into bytes and back. The
// values sit in one lazily created block that getters read and setters change only after checking
// the new value, marking the database's variables as modified. Ids are checked again on reading,
// so a setting whose record was erased falls back to a default. Writing puts out the fixed values,
// then tagged sections; parsing reads in the same order and sends the numbers and ids through the
// same setters, so both paths share one set of range checks.
struct HeaderVariables {
  AcCmColor cecolor;  // by layer
  AcDbObjectId celtype;  // null: the drawing's "ByLayer"
  double celtscale = 1.0;
  // In hundredths of a millimetre, so 25 is 0.25 mm; has to be an entry of kStandardWeights.
  int lwdefault = 25;
  double textsize = 2.5;
  AcDbObjectId textstyle;  // null: the drawing's "Standard"
  int16_t insunits = 6;
};
}  // namespace detail

namespace {

// The weights the host offers, in hundredths of a millimetre.
constexpr int kStandardWeights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                    53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

// True only for a live record of the given type in this database: a layer's id fails where a
// linetype is wanted, and so does a linetype of another drawing.
template <class Record>
bool isRecordOf(const AcDbDatabase* database, AcDbObjectId id) {
  return id.database() == database && !id.isErased() && Record::cast(detail::objectOf(id));
}

}  // namespace

// Creates the defaults on first use, even from a const getter. The reference holds only until
// parseHeaderVariables replaces or drops the block, so don't keep it across a load.
detail::HeaderVariables& AcDbDatabase::header() const {
  if (!header_) header_ = std::make_shared<detail::HeaderVariables>();
  return *header_;
}

AcCmColor AcDbDatabase::cecolor() const { return header().cecolor; }

ErrorStatus AcDbDatabase::setCecolor(const AcCmColor& color) {
  // A colour must have one of these four methods; one set to none is refused, since new entities
  // need a colour to take.
  if (!color.isByLayer() && !color.isByBlock() && !color.isByACI() && !color.isByColor()) return eInvalidInput;
  header().cecolor = color;
  dbmod_ |= kDbmodVariables;
  return eOk;
}

// The stored id stays when its record is erased; only the answer changes to ByLayer, and the
// setting counts again if the record comes back.
AcDbObjectId AcDbDatabase::celtype() const {
  const AcDbObjectId id = header().celtype;
  return isRecordOf<AcDbLinetypeTableRecord>(this, id) ? id : byLayer_;
}

ErrorStatus AcDbDatabase::setCeltype(AcDbObjectId linetype) {
  if (!isRecordOf<AcDbLinetypeTableRecord>(this, linetype)) return eInvalidInput;
  header().celtype = linetype;
  dbmod_ |= kDbmodVariables;
  return eOk;
}

double AcDbDatabase::celtscale() const { return header().celtscale; }

ErrorStatus AcDbDatabase::setCeltscale(double scale) {
  // The finite test is needed besides the comparison: NaN <= 0 is false, so NaN would pass the
  // second test alone.
  if (!std::isfinite(scale) || scale <= 0) return eInvalidInput;
  header().celtscale = scale;
  dbmod_ |= kDbmodVariables;
  return eOk;
}

int AcDbDatabase::lwdefault() const { return header().lwdefault; }

ErrorStatus AcDbDatabase::setLwdefault(int weight) {
  // Exact matches only: 25 is taken, 26 is refused rather than rounded to a neighbour.
  if (std::find(std::begin(kStandardWeights), std::end(kStandardWeights), weight) == std::end(kStandardWeights))
    return eInvalidInput;
  header().lwdefault = weight;
  dbmod_ |= kDbmodVariables;
  return eOk;
}

double AcDbDatabase::textsize() const { return header().textsize; }

ErrorStatus AcDbDatabase::setTextsize(double size) {
  if (!std::isfinite(size) || size <= 0) return eInvalidInput;
  header().textsize = size;
  dbmod_ |= kDbmodVariables;
  return eOk;
}

AcDbObjectId AcDbDatabase::textstyle() const {
  const AcDbObjectId id = header().textstyle;
  if (isRecordOf<AcDbTextStyleTableRecord>(this, id)) return id;
  return detail::findRecord(textStyleTable_, L"Standard");
}

ErrorStatus AcDbDatabase::setTextstyle(AcDbObjectId style) {
  if (!isRecordOf<AcDbTextStyleTableRecord>(this, style)) return eInvalidInput;
  header().textstyle = style;
  dbmod_ |= kDbmodVariables;
  return eOk;
}

int16_t AcDbDatabase::insunits() const { return header().insunits; }

ErrorStatus AcDbDatabase::setInsunits(int16_t units) {
  if (units < 0 || units > 24) return eInvalidInput;
  header().insunits = units;
  dbmod_ |= kDbmodVariables;
  return eOk;
}

// The order and widths of these writes are the format: parseHeaderVariables reads them one for
// one, so a change here needs the same change there. New values belong in a section.
std::vector<uint8_t> AcDbDatabase::headerVariablesBytes() const {
  MemoryFiler filer(const_cast<AcDbDatabase*>(this), kFileFiler);
  const detail::HeaderVariables& h = header();
  filer.writeHardPointerId(textStyleTable_);
  filer.writeUInt8(h.cecolor.colorMethod());
  filer.writeInt16(static_cast<int16_t>(h.cecolor.colorIndex()));
  filer.writeUInt8(h.cecolor.red());
  filer.writeUInt8(h.cecolor.green());
  filer.writeUInt8(h.cecolor.blue());
  // Written through the getter, not from the field, so an erased linetype is filed as ByLayer
  // instead of an id that the parser would refuse.
  filer.writeHardPointerId(celtype());
  filer.writeDouble(h.celtscale);
  filer.writeInt16(static_cast<int16_t>(h.lwdefault));
  filer.writeDouble(h.textsize);
  filer.writeHardPointerId(textstyle());
  filer.writeInt16(h.insunits);
  for (const HeaderSection& section : headerSections()) {
    // Each section gets a filer of its own because its length must precede its bytes. A section of
    // 10 bytes takes 18 in the stream: 4 for the tag, 4 for the length, 10 of content.
    MemoryFiler sectionFiler(const_cast<AcDbDatabase*>(this), kFileFiler);
    (this->*section.write)(sectionFiler);
    const std::vector<uint8_t> bytes = sectionFiler.takeBytes();
    filer.writeUInt32(section.tag);
    filer.writeUInt32(static_cast<uint32_t>(bytes.size()));
    filer.writeBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  return filer.takeBytes();
}

// The sections behind the fixed variables: u32 tag, u32 length, the section's
// bytes. A reader skips a tag it does not know, so new per-drawing values need
// no new file format; a tag once used keeps its meaning.
const std::vector<AcDbDatabase::HeaderSection>& AcDbDatabase::headerSections() {
  // The parser keeps pointers to these entries while it collects sections, so the list must stay
  // static and unchanged.
  static const std::vector<HeaderSection> sections = {
      {1, &AcDbDatabase::writeCannoscale, &AcDbDatabase::readCannoscale},
      {2, &AcDbDatabase::writeDisplaySettings, &AcDbDatabase::readDisplaySettings},
      {3, &AcDbDatabase::writeSortentsSection, &AcDbDatabase::readSortentsSection},
      {5, &AcDbDatabase::writeUcsTableSection, &AcDbDatabase::readUcsTableSection},
  };
  return sections;
}

ErrorStatus AcDbDatabase::parseHeaderVariables(const std::vector<uint8_t>& bytes,
                                               const std::function<AcDbObjectId(AcDbHandle)>& resolve) {
  MemoryFiler filer(this, bytes, kFileFiler);
  filer.setIdResolver(resolve);
  AcDbObjectId styles, celtypeId, textstyleId;
  uint8_t method = 0, red = 0, green = 0, blue = 0;
  int16_t index = 0, weight = 0, units = 0;
  // Values are read into a new block, so a stream that breaks off early leaves the current
  // settings as they were.
  auto read = std::make_shared<detail::HeaderVariables>();
  filer.readHardPointerId(&styles);
  filer.readUInt8(&method);
  filer.readInt16(&index);
  filer.readUInt8(&red);
  filer.readUInt8(&green);
  filer.readUInt8(&blue);
  filer.readHardPointerId(&celtypeId);
  filer.readDouble(&read->celtscale);
  filer.readInt16(&weight);
  filer.readDouble(&read->textsize);
  filer.readHardPointerId(&textstyleId);
  filer.readInt16(&units);
  if (filer.filerStatus() != eOk) return filer.filerStatus();
  std::vector<std::pair<const HeaderSection*, std::vector<uint8_t>>> sections;
  while (!filer.atEnd()) {
    uint32_t tag = 0, length = 0;
    filer.readUInt32(&tag);
    filer.readUInt32(&length);
    // The length is compared with what is left before the buffer is allocated, so a damaged length
    // can't ask for up to 4 GB.
    if (filer.filerStatus() != eOk || length > filer.bytes().size() - filer.position()) return eInvalidDwgFile;
    std::vector<uint8_t> bytes(length);
    // Read even for an unknown tag, as this moves the filer on to the next section.
    if (filer.readBytes(bytes.data(), length) != eOk) return eInvalidDwgFile;
    const auto& known = headerSections();
    auto it = std::find_if(known.begin(), known.end(), [tag](const HeaderSection& s) { return s.tag == tag; });
    if (it != known.end()) sections.emplace_back(&*it, std::move(bytes));
  }
  if (!AcDbTextStyleTable::cast(detail::objectOf(styles))) return eInvalidDwgFile;
  textStyleTable_ = styles;
  // Values outside their ranges are damage, as the setters would refuse them.
  if (method == AcCmColor::kByColor)
    read->cecolor.setRGB(red, green, blue);
  else if (method == AcCmColor::kByLayer || method == AcCmColor::kByBlock || method == AcCmColor::kByACI) {
    // The index alone sets the colour here; the method byte only chose the branch. The sign is
    // tested on the original value because the cast turns -1 into 65535.
    if (read->cecolor.setColorIndex(static_cast<uint16_t>(index)) != eOk || index < 0) return eInvalidDwgFile;
  } else
    return eInvalidDwgFile;
  // Installed before the checks because the setters write to the current block, which is now this
  // one.
  header_ = read;
  // A null id skips its setter and leaves the field null, which the getters answer with the
  // default.
  const bool valid = (celtypeId.isNull() || setCeltype(celtypeId) == eOk) &&
                     setCeltscale(read->celtscale) == eOk && setLwdefault(weight) == eOk &&
                     setTextsize(read->textsize) == eOk && (textstyleId.isNull() || setTextstyle(textstyleId) == eOk) &&
                     setInsunits(units) == eOk;
  if (!valid) {
    header_.reset();
    return eInvalidDwgFile;
  }
  // Sections run last, in stream order, once the fixed values have been accepted. A reader fails
  // by its result or by its filer's status, so both are tested.
  for (auto& [section, bytes] : sections) {
    MemoryFiler sectionFiler(this, std::move(bytes), kFileFiler);
    sectionFiler.setIdResolver(resolve);
    if ((this->*section->read)(sectionFiler) != eOk || sectionFiler.filerStatus() != eOk) {
      header_.reset();
      return eInvalidDwgFile;
    }
  }
  return eOk;
}

}  // namespace acad
