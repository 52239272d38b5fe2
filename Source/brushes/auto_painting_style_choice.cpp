/*
 * Keeps the style pop-up, its menu and the custom style in step, and carries a chosen style to the
 * underpainting, the paper and the auto-painting settings. While the custom style is active it
 * takes menu item 1 and pushes the table's styles down by one, so item numbers have to be
 * converted before the table is read. bind_style_popup has to come first: until then applying a
 * style, or making or dropping the custom one, does nothing.
 */
#include "brushes/auto_painting_style_choice.h"

#include <cstring>
#include <string>

#include "app/dialogs/legacy_popup.h"
#include "brushes/auto_painting_palette.h"
#include "brushes/auto_painting_settings.h"
#include "brushes/auto_painting_style.h"
#include "brushes/auto_painting_style_files.h"
#include "commands/control_binding.h"
#include "content/papers/paper_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/underpainting.h"
#include "effects/underpainting_commands.h"
#include "effects/underpainting_presets.h"
#include "tbx_menu.h"

LegacyPopup* auto_painting_style_popup = nullptr;
uint8_t applying_auto_painting_style = 0;

namespace {

constexpr int32_t kFixedOne = 0x10000;
constexpr int16_t kEdgeEffectTypeControl = 431;
// Colour-scheme items from this one on are schemes; those before are underpainting presets.
constexpr int16_t kFirstSchemeItem = 15;
const unsigned char kBlankItem[] = "\x01 ";
// The literal is split because the C of Custom is a hex digit and would otherwise be read into the
// length escape.
const unsigned char kCustomStyleText[] = "\x0c" "Custom Style";
const unsigned char kStyleMenuTitle[] = "\x14" "Auto Painting Style";
const unsigned char kSmartMenuTitle[] = "\x13" "Smart Stroke Styles";

TbxMenuHandle menu_of(int16_t id, const unsigned char* title) {
  TbxMenuHandle menu = tbx_find_menu(id);
  if (!menu) {
    menu = tbx_create_menu(id, title);
    if (menu) tbx_install_menu(menu, -1);
  }
  return menu;
}

void append_named(TbxMenuHandle menu, const std::string& name) {
  // Appended blank and then named, so that menu metacharacters in a name show as they are.
  tbx_append_menu_item(menu, kBlankItem);
  unsigned char text[256];
  const size_t n = std::min<size_t>(name.size(), 255);
  text[0] = static_cast<unsigned char>(n);
  std::memcpy(text + 1, name.data(), n);
  tbx_set_menu_item_text(menu, tbx_count_menu_items(menu), text);
}

void fill_menu(TbxMenuHandle menu, const std::string& folder, const char* element, bool custom) {
  if (!menu) return;
  // Deleted from the last item up, as removing an earlier one would renumber those after it.
  for (int16_t item = tbx_count_menu_items(menu); item >= 1; --item) tbx_delete_menu_item(menu, item);
  if (custom) append_named(menu, std::string(reinterpret_cast<const char*>(kCustomStyleText + 1), kCustomStyleText[0]));
  for (const std::string& file : list_style_files(folder)) {
    std::string name;
    if (read_style_name(file, element, &name)) append_named(menu, name);
  }
}

int16_t popup_item() { return auto_painting_style_popup && auto_painting_style_popup->value_ptr ? *auto_painting_style_popup->value_ptr : 1; }

void set_popup_item(int16_t item) {
  LegacyPopup* p = auto_painting_style_popup;
  if (!p) return;
  // The old mark is cleared first, while popup_item still reads the old value.
  if (p->menu) tbx_check_menu_item(p->menu, popup_item(), false);
  if (p->value_ptr) *p->value_ptr = item;
  if (p->menu) tbx_check_menu_item(p->menu, item, true);
  popup_invalidate(p);
  set_bound_controls_short(kControlAutoPaintingStyle, static_cast<int16_t>(item - 1), true);
}

}  // namespace

