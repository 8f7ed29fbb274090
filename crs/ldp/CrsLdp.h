// The engine of low-distortion projections: a registry of definitions by id, one of
// them selected as the internal (drawing) system and optionally a second as the
// external one, and a list of catalogue systems on the internal system's ellipsoid and
// prime meridian that coordinates come from (doTrans) and go back to (doTransInv).
// Failures are results (false, empty array, 0) with getLastErrNo telling why.
//
// The engine owns its catalogue, its registry and every conversion it makes; it is not
// copied.
#pragma once

#include <map>

#include "crs/ldp/CrsLdpDef.h"
#include "crs/ldp/NodeAttr.h"
#include "crs/projection/AbstractCrsTrans.h"
#include "foundation/PaxDomParser.h"

namespace CRS {

class MapProjection;
class ProjConv;

class CRS_EXPORT CrsLdp : public AbstractCrsTrans {
 public:
  // The numbers getLastErrNo reports; 19, 21, 25 and 26 are never set.
  enum ErrNo {
    ERR_NONE = 0,
    ERR_LAT_ZERO_OR_BEYOND_POLE = 1,
    ERR_ELLIPSOID_UNKNOWN = 2,
    ERR_METHOD_NOT_TM = 3,
    ERR_CRS_IN_LIST = 4,
    ERR_NO_CONVERSION = 5,
    ERR_CRS_OTHER_DATUM = 6,
    ERR_NO_INTERN = 7,
    ERR_CRS_UNKNOWN = 8,
    ERR_DEF_NOT_USABLE = 9,
    ERR_CRS_ZERO = 10,
    ERR_TRANS_NO_INTERN = 11,
    ERR_NO_CRS_FOR_POSITION = 12,
    ERR_NO_CRS_FOR_COORD = 13,
    ERR_LAT_TEXT = 14,
    ERR_DEF_NULL_OR_ID_ZERO = 15,
    ERR_EXTERN_OTHER_DATUM = 16,
    ERR_EXTERN_METHOD_UNKNOWN = 17,
    ERR_ID_REGISTERED = 18,
    ERR_19 = 19,
    ERR_NOT_BOTH_SELECTED = 20,
    ERR_21 = 21,
    ERR_XML_LIST_EMPTY = 22,
    ERR_XML_NO_LIST = 23,
    ERR_XML_NO_ROOT = 24,
    ERR_25 = 25,
    ERR_26 = 26,
    ERR_XML_DEF_REFUSED = 27,
  };

  // An element of the exchange document: a named element with at most one attribute
  // and, always as its first child, a text node.
  class CRS_EXPORT LdpNode : public NodeAttr {
   public:
    LdpNode(const qorString& name, const qorString& text, const qorString& attributeName,
            const qorString& attributeValue);
    ~LdpNode() override;
  };

  CrsLdp();
  CrsLdp(const CrsLdp&) = delete;
  CrsLdp& operator=(const CrsLdp&) = delete;
  ~CrsLdp() override;

  // Project system to internal system, and back.
  DoubleArray doTrans(double x, double y) const override;
  DoubleArray doTransInv(double x, double y) const override;
  CrsDefs* getCrsDefs() const override;
  qorString getVersion() const override;
  int getLastErrNo() const { return lastErr_; }

  // Registry. An accepted definition is owned by the engine; a refused one stays with
  // the caller. Ids are the caller's; 0 is never registered.
  bool ldpDefAdd(CrsLdpDef* definition);
  bool ldpDefExist(int id) const;
  const CrsLdpDef* ldpDefGet(int id) const;
  bool ldpDefDelete(int id);
  void ldpDefClear();
  bool ldpDefCheck(const CrsLdpDef* definition) const;
  bool ldpDefCheckId(int id) const;
  IntArray ldpDefGetIdList() const;
  qorArray<const CrsLdpDef*, qorArrayMemCopy<const CrsLdpDef*>> ldpDefGetListAll() const;

