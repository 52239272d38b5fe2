/*
 * Draws the channel rows in their palette and turns clicks and scroll bar presses into changes of
 * the current canvas's list. The palette system calls the procedures registered under
 * kChannelListControl, and these find the CMaskThumbList as the buddy of the palette's area
 * object. The scroll position lives in the canvas, while the list's height is shared here and set
 * by each drawing, so the rows in view follow from the last one. A full drawing paints everything;
 * the idle refresh runs the same code with partial_update_ set and renews only thumbnails.
 */
#include "selection/channels/CMaskThumbList.h"

#include <algorithm>
#include <cstring>

#include "palettes/hidden_palettes.h"
#include "palettes/list_context_menus.h"
#include "tbx_control.h"
#include "commands/scroll_extents_procs.h"
#include "app/graphics/interface_drawing.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/CThumbListSettings.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_windows.h"
#include "palettes/ThumbnailCache.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_windows.h"
#include "palettes/quickdraw_rect_object.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_list_records.h"
#include "selection/channels/channel_lookup.h"
#include "selection/channels/mask_attribute_dialogs.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kEyePicture = 128, kClosedEyePicture = 129;
constexpr PackedRgb kChosenRow = 0x00C0C0C0;
constexpr PackedRgb kRowLine = 0x00808080;
constexpr int16_t kCompositeNameList = 400, kCompositeNameItem = 102;
// Thumbnails are drawn only when they are larger than this.
constexpr int16_t kSmallestThumbnail = 20;

// The first byte is the length, 9 for the nine characters after it; the two must change together,
// since the search compares that many bytes.
const unsigned char kListName[] = "\x09" "Mask List";

// Walks the ring of the palette's objects until it is back at the head, and picks the area by its
// bound name. Null when the palette has no object list or no such area.
quickdraw_rect_object* channels_list_object() {
  TQueue* objects = palette_number_objects(kChannelsPalette);
  if (!objects) return nullptr;
  for (TQueue* at = objects->next; at != objects; at = at->next) {
    auto* object = dynamic_cast<quickdraw_rect_object*>(at);
    if (!object || object->kind != kQuickdrawRectKind) continue;
    if (object->bind_name[0] == kListName[0] && std::memcmp(object->bind_name + 1, kListName + 1, kListName[0]) == 0)
      return object;
  }
  return nullptr;
}

// The canvas row's name is looked up at each call instead of being taken from the row. The buffer
// must hold 64 bytes for the other rows: the length byte and up to 63 characters.
void row_name(const ChannelEntry* entry, unsigned char* out) {
  if (entry->kind == kChannelEntryCanvas)
    get_indexed_pstring(out, kCompositeNameList, kCompositeNameItem);
  else
    std::memcpy(out, entry->name, static_cast<size_t>(std::min<uint8_t>(entry->name[0], 63)) + 1);
}

// The row's thumbnail from the document's thumbnail cache, framed, its top left at the point:
// the mask's for a mask row, the document's for the composite. False when there is none.
bool draw_thumbnail(TbxCGrafPort* port, canvas* c, const ChannelEntry* entry, ShortPoint at, int16_t side) {
  if (!c->thumbnails) return false;
  TbxPixMap** map = entry->mask ? c->thumbnails->GetUserMaskThumbnail(entry->mask, side) : c->thumbnails->GetDocumentThumbnail(c, side);
  if (!map || !*map || !port->portPixMap) return false;
  const ShortRect from = (*map)->bounds;
  // The target takes the thumbnail's own size, so nothing is scaled. A picture 40 wide and 30 high
  // at row 4, column 21 fills rows 4 to 34 and columns 21 to 61, and the frame goes one pixel
  // outside that.
  const ShortRect to{at.v, at.h, static_cast<int16_t>(at.v + from.bottom - from.top),
                     static_cast<int16_t>(at.h + from.right - from.left)};
  tbx_set_current_port(port);
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
  tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*map), reinterpret_cast<TbxBitMap*>(*port->portPixMap), &from, &to,
                  kTbxDitherCopy, nullptr);
  ShortRect frame = to;
  tbx_inset_rect(&frame, -1, -1);
  tbx_frame_rect(&frame);
  return true;
}

