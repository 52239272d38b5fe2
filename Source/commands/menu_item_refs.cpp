/*
 * Keeps one program-wide map from item names to menu references and answers palette pop-up
 * look-ups from it. Setters create the named entry when it is missing, while palette_menu turns a
 * palette number into an item name through a fixed table and then searches the map.
 */
#include "commands/menu_item_refs.h"

#include <map>

#include "TbxMenuRecord.h"

namespace {

std::map<std::string, MenuItemRef>& menu_refs_by_item() {
  static std::map<std::string, MenuItemRef> refs;
  return refs;
}

}  // namespace

MenuItemRef& menu_item_ref_by_name(const std::string& name) { return menu_refs_by_item()[name]; }

void set_menu_item_ref_menu(const std::string& name, TbxMenuHandle menu) {
  MenuItemRef& ref = menu_refs_by_item()[name];
  ref.menu = menu;
  // Both a null handle and a handle to nothing give id 0, so 0 in menuId means that no menu is
  // attached.
  ref.menuId = menu && *menu ? reinterpret_cast<const TbxMenuRecord*>(*menu)->menuID : 0;
}

// Destroys the entries themselves, so a reference taken earlier from menu_item_ref_by_name must
// not be used after this call.
void clear_menu_item_refs() { menu_refs_by_item().clear(); }

TbxMenuHandle set_menu_ref_for_item(const std::string& name, const MenuItemRef& ref) {
  MenuItemRef& entry = menu_refs_by_item()[name];
  entry.menu = ref.menu;
  entry.menuId = ref.menuId;
  return ref.menu;
}

namespace {

struct PaletteMenuRow {
  int16_t palette;
  const char* item;
};
// The palettes that have a pop-up menu of their own, by number, and the item of the palette
// menus' bar whose menu it is.
constexpr PaletteMenuRow kPaletteMenuRows[] = {
    {17, "MenuPalettes|Colors"},    {18, "MenuPalettes|Papers"},         {19, "MenuPalettes|Gradients"},
    {22, "MenuPalettes|Weaves"},    {28, "MenuPalettes|Layers"},         {31, "MenuPalettes|Scripts"},
    {35, "MenuPalettes|Mixer"},     {37, "MenuPalettes|Color_Info"},     {38, "MenuPalettes|Color_Sets"},
    {53, "MenuPalettes|Info"},      {176, "MenuPalettes|Channels"},      {181, "MenuPalettes|Patterns"},
    {226, "MenuPalettes|Selection_Portfolio"}, {227, "MenuPalettes|Image_Portfolio"}, {228, "MenuPalettes|Tracker"},
};

}  // namespace

TbxMenuHandle palette_menu(int16_t palette) {
  for (const PaletteMenuRow& row : kPaletteMenuRows) {
    if (row.palette != palette) continue;
    // Uses find because operator[] would insert an entry. Palette 17, for example, searches for
    // "MenuPalettes|Colors".
    auto found = menu_refs_by_item().find(row.item);
    return found == menu_refs_by_item().end() ? nullptr : found->second.menu;
  }
  return nullptr;
}