  bool setLdpDefIntern(int id);
  bool setLdpDefExtern(int id);

  // Project systems of the catalogue.
  bool addCrs(int epsgId);
  bool setCrsFixId(int epsgId);
  const IntArray& getCrsList() const { return crsList_; }
  void clearCrsList();
  int getCrsFixId() const { return crsFixId_; }
  void clearCrsFixId() { crsFixId_ = 0; }

  // External system to internal system, and back.
  DoubleArray doTransToIntern(double x, double y) const;
  DoubleArray doTransToExtern(double x, double y) const;

  // Design figures; angles are texts in degree-minute-second notation.
  double calc_MeanRadiusOfCurviature(int elliEpsgId, qorString lat) const;
  double calc_Scale(int elliEpsgId, int projConvEpsgId, qorString lat, double height) const;
  double calc_Height(int elliEpsgId, int projConvEpsgId, qorString lat, double scale) const;
  double calc_k(double k0, int elliEpsgId, int projConvEpsgId, qorString lon, qorString lat,
                qorString centralMeridian) const;
  double calc_linDistortionPPM(double k0, int elliEpsgId, int projConvEpsgId, qorString latOfRadius, qorString lon,
                               qorString lat, qorString centralMeridian, double height) const;
  double calc_ConvAngleRad(int projConvEpsgId, qorString unused, qorString lon, qorString lat,
                           qorString centralMeridian) const;
  DoubleArray calcCenterMeridianRad(int epsgId1, double x1, double y1, int epsgId2, double x2, double y2) const;

  // Exchange of the registry as XML text.
  qorString ldpDefExportXml(int id) const;
  qorString ldpDefExportXmlAll() const;
  qorString ldpDefXmlFormatter(const IntArray& ids) const;
  bool ldpDefImportXml(qorString text);

 private:
  // One selected definition with the conversion built for it.
  struct Selection {
    bool ready = false;
    int id = 0;
    ProjConv* conv = nullptr;
    MapProjection* projection = nullptr;
  };

  bool isDblZero(double x) const { return -tolerance_ < x && x < tolerance_; }
  void assignCalcRad(CrsLdpDef* definition) const;
  bool select(Selection& selection, int id);
  int checkCrs(int epsgId) const;
  ProjConv* makeCrsConv(int epsgId) const;
  DoubleArray doTransCrs(double x, double y, int epsgId) const;
  int findCrsDefIdOfCoord(double x, double y) const;
  DoubleArray getLlOfCrsDef(int epsgId, double x, double y) const;
  bool meanRadiusInputs(int elliEpsgId, int projConvEpsgId, double& e2, double& b) const;
  double meanRadius(int elliEpsgId, const qorString& lat) const;
  double tmMeanRadius(int elliEpsgId, int projConvEpsgId, const qorString& lat) const;
  static void release(Selection& selection);
  DoubleArray convertBetween(const Selection& from, const Selection& to, double x, double y) const;

  // Import helpers.
  static qorString convStringToASCII(const qorString& text);
  static qorString getNodeName(const PAX_XML::Node* node);
  static qorString getNodeVal(const PAX_XML::Node* node);
  static qorString dmsh2LatLonStr(const qorString& deg, const qorString& min, const qorString& sec,
                                  const qorString& hem);
  static qorString dms2AngleStr(const qorString& deg, const qorString& min, const qorString& sec);
  CrsLdpDef* readDefinition(const PAX_XML::Node* element) const;
  void clearImportMaps();

  const double tolerance_ = 1e-8;
  mutable int lastErr_ = ERR_NONE;
  std::map<int, CrsLdpDef*> registry_;
  Selection intern_;
  Selection extern_;
  IntArray crsList_;
  std::map<int, ProjConv*> convs_;
  int crsFixId_ = 0;
  std::map<int, CrsLdpDef*> importAccepted_;
  std::map<int, CrsLdpDef*> importRefused_;
  CrsDefs* crsDefs_;
};

}  // namespace CRS
