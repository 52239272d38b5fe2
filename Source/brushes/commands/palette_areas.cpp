/*
 * Ties numbered palette controls to a popup menu, the category and variant selectors and the
 * variant label, through the click and draw procedures registered at the end. A click turns the
 * area's port coordinates into screen coordinates and passes them to the menu or selector; a draw
 * hands the same selector the area's port and content rectangle. The category selector is made on
 * demand and fetched afresh for each click or draw, which does nothing more if the slot is still
 * empty. A result of 0 comes back only for a null area in the two menu arrow procedures.
 */
#include "brushes/commands/palette_areas.h"

#include "app/graphics/packed_colours.h"
#include "app/graphics/port_scopes.h"
#include "brushes/brush_palette_menu.h"
#include "brushes/looks/look_selector.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_lists.h"
#include "commands/control_groups.h"
#include "commands/menu_state.h"
#include "commands/menu_table.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_list.h"
#include "palettes/BrushNameLabel.h"
#include "palettes/quickdraw_rect_object.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "palettes/objects/palette_drawing_routines.h"

namespace {

constexpr int16_t kPopupFont = 1;
constexpr int16_t kPopupSize = 10;

// The area's port has to be current before the corners are converted, because the conversion works
// on the current port. Points are written vertical first, so top and left form one corner, bottom
// and right the other.
void open_selector(CDropDownListControl* selector, quickdraw_rect_object* area, const TbxEventRecord* event) {
  tbx_set_current_port(area->Port());
  ShortPoint top_left{area->content_rect.top, area->content_rect.left};
  ShortPoint bottom_right{area->content_rect.bottom, area->content_rect.right};
  tbx_port_to_screen_point(&top_left);
  tbx_port_to_screen_point(&bottom_right);
  selector->Click(top_left, bottom_right, event);
}

// An area without a palette takes the DrawInPalette branch, as do areas in palettes other than the
// brush palette.
void draw_selector(CDropDownListControl* selector, quickdraw_rect_object* area) {
  const bool in_brush_palette = area->palette && area->palette == find_palette_by_id(kBrushPaletteId);
  if (in_brush_palette) selector->DrawInPort(area->Port(), area->content_rect, true);
  else selector->DrawInPalette(area->Port(), area->content_rect);
}

}  // namespace

int32_t brushes_palette_menu_click(quickdraw_rect_object* area, const TbxEventRecord*) {
  if (!area) return 0;
  TbxMenuHandle menu = menu_item_ref_by_name(kBrushPaletteMenuName).menu;
  // Without the palette's menu there is nothing to show.
  if (!menu) return 1;
  tbx_set_current_port(area->Port());
  // The menu opens one pixel below the arrow's frame and one to its left: a frame with bottom 40
  // and left 10 gives v 41 and h 9.
  ShortPoint anchor{static_cast<int16_t>(area->frame_rect.bottom + 1), static_cast<int16_t>(area->frame_rect.left - 1)};
  tbx_port_to_screen_point(&anchor);
  tbx_set_popup_menu_font(menu, kPopupFont, kPopupSize);
  // Menu items count from 1, so an empty menu gets 0, meaning no item under the pointer.
  const int16_t under = tbx_count_menu_items(menu) > 0 ? 1 : 0;
  const int32_t choice = tbx_track_popup_menu(menu, anchor.v, anchor.h, under);
  // The low 16 bits of the choice are the item number; zero there means the menu was closed
  // without a choice.
  if ((choice & 0xFFFF) == 0) return 1;
  // While a capture is on, the choice is stored for whoever asked for it and the command is not
  // run.
  if (menu_choice_captured()) captured_menu_selection() = choice;
  else handle_menu_selection(choice, 0, nullptr);
  return 1;
}

int32_t brushes_palette_menu_draw(quickdraw_rect_object* area) {
  if (!area) return 0;
  set_fore_color_packed(0);
  draw_arrow_triangle(area->frame_rect, kArrowRight);
  return 1;
}

int32_t current_brush_area_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  ensure_brush_category_selector();
  if (CBrushCategorySelector* selector = brush_category_selector_slot()) open_selector(selector, area, event);
  return 1;
}

int32_t current_variant_area_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  open_selector(get_variant_selector(), area, event);
  return 1;
}

int32_t current_brush_area_draw(quickdraw_rect_object* area) {
  ensure_brush_category_selector();
  if (CBrushCategorySelector* selector = brush_category_selector_slot()) draw_selector(selector, area);
  return 1;
}

int32_t current_variant_area_draw(quickdraw_rect_object* area) {
  draw_selector(get_variant_selector(), area);
  return 1;
}

int32_t current_variant_label_draw(quickdraw_rect_object* area) {
  TbxCGrafPort* port = area->Port();
  if (!port) return 1;
  PortScope scope(port);
  BrushNameLabel::Instance().Draw(port, area->content_rect, false);
  return 1;
}

void register_brush_palette_areas() {
  register_area_procedures(kBrushesPaletteMenuControl, brushes_palette_menu_click, brushes_palette_menu_draw);
  register_area_procedures(kCurrentBrushControl, current_brush_area_click, current_brush_area_draw);
  register_area_procedures(kCurrentVariantControl, current_variant_area_click, current_variant_area_draw);
  register_area_procedures(kCurrentVariantLabelControl, nullptr, current_variant_label_draw);
  register_area_procedures(kCurrentBrushLookControl, look_area_click, look_area_draw);
}