// The minimum is dropped because it is 0 in every case. The view size and visible size are both
// the count of whole rows in view, and neither pointer may be null.
void list_scroll_values(palette_obj*, int32_t* view_size, int32_t* content_size, int32_t* value, int32_t* visible_size) {
  int32_t minimum = 0;
  channels_scroll_info(nullptr, &minimum, content_size, value, visible_size);
  *view_size = *visible_size;
}

}  // namespace

// Each output may be null. Without a list all the values are 0, which leaves the bar nothing to
// scroll.
void channels_scroll_info(scroll_bar_object*, int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* page) {
  CMaskThumbList* list = find_channels_list();
  if (minimum) *minimum = 0;
  if (maximum) *maximum = list ? list->RowCount() : 0;
  if (value) *value = list ? list->FirstVisibleRow() : 0;
  if (page) *page = list ? list->VisibleRows() : 0;
}

namespace {

// The press being tracked: its part and the bar's step for it.
int16_t scroll_part = 0;
// Rows to move at each call of the action, negative towards the top. It has meaning only while
// scroll_part is not 0.
int32_t scroll_step = 0;

// The document's first row moved to the bar's value, the list redrawn.
void scroll_list_to(int32_t value) {
  if (!current_canvas) return;
  current_canvas->channel_list_scroll = static_cast<int16_t>(value);
  redraw_bound_controls(kChannelListControl, false);
}

}  // namespace

// Called over and over while the button is held. A part other than the pressed one, as when the
// pointer has slid off it, moves nothing. At either end the clamped value equals the old one, so
// the list is not redrawn: from 1, a step of -3 gives 0 and the next call does nothing.
void channels_scroll_action(TbxControlRecord* bar, int16_t part) {
  if (!bar || part != scroll_part) return;
  const int32_t before = tbx_get_control_value(bar);
  const int32_t value = std::clamp<int32_t>(before + scroll_step, 0, tbx_get_control_max(bar));
  if (value == before) return;
  tbx_set_control_value(bar, static_cast<int16_t>(value));
  scroll_list_to(value);
}

int32_t channels_scroll_click(scroll_bar_object*, const TbxEventRecord* event) {
  PaletteRecord* palette = palette_at_index(kChannelsPalette);
  if (!event || !palette || !palette->window) return 0;
  TbxControlHandle bar = nullptr;
  const int16_t part = tbx_find_control(event->where, palette->window, &bar);
  if (!bar || part <= 0) return 0;
  // With 12 rows in view, a maximum of 30 gives a page of 11 and a maximum of 10 gives 5; with 2
  // rows in view the page is raised from 1 to 2.
  const int32_t most = tbx_get_control_max(bar);
  // A page is the rows in view but one, at most half the bar's range, at least 2.
  const int32_t page = std::max<int32_t>(2, std::min<int32_t>(channel_rows_in_view() - 1, most / 2));
  switch (part) {
    case kTbxInUpButton: scroll_step = -1; break;
    case kTbxInDownButton: scroll_step = 1; break;
    case kTbxInPageUp: scroll_step = -page; break;
    case kTbxInPageDown: scroll_step = page; break;
    case kTbxInThumb: {
      // The thumb is tracked without an action, so the list moves once, on release, and only when
      // the value differs from the canvas's scroll.
      const int32_t before = current_canvas ? current_canvas->channel_list_scroll : 0;
      tbx_track_mouse_in_control(bar, event->where, nullptr);
      const int32_t value = std::clamp<int32_t>(tbx_get_control_value(bar), 0, most);
      if (value != before) scroll_list_to(value);
      return 1;
    }
    default: return 1;
  }
  // The step must be set before tracking starts, and the part is cleared right after it, so a call
  // of the action outside a press is ignored.
  scroll_part = part;
  tbx_track_mouse_in_control(bar, event->where, channels_scroll_action);
  scroll_part = 0;
  return 1;
}

int32_t mask_list_area_draw(quickdraw_rect_object* area) {
  auto* list = area ? dynamic_cast<CMaskThumbList*>(area->buddy) : nullptr;
  if (list && area->palette && area->palette->window) list->Draw(&area->palette->window->port, area->bounds);
  return 0;
}

