#include "elements/LayerFilters.h"

#include <memory>

#include "foundation/qorMessage.h"
#include "platform/acad/LayerFilters.h"

using namespace acad;

namespace {

// The tree as the manager hands it out; the root owns every filter below it,
// so releasing the root releases the tree.
struct FilterTree {
  AcLyLayerFilterManager* manager = nullptr;
  std::unique_ptr<AcLyLayerFilter> root;
  AcLyLayerFilter* current = nullptr;

  // False when the drawing has no manager or the manager gives no tree.
  bool read(AcDbDatabase* database) {
    manager = aclyGetLayerFilterManager(database);
    if (!manager) return false;
    AcLyLayerFilter* tree = nullptr;
    if (manager->getFilters(tree, current) != eOk) {
      delete tree;
      return false;
    }
    root.reset(tree);
    return root != nullptr;
  }
  ErrorStatus write() const { return manager->setFilters(root.get(), current); }
};

// The first filter nested directly in the parent with exactly that name.
AcLyLayerFilter* nestedNamed(const AcLyLayerFilter* parent, const qorString& name) {
  for (AcLyLayerFilter* filter : parent->getNestedFilters())
    if (name == filter->name()) return filter;
  return nullptr;
}

void report(const wchar_t* format, const wchar_t* function, const qorString& name, ErrorStatus status) {
  qorString message;
  message.Format(format, function, name.GetWide(), acadErrorStatusText(status));
  _PrintMessage(message);
}

}  // namespace

bool _LayerFilterExist(AcDbDatabase* database, qorString name, qorString parentName) {
  FilterTree tree;
  if (!tree.read(database)) return false;
  if (parentName.IsEmpty()) return nestedNamed(tree.root.get(), name) != nullptr;
  const AcLyLayerFilter* parent = nestedNamed(tree.root.get(), parentName);
  return parent && nestedNamed(parent, name);
}

bool _LayerFilterCreate(AcDbDatabase* database, qorString name, qorString expression, qorString parentName) {
  static const wchar_t* const kFunction = L"_LayerFilterCreate";
  FilterTree tree;
  if (!tree.read(database)) return false;
  AcLyLayerFilter* parent = tree.root.get();
  if (!parentName.IsEmpty())
    if (AcLyLayerFilter* top = nestedNamed(parent, parentName)) parent = top;

  auto filter = std::make_unique<AcLyLayerFilter>();
  ErrorStatus status = filter->setName(name.GetWide());
  if (status != eOk) {
    // A filter without the name asked for would be found under no name the
    // caller knows: nothing is added.
    report(L"%s: error setting layerfilter name (%s) (%s)", kFunction, name, status);
    return false;
  }
  status = filter->setFilterExpression(expression.GetWide());
  if (status != eOk) report(L"%s: error setting layerfilter expression (%s) (%s)", kFunction, name, status);
  if (parent->addNested(filter.get()) != eOk) return false;
  filter.release();  // the tree holds it now

  status = tree.write();
  if (status != eOk) {
    report(L"%s: error setting layerfilters (%s) (%s)", kFunction, name, status);
    return false;
  }
  return true;
}

bool _LayerFilterRename(AcDbDatabase* database, qorString oldName, qorString newName, qorString expression,
                        qorString parentName) {
  static const wchar_t* const kFunction = L"_LayerFilterRename";
  FilterTree tree;
  if (!tree.read(database)) return false;
  const AcLyLayerFilter* parent = tree.root.get();
  if (!parentName.IsEmpty()) parent = nestedNamed(parent, parentName);
  AcLyLayerFilter* filter = parent ? nestedNamed(parent, oldName) : nullptr;
  if (!filter || !filter->allowRename()) return false;

  ErrorStatus status = filter->setName(newName.GetWide());
  const bool renamed = status == eOk;
  if (!renamed) {
    qorString message;
    message.Format(L"%s: error rename layerfilter (%s) to (%s) (%s)", kFunction, oldName.GetWide(), newName.GetWide(),
                   acadErrorStatusText(status));
    _PrintMessage(message);
  }
  if (!expression.IsEmpty()) {
    status = filter->setFilterExpression(expression.GetWide());
    if (status != eOk) report(L"%s: error change layerfilter expression (%s) (%s)", kFunction, newName, status);
  }
  // Without the rename the tree is not stored, and so neither is the expression.
  if (!renamed) return false;
  status = tree.write();
  if (status != eOk) {
    report(L"%s: error setting layerfilters (%s) (%s)", kFunction, newName, status);
    return false;
  }
  return true;
}
