/*
 * Draws the layer list of the layers palette and turns presses on it into changes of the document.
 * Rows run from the topmost layer down to the canvas, which takes the last one, and RowParts
 * computes the rectangles that both drawing and hit testing use. A press goes through Click, which
 * offers it in a fixed order to the context menu, transparency loading, the eye column, the lock,
 * the group box and the mask target before selection, double click and dragging. The scroll
 * position is kept in the canvas, while the free functions at the end connect the list to the
 * palette's controls and scroll bar.
 */
#include "document/layers/CFloThumbList.h"

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/layers/composite_method_choice.h"
#include "palettes/popup_object.h"
#include "app/dialogs/dialog_items.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/port_scopes.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "commands/scroll_extents_procs.h"
#include "composite_methods.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_attributes_dialog.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_groups.h"
#include "document/layers/layer_list_walk.h"
#include "document/layers/layer_order.h"
#include "document/layers/layer_rendering.h"
#include "document/layers/layer_select_command.h"
#include "document/layers/layers_palette.h"
#include "document/layers/layers_palette_window.h"
#include "document/layers/opacity_values.h"
#include "document/layers/shape_tool_cursor.h"
#include "document/layers/layers_provider.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "palettes/CThumbListSettings.h"
#include "palettes/ThumbnailCache.h"
#include "paint/water_color_icon_animation.h"
#include "palettes/list_context_menus.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/palette_commands.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/palette_redraw.h"
#include "palettes/score_card_object.h"
#include "PicDB/picture_database.h"
#include "QZStringUTF8.h"
#include "selection/channel_list.h"
#include "selection/selection_commands.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/channels/channel_list_records.h"
#include "selection/channels/selection_channels.h"
#include "shapes/item_selection_path.h"
#include "shapes/shape_attributes_dialog.h"
#include "shapes/shape_commands.h"
#include "shapes/shape_sel.h"
#include "selection/layer_moves.h"
#include "selection/floating/layer_adjuster.h"
#include "text/text_palette.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "document/layers/selected_layers.h"
#include "tbx_control.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "TbxControlRecord.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "tbx_event.h"
#include "win32_strings.h"

namespace {

constexpr int16_t kCanvasLabelList = 400;
constexpr int16_t kCanvasLabelItem = 123;
constexpr size_t kHelpTextLimit = 32;
// The cursors of the four loads of a Command-click, in the order of the load modes.
constexpr int16_t kLoadReplaceCursor = 407;
constexpr PackedRgb kWhite = 0x00FFFFFF;
constexpr PackedRgb kDisabledMaskCross = 0x00FF8080;

// The canvas is read through its own type and other items through cruiser; item must not be null.
bool is_selected(const cruiser* item) {
  const auto* c = dynamic_cast<const canvas*>(item);
  return c ? c->selected != 0 : item->selected != 0;
}

// A frame one pixel outside the square, in the colour.
void frame_square(const ShortRect& square, PackedRgb colour) {
  // The colour is put back to 0 after the frame, so drawing that follows does not inherit it.
  set_fore_color_packed(colour);
  ShortRect frame = square;
  tbx_inset_rect(&frame, -1, -1);
  tbx_frame_rect(&frame);
  set_fore_color_packed(0);
}

// The light red cross over a layer mask that is switched off, corner to corner one pixel inside.
void cross_out(const ShortRect& square) {
  set_fore_color_packed(kDisabledMaskCross);
  tbx_move_pen_to(static_cast<int16_t>(square.left + 1), static_cast<int16_t>(square.top + 1));
  // With a square of 0..20, bottom and right exclusive, the strokes run between 1 and 18, which
  // leaves pixels 0 and 19 free.
  tbx_draw_line_to(static_cast<int16_t>(square.right - 2), static_cast<int16_t>(square.bottom - 2));
  tbx_move_pen_to(static_cast<int16_t>(square.right - 2), static_cast<int16_t>(square.top + 1));
  tbx_draw_line_to(static_cast<int16_t>(square.left + 1), static_cast<int16_t>(square.bottom - 2));
  set_fore_color_packed(0);
}

void picture_in(int16_t id, const ShortRect& box, TbxCGrafPort* port) { CThumbListBrisal::DrawPicture(id, box, port); }

// The item's thumbnail of the list's size from the document's cache (rendered on first use) in
// its well.
void draw_cached_thumbnail(cruiser* item, const ShortRect& square, TbxCGrafPort* port) {
  canvas* c = current_canvas;
  if (!c || !c->thumbnails) return;
  // The cache is asked for the square's own width, so the rectangle passed in decides which
  // thumbnail size is used.
  const int16_t size = static_cast<int16_t>(square.right - square.left);
  CThumbListBrisal::DrawThumbnail(c->thumbnails->GetLayerThumbnail(item, size), size, ShortPoint{square.top, square.left}, port);
}

cruiser* row_item(int32_t row) { return layer_list_item_at_row(row); }

// A double click opens the item's own dialog; text layers have none here.
void open_item_dialog(cruiser* item) {
  switch (item->kind) {
    case kind_text: return;
    case kind_dynamic_layer: show_dynamic_layer_options(item); return;
    case kind_shape: run_shape_attributes_dialog(0); return;
    case kind_liquid_ink_layer: run_liquid_ink_layer_options(item); return;
    case kind_watercolour_layer: run_watercolour_layer_attributes(item); return;
    default: run_layer_attributes(item); return;
  }
}

// After a click changed which layers are selected: the channels, the controls that show the
// current layer's attributes and the menus follow.
void selection_changed() {
  rebuild_channels_list();
  refresh_layer_controls(false);
  update_menu_state();
}

// Right and bottom are exclusive, so a point on the border of two adjoining boxes belongs to one
// of them.
bool in_rect(const ShortRect& r, ShortPoint at) { return at.h >= r.left && at.h < r.right && at.v >= r.top && at.v < r.bottom; }

void toggle_shown(cruiser* item) {
  if (auto* c = dynamic_cast<canvas*>(item)) {
    // The canvas has its bit flipped directly and its whole bounds redrawn; it does not pass
    // through set_item_shown or the recording below.
    c->flags ^= kItemHidden;
    update_canvas_area(c, c->bounds);
    return;
  }
  // The second argument is the state to take: an item that is hidden now is to be shown.
  set_item_shown(item, (item->flags & kItemHidden) != 0);
  record_layer_display_state(item);
}

}  // namespace

int16_t layer_list_visible_height = 0;

// One list serves the whole program. What belongs to a document, such as the scroll position, is
// therefore kept in its canvas and not in this object.
CFloThumbList& CFloThumbList::Instance() {
  static CFloThumbList list;
  return list;
}

bool CFloThumbList::Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
                          uint16_t modifiers) {
  return point && Click(area, *point, modifiers, port, ticks);
}

bool CFloThumbList::GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) {
  return point && GetHelpText(area, *point, text);
}

int16_t CFloThumbList::ThumbSize() const { return thumb_list_settings().LayerThumbnailSize(); }

int32_t CFloThumbList::TotalRows() const {
  // The extra row is the canvas: three layer rows give four in all, with the canvas on row 3.
  // Without a document the list has no rows.
  return current_canvas ? count_layer_list_rows(current_canvas) + 1 : 0;
}