bool canvas_clones_own_layer() {
  const canvas* c = current_canvas;
  return c && c->clone_copy && (c->clone_copy->flags & kCloneSourceFlag);
}

// With the custom style active, item 4 is table item 3, and item 1 gives 0, which names no entry.
int16_t chosen_style_table_item() { return static_cast<int16_t>(popup_item() - (custom_style_active ? 1 : 0)); }

AutoPaintingStyle chosen_auto_painting_style() {
  if (custom_style_active) return custom_auto_painting_style;
  if (auto_painting_style_table().count == 0) return empty_folder_style();
  // These values remain if the item names no table entry.
  AutoPaintingStyle s = empty_folder_style();
  get_auto_painting_style(s, chosen_style_table_item());
  return s;
}

void build_auto_painting_style_menu() {
  fill_menu(menu_of(kAutoPaintingStyleMenuId, kStyleMenuTitle), auto_painting_style_folder(), "auto-painting-style-name",
            custom_style_active != 0);
}

void build_smart_stroke_style_menu() {
  fill_menu(menu_of(kSmartStrokeStyleMenuId, kSmartMenuTitle), smart_stroke_style_folder(), "smart-stroke-style-name",
            false);
}

void release_auto_painting_style_menus() {
  for (const int16_t id : {kAutoPaintingStyleMenuId, kSmartStrokeStyleMenuId}) {
    TbxMenuHandle menu = tbx_find_menu(id);
    if (!menu) continue;
    // Taken off the menu list before it is freed. The pop-up is forgotten afterwards, so the style
    // calls that test it do nothing.
    tbx_uninstall_menu(id);
    tbx_free_menu(menu);
  }
  auto_painting_style_popup = nullptr;
}

void bind_style_popup(LegacyPopup* popup) {
  if (!popup) return;
  build_auto_painting_style_menu();
  popup->menu = tbx_find_menu(kAutoPaintingStyleMenuId);
  popup->menu_id = kAutoPaintingStyleMenuId;
  auto_painting_style_popup = popup;
  if (popup->menu && popup->value_ptr) tbx_check_menu_item(popup->menu, *popup->value_ptr, true);
}

void choose_auto_painting_style(int16_t item) { apply_auto_painting_style(item, false); }

void apply_current_auto_painting_style() { apply_auto_painting_style(popup_item(), custom_style_active != 0); }

void apply_auto_painting_style(int16_t item, bool custom) {
  if (!auto_painting_style_popup) return;
  // Stays up while the style's values are pushed to the bound controls, and is lowered before the
  // final refresh.
  applying_auto_painting_style = 1;
  AutoPaintingStyle style = empty_folder_style();
  // The custom item names the custom style, which has no table entry.
  if (custom_style_active && item == 1) custom = true;
  if (auto_painting_style_table().count == 0) {
    style = empty_folder_style();
  } else if (custom) {
    style = custom_auto_painting_style;
  } else {
    // The item still counts the custom entry here. With the custom style active, item 4 is set,
    // drop_custom_style rebuilds the menu and moves the choice to 3, and popup_item then gives
    // table item 3. Without it nothing shifts and 4 stays 4.
    set_popup_item(item);
    drop_custom_style();
    get_auto_painting_style(style, popup_item());
  }
  UnderpaintingState& up = underpainting_state();
  up.smart_blur_fixed = style.smart_blur;
  up.smart_blur = style.smart_blur / 65536.0;
  set_bound_controls_long(kControlSmartBlurSlider, style.smart_blur, true);
  set_bound_controls_short(kEdgeEffectTypeControl, style.edge_effect, true);
  set_bound_controls_short(kControlAutoPaintingColor, style.colour_scheme, true);
  // A negative paper names none: the artist's paper stays.
  if (style.paper >= 0) {
    select_paper_cell(style.paper);
    redraw_bound_controls(kControlCurrentPaper, false);
  }
  up.edge_type = style.edge_effect;
  choose_auto_painting_color(static_cast<int16_t>(style.colour_scheme + 1));
  // Written again so that the style's edge effect stands whatever the colour choice did to it.
  up.edge_type = style.edge_effect;
  // The opaque copy the strokes sample follows the layer's new look.
  if (canvas_clones_own_layer()) current_canvas->sync_clone_source_layer();

  AutoPaintingSettings& s = auto_painting_settings();
  std::memcpy(s.brush_category, style.brush_category, sizeof s.brush_category);
  std::memcpy(s.brush_variant, style.brush_variant, sizeof s.brush_variant);
  apply_custom_stroke_mode(s, style.custom_stroke_mode);
  s.smart_stroke_style = style.smart_stroke_style;
  s.smart_stroke_detail = style.smart_stroke_detail;
  take_random_strokes_of_style(s, style);
  // The stroke name was just cleared, so the shape number alone picks the stroke; 0 selects none.
  // select_auto_paint_stroke takes it 0-based: shape 12 becomes 11.
  s.current_stroke_item = s.shape;
  // The palette shows the style's stroke template and stroke mode.
  if (s.shape >= 1) select_auto_paint_stroke(static_cast<int16_t>(s.shape - 1));
  set_bound_controls_bool(kControlAPRandomStrokesUpdate, s.random_strokes != 0, true);
  // A style carries no speed; full speed means no pause between strokes.
  s.speed = kFixedOne;
  // Style 0 names no smart-stroke style: the passes stay as they are.
  get_smart_stroke_style(s.smart_stroke_passes, s.smart_stroke_style);
  applying_auto_painting_style = 0;
  refresh_auto_painting_palette(true);
}

