#include "palettes/palette_commands.h"

#include <algorithm>

#include "Framework/PaletteVisibilitySources.h"
#include "Framework/StringTable.h"
#include "TbxWindowRecord.h"
#include "app/frame/main_window_handlers.h"
#include "commands/menu_conditions.h"
#include "content/papers/paper_commands.h"
#include "content/pattern_palette.h"
#include "content/pattern_selector.h"
#include "effects/gradients/gradient_options.h"
#include "effects/weaves/current_weave.h"
#include "effects/working_colours_gradient.h"
#include "commands/control_binding.h"
#include "palettes/bars_list.h"
#include "palettes/info_palette.h"
#include "palettes/card_palettes.h"
#include "palettes/card_windows.h"
#include "palettes/palette_menu_items.h"
#include "palettes/palette_obj.h"
#include "palettes/palette_windows.h"
#include "palettes/score_card_object.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "tbx_window.h"

PaletteCommandsState& palette_commands_state() {
  static PaletteCommandsState state;
  return state;
}

namespace {

// Palettes whose controls are set only while they show, or whose current item was chosen at
// start-up before the palette's labels were made: shown, they take the item chosen meanwhile.
struct ShownPaletteRefresh {
  int16_t number;
  void (*refresh)();
};
constexpr ShownPaletteRefresh kShownPaletteRefreshes[] = {
    {kPapersPaletteNumber, update_paper_palette_controls},
    {kGradientsPaletteNumber,
     [] {
       show_gradient_name();
       update_gradient_angle_controls();
     }},
    {kPatternsPalette, show_pattern_on_controls},
    {kWeavesPalette, show_weave_name},
};

// What follows a palette's showing whichever form it has.
void palette_shown_now(int16_t number, bool show) {
  if (number >= 0 && number <= kLastBuiltInPalette) palette_commands_state().shown[static_cast<size_t>(number)] = show ? 1 : 0;
  if (number == kColorsPaletteNumber)
    PaletteVisibilitySources::Instance().SetVisible(Vantyr::Brisal::Framework::kColorPalette, show);
  if (!show) return;
  for (const ShownPaletteRefresh& entry : kShownPaletteRefreshes)
    if (entry.number == number) entry.refresh();
}

}  // namespace

void refresh_shown_palettes() {
  for (const ShownPaletteRefresh& entry : kShownPaletteRefreshes) {
    const score_card_object* card = score_card_at(entry.number);
    if (card && !card->Hidden() && card->palette && card->palette->window && card->palette->window->visible) entry.refresh();
  }
}

void toggle_palette(int16_t number) {
  // A palette shown as a score card shows and hides as its card.
  if (toggle_palette_card(number)) {
    const score_card_object* card = score_card_at(number);
    const bool shown = !card->Hidden() && card->palette && card->palette->window && card->palette->window->visible;
    if (shown && palettes_hidden()) end_palettes_hidden();
    palette_shown_now(number, shown);
    return;
  }
  // A number no palette was placed at is an empty entry of the list: nothing to toggle.
  if (number < 1 || number > kLastBuiltInPalette || !palette_entry_exists(number)) return;
  PaletteRecord* palette = palette_commands_state().numbered[static_cast<size_t>(number)];
  // A palette that is a page of a shared window shows as that window showing its page.
  const bool is_page = std::any_of(palette->pages.begin(), palette->pages.end(),
                                   [number](const PalettePageRecord* page) { return page->id == number; });
  const bool show = !palette_is_visible(palette) || (is_page && palette->current_page != number);
  palette_shown_now(number, show);
  if (!palette->window) return;
  WindowHandlerRecord* record = get_window_handlers(palette->window);
  if (show) {
    if (is_page && palette->current_page != number) show_palette_page(palette, number, true);
    if (palettes_hidden()) end_palettes_hidden();
    tbx_show_window(palette->window);
    tbx_select_window(palette->window);
  } else {
    tbx_hide_window(palette->window);
  }
  if (record) record->shown = show ? 1 : 0;
  refresh_window_palette_menu_items(palette);
}

int16_t palette_list_end() { return kLastBuiltInPalette + 1; }

bool palette_entry_exists(int16_t number) {
  const auto& numbered = palette_commands_state().numbered;
  return number >= 0 && static_cast<size_t>(number) < numbered.size() && numbered[static_cast<size_t>(number)];
}