int32_t CFloThumbList::ListedRows() const { return layer_list_row_count(current_canvas); }

// No layer of this program is unlisted, so lines and rows are the same numbers.
int32_t CFloThumbList::LineToRow(int32_t line) const {
  const int32_t total = TotalRows();
  if (total < 1 || line < 0 || line >= total) return -1;
  return line;
}

bool CFloThumbList::RowIsListed(int32_t row) const { return current_canvas && row >= 0 && row < TotalRows(); }

int32_t CFloThumbList::FirstVisibleLine() const {
  // Kept in the canvas, so a document gets its own scroll position back when it becomes current
  // again.
  return current_canvas ? current_canvas->layer_list_first_line : 0;
}

void CFloThumbList::SetFirstVisibleLine(int32_t line) {
  // Only the lower end is limited here. SetHeight and clamp_layer_list_scroll take care of a value
  // too near the list's end.
  if (current_canvas) current_canvas->layer_list_first_line = std::max(line, 0);
}

void CFloThumbList::SetHeight(int16_t pixels) {
  // An unchanged height ends here, which saves the redraw below.
  if (pixels == layer_list_visible_height) return;
  layer_list_visible_height = pixels;
  if (current_canvas) {
    const int32_t total = ListedRows();
    const int32_t visible = pixels / RowHeight();
    const int32_t first = FirstVisibleLine();
    if (total - first >= 0 && total - first < visible) SetFirstVisibleLine(total < visible ? 0 : total - visible);
  }
  redraw_bound_controls(kLayerListControl, false);
}

// Raises min_width to the least palette width that still shows the rightmost member of the list's
// card, and leaves the other limits alone. Without a card or a window the caller's value stays as
// it was.
void CFloThumbList::GetSizeLimits(int16_t* min_width, int16_t*, int16_t*, int16_t*) {
  const auto* area = static_cast<const quickdraw_rect_object*>(find_bound_quickdraw_rect(kLayerListControl));
  const auto* card = area ? dynamic_cast<const score_card_object*>(area->container) : nullptr;
  const PaletteRecord* palette = area ? area->palette : nullptr;
  if (!min_width || !card || !palette || !palette->window) return;
  // The members stand where the card's content starts; a scroll bar's control reaches past its
  // bounds.
  int16_t right = 0;
  // The members form a ring through the card's own node, so the walk ends when it is back at that
  // node.
  for (const TQueue* n = card->members.next; n != &card->members; n = n->next) {
    const auto* member = static_cast<const palette_obj*>(n);
    right = std::max(right, member->bounds.right);
    if (member->kind != kScrollBarKind) continue;
    if (const auto* bar = static_cast<const scroll_bar_object*>(member); bar->control)
      right = std::max(right, bar->control->contrlRect.right);
  }
  const ShortRect port = palette->window->port.portRect;
  const ShortRect content = palette_content_rect(palette);
  // The window can lose the free space right of the last member. With a port 200 wide, the content
  // ending at 190 and the last member at 150, 40 pixels are free and the least width is 160.
  const auto least = static_cast<int16_t>((port.right - port.left) - (content.right - right));
  *min_width = std::max(*min_width, least);
}

// Pure geometry from the list's rectangle, the line and the item's depth. DrawRow and Click both
// take their boxes from here, so a moved box is drawn and hit in the same place.
LayerRowParts CFloThumbList::RowParts(const ShortRect& list, int32_t line, int16_t depth) const {
  const int16_t h = RowHeight(), s = ThumbSize();
  const int32_t first = FirstVisibleLine();
  LayerRowParts p;
  const auto top = static_cast<int16_t>(list.top + (line - first) * h);
  p.line = ShortRect{static_cast<int16_t>(top + (line == first ? 1 : 0)), static_cast<int16_t>(list.left + 1),
                     static_cast<int16_t>(top + h), static_cast<int16_t>(list.right - 1)};
  const ShortRect& l = p.line;
  p.eye = ShortRect{l.top, l.left, l.bottom, static_cast<int16_t>(l.left + kEyeColumnWidth)};
  // Each level below the first indents by a row height and two pixels; at height 20, depth 3 moves
  // the thumbnail 44 pixels. Depths 0 and 1 are placed alike.
  const auto x = static_cast<int16_t>(l.left + kThumbLeft + (std::max<int16_t>(depth, 1) - 1) * (h + 2));
  p.thumb = ShortRect{static_cast<int16_t>(l.top + kThumbInsetTop), x, static_cast<int16_t>(l.top + kThumbInsetTop + s),
                      static_cast<int16_t>(x + s)};
  p.lock_mark = ShortRect{static_cast<int16_t>(l.bottom - 16), static_cast<int16_t>(l.right - 17),
                          static_cast<int16_t>(l.bottom - 2), static_cast<int16_t>(l.right - 3)};
  // The box that takes the press is as large as the drawn mark but lies one pixel further right.
  p.lock_box = ShortRect{static_cast<int16_t>(l.bottom - 16), static_cast<int16_t>(l.right - 16),
                         static_cast<int16_t>(l.bottom - 2), static_cast<int16_t>(l.right - 2)};
  // Large thumbnails leave the kind icon at the row's right end. With the small size there is no
  // thumbnail, and the icon stands in its place.
  if (s > kSmallThumbnail)
    p.kind_icon = ShortRect{static_cast<int16_t>(l.top + 3), static_cast<int16_t>(l.right - 16),
                            static_cast<int16_t>(l.top + 17), static_cast<int16_t>(l.right - 2)};
  else
    p.kind_icon = ShortRect{static_cast<int16_t>(l.top + 3), static_cast<int16_t>(x + 2), static_cast<int16_t>(l.top + 17),
                            static_cast<int16_t>(x + 16)};
  p.name_left = static_cast<int16_t>(x + h);
  return p;
}

int32_t CFloThumbList::RowAt(const ShortRect& list, ShortPoint point) const {
  if (point.v < list.top || point.h < list.left || point.h >= list.right) return -1;
  // The list's bottom is not tested here. A point below the last row gives a line that LineToRow
  // turns into -1, which Click reads as a press on empty space.
  const int32_t row = LineToRow(FirstVisibleLine() + (point.v - list.top) / RowHeight());
  return row;
}

// Fills text with the name of the item under the point, as a string with its length in the first
// byte. False means there is nothing to show, and text is then left untouched.
bool CFloThumbList::GetHelpText(const ShortRect& list, ShortPoint point, unsigned char* text) const {
  if (point.v < list.top || point.v >= list.bottom - 1 || point.h < list.left || point.h >= list.right - 1) return false;
  if (!current_canvas) return false;
  const int32_t first = FirstVisibleLine();
  const int32_t row = first + (point.v - list.top) / RowHeight();
  if (row < first || row >= TotalRows() || !text) return false;
  cruiser* item = row_item(row);
  if (!item) return false;
  std::string name;
  if (item->is_canvas) {
    // The canvas row is labelled from the string list, in the help text as in DrawRow, and not by
    // the item's name.
    std::wstring label;
    get_indexed_wstring(label, kCanvasLabelList, kCanvasLabelItem);
    name = TQZStringUTF8(label).StrGet();
  } else {
    name = item->name;
  }
  if (name.empty()) return false;
  TQZStringUTF8(name).ToPPtr(text);
  // Shortened through the length byte after the copy, so the caller's buffer must take the full
  // string, not just these 32 bytes.
  if (text[0] > kHelpTextLimit) text[0] = kHelpTextLimit;
  return true;
}

