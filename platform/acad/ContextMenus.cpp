/*
 * Holds the registered context menus in two process-wide lists and works out from them what a
 * right click shows. acadShownContextMenus reads the current document's selection, asks the
 * matching contexts for their menus and returns the handles. The describing and the picking
 * functions both start from that result, so each call asks the contexts anew and reflects the
 * selection of that moment. Registration stores bare pointers: a context has to stay alive until
 * it is removed from every list it was added to.
 */
#include "platform/acad/ContextMenus.h"

#include <algorithm>

#include "platform/acad/DbObject.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/Documents.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcEdUIContext, L"AcEdUIContext")

namespace {

struct DefaultMenu {
  AcEdUIContext* context;
  const void* appId;
  std::wstring title;
};

struct ObjectMenu {
  AcRxClass* classType;
  AcEdUIContext* context;
  const void* appId;
};

// In the order of registration, as the host lists them.
std::vector<DefaultMenu>& defaultMenus() {
  // Allocated once and never deleted, so modules can still remove their menus while static objects
  // are being destroyed.
  static auto* menus = new std::vector<DefaultMenu>;
  return *menus;
}

std::vector<ObjectMenu>& objectMenus() {
  static auto* menus = new std::vector<ObjectMenu>;
  return *menus;
}

// A null address and an address holding a null handle both come out as null, and the callers then
// leave the menu out.
win::HMENU menuOf(void* context) { return context ? *static_cast<win::HMENU*>(context) : nullptr; }

std::wstring captionAt(win::HMENU menu, int position) {
  // The 512 characters include the terminator, so longer captions are cut to 511, here and in the
  // comparison find makes.
  wchar_t buffer[512];
  const int length = win::GetMenuStringW(menu, static_cast<win::UINT>(position), buffer, 512, win::MF_BYPOSITION);
  return std::wstring(buffer, static_cast<size_t>(std::max(length, 0)));
}

void describe(win::HMENU menu, const std::wstring& indent, std::vector<std::wstring>& lines) {
  const int count = win::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const win::UINT state = win::GetMenuState(menu, static_cast<win::UINT>(i), win::MF_BYPOSITION);
    if (state & win::MF_SEPARATOR) {
      lines.push_back(indent + L"----");
    } else if (win::HMENU sub = win::GetSubMenu(menu, i)) {
      lines.push_back(indent + captionAt(menu, i) + L" >");
      describe(sub, indent + L"  ", lines);
    } else {
      lines.push_back(indent + captionAt(menu, i) + (state & (win::MF_GRAYED | win::MF_DISABLED) ? L" (disabled)" : L""));
    }
  }
}

// The id of the string item at the caption path below the menu; -1 for none.
int64_t find(win::HMENU menu, const std::vector<std::wstring>& path, size_t at) {
  if (at >= path.size()) return -1;
  const int count = win::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (win::GetMenuState(menu, static_cast<win::UINT>(i), win::MF_BYPOSITION) & win::MF_SEPARATOR) continue;
    if (captionAt(menu, i) != path[at]) continue;
    // A pop-up that lacks the rest of the path does not end the search: a later sibling with the
    // same caption is tried too. A path that ends on a pop-up finds nothing, because the recursion
    // starts past its last caption.
    if (win::HMENU sub = win::GetSubMenu(menu, i)) {
      const int64_t id = find(sub, path, at + 1);
      if (id >= 0) return id;
    } else if (at + 1 == path.size()) {
      // The wide signed return type keeps every unsigned 32-bit id apart from the -1 for none.
      return win::GetMenuItemID(menu, i);
    }
  }
  return -1;
}

}  // namespace

bool acedAddDefaultContextMenu(AcEdUIContext* context, const void* appId, const wchar_t* appName) {
  if (!context) return false;
  auto& menus = defaultMenus();
  // The context alone is the key: a second registration is refused even with another appId or
  // title.
  if (std::any_of(menus.begin(), menus.end(), [&](const DefaultMenu& m) { return m.context == context; })) return false;
  menus.push_back({context, appId, appName ? appName : L""});
  return true;
}

