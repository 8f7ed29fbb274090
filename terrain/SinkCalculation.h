// The sink analysis of one horizon: a private copy of its mesh, the sinks
// found so far and the operations behind the sink exports: find or create the
// sink at a point, pour water in and let what does not fit run on, fill one
// sink and what it spills into, fill the whole horizon from its lowest vertex
// up, cut a full sink off (its submerged terrain replaced by a flat water
// surface), drain and overflow points, totals. Its terrain queries run on its
// mesh through the temporary horizon (id 0) that TDgm registers for it.
#pragma once

#include <cstdint>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "terrain/Vertex.h"

namespace acad {
class AcApDocument;
}
class TDgm;
class TMesh;
class TSink;

class TSinkCalculation {
 public:
  TSinkCalculation(TDgm* dgm, std::int64_t horizonId);
  virtual ~TSinkCalculation();
  TSinkCalculation(const TSinkCalculation&) = delete;
  TSinkCalculation& operator=(const TSinkCalculation&) = delete;

  virtual bool removeSink(TSink*& sink);
  virtual bool removeSinkAt(const TVertex& vertex);

  void useTemporaryHorizon();
  // Initialised on first use.
  TMesh* getMesh();
  TDgm* getDgm() const { return dgm_; }
  acad::AcApDocument* getDocument() const { return document_; }
  std::int64_t getHorizonId() const { return horizonId_; }
  const qorString& getHorizonName() const { return horizonName_; }

  bool findOrCreateSink(const TVertex& vertex, TSink*& sink);
  bool addVolumeToSink(TSink* sink, double& volume);
  bool addVolumeAt(const TVertex& vertex, TSink*& sink, double& volume);
  bool distributeVolumeAt(const TVertex& vertex, double& volume, bool distribute);
  double fillToMaximumAt(const TVertex& vertex);
  double fillMaxVolume();
  // NaN when a listed sink is not complete.
  double getTotalVolume() const;
  double getTotalArea() const;
  TSink* findSinkAt(const TVertex& vertex);
  void cutOffSink(TSink* sink, bool fillSurface);
  void fillSinkSurface(TSink* sink);
  void getDrainPoints(const TVertex& vertex, qorArray<TVertex>& points);
  qorArray<TVertex*> getOverflowVertices() const;
  int getSinkCount() const { return sinks_.GetCount(); }
  TSink* getSink(int index) const;
  bool listsSink(const TSink* sink) const;

  // The calculations alive in the process, and whether one of them lists the
  // sink: handles given to modules are checked against these before use.
  static bool isLive(const TSinkCalculation* calculation);
  static bool isListedSink(const TSink* sink);

 private:
  acad::AcApDocument* document_ = nullptr;
  qorString horizonName_;
  TDgm* dgm_;
  std::int64_t horizonId_;
  TMesh* mesh_ = nullptr;
  qorArray<TSink*> sinks_;
};