bool CFloThumbList::RowNeedsRefresh(int32_t row) const {
  cruiser* item = row_item(row);
  canvas* c = current_canvas;
  // Without an item or a cache there is nothing to compare with, so the answer is yes.
  if (!item || !c || !c->thumbnails) return true;
  // A group row shows a picture and no thumbnail, so it cannot be out of date in the cache.
  if (item->kind == kind_group) return false;
  const int16_t size = ThumbSize();
  if (c->thumbnails->IsMissing(item, size)) return true;
  return item->layer_mask && c->thumbnails->IsMissing(item->layer_mask, size);
}

// Chooses the picture for an item. 0 means that the row gets no icon, which DrawKindIcon checks
// before drawing; a null item has a picture of its own.
int16_t CFloThumbList::KindIconId(const cruiser* item) {
  if (!item) return kNoItemPicture;
  if (item->is_canvas) return 0;
  switch (item->kind) {
    case kind_group:
      return item->open ? kOpenGroupPicture : kClosedGroupPicture;
    case kind_image_layer: {
      const auto* l = dynamic_cast<const layer*>(item);
      int16_t id = kImageLayerPicture;
      const cruiser* holder = layer_list_parent_of(item);
      // The first match wins: a reference record comes before membership in another image layer,
      // and that before the absorption method.
      if (l && l->reference_record) id = kReferencePicture;
      else if (holder && holder != current_canvas && holder->kind == kind_image_layer) id = kMemberLayerPicture;
      else if (l && l->composite_method == kCompositeAbsorption) id = kAbsorbingLayerPicture;
      // Tested last and on its own, so the clone source picture replaces whichever one was chosen
      // above.
      if (item->flags & kItemCloneSource) id = kCloneSourcePicture;
      return id;
    }
    case kind_shape: return kShapePicture;
    case kind_dynamic_layer: return kPluginLayerPicture;
    case kind_watercolour_layer: return kWatercolourPicture;
    case kind_liquid_ink_layer: return kLiquidInkPicture;
    case kind_text: return kTextPicture;
    default: return 0;
  }
}

// Paints one row completely, or just its thumbnails when UncachedOnly is set. False means that
// nothing was painted.
bool CFloThumbList::DrawRow(int32_t row, const ShortRect& list, TbxCGrafPort* port) {
  canvas* c = current_canvas;
  if (!c) return false;
  if (row >= 0 && row < TotalRows() && !RowIsListed(row)) return false;
  PortScope scope(port);
  const int32_t line = row;
  cruiser* item = row < TotalRows() ? row_item(row) : nullptr;
  const LayerRowParts p = RowParts(list, line, item ? item->tree_level : 1);
  // Lines past the last row are cleared to white, which wipes what stood there before the list
  // became shorter.
  if (!item || row < FirstVisibleLine()) {
    paint_rect_packed(port, &p.line, kWhite);
    return true;
  }
  const bool selected = is_selected(item);
  const bool large = ThumbSize() > kSmallThumbnail && c->thumbnails;
  // The background, name and marks stay on screen in this mode, so nothing may be erased before
  // this return.
  if (UncachedOnly()) {
    // Only the thumbnail squares change; a group row shows a picture, not a thumbnail.
    if (large && item != c && item->kind != kind_group) DrawThumbnails(item, p, port);
    else if (large && item == c) draw_cached_thumbnail(c, p.thumb, port);
    return true;
  }
  FillCell(selected, p.line);
  // DrawVisibilityBox takes a pointer to its rectangle. It gets a copy, so p.line stays as
  // computed for the drawing below.
  ShortRect eye = p.line;
  DrawVisibilityBox(port, &eye, selected, !(item->flags & kItemHidden));
  // The separator is the top edge of a row, so the first visible row has none.
  if (line != FirstVisibleLine()) {
    set_fore_color_packed(kRowSeparatorColour);
    tbx_move_pen_to(static_cast<int16_t>(p.line.right - 1), p.line.top);
    tbx_draw_line_to(p.line.left, p.line.top);
    set_fore_color_packed(0);
  }
  int16_t name_left = p.name_left;
  int16_t name_right = p.line.right;
  if (item == c) {
    if (large) draw_cached_thumbnail(c, p.thumb, port);
    // The canvas row shows the lock in every state; TryToggleLock refuses that row.
    picture_in(kLockPicture, p.lock_mark, port);
    std::wstring label;
    get_indexed_wstring(label, kCanvasLabelList, kCanvasLabelItem);
    DrawLabel(plat::to_utf8(label), selected,
              ShortRect{p.line.top, static_cast<int16_t>(p.thumb.left + ThumbSize() + 6), p.line.bottom, p.lock_mark.left});
    return true;
  }
  if (item->kind == kind_group) {
    name_left = DrawGroupRow(item, p, selected, port);
  } else {
    const int16_t columns = large ? DrawThumbnails(item, p, port) : DrawSmallMaskColumn(item, p, port);
    // A mask takes a second column, so the name moves one row height to the right; with a single
    // column it stays at p.name_left.
    name_left = static_cast<int16_t>(name_left + (columns - 1) * RowHeight());
    DrawKindIcon(item, p.kind_icon, port);
    // With small rows the icon stands before the name and ends 16 pixels right of the row's
    // indent. A low row height would put the name over it, so the name starts at least two pixels
    // after the icon.
    if (!large) name_left = static_cast<int16_t>(std::max<int32_t>(name_left, p.kind_icon.right + 2));
  }
  const bool locked = (item->flags & kItemLocked) != 0;
  if (locked) picture_in(kLockPicture, p.lock_mark, port);
  // With large thumbnails the name's limit is the same whether the layer is locked or not. In
  // small rows and group rows it moves left only for a lock mark.
  if (large && item->kind != kind_group) name_right = static_cast<int16_t>(p.line.right - 14);
  else if (locked) name_right = p.lock_mark.left;
  DrawLabel(item->name, selected, ShortRect{p.line.top, name_left, p.line.bottom, name_right});
  return true;
}

// Repaints a single visible row with another icon, for showing one picture of an animation. The
// row must be on screen; otherwise nothing is drawn.
void CFloThumbList::RedrawRowWithIcon(TbxCGrafPort* port, const ShortRect& list, int16_t icon, int32_t row) {
  const int32_t first = FirstVisibleLine();
  const int32_t visible = RowHeight() > 0 ? (list.bottom - list.top) / RowHeight() : 0;
  if (row < first || row >= first + visible) return;
  PortClipScope scope(port, list);
  // Handed to DrawKindIcon through this member and set back to -1 right after the row, so other
  // drawing of the list shows the normal icon.
  water_colour_icon_ = icon;
  DrawRow(row, list, port);
  water_colour_icon_ = -1;
}

ShortRect CFloThumbList::ThumbRect(const cruiser*, const LayerRowParts& parts) const { return parts.thumb; }

