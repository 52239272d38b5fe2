/*
 * Connects the portfolio palette's image list to the shared list routines and takes layers dropped
 * on it. The list object is looked up afresh for each call, and a null result is passed on or
 * tested when the palette has none. For a drop, the list's rectangle is clipped to its window and
 * moved to screen coordinates for hit testing and the frame. A dropped layer is stored in the
 * library first and then taken out of the document, with undo where wanted.
 */
#include "content/image_portfolio_palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "commands/control_binding.h"
#include "commands/scroll_extents_procs.h"
#include "content/image_portfolio.h"
#include "document/layers/layer_portfolio.h"
#include "palettes/PaletteRecord.h"
#include "palettes/hidden_palettes.h"
#include "palettes/image_list/CImageListBuddy.h"
#include "palettes/palette_commands.h"
#include "palettes/drop_outline.h"
#include "palettes/quickdraw_rect_object.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/paint_target.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "tbx_window.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"

namespace {

// The first byte is the length, 10 for "Image List"; it has to change with the text.
const unsigned char kListName[] = "\x0A" "Image List";

quickdraw_rect_object* image_list_object() { return find_list_area(kImagePortfolioPalette, kListName); }

void list_scroll_values(palette_obj*, int32_t* view_size, int32_t* content_size, int32_t* value, int32_t* visible_size) {
  // The scroll bar's procedure has no place for a minimum, so it is fetched and dropped. The
  // list's maximum serves as the content size, and the view size equals the visible size.
  int32_t minimum = 0;
  image_list_scroll_info(&minimum, content_size, value, visible_size);
  *view_size = *visible_size;
}

}  // namespace

CImageListBuddy* find_image_list_buddy() {
  quickdraw_rect_object* object = image_list_object();
  // The cast gives null for an object without a buddy or with one of another class, so callers see
  // one kind of "no list".
  return object ? dynamic_cast<CImageListBuddy*>(object->buddy) : nullptr;
}

CImageListBuddy* image_portfolio_list() { return find_image_list_buddy(); }

void refresh_image_portfolio_list() { reload_list(find_image_list_buddy(), kImageListControl); }

void set_image_list_view(int16_t view) { set_list_view(find_image_list_buddy(), view, kImageListControl); }

void image_list_scroll_info(int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* visible) {
  list_scroll_info(find_image_list_buddy(), minimum, maximum, value, visible);
}

int32_t image_list_scroll_click(scroll_bar_object*, const TbxEventRecord* event) {
  return list_scroll_click(find_image_list_buddy(), kImagePortfolioPalette, event, kImageListControl);
}

int32_t draw_current_image(quickdraw_rect_object* area) {
  return area ? draw_chosen_list_picture(find_image_list_buddy(), area->content_rect) : 0;
}

// Both results are optional and are cleared before the tests, so false leaves null and an empty
// rectangle. The list is clipped to the window: bounds from 20 to 300 in a port 200 high give 20
// to 200. Whether the window is visible is not tested here.
bool image_portfolio_palette_rect(TbxWindowRecord** window, ShortRect* rect) {
  PaletteRecord* palette = palette_at_index(kImagePortfolioPalette);
  quickdraw_rect_object* object = image_list_object();
  if (window) *window = nullptr;
  if (rect) *rect = ShortRect{};
  if (!palette || !palette->window || !object) return false;
  ShortRect shown{};
  if (!tbx_intersect_rect(&object->bounds, &palette->window->port.portRect, &shown)) return false;
  if (window) *window = palette->window;
  if (rect) *rect = shown;
  return true;
}

namespace {

constexpr int16_t kToPortfolioUndoTag = 33;

// The list's rectangle on the screen; empty when it does not show.
ShortRect list_on_screen() {
  TbxWindowRecord* window = nullptr;
  ShortRect rect{};
  if (!image_portfolio_palette_rect(&window, &rect) || !window->visible) return ShortRect{};
  ShortRect content{};
  tbx_window_screen_rect(window, kTbxContentRect, &content);
  // Window coordinates become screen ones: with the content area at 100, 50, a list at 10, 20
  // lands at 110, 70.
  tbx_offset_rect(&rect, content.left, content.top);
  return rect;
}

}  // namespace

bool point_over_image_portfolio_list(ShortPoint screen) {
  const ShortRect rect = list_on_screen();
  if (tbx_empty_rect(rect) || !tbx_point_in_rect(screen, &rect)) return false;
  TbxWindowRecord* window = nullptr, *palette = nullptr;
  image_portfolio_palette_rect(&palette, nullptr);
  // Lying inside the rectangle is not enough, because another window may cover the list there; the
  // window found at the point must be the palette itself.
  return tbx_window_at_point(screen, &window) == kTbxInContent && window == palette;
}

void draw_drop_area_frame() {
  const ShortRect rect = list_on_screen();
  if (tbx_empty_rect(rect)) return;
  TbxCGrafPort* saved = tbx_current_port();
  // The rectangle is in screen coordinates, so the screen's port is made current for the outline
  // and the previous one put back.
  tbx_set_current_port(tbx_screen_port());
  draw_drop_outline(rect);
  tbx_set_current_port(saved);
}

bool drop_layer_into_image_portfolio(canvas* c, cruiser* item, bool drop_for_good) {
  if (!c || !item) return false;
  const int16_t stored = drop_layer_on_palette(c, item);
  // Nothing was changed in this case, whereas a failed add leaves the layer already unlinked, so
  // it must be put back below.
  if (stored == kPortfolioNothingDone) return false;
  if (stored == kPortfolioAddFailed) {
    // Back after its former neighbour: the unlinked node still knows it.
    list_prepend(*item->link.prev, item->link);
    c->invalidate_window();
    return false;
  }
  // Nothing keeps pointing at the layer that left.
  if (paint_target == item) clear_paint_target();
  // The selection, the current layer and the mask flags are cleared before the layer may be
  // released, so none of them refers to a freed object.
  std::erase(c->selected_items, item);
  c->set_current_layer(nullptr);
  c->current_mask_enabled = c->current_mask_inverted = 0;
  // With an undo record the layer lives on in it, along with the neighbour it stood after. When
  // the drop is for good, or no record can be begun, nothing else holds the layer and it is
  // released.
  if (!drop_for_good && begin_undo_record(c, undo_layer_deleted, kToPortfolioUndoTag, false)) {
    UndoRecord* r = newest_undo_record(c);
    r->previous_node = item->link.prev;
    r->first_object = item;
  } else {
    release_cruiser(item);
  }
  set_document_changed(c->document_changed, true);
  c->invalidate_window();
  return true;
}

int16_t drop_layer_on_palette(canvas* c, cruiser* item) { return add_layer_to_image_portfolio(c, item); }

bool open_image_portfolio_palette() { return open_hidden_palette(kImagePortfolioPalette, kImagePortfolioPaletteResource); }

void close_image_portfolio_palette() { close_numbered_palette(kImagePortfolioPalette); }

void register_image_portfolio_areas() {
  register_scroll_procedures(kImageListControl, list_scroll_values, image_list_scroll_click);
  // The current image area only draws; it has null in place of the other procedure.
  register_area_procedures(kCurrentImageControl, nullptr, draw_current_image);
}
