#include "platform/cadhost/MenuCommands.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/acad/AdsResult.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/ContextMenus.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/HostText.h"
#include "platform/acad/MenuBar.h"
#include "platform/acad/PropertyPalette.h"
#include "platform/acad/Ribbon.h"
#include "platform/cadhost/ScriptRunner.h"
#include "platform/com/HostApplication.h"
#include "platform/mfc/Menu.h"

namespace cadhost {

namespace {

using acad::CommandLine;

void print(const std::wstring& line) { CommandLine::instance().print(L"\n" + line); }

// The stand-in's own context: a default menu under "qor-Beispiel" and an
// object menu for lines, built as a module builds its menus; a pick prints
// the item's id.
class SampleContext : public acad::AcEdUIContext {
 public:
  explicit SampleContext(bool object) {
    auto* popup = new mfc::CMenu;
    popup->CreatePopupMenu();
    popup->AppendMenu(win::MF_STRING, object ? 20000 : 10000, object ? L"Linie bearbeiten" : L"Schacht erzeugen");
    popup->AppendMenu(win::MF_SEPARATOR);
    popup->AppendMenu(win::MF_STRING, object ? 20002 : 10002, object ? L"Linie löschen" : L"Haltung erzeugen");
    if (object) {
      root_.CreatePopupMenu();
      root_.AppendMenu(win::MF_POPUP, reinterpret_cast<win::UINT_PTR>(popup->Detach()), L"qor-Beispiel");
      menu_ = root_.GetSafeHmenu();
    } else {
      root_.Attach(popup->Detach());
      menu_ = root_.GetSafeHmenu();
    }
    delete popup;
  }
  void* getMenuContext(const acad::AcRxClass*, const acad::AcDbObjectIdArray&) override { return &menu_; }
  void onCommand(uint32_t id) override { print(L"sample onCommand " + std::to_wstring(id)); }