// The mask's square is the layer's square moved by one row height. TryContextMenu computes the
// same place itself, so both must change together.
ShortRect CFloThumbList::MaskThumbRect(const cruiser*, const LayerRowParts& parts) const {
  ShortRect square = parts.thumb;
  tbx_offset_rect(&square, RowHeight(), 0);
  return square;
}

void CFloThumbList::DrawKindIcon(const cruiser* item, const ShortRect& box, TbxCGrafPort* port) const {
  int16_t id = KindIconId(item);
  // The replacement applies to watercolour layers only; if the redrawn row holds another kind, it
  // keeps its own icon.
  if (item && item->kind == kind_watercolour_layer && water_colour_icon_ >= 0) id = water_colour_icon_;
  if (id) picture_in(id, box, port);
}

// Draws the open or closed picture, 14 pixels square, in the middle of the thumbnail's place.
// Returns the left edge for the name, unlike DrawThumbnails and DrawSmallMaskColumn, which return
// a number of columns.
int16_t CFloThumbList::DrawGroupRow(const cruiser* group, const LayerRowParts& parts, bool selected, TbxCGrafPort* port) const {
  const ShortRect& square = parts.thumb;
  DrawFrameBox(square, selected, false, true);
  const int16_t mid_v = static_cast<int16_t>((square.top + square.bottom) / 2), mid_h = static_cast<int16_t>((square.left + square.right) / 2);
  picture_in(group->open ? kOpenGroupPicture : kClosedGroupPicture,
             ShortRect{static_cast<int16_t>(mid_v - 7), static_cast<int16_t>(mid_h - 7), static_cast<int16_t>(mid_v + 7),
                       static_cast<int16_t>(mid_h + 7)},
             port);
  return static_cast<int16_t>(square.right + 2);
}

// Draws the layer's thumbnail and, when it has a mask, the mask's beside it. The returned count of
// columns, 1 or 2, tells DrawRow how far to move the name.
int16_t CFloThumbList::DrawThumbnails(cruiser* item, const LayerRowParts& parts, TbxCGrafPort* port) const {
  canvas* c = current_canvas;
  draw_cached_thumbnail(item, ThumbRect(item, parts), port);
  LayerMask* mask = item->layer_mask;
  if (!mask || !c) {
    frame_square(ThumbRect(item, parts), 0);
    return 1;
  }
  // The darker frame marks what painting goes into: the layer's pixels or its mask.
  const bool mask_is_target = channel_mask_record(c->current_channel) == mask;
  frame_square(ThumbRect(item, parts), mask_is_target ? kRowSeparatorColour : 0);
  const ShortRect square = MaskThumbRect(item, parts);
  DrawThumbnail(c->thumbnails ? c->thumbnails->GetLayerMaskThumbnail(mask, ThumbSize()) : nullptr, ThumbSize(),
                ShortPoint{square.top, square.left}, port);
  if (!mask->enabled) cross_out(square);
  frame_square(square, mask_is_target ? 0 : kRowSeparatorColour);
  return 2;
}

// The small-row counterpart of DrawThumbnails: it frames the two columns and uses a fixed picture
// for the mask. It returns the same count, and draws nothing for a layer without a mask.
int16_t CFloThumbList::DrawSmallMaskColumn(const cruiser* item, const LayerRowParts& parts, TbxCGrafPort* port) const {
  canvas* c = current_canvas;
  const LayerMask* mask = item->layer_mask;
  if (!mask || !c) return 1;
  const bool mask_is_target = channel_mask_record(c->current_channel) == mask;
  const int16_t h = RowHeight();
  const ShortRect& line = parts.line;
  const int16_t x = parts.thumb.left;
  frame_square(ShortRect{static_cast<int16_t>(line.top + 1), x, line.bottom, static_cast<int16_t>(x + h - 1)},
               mask_is_target ? kRowSeparatorColour : 0);
  // The mask's picture takes the kind icon's box moved by one row height, which puts it inside the
  // second column.
  ShortRect icon = parts.kind_icon;
  tbx_offset_rect(&icon, h, 0);
  picture_in(kNoItemPicture, icon, port);
  if (!mask->enabled) cross_out(icon);
  const ShortRect column{static_cast<int16_t>(line.top + 1), static_cast<int16_t>(x + h), line.bottom,
                         static_cast<int16_t>(x + 2 * h - 1)};
  frame_square(column, mask_is_target ? 0 : kRowSeparatorColour);
  return 2;
}

bool CFloThumbList::TryContextMenu(ShortPoint point, uint16_t modifiers, cruiser* item, const LayerRowParts& parts) {
  // Of these four keys control must be the only one held; other modifier bits do not matter. With
  // command held as well, the press is left for TryLoadTransparency.
  if ((modifiers & (kTbxControlKey | kTbxCmdKey | kTbxShiftKey | kTbxOptionKey)) != kTbxControlKey) return false;
  // The mask thumbnail square lies one row height right of the layer's thumbnail.
  ShortRect mask_thumb = parts.thumb;
  tbx_offset_rect(&mask_thumb, RowHeight(), 0);
  // The mask's own menu needs a layer that is selected already. On an unselected layer the same
  // place opens the list's menu.
  const bool in_mask = item->layer_mask && item->selected && point.h >= mask_thumb.left && point.h < mask_thumb.right &&
                       point.v >= mask_thumb.top && point.v < mask_thumb.bottom;
  TbxEventRecord event{};
  event.what = kTbxMouseDown;
  event.where = point;
  event.modifiers = modifiers;
  ListContextMenuHolder holder;
  holder.Popup(event, in_mask ? kLayerMaskContextKind : kLayersListContextKind, true);
  return true;
}

int16_t layer_mask_op_of(uint16_t modifiers) {
  // The two bits combine: no key gives 0 and replaces the selection, shift adds, option subtracts,
  // and both together give the fourth mode, intersection.
  return static_cast<int16_t>(((modifiers & kTbxShiftKey) ? kMaskAdd : 0) | ((modifiers & kTbxOptionKey) ? kMaskSubtract : 0));
}

int16_t layer_list_mask_op_at(const ShortRect& list, ShortPoint point, uint16_t modifiers) {
  // The left limit is a number of its own, while the press is tested against parts.eye.right, so a
  // change of the eye column's width has to be carried over to this line.
  const bool inside = point.h >= list.left + 24 && point.h < list.right - 2 && point.v >= list.top && point.v < list.bottom;
  return inside && (modifiers & kTbxCmdKey) ? layer_mask_op_of(modifiers) : kNoLayerMaskOp;
}

int16_t layer_list_hover_cursor(const ShortRect& list, ShortPoint point, uint16_t modifiers) {
  const int16_t mode = layer_list_mask_op_at(list, point, modifiers);
  // The modes number the cursors from 407 on, so their values and the order of the cursors must
  // stay in step. -1 means that the list asks for no cursor.
  return mode == kNoLayerMaskOp ? int16_t{-1} : static_cast<int16_t>(kLoadReplaceCursor + mode);
}