bool acedRemoveDefaultContextMenu(AcEdUIContext* context) {
  return std::erase_if(defaultMenus(), [&](const DefaultMenu& m) { return m.context == context; }) > 0;
}

bool acedAddObjectContextMenu(AcRxClass* classType, AcEdUIContext* context, const void* appId) {
  if (!classType || !context) return false;
  auto& menus = objectMenus();
  // The key is the pair, so one context may serve several classes.
  if (std::any_of(menus.begin(), menus.end(),
                  [&](const ObjectMenu& m) { return m.context == context && m.classType == classType; }))
    return false;
  menus.push_back({classType, context, appId});
  return true;
}

bool acedRemoveObjectContextMenu(AcRxClass* classType, AcEdUIContext* context) {
  return std::erase_if(objectMenus(), [&](const ObjectMenu& m) {
           return m.context == context && m.classType == classType;
         }) > 0;
}

std::vector<ShownContextMenu> acadShownContextMenus() {
  std::vector<ShownContextMenu> shown;
  AcApDocument* document = AcApDocManager::instance().curDocument();
  // Without a current document the selection counts as empty, so the default menus are shown.
  const std::vector<AcDbObjectId> selected = document ? document->pickFirst() : std::vector<AcDbObjectId>();
  if (selected.empty()) {
    // A copy: a context may register or remove menus while it is asked.
    for (const DefaultMenu& menu : std::vector(defaultMenus()))
      if (win::HMENU handle = menuOf(menu.context->getMenuContext(nullptr, AcDbObjectIdArray())))
        shown.push_back({menu.context, menu.title, handle});
    return shown;
  }
  AcDbObjectIdArray ids;
  for (const AcDbObjectId& id : selected) ids.append(id);
  for (const ObjectMenu& menu : std::vector(objectMenus())) {
    // With several matching classes the first registered one whose menu is not null wins. A
    // context that returned null is not in shown, so it is asked again for its next class.
    if (std::any_of(shown.begin(), shown.end(), [&](const ShownContextMenu& s) { return s.context == menu.context; }))
      continue;
    // One live entity of the class is enough, yet the context receives the ids of the whole
    // selection.
    const bool applies = std::any_of(selected.begin(), selected.end(), [&](const AcDbObjectId& id) {
      AcDbObject* object = detail::objectOf(id);
      return object && !id.isErased() && object->isKindOf(menu.classType);
    });
    if (!applies) continue;
    if (win::HMENU handle = menuOf(menu.context->getMenuContext(menu.classType, ids)))
      shown.push_back({menu.context, L"", handle});
  }
  return shown;
}

std::vector<std::wstring> acadDescribeContextMenus() {
  std::vector<std::wstring> lines;
  for (const ShownContextMenu& menu : acadShownContextMenus()) {
    if (!menu.title.empty()) {
      lines.push_back(menu.title + L" >");
      describe(menu.menu, L"  ", lines);
    } else {
      describe(menu.menu, L"", lines);
    }
  }
  return lines;
}

bool acadPickContextMenu(const std::vector<std::wstring>& captions) {
  for (const ShownContextMenu& menu : acadShownContextMenus()) {
    int64_t id = -1;
    if (!menu.title.empty()) {
      // The title takes up captions[0], so the search starts at index 1: {"Tools", "Check"} looks
      // for "Check" in the menu titled "Tools".
      if (!captions.empty() && captions[0] == menu.title) id = find(menu.menu, captions, 1);
    } else {
      id = find(menu.menu, captions, 0);
    }
    if (id < 0) continue;
    // The id was read before this call, so changes the context makes to its items here do not
    // alter which command runs.
    menu.context->OnUpdateMenu();
    menu.context->onCommand(static_cast<uint32_t>(id));
    return true;
  }
  return false;
}

size_t acadDefaultContextMenuCount() { return defaultMenus().size(); }
size_t acadObjectContextMenuCount() { return objectMenus().size(); }

}  // namespace acad