// Ties drawing, clicks and scrolling to the control number that redraw_bound_controls is given
// whenever the list changes.
void register_channels_list_areas() {
  register_area_procedures(kChannelListControl, channel_list_click, mask_list_area_draw);
  register_scroll_procedures(kChannelListControl, list_scroll_values, channels_scroll_click);
}

int16_t CMaskThumbList::ThumbnailSize() { return thumb_list_settings().MaskThumbnailSize(); }

int32_t CMaskThumbList::RowCount() const { return current_canvas ? channel_count(current_canvas) : 0; }

// Asked before every drawing and hit test, so the list is brought up to date here first.
int32_t CMaskThumbList::FirstVisibleRow() const {
  if (!current_canvas) return 0;
  sync_channels_list();
  return current_canvas->channel_list_scroll;
}

// In pixels, from the last drawing. Until the first one it is 0, so no rows count as in view.
int16_t channels_list_height = 0;

// Counts whole rows only; the division drops a row cut off at the bottom, which Draw adds back for
// itself.
int16_t channel_rows_in_view() {
  return static_cast<int16_t>(std::max<int16_t>(channels_list_height, 0) / CMaskThumbList::RowHeight());
}

int16_t CMaskThumbList::VisibleRows() const { return channel_rows_in_view(); }

void CMaskThumbList::SetListHeight(int16_t pixels) {
  if (pixels == channels_list_height) return;
  // The height is stored before the redraw. Draw calls this method, so a drawing set off from here
  // finds the height unchanged and returns at once instead of going round again.
  channels_list_height = pixels;
  keep_channel_scroll_in_range(current_canvas);
  redraw_bound_controls(kChannelListControl, false);
}

// Gives -1 outside the area or without a canvas. The result may lie past the last row, so callers
// must still look the entry up. If rows were 20 pixels high, a point 45 below the top with a
// scroll of 3 would give row 5.
int32_t CMaskThumbList::RowAt(const ShortRect& area, ShortPoint point) const {
  const ShortRect inside{area.top, area.left, static_cast<int16_t>(area.bottom - 1), static_cast<int16_t>(area.right - 1)};
  if (!current_canvas || !tbx_point_in_rect(point, &inside)) return -1;
  return FirstVisibleRow() + (point.v - area.top) / RowHeight();
}

bool CMaskThumbList::Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
                           uint16_t modifiers) {
  canvas* c = current_canvas;
  if (!point || !c) return false;
  const int32_t row = RowAt(area, *point);
  if (row < 0) return false;
  // A press in the blank space below the entries still counts as taken, but changes no channel.
  ChannelEntry* entry = row > 32 ? nullptr : channel_entry_at(c, row);
  if (!entry) {
    update_menu_state();
    return true;
  }
  // The Control key alone (a right click) asks for the channel commands instead.
  if ((modifiers & (kTbxControlKey | kTbxCmdKey | kTbxShiftKey | kTbxOptionKey)) == kTbxControlKey) {
    // Click gets only the parts of the event, so one is put together again for the menu. The
    // result is false, and the caller's port is put back first.
    TbxCGrafPort* saved = tbx_current_port();
    if (port) tbx_set_current_port(port);
    TbxEventRecord event{};
    event.what = kTbxMouseDown;
    event.when = ticks;
    event.where = *point;
    event.modifiers = modifiers;
    ListContextMenuHolder holder;
    holder.Popup(event, kChannelsListContextKind, true);
    holder.Release();
    tbx_set_current_port(saved);
    return false;
  }
  const bool on_eye = point->h >= area.left + kChannelEyeLeft && point->h < area.left + kChannelEyeRight;
  activate_channel_entry(c, entry, on_eye);
  // A second click on the same row soon after, within 2 pixels, is a double click.
  const bool twice = row == last_row_ && ticks - last_click_ <= tbx_double_click_ticks() &&
                     std::abs(point->h - last_point_.h) <= 2 && std::abs(point->v - last_point_.v) <= 2;
  // After a double click no row is remembered, so a quick third click starts a new pair and does
  // not open the dialog again. The unsigned difference of ticks stays right when the counter
  // wraps.
  last_row_ = twice ? -1 : row;
  last_click_ = ticks;
  last_point_ = *point;
  if (port) Draw(port, area);
  // Only rows of mask channels have attributes to edit here. Two quick clicks on the eye just
  // switch the view twice.
  if (!on_eye && twice && (entry->kind == kChannelEntryCanvasMask || entry->kind == kChannelEntryLayerMaskChannel)) {
    edit_selected_channel_attributes();
    redraw_bound_controls(kChannelListControl, false);
  }
  c->invalidate_window();
  update_menu_state();
  return true;
}