bool CFloThumbList::TryLoadTransparency(ShortPoint point, uint16_t modifiers, cruiser* item, const LayerRowParts& parts,
                                        ToolSuspendGuard& guard) {
  // Right of the eye column a Command-click loads the layer's transparency (with shift, option or
  // both: added, subtracted or intersected) into the selection.
  if (!(modifiers & kTbxCmdKey) || point.h < parts.eye.right || !current_canvas) return false;
  // When the tool does not let go, or when nothing is loaded below, Click receives false and goes
  // on with the press as an ordinary one.
  if (!guard.suspend_tool(Vantyr::Brisal::Tools::kDocumentOperationCommand)) return false;
  return select_layer_content(current_canvas, item, layer_mask_op_of(modifiers));
}

// Handles a press in the eye column and holds control until the button is released, so a drag can
// switch several rows. True means that the press was in the column, even if no row changed.
bool CFloThumbList::TrackEyeColumn(cruiser* item, const LayerRowParts& parts, ShortPoint point, const ShortRect& list,
                                   TbxCGrafPort* port) {
  if (point.h >= parts.eye.right) return false;
  // Read before any row is switched, because the pressed row is switched in the loop too and would
  // otherwise change the state the others are compared with.
  const bool was_hidden = (item->flags & kItemHidden) != 0;
  // The rows from the pressed one to the one of the release take the other state, those that
  // showed as the pressed one did.
  ShortPoint at = point;
  int16_t result = 0;
  // Without a port there is nothing to track, and the press counts as released where it began.
  while (port) {
    wait_for_mouse_change(port, &at, &result);
    if (result == kMouseReleased) break;
  }
  // A release outside the list counts as one on its nearest edge; the list does not scroll during
  // this drag.
  at.v = std::clamp<int16_t>(at.v, list.top, static_cast<int16_t>(list.bottom - 1));
  const int32_t h = RowHeight();
  const int32_t from = FirstVisibleLine() + (point.v - list.top) / h, to = FirstVisibleLine() + (at.v - list.top) / h;
  for (int32_t line = std::min(from, to); line <= std::max(from, to); ++line) {
    const int32_t row = LineToRow(line);
    cruiser* other = row >= 0 ? row_item(row) : nullptr;
    // If the pressed row was shown and the next is hidden, the next is passed over, so a drag
    // brings the rows to one state and does not flip each of them.
    if (other && ((other->flags & kItemHidden) != 0) == was_hidden) toggle_shown(other);
  }
  return true;
}

bool CFloThumbList::TryToggleLock(cruiser* item, const LayerRowParts& parts, ShortPoint point) {
  // The canvas row shows a lock but cannot be unlocked, so a press there goes on as a selection.
  if (item == current_canvas || !in_rect(parts.lock_box, point)) return false;
  // A container's members follow it.
  set_item_locked(item, !(item->flags & kItemLocked));
  refresh_layers_palette();
  return true;
}

bool CFloThumbList::TryToggleGroupOpen(cruiser* item, const LayerRowParts& parts, ShortPoint point) {
  // The press must hit the group's picture box; elsewhere on the row it selects or drags the
  // group.
  if (item->kind != kind_group || !in_rect(parts.thumb, point)) return false;
  item->open = item->open ? 0 : 1;
  // A closing group is shown as one row over the bounds of all it holds.
  if (!item->open) recompute_group_bounds(item);
  return true;
}

// Switches painting between a selected layer's pixels and its mask. Only the square that is not
// the target now reacts; a press on the current target returns false and changes nothing.
bool CFloThumbList::TryTakeEditingTarget(cruiser* item, const LayerRowParts& parts, ShortPoint point) {
  canvas* c = current_canvas;
  if (!c || !item->selected || !item->layer_mask) return false;
  ChannelEntry* entry = nullptr;
  if (channel_mask_record(c->current_channel) == item->layer_mask) {
    // Entry 0 of the channel list is taken for the layer's own pixels.
    if (in_rect(ThumbRect(item, parts), point)) entry = channel_entry_at(c, 0);
  } else if (in_rect(MaskThumbRect(item, parts), point)) {
    entry = find_channel_entry(kChannelEntryLayerMask, 1);
  }
  if (!entry) return false;
  select_channel(c, entry);
  // Painting into the mask shows the layer as it is, not the mask over it.
  if (entry->kind == kChannelEntryLayerMask && entry->mask) entry->mask->shown = 0;
  // Recorded after the switch, with the entry that is now the target.
  record_select_mask(c, entry);
  redraw_bound_controls(kChannelListControl, false);
  return true;
}

namespace {

// What is selected, as the press found it and as it left it: the count, the topmost item and the
// union of the items' outlines in the front view (when there is one).
struct SelectionSnapshot {
  int16_t count = 0;
  cruiser* first = nullptr;
  ShortRect outline{};
  bool has_outline = false;
};

int16_t note_selected_row(cruiser*, cruiser* member, int32_t, int16_t, void* user) {
  auto* s = static_cast<SelectionSnapshot*>(user);
  if (!member->selected) return 1;
  // Set by the first hit alone, so in a walk from the top this is the topmost selected item.
  if (!s->first) s->first = member;
  ++s->count;
  return 1;
}

SelectionSnapshot collect_selection(canvas* c) {
  SelectionSnapshot s;
  s.has_outline = hit_test_selected_layer_outlines(&s.outline, &s.count, &s.first);
  if (!s.has_outline) {
    // Without a front view there are no outlines, but the selection is the same, walked row by
    // row from the top as the outlines are.
    s = SelectionSnapshot{};
    // The walk keeps a state between calls, so it is reset before a new one begins.
    reset_layer_list_walk();
    if (c) walk_group_rows(c, note_selected_row, 1, &s);
  }
  return s;
}

// Tells whether an item can have rows below it. A group counts even when empty; an image layer
// counts once it has children, and an empty ring of children is one whose node points to itself.
bool holds_members(const cruiser* item) {
  if (item->kind == kind_group) return true;
  const auto* g = dynamic_cast<const cruiser_group*>(item);
  return item->kind == kind_image_layer && g && g->children.next != &g->children;
}

// The kinds whose mask switches Click copies into the canvas when they become the first selected
// item.
bool image_like(const cruiser* item) {
  return item->kind == kind_image_layer || item->kind == kind_watercolour_layer || item->kind == kind_liquid_ink_layer;
}

bool shows_layer_mask(const cruiser* item) { return item && item->layer_mask && item->layer_mask->shown; }

// The union of two outlines, either of which may be missing.
void invalidate_in_view(const ShortRect* now, const SelectionSnapshot& before) {
  BrslEditArea* view = current_edit_area();
  // Without a front view there is nothing to redraw.
  if (!view) return;
  ShortRect area{};
  bool any = false;
  auto join = [&](const ShortRect& r) {
    // The first outline replaces the zeroed start value, so the point 0,0 does not get into the
    // union and enlarge the redrawn area.
    if (any) tbx_union_rect(&area, &r, &area);
    else area = r;
    any = true;
  };
  if (now) join(*now);
  if (before.has_outline) join(before.outline);
  if (any) view->InvalidateArea(area);
}

void invalidate_whole_view() {
  if (BrslEditArea* view = current_edit_area()) view->Invalidate();
}

// The controls of the current layer's attributes, dim while nothing is selected.
constexpr int16_t kLayerAttributeControls[] = {279, 274, 185, 186, 195};

}  // namespace

