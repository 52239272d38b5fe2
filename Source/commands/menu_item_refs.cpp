#include "commands/menu_item_refs.h"

#include <map>

#include "TbxMenuRecord.h"

namespace {

std::map<std::string, MenuItemRef>& item_refs() {
  static std::map<std::string, MenuItemRef> refs;
  return refs;
}

}  // namespace

MenuItemRef& menu_item_ref_by_name(const std::string& name) { return item_refs()[name]; }

void set_menu_item_ref_menu(const std::string& name, TbxMenuHandle menu) {
  MenuItemRef& ref = item_refs()[name];
  ref.menu = menu;
  ref.menuId = menu && *menu ? reinterpret_cast<const TbxMenuRecord*>(*menu)->menuID : 0;
}

void clear_menu_item_refs() { item_refs().clear(); }
