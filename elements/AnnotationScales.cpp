/*
 * Looks up a drawing's annotation scales by name or by factor, the quotient of paper units and
 * drawing units, along two separate routes. The id route walks the scale list dictionary, reads
 * name and units from each scale's entity data and only reads the drawing. The object route asks
 * the host's context collection for scale objects and adds a new scale when none has the factor.
 * Where several scales share a factor, both routes let the drawing's project scale list decide. No
 * state is kept between calls, so each look-up reads the scales afresh.
 */
#include "elements/AnnotationScales.h"

#include <memory>
#include <vector>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/Dictionaries.h"
#include "elements/GeometryMath.h"
#include "elements/ObjectAnnotative.h"
#include "foundation/qorMessage.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/EntityData.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/SelectionSets.h"

using acad::AcDbAnnotationScale;
using acad::AcDbDatabase;
using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;
using acad::resbuf;

namespace {

const wchar_t kAnnotationScale[] = L"_GetAnnotationScaleByCustomScale";

using Chain = std::unique_ptr<resbuf, void (*)(resbuf*)>;

// The scale's entity-data list with the data of all applications; null when
// the object cannot be opened or the host gives no list.
Chain entityData(AcDbDatabase* database, AcDbObjectId id, const wchar_t* caller) {
  // Carries its release function from the start, so the early return and a failed name look-up
  // both give an empty chain that is harmless to destroy.
  Chain chain(nullptr, acad::acutRelRb);
  TAcadOpenObj* opened = _OpenAcDbObject(database, id, acad::kForRead, caller);
  if (!opened) return chain;
  acad::ads_name name = {0, 0};
  if (acad::acdbGetAdsName(name, id) == acad::eOk) {
    const Chain all(acad::acutBuildList(acad::RTSTR, L"*", 0), acad::acutRelRb);
    chain.reset(acad::acdbEntGetX(name, all.get()));
  }
  // The list from acdbEntGetX is a separate allocation owned by the chain, so it stays readable
  // after the object is closed.
  _CloseAcDbObject(&opened, false, caller);
  return chain;
}

// The drawing's project scale list, closed with ";" at both ends so that a
// name is found only whole; empty when the drawing has none.
qorString projectScaleList(AcDbDatabase* database) {
  qorString list;
  if (CDocData* data = database ? qorDataManager::GetDocDataByDb(database) : nullptr) data->GetScaleList(list);
  return _ScaleListClose(list);
}

// The listed scales of the factor (within 1e-8), in list order; with
// unitless a scale without unit data counts with the factor 1.
std::vector<AcDbObjectId> scalesOfFactor(AcDbDatabase* database, double factor, bool unitless) {
  std::vector<AcDbObjectId> candidates;
  for (const AcDbObjectId& id : _ScaleGetList(database, false)) {
    // These defaults matter for unitless: when _ScaleGetPara finds no units, both values are 1 and
    // the scale is compared as factor 1.
    double drawingUnits = 1, paperUnits = 1;
    if ((_ScaleGetPara(database, id, drawingUnits, paperUnits) || unitless) &&
        _ValIsEqual(_ScaleGetCustomScale(drawingUnits, paperUnits), factor))
      candidates.push_back(id);
  }
  return candidates;
}

// Among several candidates the first (or, with last, the last) that the
// project scale list names; else the first. Null for none.
AcDbObjectId namedCandidate(AcDbDatabase* database, const std::vector<AcDbObjectId>& candidates, bool last) {
  if (candidates.empty()) return {};
  AcDbObjectId found = candidates.front();
  if (candidates.size() == 1) return found;
  const qorString list = projectScaleList(database);
  // If the candidates are A, B, C and the list names B and C, the result is B without last and C
  // with it; if it names none of them, A stays.
  for (const AcDbObjectId& id : candidates) {
    if (!_ScaleListHas(list, _ScaleGetName(database, id))) continue;
    found = id;
    if (!last) break;
  }
  return found;
}

// The format must take exactly two strings: first the function name, then the status text.
void report(const wchar_t* format, acad::ErrorStatus status) {
  qorString message;
  message.Format(format, kAnnotationScale, acad::acadErrorStatusText(status));
  _PrintMessage(message);
}

}  // namespace

