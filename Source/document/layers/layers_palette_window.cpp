#include "document/layers/layers_palette_window.h"

#include <algorithm>

#include "document/layers/composite_method_choice.h"
#include "document/layers/layer_controls.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/card_palettes.h"
#include "palettes/card_windows.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_list.h"
#include "palettes/palette_windows.h"
#include "palettes/popup_object.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kFromScreenEdge = 8;
// Clear of the window frame above the content.
constexpr int16_t kBelowBars = 30;

// At the right of the screen, below the bars shown along its top.
ShortPoint palette_place(const PaletteRecord& palette) {
  const ShortRect screen = tbx_screen_port()->portRect;
  int16_t top = static_cast<int16_t>(tbx_menu_bar_height() + kBelowBars);
  for (PaletteRecord* bar_record : bars_list()) {
    if (!bar_record || !bar_record->window || !bar_record->window->visible) continue;
    ShortRect frame{};
    tbx_window_screen_rect(bar_record->window, kTbxStructureRect, &frame);
    if (frame.right > screen.right - palette.width - kFromScreenEdge) top = std::max<int16_t>(top, static_cast<int16_t>(frame.bottom + kBelowBars));
  }
  return ShortPoint{top, static_cast<int16_t>(screen.right - palette.width - kFromScreenEdge)};
}

// The Colors palette's card window opens at the right too: where the Layers palette would cover
// it, it moves to the Layers palette's left, so that both show whole.
void make_room_for(const PaletteRecord& layers) {
  PaletteRecord* colours = colour_palette_window();
  if (!colours || !colours->window || !colours->window->visible || !layers.window) return;
  ShortRect ours{}, theirs{};
  tbx_window_screen_rect(layers.window, kTbxStructureRect, &ours);
  tbx_window_screen_rect(colours->window, kTbxStructureRect, &theirs);
  ShortRect common{};
  if (!tbx_intersect_rect(&ours, &theirs, &common)) return;
  const int16_t width = static_cast<int16_t>(theirs.right - theirs.left);
  tbx_move_window_frame(colours->window, static_cast<int16_t>(std::max<int>(0, ours.left - kFromScreenEdge - width)),
                        theirs.top);
  // A card window it now covers (one of the column left of it, on a small screen) steps left of
  // it in turn, so that each shows whole.
  tbx_window_screen_rect(colours->window, kTbxStructureRect, &ours);
  for (PaletteRecord* other : palette_list()) {
    if (!other || other == colours || !other->window || !other->window->visible || !(other->flags & kPaletteFramed)) continue;
    ShortRect frame{};
    tbx_window_screen_rect(other->window, kTbxStructureRect, &frame);
    if (!tbx_intersect_rect(&ours, &frame, &common)) continue;
    const auto across = static_cast<int16_t>(frame.right - frame.left);
    tbx_move_window_frame(other->window, static_cast<int16_t>(std::max<int>(0, ours.left - kFromScreenEdge - across)),
                          frame.top);
    request_palette_redraw(other, other->window->port.portRect);
  }
  // Its pixels do not travel with it: the palette draws itself again where it is now, and what
  // the moved windows uncovered of the Layers palette is drawn again too.
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&colours->window->port);
  tbx_request_redraw_rect(&colours->window->port.portRect);
  tbx_set_current_port(&layers.window->port);
  tbx_request_redraw_rect(&layers.window->port.portRect);
  tbx_set_current_port(saved);
}

}  // namespace

bool open_layers_palette() {
  register_popup_preparation("Floater Composite Method", composite_method_popup_item);
  register_popup_preparation("Floater Composite Depth", depth_method_popup_item);
  // Shown as a score card, the palette is its card's window already.
  if (!layers_palette()) {
    PaletteRecord* palette = read_palette_resource(kLayersPaletteResource);
    if (!palette) return false;
    if (!open_palette_window(palette, palette_place(*palette))) {
      dispose_palette(palette);
      return false;
    }
    set_numbered_palette(kLayersPaletteNumber, palette);
    make_room_for(*palette);
  }
  // The controls show the current layer's attributes from the start.
  refresh_layer_controls(true);
  return true;
}

void close_layers_palette() {
  if (!palette_entry_exists(kLayersPaletteNumber)) return;
  PaletteRecord* palette = palette_at_index(kLayersPaletteNumber);
  set_numbered_palette(kLayersPaletteNumber, nullptr);
  dispose_palette(palette);
}

PaletteRecord* layers_palette() { return palette_at_index(kLayersPaletteNumber); }
