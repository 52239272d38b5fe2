/*
 * Lays out, draws and tracks the strip of tool cells that opens from a toolbox icon.
 * show_tool_flyout turns the strip's rectangle from toolbox window coordinates into screen
 * coordinates, opens a popup there and loops until the button is released. Drawing and hit testing
 * both take their cells from flyout_cell_rect, so the highlighted cell is the one that gets
 * chosen. A choice goes first to the radio group and then to set_tool_by_index.
 */
#include "tools/toolbox/toolbox_flyout.h"

#include "app/dialogs/dialog_items.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/screen_geometry.h"
#include "palettes/bars_list.h"
#include "palettes/objects/icon_button_object.h"
#include "palettes/popup_windows.h"
#include "palettes/PaletteRadioGroup.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_theme.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/toolbox/tool_selection.h"

namespace {

constexpr int16_t kButtonFrame = 1;
constexpr int16_t kFramePressed = 3;
constexpr int16_t kFrameNormal = 1;

// The toolbox keeps its icons on its pages as well as in its own list.
rect_rb_icon_object* member_icon(PaletteRadioGroup* group, int16_t n) {
  // Member n is the object with identifier base_id + n. A missing object, one of another class or
  // an icon of another group gives null.
  auto* icon = dynamic_cast<rect_rb_icon_object*>(radio_group_member(group, static_cast<int16_t>(group->base_id + n)));
  return icon && icon->slot_group == group ? icon : nullptr;
}

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }

}  // namespace

// With width 20, cells 1 and 2 span 22 to 42 and 42 to 62; without the theme each moves left by n,
// giving 21 to 41 and 40 to 60.
ShortRect flyout_cell_rect(int16_t n, int16_t width, int16_t height) {
  ShortRect r{2, static_cast<int16_t>(2 + n * width), static_cast<int16_t>(2 + height), static_cast<int16_t>(2 + (n + 1) * width)};
  if (!tbx_theme_active()) {
    r.left = static_cast<int16_t>(r.left - n);
    r.right = static_cast<int16_t>(r.right - n);
  }
  return r;
}

// Must shrink by the same overlap as flyout_cell_rect: three cells of width 20 take 60 pixels with
// the theme and 58 without.
ShortRect flyout_strip_rect(const ShortRect& icon, int16_t count) {
  ShortRect r{icon.top, icon.left, icon.bottom, static_cast<int16_t>(icon.right + (count - 1) * width_of(icon))};
  if (!tbx_theme_active()) r.right = static_cast<int16_t>(r.right - (count - 1));
  return r;
}

void draw_flyout_cell(TbxWindowRecord* strip, PaletteRadioGroup* group, int16_t n, bool highlighted) {
  if (n < 0 || !group || n > group->member_count) return;
  rect_rb_icon_object* icon = member_icon(group, n);
  if (!icon) return;
  const ShortRect cell = flyout_cell_rect(n, width_of(icon->bounds), height_of(icon->bounds));
  tbx_draw_theme_frame(&cell, kButtonFrame, highlighted ? kFramePressed : kFrameNormal, nullptr, 0);
  if (!icon->picture || !strip) return;
  // The picture may have to be loaded from the palette's own resource file, so that file is
  // selected for the load and the previous one restored afterwards.
  const int16_t saved = tbx_selected_resource_file();
  const bool own_file = group->palette && group->palette->resource_file >= 0;
  if (own_file) tbx_select_resource_file(group->palette->resource_file);
  tbx_load_resource_data(icon->picture);
  // The data pointer can still be null after the load; the cell then keeps only its frame.
  if (*icon->picture) alpha_blit_dimmable(&strip->port, icon->picture, &cell, &cell, 0);
  if (own_file) tbx_select_resource_file(saved);
}

void show_tool_flyout(rect_rb_icon_object* icon, PaletteRadioGroup* group) {
  PaletteRecord* toolbox = bar(kToolboxBar);
  if (!icon || !group || !toolbox || !toolbox->window) return;
  const int16_t count = group->member_count;
  ShortRect strip = flyout_strip_rect(icon->bounds, count);
  // Growing by 2 on each side makes room for the margin that flyout_cell_rect starts from.
  tbx_inset_rect(&strip, -2, -2);
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&toolbox->window->port);
  ShortPoint top_left{strip.top, strip.left}, bottom_right{strip.bottom, strip.right};
  tbx_port_to_screen_point(&top_left);
  tbx_port_to_screen_point(&bottom_right);
  tbx_set_current_port(saved);
  ShortRect screen{top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  move_rect_onto_monitor(get_screen_geometry(), screen);
  TbxWindowRecord* popup = open_popup_window(screen);
  if (!popup) return;
  tbx_set_current_port(&popup->port);
  for (int16_t n = 0; n < count; ++n) draw_flyout_cell(popup, group, n, n == 0);
  // The tracking below waits for the pointer without presenting: the cells must show first.
  tbx_present_window(popup);
  const int16_t w = width_of(icon->bounds), h = height_of(icon->bounds);
  // Matches the first drawing, which highlights cell 0; a release before any movement therefore
  // picks member 0.
  int16_t highlighted = 0, chosen = 0;
  ShortPoint at{};
  int16_t state = 0;
  wait_for_mouse_change(&popup->port, &at, &state);
  while (state != kMouseReleased) {
    int16_t under = -1;
    for (int16_t n = 0; n < count; ++n) {
      const ShortRect cell = flyout_cell_rect(n, w, h);
      if (tbx_point_in_rect(at, &cell)) {
        under = n;
        break;
      }
    }
    // Redraws only when the cell changes. Either value may be -1 for outside the strip, and
    // draw_flyout_cell ignores a negative index.
    if (under != highlighted) {
      draw_flyout_cell(popup, group, highlighted, false);
      if (under >= 0) draw_flyout_cell(popup, group, under, true);
      highlighted = under;
      tbx_present_window(popup);
    }
    // The choice is the cell under the last position seen before the release; the release position
    // itself is not tested.
    chosen = under;
    wait_for_mouse_change(&popup->port, &at, &state);
  }
  close_popup_window(popup);
  tbx_set_current_port(saved);
  if (chosen < 0) return;
  select_radio_group_value(group, chosen, false);
  // The icon's value is shifted by the distance between member identifiers: base 100, icon 101
  // with value 7 and chosen 2 give 7 + (102 - 101) = 8. This relies on members having consecutive
  // values.
  set_tool_by_index(static_cast<int16_t>(icon->value + (group->base_id + chosen - icon->object_id)));
}