// Entries come in the dictionary's iteration order, which the factor look-ups rely on for "first"
// and "last". An entry whose name cannot be read is dropped, and a missing dictionary gives an
// empty array.
AcDbObjectIdArray _ScaleGetList(AcDbDatabase* database, bool includeXrefScales) {
  AcDbObjectIdArray scales;
  AcDbObjectId dictionaryId;
  if (!database || !_GetScaleListDict(database, dictionaryId)) return scales;
  TAcadOpenObj* dictionary = _OpenAcDbObject(database, dictionaryId, acad::kForRead, L"Scalelist");
  if (!dictionary) return scales;
  if (acad::AcDbDictionary* entries = dictionary->GetDictionary()) {
    for (auto it = entries->newIterator(); !it->done(); it->next()) {
      const AcDbObjectId id = it->objectId();
      if (id.isNull()) continue;
      const qorString name = _ScaleGetName(database, id);
      if (name.IsEmpty() || (!includeXrefScales && name.Find(L"XREF") >= 0)) continue;
      scales.append(id);
    }
  }
  // Reached also when the opened object yields no dictionary; the returns above happen before
  // anything is open.
  _CloseAcDbObject(&dictionary, false, L"_ScaleGetList");
  return scales;
}

// Takes the first group 300 of the entity data; empty when the scale cannot be read or has no such
// group.
qorString _ScaleGetName(AcDbDatabase* database, AcDbObjectId scale) {
  const Chain chain = entityData(database, scale, L"_ScaleGetName");
  for (const resbuf* item = chain.get(); item; item = item->rbnext)
    if (item->restype == 300) return qorString(item->resval.rstring);
  return qorString();
}

// False has two forms: without entity data the caller's values stay untouched, while data without
// either group sets both to 1. One group is enough for true, the other value then being 1.
bool _ScaleGetPara(AcDbDatabase* database, AcDbObjectId scale, double& drawingUnits, double& paperUnits) {
  const Chain chain = entityData(database, scale, L"_ScaleGetPara");
  if (!chain) return false;
  drawingUnits = paperUnits = 1.0;
  bool found = false;
  for (const resbuf* item = chain.get(); item; item = item->rbnext) {
    if (item->restype == 140) {
      paperUnits = item->resval.rreal;
      found = true;
    } else if (item->restype == 141) {
      drawingUnits = item->resval.rreal;
      found = true;
    }
  }
  return found;
}

// One paper unit for 100 drawing units gives 0.01. Zero drawing units give 1 instead of a division
// by zero.
double _ScaleGetCustomScale(double drawingUnits, double paperUnits) {
  return _ValIsZero(drawingUnits) ? 1.0 : paperUnits / drawingUnits;
}

AcDbObjectId _ScaleFindScaleByName(AcDbDatabase* database, const qorString& name) {
  for (const AcDbObjectId& id : _ScaleGetList(database, false))
    if (_ScaleGetName(database, id) == name) return id;
  return {};
}

// Passes over scales without unit data and prefers the first one named in the project scale list.
AcDbObjectId _ScaleFindScaleByCustomScale(AcDbDatabase* database, double factor) {
  return namedCandidate(database, scalesOfFactor(database, factor, false), false);
}

// Differs from _ScaleFindScaleByCustomScale in two ways: a scale without unit data can answer for
// factor 1, and the last named candidate wins.
AcDbObjectId _ScaleByCustomScale(AcDbDatabase* database, double factor) {
  return namedCandidate(database, scalesOfFactor(database, factor, true), true);
}

