#include "palettes/hidden_palettes.h"

#include <algorithm>

#include "app/graphics/screen_geometry.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_windows.h"
#include "palettes/score_card_object.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

// A palette the last run did not leave anywhere opens in the middle of the main screen: the
// screen's corners hold the Toolbox and the docked palettes.
ShortPoint first_place(const PaletteRecord* palette) {
  const ShortRect screen = main_monitor_rect(get_screen_geometry());
  const int16_t top = std::max<int16_t>(static_cast<int16_t>(tbx_menu_bar_height() + screen.top),
                                        static_cast<int16_t>((screen.top + screen.bottom - palette->height) / 2));
  const int16_t left = std::max<int16_t>(screen.left, static_cast<int16_t>((screen.left + screen.right - palette->width) / 2));
  return ShortPoint{top, left};
}

}  // namespace

bool open_hidden_palette(int16_t number, int16_t resource) {
  // Shown as a score card, the palette is its card's window already.
  if (palette_entry_exists(number) || score_card_at(number)) return true;
  PaletteRecord* palette = read_palette_resource(resource);
  if (!palette) return false;
  if (!open_palette_window(palette, first_place(palette))) {
    dispose_palette(palette);
    return false;
  }
  tbx_hide_window(palette->window);
  set_numbered_palette(number, palette);
  return true;
}

void close_numbered_palette(int16_t number) {
  if (!palette_entry_exists(number)) return;
  PaletteRecord* palette = palette_at_index(number);
  set_numbered_palette(number, nullptr);
  dispose_palette(palette);
}
