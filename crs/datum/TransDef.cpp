/*
 * Keeps transformation definitions and gives them the method objects that do the calculating. A
 * definition owns its parameters and at most one method object, to which it forwards each point;
 * without one it answers empty or false. The catalogue chooses the method through the factory by
 * the definition's method code. TransDefs::get() is the call that hands the parameters to the
 * method, so it belongs before a transformation and after a change of parameters.
 */
#include "crs/datum/TransDef.h"

#include "crs/catalogue/CrsDef.h"
#include "crs/datum/AbstractParam.h"
#include "crs/datum/OmTransFactory.h"

namespace CRS {

TransDef::TransDef() = default;

TransDef::TransDef(int code, int source, int target, int method, double accuracy, double west, double east,
                   double south, double north, bool reversible, const qorString& description)
    : code_(code),
      source_(source),
      target_(target),
      method_(method),
      reversible_(reversible),
      accuracy_(accuracy),
      west_(west),
      east_(east),
      south_(south),
      north_(north),
      desc_(description) {}

TransDef::~TransDef() {
  clearParams();
  delete methodObject_;
}

void TransDef::putParam(AbstractParam* param) {
  if (param) params_.put(param->getEpsgId(), param);
}

void TransDef::putParams(ParamArray& params) {
  params_.retireAll();
  for (int i = 0; i < params.GetCount(); ++i) putParam(params[i]);
}

void TransDef::clearParams() { params_.clear(); }

ParamArray TransDef::getParamList() const {
  ParamArray list;
  // The map is ordered, so the list comes out by ascending code. It holds the definition's own
  // pointers, not copies.
  for (const auto& entry : params_.getMap()) list.InsertAt(list.GetCount(), entry.second);
  return list;
}

AbstractParam* TransDef::getParam(int code) {
  if (AbstractParam* param = params_.get(code)) return param;
  // The lookup changes the definition: the new parameter is stored, appears in getParamList() from
  // then on and so reaches the method on the next TransDefs::get().
  auto* param = new AbstractParam(0.0, L"User Defined", code);
  params_.put(code, param);
  return param;
}

DoubleArray TransDef::doTrans(DoubleArray& point) {
  return methodObject_ ? methodObject_->trans(point) : DoubleArray();
}

DoubleArray TransDef::doReverse(DoubleArray& point) {
  return methodObject_ ? methodObject_->reverse(point) : DoubleArray();
}

bool TransDef::doTransInPlace(double& x, double& y, double& z) {
  return methodObject_ && methodObject_->transInPlace(x, y, z);
}

bool TransDef::doReverseInPlace(double& x, double& y, double& z) {
  return methodObject_ && methodObject_->reverseInPlace(x, y, z);
}

int TransDef::getTransDataType() const {
  return methodObject_ ? methodObject_->getTransDataType() : AbstractTrans::TDT_UNDEF;
}

// The definition owns its method, so a pointer to the former one is dead after this call.
void TransDef::setMethod(AbstractTrans* method) {
  delete methodObject_;
  methodObject_ = method;
}

TransDefs::TransDefs(CrsDefs* crsDefs) : crsDefs_(crsDefs), factory_(new OmTransFactory) {
  TransDef* builtIn[] = {new P1024_MGI_to_ETRS89_4,    new P1194_MGI_to_WGS84_8,    new P1309_DHDN_to_ETRS89_1,
                         new P1618_MGI_to_WGS84_3,     new P1619_MGI_to_ETRS_1,     new P1780_DHDN_to_ETRS89_5,
                         new P5826_DB_REF_to_ETRS89_1, new P5826_ETRS89_to_DB_REF_1};
  for (TransDef* d : builtIn) {
    put(d);
    // This method object has not been given the definition's parameters; get() replaces it with
    // one that has.
    if (factory_->exist(d->getTransOmEpsgId())) d->setMethod(factory_->createOmTrans(d->getTransOmEpsgId()));
  }
}

TransDefs::~TransDefs() {
  definitions_.clear();
  delete factory_;
}

void TransDefs::put(TransDef* definition) {
  if (definition) definitions_.put(definition->getEpsgId(), definition);
}

TransDef* TransDefs::get(int code) {
  TransDef* d = definitions_.get(code);
  if (!d || !factory_->exist(d->getTransOmEpsgId())) return nullptr;
  AbstractTrans* method = factory_->createOmTrans(d->getTransOmEpsgId());
  method->setParam(d->getParamList());
  d->setMethod(method);
  return d;
}

// put() gives a definition no method object, so one added that way is not OK until get() has been
// called for it.
bool TransDefs::isOK(int code) const {
  const TransDef* d = definitions_.get(code);
  return d && crsDefs_ && crsDefs_->exist(d->getCrsSrcEpsgId()) && crsDefs_->exist(d->getCrsTrgEpsgId()) &&
         factory_->exist(d->getTransOmEpsgId()) && d->methodObject_;
}

}  // namespace CRS