void make_custom_style_active(bool copy_chosen) {
  if (!auto_painting_style_popup) return;
  // Copied before the flag is raised, as chosen_auto_painting_style returns the custom style
  // itself once it is active.
  if (copy_chosen) custom_auto_painting_style = chosen_auto_painting_style();
  if (custom_style_active) return;
  const int16_t old = popup_item();
  custom_style_active = 1;
  build_auto_painting_style_menu();
  // The rebuilt menu has the custom item in front, so the style that was item 3 is now item 4.
  if (auto_painting_style_popup->menu) tbx_check_menu_item(auto_painting_style_popup->menu, old + 1, false);
  set_popup_item(1);
}

void drop_custom_style() {
  if (!auto_painting_style_popup || !custom_style_active) return;
  // The artist's changes are discarded here, so a later activation without a copy starts from the
  // reset values.
  custom_auto_painting_style = reset_style();
  custom_style_active = 0;
  // The removed custom item shifts the rest back: item 4 becomes 3, and the custom item itself
  // becomes the first style.
  const int16_t item = popup_item();
  build_auto_painting_style_menu();
  set_popup_item(static_cast<int16_t>(item > 1 ? item - 1 : 1));
}

void custom_style_follow_smart_blur() { custom_auto_painting_style.smart_blur = underpainting_state().smart_blur_fixed; }

void choose_auto_painting_color(int16_t item) {
  if (item <= 0) return;
  // Items 1 to 14 are presets, passed on 0-based: 3 becomes 2. From 15 on they are schemes
  // numbered from 1, so 16 becomes scheme 2. Zero or less changes nothing, not even the bound
  // control.
  if (item < kFirstSchemeItem) {
    underpainting_state().scheme = 0;
    static const unsigned char kNoName[1] = {0};
    up_select_preset(static_cast<int16_t>(item - 1), kNoName, true);
  } else {
    up_select_preset(0, nullptr, false);
    up_set_color_scheme(static_cast<int16_t>(item - 14));
    underpainting_state().scheme = item - 14;
  }
  set_bound_controls_short(kControlAutoPaintingColor, static_cast<int16_t>(item - 1), true);
}

bool auto_painting_style_is_custom() { return custom_style_active != 0; }

void make_auto_painting_style_custom(int copy) { make_custom_style_active(copy != 0); }

void store_auto_painting_smart_blur() { custom_style_follow_smart_blur(); }