// The result is released to the caller, and the candidates not chosen are deleted on return. Null
// means no collection, a zero factor without a match, or a host call that failed while making the
// new scale.
AcDbAnnotationScale* _GetAnnotationScaleByCustomScale(AcDbDatabase* database, double factor) {
  acad::AcDbObjectContextManager* manager = database ? database->objectContextManager() : nullptr;
  acad::AcDbObjectContextCollection* scales =
      manager ? manager->contextCollection(acad::ACDB_ANNOTATIONSCALES_COLLECTION) : nullptr;
  if (!scales) return nullptr;

  std::vector<std::unique_ptr<AcDbAnnotationScale>> candidates;
  const std::unique_ptr<acad::AcDbObjectContextCollectionIterator> it(scales->newIterator());
  for (it->start(); !it->done(); it->next()) {
    acad::AcDbObjectContext* context = nullptr;
    if (it->getContext(context) != acad::eOk) continue;
    std::unique_ptr<AcDbAnnotationScale> scale(AcDbAnnotationScale::cast(context));
    if (!scale) {
      // The failed cast left the smart pointer empty, so the context has to be deleted by hand.
      delete context;
      continue;
    }
    // A scale whose units the host will not give has no factor and cannot
    // be chosen.
    double drawingUnits = 0, paperUnits = 0;
    acad::ErrorStatus status = scale->getDrawingUnits(drawingUnits);
    if (status != acad::eOk) {
      report(L"%s: unable to Scale-getDrawingUnits (%s)", status);
      continue;
    }
    if ((status = scale->getPaperUnits(paperUnits)) != acad::eOk) {
      report(L"%s: unable to Scale-getPaperUnits (%s)", status);
      continue;
    }
    if (_ValIsEqual(_ScaleGetCustomScale(drawingUnits, paperUnits), factor)) candidates.push_back(std::move(scale));
  }

  if (!candidates.empty()) {
    // The first candidate stands unless the project list names another; the first named one ends
    // the search, as in namedCandidate without last.
    size_t chosen = 0;
    if (candidates.size() > 1) {
      const qorString list = projectScaleList(database);
      for (size_t at = 0; at < candidates.size() && !list.IsEmpty(); ++at) {
        acad::AcString name;
        const acad::ErrorStatus status = candidates[at]->getName(name);
        if (status != acad::eOk) {
          report(L"%s: unable to Scale-getName (%s)", status);
          continue;
        }
        if (_ScaleListHas(list, qorString(name))) {
          chosen = at;
          break;
        }
      }
    }
    return candidates[chosen].release();
  }
  // The name and the drawing units below both divide by the factor.
  if (_ValIsZero(factor)) return nullptr;

  auto scale = std::make_unique<AcDbAnnotationScale>();
  qorString name;
  // Factor 10 gives the name "1:100 (m)" and, further down, 0.1 drawing units to 1 paper unit,
  // whose quotient is 10 again, so the new scale matches the factor it was made for.
  name.Format(L"1:%g (m)", 1000.0 / factor);
  acad::ErrorStatus status = scale->setPaperUnits(1.0);
  if (status != acad::eOk) {
    report(L"%s: unable to set Anno-PaperUnits (%s)", status);
    return nullptr;
  }
  if ((status = scale->setDrawingUnits(1.0 / factor)) != acad::eOk) {
    report(L"%s: unable to set Anno-DrawingUnits (%s)", status);
    return nullptr;
  }
  if ((status = scale->setName(name)) != acad::eOk) {
    report(L"%s: unable to set Anno-Name (%s)", status);
    return nullptr;
  }
  // Added only once units and name are set, so a failure above leaves the collection unchanged and
  // the unfinished scale is deleted on return.
  if ((status = scales->addContext(scale.get())) != acad::eOk) {
    report(L"%s: unable to add AnnotationScale (%s)", status);
    return nullptr;
  }
  return scale.release();
}