 private:
  mfc::CMenu root_;
  win::HMENU menu_ = nullptr;
};

std::unique_ptr<SampleContext> sampleDefault, sampleObject;
const int kSampleAppId = 0;

std::vector<std::wstring> widen(const ScriptRunner::Arguments& args, size_t from) {
  std::vector<std::wstring> words;
  for (size_t i = from; i < args.size(); ++i) words.push_back(acad::fromUtf8(args[i]));
  return words;
}

std::wstring resultName(com::HRESULT result) {
  switch (result) {
    case com::E_FAIL:
      return L"E_FAIL";
    case com::E_INVALIDARG:
      return L"E_INVALIDARG";
    case com::E_POINTER:
      return L"E_POINTER";
    default:
      return std::to_wstring(result);
  }
}

// Loads a menu file as a partial menu through the automation object, as a
// module does; prints the group and its pop-up menus.
bool loadMenuGroup(const std::wstring& file) {
  com::ComPtr<com::IAcadMenuGroups> groups;
  if (com::FAILED(com::HostApplication::instance().application()->get_MenuGroups(&groups))) return false;
  com::VARIANT partial;
  partial.vt = com::VT_BOOL;
  partial.boolVal = com::VARIANT_FALSE;
  com::BSTR name = com::toBstr(file);
  com::ComPtr<com::IAcadMenuGroup> group;
  const com::HRESULT loaded = groups->Load(name, partial, &group);
  com::SysFreeString(name);
  if (com::FAILED(loaded)) {
    const std::wstring& failure = com::HostApplication::instance().menuLoadFailure();
    print(L"menugroup: not loaded (" + resultName(loaded) + (failure.empty() ? L"" : L": " + failure) + L")");
    return true;
  }
  const auto& all = com::HostApplication::instance().menuGroups();
  const auto& added = all.back();
  std::wstring line = L"menugroup " + added.name + L":";
  for (size_t i = 0; i < added.menus.size(); ++i) line += (i ? L", " : L" ") + added.menus[i].name;
  print(line);
  return true;
}

}  // namespace

void addMenuCommands(ScriptRunner& runner) {
  // contextmenus sample on|off: the stand-in's sample context registers its
  // default menu "qor-Beispiel" and its object menu for lines, or removes them.
  runner.addDirective("contextmenus", "contextmenus sample on|off",
                      [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
                        if (args.size() != 3 || args[1] != "sample" || (args[2] != "on" && args[2] != "off")) {
                          return runner.usage("contextmenus");
                        }
                        if (args[2] == "on" && !sampleDefault) {
                          sampleDefault = std::make_unique<SampleContext>(false);
                          sampleObject = std::make_unique<SampleContext>(true);
                          acad::acedAddDefaultContextMenu(sampleDefault.get(), &kSampleAppId, L"qor-Beispiel");
                          acad::acedAddObjectContextMenu(acad::AcDbLine::desc(), sampleObject.get(), &kSampleAppId);
                        } else if (args[2] == "off" && sampleDefault) {
                          acad::acedRemoveDefaultContextMenu(sampleDefault.get());
                          acad::acedRemoveObjectContextMenu(acad::AcDbLine::desc(), sampleObject.get());
                          sampleDefault.reset();
                          sampleObject.reset();
                        }
                        return true;
                      });
  // rightclick: the menus the operator would see now.
  runner.addDirective("rightclick", "rightclick", [](ScriptRunner&, const ScriptRunner::Arguments&) {
    const std::vector<std::wstring> lines = acad::acadDescribeContextMenus();
    if (lines.empty()) print(L"rightclick: no menu");
    for (const std::wstring& line : lines) print(line);
    return true;
  });
  // menupick <caption> [<caption> ...]: picks the item at the caption path.
  runner.addDirective("menupick", "menupick <caption> [<caption> ...]",
                      [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
                        if (args.size() < 2) {
                          return runner.usage("menupick");
                        }
                        if (!acad::acadPickContextMenu(widen(args, 1))) {
                          runner.error("menupick: no item of the shown menus has that caption path");
                          return false;
                        }
                        return true;
                      });
  // menubar: the pop-up menus of the menu bar in order.
  runner.addDirective("menubar", "menubar", [](ScriptRunner&, const ScriptRunner::Arguments&) {
    const std::vector<std::wstring> lines = acad::acadDescribeMenuBar();
    if (lines.empty()) print(L"menubar: empty");
    for (const std::wstring& line : lines) print(L"menubar " + line);
    return true;
  });
  // menugroup load <file> | unload <group>: a partial menu group loaded or
  // unloaded through the automation object, as modules do it.
  runner.addDirective("menugroup", "menugroup load <file> | unload <group>",
                      [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
                        if (args.size() == 3 && args[1] == "load") return loadMenuGroup(acad::fromUtf8(args[2]));
                        if (args.size() == 3 && args[1] == "unload") {
                          com::ComPtr<com::IAcadMenuGroups> groups;
                          com::HostApplication::instance().application()->get_MenuGroups(&groups);
                          com::VARIANT name;
                          name.vt = com::VT_BSTR;
                          name.bstrVal = com::toBstr(acad::fromUtf8(args[2]));
                          com::ComPtr<com::IAcadMenuGroup> group;
                          const com::HRESULT found = groups->Item(name, &group);
                          com::VariantClear(&name);
                          if (com::FAILED(found) || com::FAILED(group->Unload())) print(L"menugroup: not unloaded");
                          return true;
                        }
                        return runner.usage("menugroup");
                      });
  // menucmd <text>: the host's menu command string, and its answer.
  runner.addDirective("menucmd", "menucmd <text>", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    if (args.size() != 2) {
      return runner.usage("menucmd");
    }
    print(acad::acedMenuCmd(acad::fromUtf8(args[1]).c_str()) == acad::RTNORM ? L"menucmd RTNORM" : L"menucmd RTERROR");
    return true;
  });
  // properties: the palette for the first entity of the pick-first set;
  // properties set <name> <value>: a dynamic property's value set.
  runner.addDirective(
      "properties", "properties [set <name> <value>]", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
        if (args.size() == 4 && args[1] == "set") {
          const com::HRESULT result = acad::acadSetProperty(acad::fromUtf8(args[2]), acad::fromUtf8(args[3]));
          print(L"properties set " + (com::SUCCEEDED(result) ? std::wstring(L"S_OK") : resultName(result)));
          return true;
        }
        if (args.size() != 1) {
          return runner.usage("properties");
        }
        const std::vector<std::wstring> lines = acad::acadDescribeProperties();
        if (lines.empty()) print(L"properties: nothing selected");
        for (const std::wstring& line : lines) print(L"properties " + line);
        return true;
      });
  // ribbon add <name>: a ribbon element of the host; ribbon: the elements.
  runner.addDirective("ribbon", "ribbon [add <name>]", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    if (args.size() == 3 && args[1] == "add" && !args[2].empty()) {
      acad::HostRibbon::instance().add(acad::fromUtf8(args[2]));
      return true;
    }
    if (args.size() != 1) {
      return runner.usage("ribbon");
    }
    for (const std::wstring& line : acad::acadDescribeRibbon()) print(L"ribbon " + line);
    return true;
  });
}

}  // namespace cadhost
