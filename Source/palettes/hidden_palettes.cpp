#include "palettes/hidden_palettes.h"

#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_windows.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kFromScreenEdge = 8;
constexpr int16_t kBelowMenuBar = 30;

}  // namespace

bool open_hidden_palette(int16_t number, int16_t resource) {
  if (palette_entry_exists(number)) return true;
  PaletteRecord* palette = read_palette_resource(resource);
  if (!palette) return false;
  const ShortPoint place{static_cast<int16_t>(tbx_menu_bar_height() + kBelowMenuBar), kFromScreenEdge};
  if (!open_palette_window(palette, place)) {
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
