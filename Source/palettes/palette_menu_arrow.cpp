/*
 * Places, draws and tracks the small menu arrow of a palette window. Drawing and clicking both
 * start from palette_menu_arrow_rect, whose empty result stands for a palette with no record, menu
 * or window and makes both do nothing. A choice from the popped-up menu is either recorded as the
 * picked item or handed to the menu command handling.
 */
#include "palettes/palette_menu_arrow.h"

#include "app/dialogs/legacy_popup.h"
#include "app/graphics/packed_colours.h"
#include "commands/control_groups.h"
#include "commands/menu_item_refs.h"
#include "commands/menu_state.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_obj.h"
#include "palettes/palette_redraw.h"
#include "palettes/quickdraw_rect_object.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "palettes/objects/palette_drawing_routines.h"

namespace {

constexpr int16_t kPopupFont = 1;
constexpr int16_t kPopupSize = 10;

TbxMenuHandle menu_of(const PaletteRecord* palette) { return palette ? palette_menu(palette->id) : nullptr; }

}  // namespace

ShortRect palette_menu_arrow_rect(const PaletteRecord* palette) {
  if (!menu_of(palette) || !palette->window) return ShortRect{};
  const ShortRect content = palette_content_rect(palette);
  // For content with top 0 and right 200 the arrow gets top 4, right 196, left 186 and bottom 10:
  // ten wide and six high.
  const auto top = static_cast<int16_t>(content.top + kPaletteMenuArrowInset);
  const auto right = static_cast<int16_t>(content.right - kPaletteMenuArrowInset);
  return ShortRect{top, static_cast<int16_t>(right - kPaletteMenuArrowSize),
                   static_cast<int16_t>(top + kPaletteMenuArrowSize / 2 + 1), right};
}

void draw_palette_menu_arrow(PaletteRecord* palette, const ShortRect& area) {
  const ShortRect arrow = palette_menu_arrow_rect(palette);
  ShortRect meet;
  if (tbx_empty_rect(arrow) || !tbx_intersect_rect(&arrow, &area, &meet)) return;
  tbx_clip_rect(&meet);
  set_fore_color_packed(0);
  draw_arrow_triangle(arrow, kArrowDown);
}

bool click_palette_menu_arrow(PaletteRecord* palette, ShortPoint point) {
  const ShortRect arrow = palette_menu_arrow_rect(palette);
  // The arrow is small: a press just around it counts too.
  ShortRect target = arrow;
  tbx_inset_rect(&target, -2, -2);
  // The emptiness test must use the arrow and not the enlarged target: growing an empty rectangle
  // at 0,0 by 2 would give a real target around the origin. Passing it also proves that the
  // palette, its window and its menu exist for the lines below.
  if (tbx_empty_rect(arrow) || !tbx_point_in_rect(point, &target)) return false;
  TbxMenuHandle menu = menu_of(palette);
  // The conversion of the anchor to screen coordinates works on the current port, so the palette's
  // port has to be set first.
  tbx_set_current_port(&palette->window->port);
  ShortPoint anchor{static_cast<int16_t>(arrow.bottom + 2), arrow.left};
  tbx_port_to_screen_point(&anchor);
  tbx_set_popup_menu_font(menu, kPopupFont, kPopupSize);
  const int32_t choice = popup_menu_tracker()(menu, anchor.v, anchor.h, 0);
  // The low word is the item and the high word the menu id, so 0x00810003 is item 3 of menu 129.
  // Item 0 means nothing was chosen, yet the press still counts as handled.
  if ((choice & 0xFFFF) == 0) return true;
  if (menu_choice_captured()) set_picked_menu_item(static_cast<int16_t>(choice >> 16), static_cast<int16_t>(choice & 0xFFFF));
  else handle_menu_selection(choice, 0, nullptr);
  return true;
}
