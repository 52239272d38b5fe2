#include "brushes/auto_painting_settings.h"

#include <algorithm>
#include <cstring>

#include "brushes/auto_painting_palette.h"
#include "brushes/auto_painting_style.h"
#include "brushes/auto_painting_style_choice.h"
#include "brushes/auto_painting_style_files.h"
#include "brushes/strokes/stroke_library.h"
#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "effects/underpainting.h"
#include "tbx_menu.h"

namespace {

constexpr int32_t kFixedOne = 0x10000;

TbxMenuHandle stroke_menu() { return menu_item_ref_by_name(kStrokesMenuName).menu; }

void copy_name(char* to, const char* from) {
  // The field is 256 bytes, zero-padded past the name, as the settings record stores it.
  const size_t n = strnlen(from, 255);
  std::memset(to, 0, 256);
  std::memcpy(to, from, n);
}

// The style's values into a block; the stroke name is cleared so the shape item stands.
void fill_from_style(AutoPaintingBlock& b, const AutoPaintingStyle& style) {
  copy_name(b.brush_category, style.brush_category);
  copy_name(b.brush_variant, style.brush_variant);
  apply_custom_stroke_mode(b, style.custom_stroke_mode);
  b.smart_stroke_style = style.smart_stroke_style;
  b.smart_stroke_detail = style.smart_stroke_detail;
  take_random_strokes_of_style(b, style);
  b.speed = kFixedOne;
}

}  // namespace

void AutoPaintingSettings::init(AutoPaintingBlock& b) {
  std::memset(&b, 0, sizeof b);
  redraw_bound_controls(kControlAutoPaintingStyle, false);
  if (load_auto_painting_styles()) {
    // The style the pop-up shows once it is bound (the first before): taking the first while the
    // pop-up shows another would read as the artist departing from the chosen style.
    const AutoPaintingStyle style = auto_painting_style_popup ? chosen_auto_painting_style()
                                    : custom_style_active    ? custom_auto_painting_style
                                                             : auto_painting_style_table().styles[0];
    UnderpaintingState& up = underpainting_state();
    up.smart_blur_fixed = style.smart_blur;
    up.smart_blur = style.smart_blur / 65536.0;
    up.edge_type = style.edge_effect;
    fill_from_style(b, style);
    // The singleton is being made here: the switch's effects wait for the palette.
    if (auto_painting_style_popup) set_random_strokes(b.random_strokes != 0);
  } else {
    // No style was read: mode 2, smart-stroke style 1 and the empty-folder style's random-stroke
    // values with all three random flags on.
    AutoPaintingStyle style = empty_folder_style();
    style.smart_stroke_style = 1;
    style.shape = 1;
    fill_from_style(b, style);
  }
  if (load_smart_stroke_styles())
    get_smart_stroke_style(b.smart_stroke_passes, b.smart_stroke_style);
  else
    fill_built_in_smart_stroke_style(b.smart_stroke_passes);
}

AutoPaintingSettings& auto_painting_settings() {
  // Held before it is filled: filling it reaches the random-strokes switch, which acts on it.
  static AutoPaintingSettings* settings = nullptr;
  if (!settings) {
    settings = new AutoPaintingSettings;
    settings->running = 0;
    settings->current_stroke_item = 1;
    AutoPaintingSettings::init(*settings);
  }
  return *settings;
}

void AutoPaintingSettings::load_from(const AutoPaintingBlock& block) {
  AutoPaintingSettings& s = auto_painting_settings();
  static_cast<AutoPaintingBlock&>(s) = block;
  if (TbxMenuHandle menu = stroke_menu()) {
    const int16_t n = tbx_count_menu_items(menu);
    for (int16_t item = 1; item <= n; ++item) {
      unsigned char text[256] = {0};
      tbx_get_menu_item_text(menu, item, text);
      if (s.stroke_name[0] && std::memcmp(text, s.stroke_name, size_t{s.stroke_name[0]} + 1) == 0) {
        s.current_stroke_item = item;
        break;
      }
    }
  }
  // The pop-up control takes the 0-based item.
  set_bound_controls_short(kControlAutoPaintStroke, static_cast<int16_t>(s.current_stroke_item - 1), true);
  if (!s.running) refresh_auto_painting_palette(true);
}

AutoPaintingSettings& AutoPaintingSettings::store_stroke_name() {
  AutoPaintingSettings& s = auto_painting_settings();
  std::memset(s.stroke_name, 0, sizeof s.stroke_name);
  TbxMenuHandle menu = stroke_menu();
  if (menu && s.current_stroke_item >= 1 && s.current_stroke_item <= tbx_count_menu_items(menu)) {
    unsigned char text[256] = {0};
    tbx_get_menu_item_text(menu, s.current_stroke_item, text);
    // The field holds a hundred characters; a longer name is cut there.
    const size_t n = std::min<size_t>(text[0], sizeof s.stroke_name - 1);
    s.stroke_name[0] = static_cast<uint8_t>(n);
    std::memcpy(s.stroke_name + 1, text + 1, n);
  }
  return s;
}

void AutoPaintingSettings::Snapshot(AutoPaintingBlock& out) {
  out = static_cast<const AutoPaintingBlock&>(store_stroke_name());
}

void AutoPaintingSettings::Restore(const AutoPaintingBlock& in) { load_from(in); }
