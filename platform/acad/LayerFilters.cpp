#include "platform/acad/LayerFilters.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbXrecord.h"
#include "platform/acad/HostOpen.h"
#include "platform/acad/HostText.h"

namespace acad {

namespace {

constexpr const wchar_t* kFilterDictionaryKey = L"ACLYDICTIONARY";
constexpr const wchar_t* kFilterTreeKey = L"FILTERS";
constexpr const wchar_t* kRootName = L"All";
constexpr const wchar_t* kUsedLayersName = L"All Used Layers";

std::map<LayerFilterCall, ErrorStatus>& scripted() {
  static std::map<LayerFilterCall, ErrorStatus> statuses;
  return statuses;
}

ErrorStatus scriptedStatus(LayerFilterCall call) {
  const auto it = scripted().find(call);
  return it == scripted().end() ? eOk : it->second;
}

bool isValidName(const wchar_t* name) {
  if (!name || !*name) return false;
  for (const wchar_t* c = name; *c; ++c)
    if (std::wstring_view(L"<>/\\\":;?*|,=`").find(*c) != std::wstring_view::npos) return false;
  return true;
}

bool pairs(std::wstring_view expression) {
  int depth = 0;
  bool quoted = false;
  for (wchar_t c : expression) {
    if (c == L'"') quoted = !quoted;
    if (quoted) continue;
    if (c == L'(') ++depth;
    if (c == L')' && --depth < 0) return false;
  }
  return depth == 0 && !quoted;
}

// The tree in its order: the filter, then what it holds, each in turn.
void walk(const AcLyLayerFilter* filter, int depth, const std::function<void(const AcLyLayerFilter*, int)>& visit) {
  visit(filter, depth);
  for (const AcLyLayerFilter* nested : filter->getNestedFilters()) walk(nested, depth + 1, visit);
}

const wchar_t* textOf(const resbuf* item) { return item->resval.rstring ? item->resval.rstring : L""; }

}  // namespace

void acadScriptLayerFilterStatus(LayerFilterCall call, ErrorStatus status) {
  if (status == eOk) scripted().erase(call);
  else scripted()[call] = status;
}

// AcLyLayerFilter

AcLyLayerFilter::~AcLyLayerFilter() {
  for (AcLyLayerFilter* nested : nested_) delete nested;
}

ErrorStatus AcLyLayerFilter::setName(const wchar_t* name) {
  if (const ErrorStatus status = scriptedStatus(LayerFilterCall::kSetName); status != eOk) return status;
  if (!allowRename()) return eNotApplicable;
  if (!isValidName(name)) return eInvalidInput;
  name_ = name;
  return eOk;
}

ErrorStatus AcLyLayerFilter::setFilterExpression(const wchar_t* expression) {
  if (const ErrorStatus status = scriptedStatus(LayerFilterCall::kSetExpression); status != eOk) return status;
  const std::wstring text = expression ? expression : L"";
  if (!pairs(text)) return eInvalidInput;
  expression_ = text;
  return eOk;
}

ErrorStatus AcLyLayerFilter::addNested(AcLyLayerFilter* filter) {
  if (const ErrorStatus status = scriptedStatus(LayerFilterCall::kAddNested); status != eOk) return status;
  if (!filter) return eNullObjectPointer;
  if (filter->parent_ || filter == this || !allowNested()) return eInvalidInput;
  for (const AcLyLayerFilter* nested : nested_)
    if (hostCompareNoCase(nested->name_, filter->name_) == 0) return eDuplicateKey;
  filter->parent_ = this;
  nested_.append(filter);
  return eOk;
}

ErrorStatus AcLyLayerFilter::removeNested(AcLyLayerFilter* filter) {
  const int at = nested_.find(filter);
  if (at < 0) return eKeyNotFound;
  nested_.removeAt(at);
  filter->parent_ = nullptr;
  return eOk;
}

// AcLyLayerFilterManager

AcLyLayerFilterManager* AcDbDatabase::layerFilterManager() const {
  if (!layerFilters_) layerFilters_ = std::make_shared<AcLyLayerFilterManager>(const_cast<AcDbDatabase*>(this));
  return layerFilters_.get();
}

AcLyLayerFilterManager* aclyGetLayerFilterManager(AcDbDatabase* database) {
  return database ? database->layerFilterManager() : nullptr;
}

ErrorStatus AcLyLayerFilterManager::getFilters(AcLyLayerFilter*& root, AcLyLayerFilter*& current) {
  root = current = nullptr;
  if (const ErrorStatus status = scriptedStatus(LayerFilterCall::kGetFilters); status != eOk) return status;
  auto tree = std::make_unique<AcLyLayerFilter>();
  tree->name_ = kRootName;
  tree->system_ = true;
  auto* used = new AcLyLayerFilter;
  used->name_ = kUsedLayersName;
  used->system_ = true;
  used->parent_ = tree.get();
  tree->nested_.append(used);

  // The stored filters below the host's own, each under the last one read
  // one level above it.
  std::vector<AcLyLayerFilter*> order{tree.get(), used};
  int currentIndex = 0;
  AcDbObjectId dictionaryId, treeId;
  if (detail::extensionEntry(database_->layerTableId(), kFilterDictionaryKey, false, dictionaryId) == eOk) {
    detail::HostOpen dictionary(dictionaryId, kForRead);
    if (auto* filters = dictionary.as<AcDbDictionary>()) filters->getAt(kFilterTreeKey, treeId);
  }
  detail::HostOpen stored(treeId, kForRead);
  if (auto* xrecord = stored.as<AcDbXrecord>()) {
    std::vector<AcLyLayerFilter*> levels{tree.get()};
    AcLyLayerFilter* filter = nullptr;
    for (const resbuf* item = xrecord->items(); item; item = item->rbnext) {
      if (item->restype == 1) {
        filter = new AcLyLayerFilter;
        filter->name_ = textOf(item);
      } else if (item->restype == 300 && filter) {
        filter->expression_ = textOf(item);
      } else if (item->restype == 70 && filter) {
        const size_t depth = static_cast<size_t>(item->resval.rint);
        if (depth < 1 || depth > levels.size()) {
          delete filter;  // a depth the tree cannot have: the filter is dropped
        } else {
          levels.resize(depth);
          AcLyLayerFilter* parent = levels.back();
          filter->parent_ = parent;
          parent->nested_.append(filter);
          levels.push_back(filter);
          order.push_back(filter);
        }
        filter = nullptr;
      } else if (item->restype == 91) {
        currentIndex = item->resval.rlong;
      }
    }
    delete filter;
  }
  root = tree.release();
  current = currentIndex >= 0 && static_cast<size_t>(currentIndex) < order.size() ? order[currentIndex] : root;
  return eOk;
}

ErrorStatus AcLyLayerFilterManager::setFilters(const AcLyLayerFilter* root, const AcLyLayerFilter* current) {
  if (const ErrorStatus status = scriptedStatus(LayerFilterCall::kSetFilters); status != eOk) return status;
  if (!root || root->parent_) return eInvalidInput;
  resbuf* head = nullptr;
  resbuf** tail = &head;
  auto add = [&tail](short code) {
    resbuf* item = acutNewRb(code);
    *tail = item;
    tail = &item->rbnext;
    return item;
  };
  int index = 0, currentIndex = 0;
  walk(root, 0, [&](const AcLyLayerFilter* filter, int depth) {
    if (filter == current) currentIndex = index;
    ++index;
    if (filter->system_) return;
    acutNewString(filter->name_.c_str(), add(1)->resval.rstring);
    acutNewString(filter->expression_.c_str(), add(300)->resval.rstring);
    add(70)->resval.rint = static_cast<short>(depth);
  });
  add(91)->resval.rlong = currentIndex;
  std::unique_ptr<resbuf, void (*)(resbuf*)> chain(head, acutRelRb);

  AcDbObjectId dictionaryId;
  ErrorStatus status = detail::extensionEntry(database_->layerTableId(), kFilterDictionaryKey, true, dictionaryId);
  if (status != eOk) return status;
  detail::HostOpen dictionary(dictionaryId, kForWrite);
  auto* filters = dictionary.as<AcDbDictionary>();
  if (!filters) return dictionary.status() != eOk ? dictionary.status() : eNotThatKindOfClass;
  auto* xrecord = new AcDbXrecord;
  xrecord->setFromRbChain(chain.get());
  AcDbObjectId id;
  status = filters->setAt(kFilterTreeKey, xrecord, id);
  if (status != eOk) {
    delete xrecord;
    return status;
  }
  xrecord->close();
  return eOk;
}

}  // namespace acad
