// The survey-point manager: the point number and the table of its point copied
// into every point-location row ("_pkn", "_pkn_itv"), the delivery of the
// survey points of the point locations to a receiver, and the point kinds.
#pragma once

#include "foundation/qorString.h"
#include "nas/adapter/DtNdaRecords.h"
#include "nas/adapter/NdaManager.h"

namespace NAS {

// Receives the survey points of one delivery.
class NdaVermPktIF {
 public:
  virtual void begin() = 0;
  // The point, the gml id of its point ("istteilvon"), the point-location table
  // and the gml id of the point location.
  virtual void add(const DtNdaVermPkt& point, const qorString& ownerId, const qorString& table,
                   const qorString& locationId) = 0;
  virtual void end() = 0;
  virtual ~NdaVermPktIF() = default;
};

class NdaVermPktMan : public NdaManager {
 public:
  explicit NdaVermPktMan(NasDbAdapt* adapter) : NdaManager(adapter) {}

  bool prepare();
  bool prepPunktorte();

  void getVermPktAll(NdaVermPktIF* receiver);
  // Nothing at all, not even begin and end, for an empty name.
  void getVermPktByCrs(const qorString& crs, NdaVermPktIF* receiver);
  // begin, the points (of the system only, when given) and end; end also
  // after a failure was caught.
  void _getVermPktAll(const qorString& crsFilter, NdaVermPktIF* receiver);
  // The point of the location; the empty record when there is none, or after
  // a failure was caught.
  DtNdaVermPkt getVermPktByPoGmlId(const qorString& locationId, const qorString& crs);
  // The kind 1..6 of the point table; 0 for another name.
  int getPointKind(const qorString& table) const;
  // The point table of the kind; empty for another code.
  qorString getCodeText(int kind) const;
};

// The display name of a point table ("Grenzpunkt" ...); empty without context,
// for an empty name or one that names no point table.
qorString getPointKindName(const void* context, const qorString& table);

}  // namespace NAS