void CMaskThumbList::Draw(TbxCGrafPort* port, const ShortRect& area) {
  if (!port) return;
  // Must come first: a new height can move the scroll position, which the next line reads, and it
  // settles how many rows are in view.
  SetListHeight(static_cast<int16_t>(area.bottom - area.top));
  const int32_t first = current_canvas ? FirstVisibleRow() : 0;
  // One row more than fits whole, for the strip left at the bottom. With 10 rows, the first shown
  // 2 and 4 in view, the end is 7 and rows 2 to 6 are drawn.
  const int32_t end = current_canvas ? std::min(RowCount(), first + VisibleRows() + 1) : 0;
  // Only the full pass may whiten the whole area; in a partial pass that would wipe the rows
  // CanDrawRow then leaves out.
  if (!partial_update_) {
    paint_rect_packed(port, &area, 0x00FFFFFF);
  } else {
    // The rows below the last entry are blank in either pass.
    ShortRect blank = area;
    blank.top = static_cast<int16_t>(std::min<int32_t>(area.bottom, area.top + (end - first) * RowHeight()));
    if (!tbx_empty_rect(blank)) paint_rect_packed(port, &blank, 0x00FFFFFF);
  }
  for (int32_t i = first; i < end; ++i)
    if (!partial_update_ || CanDrawRow(i)) DrawRow(port, area, i);
}

// The flag reaches Draw and DrawRow through the object, so it must be cleared again or later full
// drawings would leave out names, eyes and backgrounds.
void CMaskThumbList::DrawUncachedOnly(TbxCGrafPort* port, const ShortRect& area) {
  partial_update_ = 1;
  Draw(port, area);
  partial_update_ = 0;
}

// Asked only in the partial pass. Mask rows are drawn each time, the others only while the cache
// holds no composite of this size. A missing entry also gives true, and DrawRow then passes over
// it.
bool CMaskThumbList::CanDrawRow(int32_t index) const {
  canvas* c = current_canvas;
  const ChannelEntry* entry = c ? channel_entry_at(c, index) : nullptr;
  if (!entry || entry->mask || !c->thumbnails) return true;
  // Such rows show the document's own thumbnail.
  return c->thumbnails->FindComposite(ThumbnailSize()) == nullptr;
}

