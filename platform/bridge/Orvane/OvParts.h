// The bridge to Civil 3D pipes (OV_Line) and structures (OV_Point): the
// network of a part, the family and size of a parts list that fit given
// dimensions, the part data the kernel keeps on a part, its display and its
// style "<Kanalart>-<Status>". Calls take the host document (its pointer as a
// 64-bit integer) and object ids; true means the outputs are filled.
// Dimensions are metres.
#pragma once

#include <cstdint>
#include <string>

// What pipes and structures share; a call about a part of the other kind
// answers false.
class OV_Part {
 public:
  virtual ~OV_Part();
  OV_Part(const OV_Part&) = delete;
  OV_Part& operator=(const OV_Part&) = delete;

  bool GetNetzId(std::int64_t document, std::int64_t partId, std::int64_t& networkId);
  // The text of the last failure of a family or size choice.
  std::wstring GetErrorString() const { return error_; }

  // Part data under its name: pipes "Q_voll", "v_voll", "Rauheit", "Q_max",
  // "v_max", "Q_trocken", "v_trocken" (numbers) and "Mat" (text); structures
  // "WTh", "SFD", "SFH", "SCH", "FTh", "SSTh" (numbers, millimetres) and
  // "CoverForm", "StructureBaseForm", "CoverClass", "StructureFunction"
  // (texts). Kept with the part in the drawing. Getting a value never set,
  // and any other name, answers false.
  bool GetPartDataDouble(std::int64_t document, std::int64_t partId, const std::wstring& name, double& value);
  bool SetPartDataDouble(std::int64_t document, std::int64_t partId, const std::wstring& name, double value);
  bool GetPartDataString(std::int64_t document, std::int64_t partId, const std::wstring& name, std::wstring& value);
  bool SetPartDataString(std::int64_t document, std::int64_t partId, const std::wstring& name,
                         const std::wstring& value);

  // The part entity's layer, line type ("BYLAYER" for by layer), colour
  // index (256 by layer) and line weight (hundredths of a millimetre, -1 by
  // layer), each with its by-layer flag.
  bool GetParams(std::int64_t document, std::int64_t partId, std::wstring& layer, std::wstring& linetype, int& color,
                 bool& colorByLayer, int& lineWeight, bool& lineWeightByLayer);
  // A colour index 0 (by block) to 256 (by layer).
  bool SetColor(std::int64_t document, std::int64_t partId, int color);
  // Hides the part (true) or shows it again.
  bool SetDontDraw(std::int64_t document, std::int64_t partId, bool dontDraw);

  // The sewer kind and status of a style named "<Kanalart>-<Status>" (a
  // connection part's "Anschluss-<Kanalart>-<Status>"): "Schmutzwasser" and 1
  // of "Schmutzwasser-1"; "" and 0 for a style of another name.
  std::wstring GetKanalartFromStyle(std::int64_t document, std::int64_t partId);
  int GetStatusFromStyle(std::int64_t document, std::int64_t partId);
  // Gives the part the style of that sewer kind and status (made when the
  // drawing has none of the name yet); false for an empty sewer kind.
  bool SetStyle(std::int64_t document, std::int64_t partId, bool connection, const std::wstring& kanalart, int status);

 protected:
  enum class Kind { kPipe, kStructure };
  explicit OV_Part(Kind kind) : kind_(kind) {}
  // "OV_Line::<member>" or "OV_Point::<member>": the name a failure on
  // demand is asked for under.
  std::wstring callName(const wchar_t* member) const;
  Kind kind_;
  std::wstring error_;
};

class OV_Line : public OV_Part {
 public:
  OV_Line();
  // The first pipe family of the parts list whose shape is the profile code
  // (code 0: whose name is the profile name) and whose material field is the
  // material (or empty; an empty material fits any), with the size of inner
  // diameter dim1 (or inner height dim1 and inner width dim2) within 0.001 m:
  // the family's GUID and the size's object id. Else false and
  // GetErrorString says why.
  bool GetPartFamilyAndSize(std::int64_t document, std::int64_t partsListId, int profileCode,
                            const std::wstring& profileName, const std::wstring& material, double dim1, double dim2,
                            std::wstring& familyGuid, std::int64_t& partSizeId);
};

class OV_Point : public OV_Part {
 public:
  OV_Point();
  // The first structure family of the parts list of the form (1 round, 2
  // box; null structures left out) with the size of inner diameter length
  // (or inner length and width) within 0.001 m.
  bool GetPartFamilyAndSize(std::int64_t document, std::int64_t partsListId, int form, double length, double width,
                            std::wstring& familyGuid, std::int64_t& partSizeId);
  // The same inside the family of the identifier (or GUID), in any parts list
  // of the drawing.
  bool GetSize(std::int64_t document, const std::wstring& family, int form, double length, double width,
               std::int64_t& partSizeId);
};
