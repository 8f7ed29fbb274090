#include "nas/controller/Registration.h"

#include <map>
#include <memory>
#include <set>
#include <string>

#include "foundation/NasDbNames.h"
#include "modulehost/DrawingCheck.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/Registration.h"
#include "nas/controller/Nas.h"
#include "nas/controller/NasLookups.h"
#include "nas/controller/NasQueries.h"
#include "shell/DocParts.h"

namespace {

TNas* createNas(acad::AcApDocument* document) { return new TNas(document); }
void releaseNas(acad::AcApDocument*, TNas* nas) { delete nas; }

// The writers' owner is the document's controller; its adapter answers the
// PostGIS twin's reference system.
NAS::NasDbAdapt* adapterOf(TNas* nas) { return nas ? nas->GetDbAdapt() : nullptr; }

// The drawing check's question whether a cadastral element still has its
// object. The map draws a table's presentation objects (the symbols, texts
// and lines of the presentation tables) under that table's name, so their gml
// ids are looked for there too. Each table's gml ids are read once and answer
// every element of that table for the rest of the check.
class TNasLinkedData : public TDrawingCheckLinkedData {
 public:
  explicit TNasLinkedData(NAS::NasDbAdapt* adapter) : adapter_(adapter) {}
  bool HoldsObject(const qorString& className, const qorString& key) override {
    const std::wstring gmlId = _NasGmlIdOfElementKey(key).GetWideText();
    if (idsOf(className).count(gmlId) > 0) return true;
    for (const qorString* table : cNasPresentationTables)
      if (idsOf(*table).count(gmlId) > 0) return true;
    return false;
  }

 private:
  // Empty for a table the database lacks.
  const std::set<std::wstring>& idsOf(const qorString& table) {
    auto [ids, added] = idsByTable_.try_emplace(table.GetWideText());
    if (added && adapter_->hasTable(table))
      for (const qorString& id : adapter_->getAllGmlIds(table)) ids->second.insert(id.GetWideText());
    return ids->second;
  }

  NAS::NasDbAdapt* adapter_;
  std::map<std::wstring, std::set<std::wstring>> idsByTable_;
};

// None without a database the controller can use: its elements' objects
// cannot be found then.
std::unique_ptr<TDrawingCheckLinkedData> linkedDataOf(acad::AcApDocument* document) {
  TNas* nas = _NasOf(document);
  NAS::NasDbAdapt* adapter = nas && nas->IsUsable() ? nas->GetDbAdapt() : nullptr;
  if (!adapter) return nullptr;
  return std::make_unique<TNasLinkedData>(adapter);
}

}  // namespace

void _RegisterNasController() {
  _RegisterShellServices(TDocPartFactory<TNas>{createNas, releaseNas});
  _RegisterNasAdapter(adapterOf);
  _SetDrawingCheckLinkedData(linkedDataOf);
}