PaletteRecord* palette_at_index(int16_t index) {
  // A palette registered under the number comes first: the Colors palette is number 1, which
  // is also the Toolbox bar's entry.
  if (palette_entry_exists(index)) return palette_commands_state().numbered[static_cast<size_t>(index)];
  // A palette shown as a score card is in its card's window.
  if (const score_card_object* card = score_card_at(index)) return card->palette;
  if (index > 0 && static_cast<size_t>(index) < kBarCount) return bar(static_cast<size_t>(index));
  return nullptr;
}

void set_numbered_palette(int16_t number, PaletteRecord* palette) {
  auto& numbered = palette_commands_state().numbered;
  if (number < 0 || static_cast<size_t>(number) >= numbered.size()) return;
  numbered[static_cast<size_t>(number)] = palette;
  palette_commands_state().shown[static_cast<size_t>(number)] = palette_is_visible(palette) ? 1 : 0;
}

std::vector<PaletteRecord*>& palette_bar_list() { return bars_list(); }

bool palette_is_visible(const PaletteRecord* palette) { return palette && palette->window && palette->window->visible; }

int16_t& current_palette_layout() { return palette_commands_state().current_palette_layout; }

void set_palette_layout(int16_t layout) { palette_commands_state().current_palette_layout = layout; }

void set_info_preview_mode(int16_t mode) {
  palette_commands_state().info_preview_mode = mode;
  set_menu_condition(kInfoCanvasPreviewCondition, mode == 0);
  set_menu_condition(kInfoLayoutPreviewCondition, mode == 1);
  redraw_bound_controls(kInfoPreviewControl, true);
}

void set_info_rgb_format(int16_t mode) {
  if (palette_commands_state().info_rgb_mode == mode) return;
  palette_commands_state().info_rgb_mode = mode;
  for (int16_t n = 0; n < 3; ++n) set_menu_condition(static_cast<int16_t>(kInfoActualValuesCondition + n), mode == n);
  redraw_bound_controls(kInfoBRControl, true);
}

void set_info_rectangle(ShortPoint top_left, ShortPoint bottom_right) { set_info_geometry(top_left, bottom_right); }

void set_info_pointer(ShortPoint point) { publish_info_position(point.h, point.v); }

int16_t info_rgb_mode() { return palette_commands_state().info_rgb_mode; }

int16_t info_preview_mode() { return palette_commands_state().info_preview_mode; }

void launch_library_palette(int16_t number, bool show, bool open_too) {
  // Launching shows the library palette whatever its state; it never hides one already shown.
  if (set_palette_shown(number, show, open_too)) {
    if (const score_card_object* card = score_card_at(number)) {
      const bool shown = !card->Hidden() && card->palette && card->palette->window && card->palette->window->visible;
      if (shown && palettes_hidden()) end_palettes_hidden();
      palette_shown_now(number, shown);
    }
    return;
  }
  if (number < 1 || number > kLastBuiltInPalette || !palette_entry_exists(number)) return;
  PaletteRecord* palette = palette_commands_state().numbered[static_cast<size_t>(number)];
  if (palette_is_visible(palette) != show) {
    toggle_palette(number);
  } else if (show && palette->window) {
    if (palettes_hidden()) end_palettes_hidden();
    tbx_select_window(palette->window);
  }
}

void toggle_palette_closed(PaletteRecord* palette) {
  if (!palette) return;
  if (!(palette->flags & kPaletteFramed)) {
    // A window of the older kind has no cards: its zoom box is what folds it up and back.
    zoom_palette(palette);
    return;
  }
  // A card window counts as closed while none of the cards it shows is open; the toggle then
  // opens them all, as a Shift-click on a card's triangle does, and otherwise closes them all.
  const std::vector<score_card_object*> cards = palette_cards(palette);
  const bool any_open = std::any_of(cards.begin(), cards.end(), [](const score_card_object* card) {
    return !card->Hidden() && !card->closed;
  });
  if (any_open) close_all_cards(palette);
  else open_all_cards(palette);
}

void palette_object_title(const palette_obj* object, unsigned char* title) {
  title[0] = 0;
  if (!object) return;
  const unsigned char* name = object->title[0] ? object->title : object->control_name;
  std::copy(name, name + name[0] + 1, title);
}


palette_obj*& hot_palette_object() { return palette_commands_state().hot_object; }

palette_obj*& active_palette_text_field() { return palette_commands_state().active_text_field; }

uint8_t& custom_palette_capture_active() { return palette_commands_state().custom_palette_capture_active; }

int32_t& captured_menu_selection() { return palette_commands_state().captured_menu_selection; }

void set_picked_menu_item(int16_t menu, int16_t item) {
  captured_menu_selection() = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(menu)) << 16 | static_cast<uint16_t>(item));
}

TbxTextEditHandle palette_text_edit_record(palette_obj*) { return nullptr; }