// Handles a press in the list. True means that the press was used, even if nothing changed. The
// steps depend on their order: the menu and the transparency load end the press, the eye, lock and
// group steps limit what follows, and the selection is noted before and after so that the views
// can be redrawn for both states.
bool CFloThumbList::Click(const ShortRect& list, ShortPoint point, uint16_t modifiers, TbxCGrafPort* port,
                          uint32_t when) {
  canvas* c = current_canvas;
  if (!c) return false;
  // The last column and the last line of pixels do not take presses, the same limits as in
  // GetHelpText.
  if (point.h < list.left || point.h >= list.right - 1 || point.v < list.top || point.v >= list.bottom - 1) return false;
  std::optional<PortClipScope> drawing;
  // The clip stays in force until Click returns, so the drawing done inside DragRows is held to
  // the list as well.
  if (port) drawing.emplace(port, list);
  const bool shift = (modifiers & kTbxShiftKey) != 0;
  const int32_t row = RowAt(list, point);
  // The current tool is asked once, before the first change, whether it lets go of its layer.
  ++tool_suspension_count();
  ToolSuspendGuard guard;
  // Asked just before a change that needs it. If the tool refuses, that change is left out and the
  // rest of the press goes on.
  auto tool_lets_go = [&guard] { return guard.suspend_tool(Vantyr::Brisal::Tools::kDocumentOperationCommand); };
  if (row < 0) {
    // Below the rows: a plain press deselects the layers, recorded as a deselection.
    if (!shift && count_selected_layers(c) > 0) {
      deselect_layers(c, true);
      c->set_current_layer(nullptr);
      refresh_layers_palette();
      selection_changed();
    }
    // The press is used up even when shift was held or nothing was selected.
    return true;
  }
  cruiser* item = row_item(row);
  if (!item) return false;
  const LayerRowParts p = RowParts(list, row, item->tree_level);
  // Before any selection change, so a press that opens the menu leaves the selected layers as they
  // are.
  if (TryContextMenu(point, modifiers, item, p)) return true;
  if (TryLoadTransparency(point, modifiers, item, p, guard)) return true;
  const bool in_eye = TrackEyeColumn(item, p, point, list, port);
  // Showing or hiding a row counts as a change of the document; the flag is set even if the drag
  // ended without switching a further row.
  if (in_eye) set_document_changed(c->document_changed, true);
  const bool lock_toggled = !in_eye && TryToggleLock(item, p, point);
  bool group_toggled = false;
  if (holds_members(item) && item != c && !in_eye && !lock_toggled) group_toggled = TryToggleGroupOpen(item, p, point);
  const bool toggled = lock_toggled || group_toggled;
  bool mask_target_shown = false;
  // Tested with the selection as the press found it: the first press on the mask of an unselected
  // layer selects the layer, and a second one makes the mask the target.
  if (!toggled && item->selected) {
    // The mask's view over the document goes off when painting moves into it.
    const bool shown_before = shows_layer_mask(item);
    if (TryTakeEditingTarget(item, p, point) && shown_before && channel_mask_record(c->current_channel) == item->layer_mask)
      mask_target_shown = true;
  }
  // Taken before the selection changes below, since the old outlines are needed afterwards to
  // redraw what is no longer selected.
  const SelectionSnapshot before = collect_selection(c);
  const bool transforming = current_tool_id() == Vantyr::Brisal::Tools::kTransformTool;
  // Under the Transform tool shift does not extend the selection, and the press is handled as a
  // plain one.
  if (shift && !transforming) {
    if (item != c) {
      item->selected = item->selected ? 0 : 1;
      DrawRow(row, list, port);
      update_layer_area(c, item);
      // A selected shape's points all take part in point editing; a deselected one's none.
      if (item->selected) select_all_shape_points(item);
      else deselect_layer_points(item);
    }
  } else {
    // Opening or closing a group also selects it, while a press on the eye or the lock leaves the
    // selection alone.
    if (!in_eye && !lock_toggled) {
      // If the item is already the whole selection, nothing is deselected and the tool is not
      // asked. With two layers selected, a press on one of them reduces the selection to that one.
      const bool only = item == c ? (c->selected && before.count == 0) : (item->selected && before.count == 1);
      if (!only && tool_lets_go()) {
        {
          // Deselecting must not refresh the controls in between. The former value is put back,
          // not 0, because they may have been frozen before this press.
          const uint8_t frozen = layer_controls_frozen;
          layer_controls_frozen = 1;
          deselect_layers(c, false);
          layer_controls_frozen = frozen;
        }
        if (item == c) {
          c->set_current_layer(nullptr);
        } else {
          item->selected = 1;
          if (item->kind == kind_shape || item->kind == kind_group) select_all_shape_points(item);
          // The canvas and a layer are not left selected together when the press moves from the
          // canvas row to a layer.
          if (before.count == 0 && c->selected) c->selected = 0;
        }
        // Drawn at once, since a dialog or a drag may follow and would otherwise run with the old
        // selection on screen.
        if (port) Draw(port, list);
      }
    }
    // A press that comes without its time (from the program, not the mouse) is never a double
    // click.
    const bool twice = when != 0 && IsDoubleClick(point, static_cast<int16_t>(row), when);
    // After a lock or group toggle the press neither opens a dialog nor starts a drag.
    if (!in_eye && !toggled) {
      if (twice) {
        open_item_dialog(item);
      } else if (item != c && !(item->kind == kind_group && item->open) && !transforming) {
        // An open group stays where it is, and nothing moves under the Transform tool; anything
        // else follows the pointer row by row.
        DragRows(list, port, item, row);
      }
    }
  }
  // Taken anew because the dialog, the drag and the selection above may all have changed what is
  // selected.
  const SelectionSnapshot after = collect_selection(c);
  // When a mask's view over the document was on, or has just been switched off, redrawing the
  // outlines is not enough and the whole view is redrawn.
  const bool mask_view_involved = shows_layer_mask(before.first) || mask_target_shown;
  if (after.first && !in_eye) {
    cruiser* first = after.first;
    if (image_like(first)) {
      // The canvas keeps a copy of the first selected layer's mask switches; other kinds leave the
      // previous values standing.
      c->current_mask_enabled = first->attributes.mask_enabled;
      c->current_mask_inverted = first->attributes.mask_inverted;
    }
    // A tool that keeps its layer also keeps the current layer and the text settings as they were,
    // though the list's selection may have changed.
    if (first != c && tool_lets_go()) {
      c->set_current_layer(first);
      record_item_selection_path(1);
      if (current_tool_id() == Vantyr::Brisal::Tools::kLayerAdjusterTool)
        if (PaletteRecord* property_bar = bar(kPropertyBar)) show_palette_page(property_bar, kLayerAdjusterPage, false);
      if (first->kind == kind_text && first->selected) {
        set_text_settings_target(0);
        // A text layer made current shows its settings in the text tool's palette.
        load_text_palette_from_layer(first);
        if (current_tool_id() == Vantyr::Brisal::Tools::kLayerAdjusterTool) set_show_layer_indicators(true);
      }
    }
    if (first != c) {
      update_layer_area(c, first);
      if (mask_view_involved) invalidate_whole_view();
      else invalidate_in_view(after.has_outline ? &after.outline : nullptr, before);
    }
  } else {
    if (in_eye) {
      cruiser* holder = layer_list_parent_of(item);
      // For a member inside another image layer, the holder's area is updated, not the member's
      // own.
      cruiser* shown = holder && holder != c && holder->kind == kind_image_layer ? holder : item;
      if (shown != c) {
        update_layer_area(c, shown);
        if (BrslEditArea* view = current_edit_area()) {
          const ShortRect outline = layer_outline_view_rect(view, shown);
          invalidate_in_view(&outline, before);
        }
      }
    }
    if (!after.first && !in_eye) {
      if (mask_view_involved) invalidate_whole_view();
      // With nothing selected these controls have no layer to act on.
      for (int16_t control : kLayerAttributeControls) enable_bound_controls(false, control, false);
      if (item == c) c->set_current_layer(nullptr);
      record_item_selection_path(1);
    }
  }
  if (toggled) {
    // The flag tells whether it was the lock or the group's open state that changed.
    record_layer_display_state(item, lock_toggled);
    // Closing a group removes rows, so the first visible line may now lie too far down.
    if (group_toggled) clamp_layer_list_scroll();
    else if (!holds_members(item) && item != c) update_layer_area(c, item);
  }
  refresh_layers_palette();
  selection_changed();
  return true;
}

