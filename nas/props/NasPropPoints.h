// The point property tables "Grenzpunkt" (boundary points) and
// "Vermessungspunkt" (survey points): the points with the coordinates and
// quality of their locations, answered from a collection of all locations
// that each table loads once on first use.
#pragma once

#include <memory>

#include "nas/props/MeasurePointArray.h"
#include "nas/props/NasPropTemplate.h"

class TNasPropMeasurePointsBase : public TNasPropTemplate {
 public:
  // "GmlId" and the sixteen columns both tables share.
  bool registerAttributes() override;
  // The locations held.
  int recCount() override;

  virtual bool acceptPoint(const qorString& ownerId, const NAS::DtNdaVermPkt& record) const;
  virtual qorArray<qorString> getKeys() const;
  // Made and loaded on first use.
  virtual qorMeasurePointArrayBase* getPoints() const = 0;
  virtual bool loadPoints() const = 0;

  // The location a cell of the shared columns reads for the key.
  virtual qorString locationOf(const qorString& key) const { return key; }

  qorString dbCrs;
  mutable std::unique_ptr<qorMeasurePointArrayBase> points;

 protected:
  // A point table of that name over that pseudo table; reads the database's
  // coordinate system.
  TNasPropMeasurePointsBase(TNas* controller, NAS::NasDbAdapt* adapter, const qorString& name,
                            const qorString& table);
  // The shared columns from "Punktkennung" on.
  bool registerSharedColumns();
  // The collection, made and filled with the owner table, when given, as filter.
  qorMeasurePointArrayBase* makePoints(const wchar_t* ownerTable) const;
};

class TNasPropBorderPoints : public TNasPropMeasurePointsBase {
 public:
  explicit TNasPropBorderPoints(TNas* controller) : TNasPropBorderPoints(controller, adapterOf(controller)) {}
  TNasPropBorderPoints(TNas* controller, NAS::NasDbAdapt* adapter);

  bool registerAttributes() override;
  bool isTable(const qorString& table) const override;
  // Only locations in the database's system, of the boundary points.
  bool acceptPoint(const qorString& ownerId, const NAS::DtNdaVermPkt& record) const override;
  // The boundary points.
  qorArray<qorString> getKeys() const override;
  qorMeasurePointArrayBase* getPoints() const override;
  bool loadPoints() const override;
  qorString locationOf(const qorString& key) const override { return firstLocationOf(key); }

  // The boundary point's first location held; empty when it has none.
  qorString firstLocationOf(const qorString& key) const;
};

class TNasPropMeasurePoints : public TNasPropMeasurePointsBase {
 public:
  explicit TNasPropMeasurePoints(TNas* controller) : TNasPropMeasurePoints(controller, adapterOf(controller)) {}
  TNasPropMeasurePoints(TNas* controller, NAS::NasDbAdapt* adapter);

  bool registerAttributes() override;
  bool isTable(const qorString& table) const override;
  qorMeasurePointArrayBase* getPoints() const override;
  bool loadPoints() const override;
};