void CMaskThumbList::DrawRow(TbxCGrafPort* port, const ShortRect& area, int32_t index) {
  const canvas* c = current_canvas;
  const ChannelEntry* entry = c ? channel_entry_at(c, index) : nullptr;
  if (!entry) return;
  const int16_t side = ThumbnailSize();
  const auto top = static_cast<int16_t>(area.top + (index - FirstVisibleRow()) * RowHeight());
  ShortRect row{top, area.left, static_cast<int16_t>(top + RowHeight()), static_cast<int16_t>(area.right - 1)};
  // Cuts the last row to the area. The thumbnail is still placed from the uncut top, so a row
  // shown in part keeps its picture in the same place.
  tbx_intersect_rect(&row, &area, &row);
  if (tbx_empty_rect(row)) return;
  if (!partial_update_) {
    const ShortRect background{row.top, static_cast<int16_t>(row.left + 1), row.bottom, row.right};
    paint_rect_packed(port, &background, entry->selected || c->current_channel == entry ? kChosenRow : 0x00FFFFFF);
    const ShortRect eye{row.top, static_cast<int16_t>(area.left + kChannelEyeLeft), row.bottom,
                        static_cast<int16_t>(area.left + kChannelEyeRight)};
    TbxCGrafPort* target = port;
    draw_pikt_centered(channel_visible(c, entry) ? kEyePicture : kClosedEyePicture, &eye, &eye, &target);
  }
  // The name starts 24 pixels after this width: at 26 without a thumbnail, at 64 with a side of
  // 40. The side is used and not the picture's real width, so names line up beside narrow
  // thumbnails.
  int16_t width = 2;
  if (side > kSmallestThumbnail &&
      draw_thumbnail(port, const_cast<canvas*>(c), entry, ShortPoint{static_cast<int16_t>(top + 4), static_cast<int16_t>(area.left + 21)}, side))
    width = side;
  // The partial pass stops here; background, eye, name and line stay as the last full pass left
  // them.
  if (partial_update_) return;
  unsigned char name[256] = {};
  row_name(entry, name);
  const ShortRect label{row.top, static_cast<int16_t>(area.left + width + 24), row.bottom, row.right};
  draw_ui_label_colored(name, &label, 0, kLabelAlignLeft, 0);
  // The line goes by the index in the list, not the place on screen, so only the very first row
  // lacks one, even after scrolling.
  if (index > 0) {
    const ShortRect line{top, static_cast<int16_t>(area.left + 1), static_cast<int16_t>(top + 1),
                         static_cast<int16_t>(area.right - 1)};
    paint_rect_packed(port, &line, kRowLine);
  }
}

// The text buffer needs 33 bytes: the length and at most 32 characters. A row of 0 or more implies
// a current canvas, because RowAt gives -1 without one.
bool CMaskThumbList::GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) {
  if (!point || !text) return false;
  const int32_t row = RowAt(area, *point);
  const ChannelEntry* entry = row >= 0 ? channel_entry_at(current_canvas, row) : nullptr;
  if (!entry) return false;
  unsigned char name[256] = {};
  row_name(entry, name);
  name[0] = std::min<unsigned char>(name[0], 32);
  std::memcpy(text, name, static_cast<size_t>(name[0]) + 1);
  return true;
}

CMaskThumbList* find_channels_list() {
  quickdraw_rect_object* object = channels_list_object();
  return object ? dynamic_cast<CMaskThumbList*>(object->buddy) : nullptr;
}

void refresh_channel_list_idle() {
  PaletteRecord* palette = palette_at_index(kChannelsPalette);
  if (!current_canvas || !palette || !palette->window || !palette_is_visible(palette)) return;
  auto* object = dynamic_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kChannelListControl));
  CMaskThumbList* list = object ? dynamic_cast<CMaskThumbList*>(object->buddy) : nullptr;
  // A closed card's list keeps stale bounds that another card may cover now.
  if (!list || object->palette != palette || object->page != palette->current_page) return;
  TbxCGrafPort* port = &palette->window->port;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(port);
  TbxRgnHandle clip = tbx_new_region();
  tbx_get_clip_region(clip);
  tbx_clip_rect(&object->bounds);
  list->DrawUncachedOnly(port, object->bounds);
  // The clip belongs to the current port, so it goes back before the port does, and the region is
  // freed only after that.
  tbx_set_clip_region(clip);
  tbx_free_region(clip);
  tbx_set_current_port(saved);
  // Drawn while another window's port is current: shown now, not at the palette's next repaint.
  if (saved != port) tbx_present_window(palette->window);
}

// Gives 0 when the list did not take the click, which includes one that opened the context menu.
int32_t channel_list_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  auto* list = area ? dynamic_cast<CMaskThumbList*>(area->buddy) : nullptr;
  if (!list || !event) return 0;
  const bool taken = list->Click(area->Port(), area->bounds, &event->where, event->when, event->modifiers);
  // The wait for the next input shows only the window whose port is current then, which the
  // program's idle work may have changed: the rows the click drew go on screen now.
  if (taken && area->palette && area->palette->window) tbx_present_window(area->palette->window);
  return taken ? 1 : 0;
}

bool open_channels_palette() { return open_hidden_palette(kChannelsPalette, kChannelsPaletteResource); }

void close_channels_palette() { close_numbered_palette(kChannelsPalette); }