// Follows the pointer and moves the item in the document's list while the button is held, so the
// list shows the result at once. One undo step covers the whole drag, however many rows it passed.
// The port is required for tracking.
void CFloThumbList::DragRows(const ShortRect& list, TbxCGrafPort* port, cruiser* item, int32_t row) {
  canvas* c = current_canvas;
  if (!c || !port) return;
  ShortPoint at{};
  int16_t result = 0;
  wait_for_mouse_change(port, &at, &result);
  // A press released without moving is a plain click and leaves the order as it is.
  if (result == kMouseReleased) return;
  ListNode* start = item->link.prev;  // the item lies directly above this node
  cruiser* neighbour = nullptr;       // what the last move put it directly above
  // The row the item is on now. It follows the moves, so the target is compared with the latest
  // place and not with the start.
  int32_t current = row;
  for (;;) {
    const int32_t visible = std::max(Height() / RowHeight(), 1);
    // Past the list's ends the list scrolls a line.
    if (at.v >= list.bottom - 1 && FirstVisibleLine() + visible < TotalRows()) {
      // One line for each report of the mouse, not by time.
      SetFirstVisibleLine(FirstVisibleLine() + 1);
      Draw(port, list);
    } else if (at.v < list.top && FirstVisibleLine() > 0) {
      SetFirstVisibleLine(FirstVisibleLine() - 1);
      Draw(port, list);
    }
    // Kept to the visible lines, so a pointer far outside the list cannot throw the item further
    // than the next scrolled line.
    const int32_t line = std::clamp<int32_t>(FirstVisibleLine() + (at.v - list.top) / RowHeight(), FirstVisibleLine(),
                                             FirstVisibleLine() + visible - 1);
    // With three layers and the canvas there are four rows, so the lowest target is row 2.
    const int32_t target = std::min(line, TotalRows() - 2);  // the canvas row is never a target
    if (target >= 0 && target != current) {
      // Up: above the item on the target row; down: above the one below it (past the last layer
      // row the canvas, the bottom of its own list).
      cruiser* to = target < current ? row_item(target) : row_item(target + 1);
      cruiser* ancestor = to == c ? nullptr : layer_list_top_ancestor(to);
      // Refused are a missing neighbour, the item itself and a place among the members of an image
      // layer. The last layer row is exempt from that third test, so an item can still be brought
      // to the bottom.
      const bool refused = !to || to == item || (target < TotalRows() - 2 && ancestor && ancestor->kind == kind_image_layer);
      if (!refused) {
        // Begun at the first real move, so a drag that changes nothing adds no record.
        if (!neighbour) begin_layer_drag_undo(item);
        place_layer_above(item, to);
        neighbour = to;
        // Looked up, not assumed, since the neighbour may be in a group and the row can differ
        // from the target. An item that has no row falls back to the target.
        const int32_t now = layer_list_row_of(item);
        current = now >= 0 ? now : target;
        Draw(port, list);
      }
    }
    // Tested after the move, so the place of the release still counts.
    if (result == kMouseReleased) break;
    wait_for_mouse_change(port, &at, &result);
  }
  if (!neighbour) return;
  // The same node above as at the start means the same place, whatever happened in between.
  if (item->link.prev == start) {
    // Back where it started: no step to undo.
    if (UndoRecord* r = newest_undo_record(c)) {
      // The newest record is the one begun at the first move. It is taken out of its list before
      // it is freed.
      list_unlink(r->link);
      free_undo_record(r);
      update_undo_availability();
    }
  } else {
    // The record names the item where it started.
    ListNode* end = item->link.prev;
    list_unlink(item->link);
    // Inserting directly behind the remembered node puts the item back in its old place, so
    // record_layer_move sees the list as it was before the drag. The same call with end then
    // restores the result.
    list_prepend(*start, item->link);
    record_layer_move(item, neighbour);
    list_unlink(item->link);
    list_prepend(*end, item->link);
  }
  refresh_layers_palette();
  update_menu_state();
}

// Scrolls the canvas's list so that its current layer, or the canvas row if there is none, is in
// view. It draws nothing; true tells that the first line was set anew.
bool refresh_layer_list(canvas* c) {
  if (!c) return false;
  CFloThumbList& list = CFloThumbList::Instance();
  const int32_t visible = list.Height() / list.RowHeight();
  const int32_t total = layer_list_row_count(c);
  int32_t line = count_layer_list_rows(c);  // the canvas row
  if (c->current_layer) {
    canvas* shown = current_canvas;
    // layer_list_row_of has no canvas parameter, so c is made current for the call and the former
    // canvas is put back at once.
    current_canvas = c;
    const int32_t row = layer_list_row_of(c->current_layer);
    current_canvas = shown;
    if (row >= 0) line = row;
  }
  const int32_t first = c->layer_list_first_line;
  // A row already in view leaves the scroll position alone.
  if (line >= first && line < first + visible) return false;
  if (line < visible / 2) c->layer_list_first_line = 0;
  else if (line > total + visible / 2 - visible) c->layer_list_first_line = std::max(total - visible, 0);
  else c->layer_list_first_line = line - visible / 2;
  return true;
}

void clamp_layer_list_scroll() {
  canvas* c = current_canvas;
  if (!c) return;
  CFloThumbList& list = CFloThumbList::Instance();
  const int32_t rows = count_layer_list_rows(c) + 1;
  const int32_t visible = list.Height() / list.RowHeight();
  const int32_t first = c->layer_list_first_line;
  if (rows < first + visible && first > 0) {
    const int32_t value = std::max(rows - visible, 0);
    if (value != first) {
      c->layer_list_first_line = value;
      redraw_bound_controls(kLayerListControl, false);
    }
  }
  // Done on every call with a document, even if the scroll position did not change.
  Layers::Instance().Rebuild();
}

