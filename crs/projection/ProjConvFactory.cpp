/*
 * Ties method codes to their classes through one constant table. The constructor builds each
 * listed method once to learn its name; the name and code queries answer from the map filled
 * there, while create searches the table itself.
 */
#include "crs/projection/ProjConvFactory.h"

#include "crs/projection/LambertConic.h"
#include "crs/projection/P9659_Geogr3Dto2D.h"
#include "crs/projection/P9803_LCC_2SP_Belgium.h"
#include "crs/projection/P9806_CassiniProjection.h"
#include "crs/projection/P9807_MercatorTransverse.h"
#include "crs/projection/P9814_SwissObliqueMercatorProjection.h"

namespace CRS {

namespace {

// Gives each class a plain function of one common type, whose address the constant table can hold.
template <class Method>
ProjConv* make() {
  return new Method;
}

struct Method {
  int code;
  ProjConv* (*create)();
};

constexpr Method kMethods[] = {
    {1051, make<P1051_LCC_2SP_Michigan>},
    {1102, make<P1102_LCC_1SP_B>},
    {9659, make<P9659_Geogr3Dto2D>},
    {9801, make<P9801_LCC_1SP>},
    {9802, make<P9802_LCC_2SP>},
    {9803, make<P9803_LCC_2SP_Belgium>},
    {9806, make<P9806_CassiniProjection>},
    {9807, make<P9807_MercatorTransverse>},
    {9814, make<P9814_SwissObliqueMercatorProjection>},
};

}  // namespace

ProjConvFactory::ProjConvFactory() {
  for (const Method& m : kMethods) codes_.InsertAt(codes_.GetCount(), m.code);
  for (int i = 0; i < codes_.GetCount(); ++i) {
    // create reads only kMethods, so it can run here while names_ is still being filled.
    ProjConv* method = create(codes_[i]);
    names_[codes_[i]] = method->getName();
    delete method;
  }
}

ProjConvFactory::~ProjConvFactory() = default;

ProjConv* ProjConvFactory::create(int methodCode) const {
  for (const Method& m : kMethods)
    if (m.code == methodCode) return m.create();
  return nullptr;
}

IntArray ProjConvFactory::getEpsgIdList() const {
  IntArray codes;
  // The map is ordered by key, so the codes come out ascending, whatever the table's order.
  for (const auto& entry : names_) codes.InsertAt(codes.GetCount(), entry.first);
  return codes;
}

qorString ProjConvFactory::getProjConvNameByEpsgId(int methodCode) const {
  auto it = names_.find(methodCode);
  return it == names_.end() ? qorString() : it->second;
}

}  // namespace CRS