// Paints thumbnails that are missing from the cache into the list on screen, without redrawing
// whole rows. It does nothing while the palette is hidden or no document is open.
void refresh_layer_list_thumbnails() {
  PaletteRecord* palette = layers_palette();
  if (!current_canvas || !palette || !palette->window || !palette_is_visible(palette)) return;
  for (palette_obj* o = next_bound_control(nullptr, kLayerListControl); o; o = next_bound_control(o, kLayerListControl)) {
    // A control of the same number may be on another palette or page, where drawing would land
    // over something else.
    if (o->kind != kQuickdrawRectKind || o->palette != palette || o->page != palette->current_page) continue;
    auto* area = static_cast<quickdraw_rect_object*>(o);
    TbxCGrafPort* port = &palette->window->port;
    TbxCGrafPort* saved = tbx_current_port();
    // The port, and below it the port's clip region, are borrowed. The clip is put back while this
    // port is still current, and the former port after that.
    tbx_set_current_port(port);
    TbxRgnHandle clip = tbx_new_region();
    tbx_get_clip_region(clip);
    tbx_clip_rect(&area->content_rect);
    CFloThumbList::Instance().DrawUncachedOnly(port, area->content_rect);
    tbx_set_clip_region(clip);
    tbx_free_region(clip);
    tbx_set_current_port(saved);
    // The document's port is current again: the new thumbnails would otherwise wait for the
    // palette's next repaint to reach the screen.
    if (saved != port) tbx_present_window(palette->window);
  }
}

int32_t layer_list_area_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  // 0 tells the palette that the press was not used.
  if (!area || !event) return 0;
  TbxCGrafPort* port = area->Port();
  if (port) tbx_set_current_port(port);
  // The palette hands the press on with its point local to the window.
  return CFloThumbList::Instance().Click(area->content_rect, event->where, event->modifiers, port, event->when) ? 1 : 0;
}

int32_t layer_list_area_draw(quickdraw_rect_object* area) {
  if (!area) return 0;
  CFloThumbList::Instance().Draw(area->Port(), area->content_rect);
  return 1;
}

// Reports the list to a scroll bar in rows, not pixels. All four pointers must be given.
void layer_list_scroll_info(int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* page) {
  const CFloThumbList& list = CFloThumbList::Instance();
  *minimum = 0;
  *maximum = layer_list_row_count(current_canvas);
  *value = list.FirstVisibleLine();
  *page = list.Height() / list.RowHeight();
}

void layer_list_scroll_values(palette_obj*, int32_t* view_size, int32_t* content_size, int32_t* value,
                              int32_t* visible_size) {
  int32_t minimum = 0;
  // The list's row count goes out as the content size. The minimum is 0 and has no place in this
  // procedure's values.
  layer_list_scroll_info(&minimum, content_size, value, visible_size);
  // The thumb's length shows how much of the list the visible lines are.
  *view_size = *visible_size;
}

int16_t layer_list_page_step(int32_t visible_rows, int32_t maximum) {
  // A long list pages by at most half of itself, a short one by at least two rows.
  const int32_t step = visible_rows - 1 < maximum / 2 ? visible_rows - 1 : maximum / 2;
  // With 8 visible rows, a maximum of 40 pages by 7, since one row stays in view; a maximum of 10
  // pages by 5. Two visible rows would give 1 and are raised to 2.
  return static_cast<int16_t>(std::clamp<int32_t>(step, 2, INT16_MAX));
}

namespace {

// The part a press on the list's scroll bar follows, the step each repeat takes and the value
// last shown: one press at a time, on the interface thread.
struct LayerListScrollTracking {
  int16_t step = 0;
  int16_t part = 0;
  int16_t value = 0;
};

// Held outside the calls because the tracking procedure is a plain function and gets just the
// control and the part.
LayerListScrollTracking& layer_list_scroll_tracking() {
  static LayerListScrollTracking t;
  return t;
}

}  // namespace

// Called again and again while the button is held on a part of the scroll bar, and once by
// layer_list_scroll_bar_click after a drag of the thumb.
void layer_list_scroll_step(TbxControlRecord* control, int16_t part) {
  LayerListScrollTracking& t = layer_list_scroll_tracking();
  // If the pointer has slipped to another part, the repeat waits until it is back on the one first
  // pressed.
  if (!control || part != t.part) return;
  const int32_t value = std::clamp<int32_t>(tbx_get_control_value(control) + t.step, 0, tbx_get_control_max(control));
  // At either end the clamped value no longer changes, so holding the button causes no further
  // redraws.
  if (value == t.value) return;
  tbx_set_control_value(control, static_cast<int16_t>(value));
  CFloThumbList::Instance().SetFirstVisibleLine(value);
  t.value = static_cast<int16_t>(value);
  redraw_bound_controls(kLayerListControl, true);
}

int32_t layer_list_scroll_bar_click(scroll_bar_object* bar, const TbxEventRecord* event) {
  if (!bar || !bar->control || !event) return 0;
  const CFloThumbList& list = CFloThumbList::Instance();
  // The row height is kept at 1 or more, so this division cannot fail.
  const int32_t visible = list.Height() / std::max<int32_t>(list.RowHeight(), 1);
  const int16_t part = tbx_test_control(bar->control, event->where);
  // A part below 1 means that the press hit no part of the bar.
  if (part < 1) return 0;
  const int16_t page = layer_list_page_step(visible, tbx_get_control_max(bar->control));
  LayerListScrollTracking& t = layer_list_scroll_tracking();
  // Starts from the shown value, so a first step that changes nothing is recognised.
  t.value = tbx_get_control_value(bar->control);
  const int16_t step = part == kTbxInUpButton     ? int16_t{-1}
                       : part == kTbxInDownButton ? int16_t{1}
                       : part == kTbxInPageUp     ? static_cast<int16_t>(-page)
                       : part == kTbxInPageDown   ? page
                                                  : int16_t{0};
  if (step != 0) {
    t.step = step;
    t.part = part;
    // Returns when the button is released; the step and the part must be set before it.
    tbx_track_mouse_in_control(bar->control, event->where, layer_list_scroll_step);
  } else if (part == kTbxInThumb) {
    // No procedure is passed, so the list stays still while the thumb moves and jumps once to the
    // value it was released at.
    tbx_track_mouse_in_control(bar->control, event->where, nullptr);
    // The thumb's new place, taken as a step of nothing.
    t.step = 0;
    t.part = part;
    layer_list_scroll_step(bar->control, part);
  }
  // No real part is 0, so a late call of the step procedure finds no match and does nothing.
  t.part = 0;
  return 1;
}

void register_layers_palette_areas() {
  register_layer_value_sliders();
  // The palette is read at start-up, and its pop-ups are prepared as they are read.
  register_popup_preparation("Floater Composite Method", composite_method_popup_item);
  register_popup_preparation("Floater Composite Depth", depth_method_popup_item);
  // The list's area and its scroll bar share one control number, so redrawing the controls of that
  // number after a scroll reaches both.
  register_area_procedures(kLayerListControl, layer_list_area_click, layer_list_area_draw);
  register_scroll_procedures(kLayerListControl, layer_list_scroll_values, layer_list_scroll_bar_click);
}
