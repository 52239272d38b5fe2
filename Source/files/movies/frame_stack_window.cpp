/*
 * Builds, places, draws and works the floating window of the current movie. Its state lives in one
 * static record that outlives the window, so position and speed carry over from one window to the
 * next. open_frame_stack_window fills that record from the dialog, and update_frame_stack_window
 * then sets the texts and asks for redraws, which reach draw_frame_stack_item. Clicks go from
 * window_click through item_at to frame_stack_window_click, which tracks the mouse and calls the
 * frame navigation. Drawing and clicks both look up current_movie afresh and do nothing without
 * one.
 */
#include "files/movies/frame_stack_window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/startup.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/port_scopes.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/movies/frame_navigation.h"
#include "files/movies/movie_frames.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr uint32_t kPictureType = 0x50494B54;  // 'PIKT'
constexpr int16_t kFrameTextsList = 400;
constexpr int16_t kSpeedTitleItem = 230;
constexpr int16_t kSpeedValueItem = 231;
// Slider bounds in 16.16 fixed point, the same 1 to 40 that frame_stack_fps clamps to; change both
// together.
constexpr int32_t kSpeedMin = 1 << 16;
constexpr int32_t kSpeedMax = 40 << 16;
constexpr uint32_t kRepeatDelayTicks = 13;
// Items 3 to 10, 12, 13, 15, 16, 18, 19, 21, 22 and 24 draw themselves.
constexpr uint32_t kUserDrawnItems = 0x016DB7F8;

// Texts longer than 255 bytes are cut, because the length has to fit the first byte of a Pascal
// string. With the window closed the call does nothing, so callers need not test for it.
void set_item_text(int16_t item, const std::string& text) {
  FrameStackWindowState& s = frame_stack_window_state();
  if (!s.window || item < 1 || item > kMaxFrameStackItems || !s.item_handles[item]) return;
  unsigned char p[256] = {static_cast<unsigned char>(std::min<size_t>(text.size(), 255))};
  text.copy(reinterpret_cast<char*>(p + 1), p[0]);
  tbx_set_item_text(s.item_handles[item], p);
}

// No range check: item must be 1 to kMaxFrameStackItems. The rectangles are those read when the
// window was opened.
const ShortRect& rect_of(int16_t item) { return frame_stack_window_state().item_rects[item]; }

// The frame slot i shows: its neighbours lie before and after the document's slot.
int32_t slot_frame(const MovieRecord* m, int16_t slot) { return m->current_frame + slot - m->document_slot; }

// The rectangle carries no window with it, so the caller makes the window's port current first, as
// update_frame_stack_window does.
void request_redraw(int16_t item) {
  const ShortRect& r = rect_of(item);
  tbx_request_redraw_rect(&r);
}

// The pictures of a button: up, pressed.
struct ButtonPictures {
  int16_t up, pressed;
};
// Anything unlisted gets the last-frame pictures, so pass only the six transport buttons, items 3
// to 8.
ButtonPictures pictures_of(int16_t item) {
  switch (item) {
    case kFirstFrameButton: return {kFirstFrameUp, kFirstFramePressed};
    case kStepBackButton: return {kStepBackUp, kStepBackPressed};
    case kStopButton: return {kStopUp, kStopPressed};
    case kPlayButton: return {kPlayUp, kPlayPressed};
    case kStepForwardButton: return {kStepForwardUp, kStepForwardPressed};
    default: return {kLastFrameUp, kLastFramePressed};
  }
}

bool mouse_inside(int16_t item) {
  ShortPoint where{};
  tbx_mouse_position(&where);
  return tbx_point_in_rect(where, &rect_of(item));
}

// Follows the mouse over a press button until it is released; true when released inside.
bool track_press_button(TbxDialogPtr window, int16_t item, int16_t up, int16_t pressed) {
  draw_frame_stack_button(window, pressed, rect_of(item));
  bool inside = true;
  for (;;) {
    ShortPoint where{};
    int16_t result = 0;
    wait_for_mouse_change(&window->port, &where, &result);
    const bool now = tbx_point_in_rect(where, &rect_of(item));
    // Redraws only when the mouse crosses the edge, not on each movement inside or outside.
    if (now != inside) {
      inside = now;
      draw_frame_stack_button(window, inside ? pressed : up, rect_of(item));
    }
    if (result == 2 || !tbx_mouse_button_held()) break;
  }
  // A release outside needs no drawing here, since the crossing already put the up picture back.
  if (inside) draw_frame_stack_button(window, up, rect_of(item));
  return inside;
}

// Steps once per pass while the button is held past the repeat delay, or once on a short press.
void track_repeating_button(TbxDialogPtr window, int16_t item) {
  FrameStackWindowState& s = frame_stack_window_state();
  const ButtonPictures pics = pictures_of(item);
  // A reference into the shared state, not a local flag: draw_frame_stack_item reads the same
  // field, so the tbx_draw_dialog call in the loop below keeps the button pressed while it is
  // held.
  uint8_t& held = item == kStepBackButton ? s.step_back_held : s.step_forward_held;
  auto step = [&] {
    if (item == kStepBackButton) movie_step_back();
    else movie_advance_frame(true);
  };
  draw_frame_stack_button(window, pics.pressed, rect_of(item));
  held = 1;
  const uint32_t pressed_at = tbx_ticks_since_start();
  bool stepped = false;
  while (tbx_mouse_button_held()) {
    const bool inside = mouse_inside(item);
    if (!inside && held) {
      draw_frame_stack_button(window, pics.up, rect_of(item));
      held = 0;
    } else if (inside && !held) {
      draw_frame_stack_button(window, pics.pressed, rect_of(item));
      held = 1;
    }
    // pressed_at is never set again, so the delay counts once from the mouse-down. After 13 ticks
    // every pass with the mouse inside makes a step, and a mouse that leaves the button and
    // returns goes on stepping at once. The unsigned difference stays right when the tick counter
    // wraps.
    if (held && tbx_ticks_since_start() - pressed_at >= kRepeatDelayTicks) {
      step();
      stepped = true;
      // Draws at once, so the thumbnails and markers follow the steps while this loop still holds
      // the mouse.
      if (s.window) tbx_draw_dialog(s.window);
    }
  }
  if (held) {
    draw_frame_stack_button(window, pics.up, rect_of(item));
    held = 0;
    // Only a press that ended inside before any repeat gets its step here. After a repeat it would
    // move one frame too far, and a release outside has already cleared held.
    if (!stepped) step();
  }
}

void click_thumbnail(int16_t item) {
  MovieRecord* m = current_movie;
  // Slots start at item 10 and take three items each: item 16 gives (16 - 10) / 3 = slot 2. The
  // document's own slot already shows the current frame, so a click there has nothing to do.
  const auto slot = static_cast<int16_t>((item - kFirstSlotItem) / kItemsPerSlot);
  if (!m || slot == m->document_slot || slot >= m->slot_count) return;
  // Must be worked out before document_slot changes, because slot_frame depends on it. With
  // current_frame 7 in slot 2, slot 4 shows 7 + 4 - 2 = 9; with document_slot already 4 the same
  // sum would give 7.
  const int32_t frame = slot_frame(m, slot);
  if (frame < 0 || static_cast<uint32_t>(frame) >= m->header.frame_count) return;
  // The clicked slot becomes the document's and its links are renewed before the move, as
  // movie_go_to_thumbnail_frame expects. When frame 9 then becomes current in slot 4, slot 2 still
  // stands for frame 7, so the row of frames does not shift.
  m->document_slot = slot;
  link_onion_slots(m, m->document);
  movie_go_to_thumbnail_frame(static_cast<int16_t>(frame));
}

// The first item that holds the point wins, and 0 means none. Number and label items are found
// too; frame_stack_window_click ignores them.
int16_t item_at(ShortPoint local) {
  FrameStackWindowState& s = frame_stack_window_state();
  const int16_t count = s.window ? std::min<int16_t>(tbx_count_dialog_items(s.window), kMaxFrameStackItems) : 0;
  for (int16_t i = 1; i <= count; ++i)
    if (tbx_point_in_rect(local, &s.item_rects[i])) return i;
  return 0;
}

void window_click(WindowHandlerRecord* record, const TbxEventRecord* event) {
  if (!record || !event) return;
  // Keeps the window's port current for the whole click, tracking loops included, as the item
  // rectangles are in the window's own coordinates.
  PortScope scope(&record->window->port);
  if (const int16_t item = item_at(event->where)) frame_stack_window_click(record->window, item);
}

void window_update(WindowHandlerRecord* record, const TbxEventRecord*) {
  if (record && record->window) tbx_draw_dialog(record->window);
}

// Deletes the record that open_frame_stack_window allocated, after its forget handler has run on
// it; the caller must drop its pointer.
void close_handlers(WindowHandlerRecord* record) {
  if (!record) return;
  if (record->forget) record->forget(record);
  delete record;
}

// The thumbnail as an opaque picture block for the blending copy.
TbxHandle thumbnail_picture(const MovieRecord* m, const OnionSlot& slot) {
  // One 32-bit pixel per thumbnail point follows the header, so a 64 by 48 thumbnail needs 3072 *
  // 4 = 12288 bytes after it. The caller frees the block.
  const int32_t count = static_cast<int32_t>(m->thumbnail_width) * m->thumbnail_height;
  TbxHandle block = tbx_alloc_handle(static_cast<int32_t>(sizeof(AlphaPictureHeader)) + count * 4);
  if (!block) return nullptr;
  AlphaPictureHeader header{ShortRect{0, 0, m->thumbnail_height, m->thumbnail_width}};
  std::memcpy(*block, &header, sizeof header);
  auto* out = reinterpret_cast<uint32_t*>(*block + sizeof header);
  const auto* in = reinterpret_cast<const uint32_t*>(*slot.thumbnail);
  // Clearing the top byte is what makes the copy opaque: 0xFF336699 becomes 0x00336699. The slot's
  // own thumbnail stays unchanged.
  for (int32_t i = 0; i < count; ++i) out[i] = in[i] & 0x00FFFFFF;
  return block;
}

// Relies on draw_frame_stack_item having checked that there is a movie and that the slot is below
// slot_count.
void draw_thumbnail(TbxDialogPtr window, int16_t item) {
  MovieRecord* m = current_movie;
  const auto slot_index = static_cast<int16_t>((item - kFirstSlotItem) / kItemsPerSlot);
  const ShortRect& r = rect_of(item);
  const int32_t frame = slot_frame(m, slot_index);
  const OnionSlot& slot = m->slots[slot_index];
  // Erased before the tests, so a slot without a frame or a thumbnail ends up blank instead of
  // keeping its former picture.
  tbx_erase_rect(&r);
  if (frame < 0 || static_cast<uint32_t>(frame) >= m->header.frame_count || !slot.thumbnail || !*slot.thumbnail)
    return;
  const int16_t w = m->thumbnail_width, h = m->thumbnail_height;
  // Drawn at its own size from the item's top-left corner, not stretched to the item.
  const ShortRect at{r.top, r.left, static_cast<int16_t>(r.top + h), static_cast<int16_t>(r.left + w)};
  if (TbxHandle picture = thumbnail_picture(m, slot)) {
    AlphaBlit(&window->port, picture, &at, &at, 0);
    tbx_free_handle(picture);
  }
  // The shadow outside the right and bottom edges.
  auto put = [&](int16_t picture, int16_t top, int16_t left, int16_t height, int16_t width) {
    draw_frame_stack_button(window, picture,
                            ShortRect{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)});
  };
  put(kShadowTopRight, at.top, at.right, 4, 4);
  // The strips are one pixel thick and start at 4, because the 4 by 4 end pieces cover the first
  // four pixels of each edge.
  for (int16_t y = 4; y < h; ++y) put(kShadowRight, static_cast<int16_t>(at.top + y), at.right, 1, 4);
  put(kShadowCorner, at.bottom, at.right, 4, 4);
  put(kShadowBottomLeft, at.bottom, at.left, 4, 4);
  for (int16_t x = 4; x < w; ++x) put(kShadowBottom, at.bottom, static_cast<int16_t>(at.left + x), 4, 1);
}

}  // namespace

FrameStackWindowState& frame_stack_window_state() {
  static FrameStackWindowState state;
  return state;
}

int16_t frame_stack_window_resource(int16_t slot_count) {
  switch (slot_count) {
    case 2: return 167;
    case 3: return 166;
    case 4: return 165;
    default: return 164;
  }
}

int16_t frame_stack_fps() {
  // Adding half of 1 << 16 rounds to the nearest whole number: 12.5 is 0xC8000, plus 0x8000 gives
  // 0xD0000, which is 13.
  return static_cast<int16_t>(std::clamp((frame_stack_window_state().speed + 0x8000) >> 16, 1, 40));
}

// Turns the slider's 16.16 value into a Pascal string through a format from the string list, which
// must hold exactly one integer conversion; an empty one falls back to the bare number. The last
// argument is ignored, and out needs room for 256 bytes.
void frame_speed_value_text(int32_t value, unsigned char* out, uint8_t) {
  unsigned char format[256] = {};
  get_indexed_pstring(format, kFrameTextsList, kSpeedValueItem);
  const std::string f(reinterpret_cast<const char*>(format + 1), format[0]);
  char text[256];
  std::snprintf(text, sizeof text, f.empty() ? "%d" : f.c_str(), (value + 0x8000) >> 16);
  tbx_cstr_to_pstr(text, out);
}

void open_frame_stack_window() {
  MovieRecord* m = current_movie;
  if (!m) return;
  FrameStackWindowState& s = frame_stack_window_state();
  // A window built for the same slot count is reused and only redrawn. Another count needs another
  // dialog resource, so the old window is closed first, which also stores its position for the new
  // one.
  if (s.window && s.built_slot_count == m->slot_count) {
    tbx_set_current_port(&s.window->port);
    const ShortRect whole = s.window->port.portRect;
    tbx_request_redraw_rect(&whole);
    tbx_erase_rect(&whole);
    update_frame_stack_window();
    return;
  }
  if (s.window) close_frame_stack_window();
  TbxDialogPtr window = tbx_new_dialog(frame_stack_window_resource(m->slot_count), nullptr, kTbxInFront);
  if (!window) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  place_frame_stack_window(window, s.position);
  // The arrays have 25 entries with index 0 unused, so the count is held to 24.
  const int16_t count = std::min<int16_t>(tbx_count_dialog_items(window), kMaxFrameStackItems);
  for (int16_t i = 1; i <= count; ++i) {
    int16_t kind = 0;
    get_dialog_item(window, i, &kind, &s.item_handles[i], &s.item_rects[i]);
    // The shift binds before the &, so this tests bit i: item 10, a thumbnail, is set and gets the
    // drawing procedure, while item 11, its label, is not and stays a text item for set_item_text.
    if (kUserDrawnItems >> i & 1)
      tbx_set_dialog_item(window, i, kind, reinterpret_cast<void*>(&draw_frame_stack_item), &s.item_rects[i]);
  }
  tbx_set_current_port(&window->port);
  auto* record = new WindowHandlerRecord();
  set_window_handlers_for_kind(record, kWindowKindMovie);
  // Assigned after the handlers for the window kind, so that these two stand.
  record->click = window_click;
  record->update = window_update;
  record->attach(record, window);
  s.handlers = record;
  // From here on the drawing procedure and set_item_text act; until the window is stored they
  // return at once.
  s.window = window;
  // The slider sits between its title and its value text.
  ShortRect slider = s.item_rects[kSpeedSliderItem];
  // A shared running maximum, so it starts from zero to measure this title alone.
  widest_label_width = 0;
  note_label_width(kFrameTextsList, kSpeedTitleItem, 3, 9);
  slider.left = static_cast<int16_t>(slider.left + widest_label_width);
  unsigned char sample[256] = {};
  // The highest speed serves as the sample for the room the value text needs at the right end.
  frame_speed_value_text(kSpeedMax, sample, 1);
  slider.right = static_cast<int16_t>(slider.right - measure_text_in_font(sample, 3, 9));
  slider.top = static_cast<int16_t>(slider.top + 1);
  slider.bottom = static_cast<int16_t>(slider.bottom - 1);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kFrameTextsList, kSpeedTitleItem);
  const std::string title_text(reinterpret_cast<const char*>(title + 1), title[0]);
  // The slider works directly on s.speed, which frame_stack_fps reads; as the state is static,
  // that address stays good for the slider's whole life.
  s.slider = slider_create(&slider, kSpeedMin, kSpeedMax, &s.speed, &window->port, nullptr, title_text.c_str(),
                           frame_speed_value_text, 1 << 16, 1);
  tbx_show_window(window);
  record->shown = 1;
  s.built_slot_count = m->slot_count;
  update_frame_stack_window();
}

namespace {

// The room's place nearest to `frame` beside the document window `beside` (right of it, below
// it, left of it, above it, in that order) where the frame covers none of it; false when the room
// has no such place or the frame covers none of it already.
bool move_beside_window(ShortRect& frame, const ShortRect& room, TbxWindowRecord* beside) {
  ShortRect outer{}, common{};
  tbx_window_screen_rect(beside, kTbxStructureRect, &outer);
  // Without an overlap the frame stays as it is. common only receives the intersection and is not
  // read.
  if (!tbx_intersect_rect(&frame, &outer, &common)) return false;
  const auto width = static_cast<int16_t>(frame.right - frame.left), height = static_cast<int16_t>(frame.bottom - frame.top);
  const auto at = [&](int32_t top, int32_t left) {
    return ShortRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + height),
                     static_cast<int16_t>(left + width)};
  };
  // Beside the window, level with its top (or its left), as far as the room lets it stay so.
  const int32_t level_top = std::clamp<int32_t>(outer.top, room.top, std::max<int32_t>(room.top, room.bottom - height));
  // The inner max keeps the upper bound from falling below the lower one in a room narrower than
  // the frame, which std::clamp does not allow. In a room from 0 to 800, a frame 200 wide beside a
  // window at left 700 is put at 600.
  const int32_t level_left = std::clamp<int32_t>(outer.left, room.left, std::max<int32_t>(room.left, room.right - width));
  const ShortRect places[] = {at(level_top, outer.right), at(outer.bottom, level_left),
                              at(level_top, outer.left - width), at(outer.top - height, level_left)};
  // The first place that lies wholly in the room and clear of the window wins, so the order of the
  // array is the order of preference.
  for (const ShortRect& place : places) {
    const bool fits = place.top >= room.top && place.left >= room.left && place.bottom <= room.bottom && place.right <= room.right;
    if (!fits || tbx_intersect_rect(&place, &outer, &common)) continue;
    frame = place;
    return true;
  }
  return false;
}

}  // namespace

void place_frame_stack_window(TbxWindowRecord* window, ShortPoint position) {
  // Moved to the wanted place first, because the frame measured next, with its title bar and
  // borders, is the starting point for the corrections.
  tbx_move_window(window, position.h, position.v, false);
  // The place is counted from the screen's corner, as if the menu bar were all that lay above
  // it; here the menus and the docked bars are part of the main window, so the window is kept
  // in the room for documents, where its title bar and every menu title stay within reach.
  ShortRect frame{}, room{};
  tbx_window_screen_rect(window, kTbxStructureRect, &frame);
  document_area_rect(room);
  const ShortRect was = frame;
  // The result is kept and tested last in the next condition: put first, a true value would skip
  // move_below_document_title_bars.
  const bool inside = move_rect_inside(room, frame);
  // Nor does it hide the title bar of a document window, the movie's own among them, which opens
  // at the top of that room: the window's name, its buttons and its dragging stay in reach.
  bool moved = move_below_document_title_bars(frame, room) || inside;
  // Over the movie's own window it would hide the picture the artist paints on: it goes beside
  // that window when the room has space there.
  const canvas* document = current_movie && current_movie->document ? current_movie->document : current_canvas;
  // A document may be absent or have no window; then shown stays null and the step beside the
  // window is left out.
  BrslWinDocWindow* document_window = document ? document->get_doc_window() : nullptr;
  TbxWindowRecord* shown = document_window ? document_window->GetToolboxWindow() : nullptr;
  if (shown && shown->visible && move_beside_window(frame, room, shown)) moved = true;
  // position is the corner of the content while frame is the outer edge, so only the frame's shift
  // is added: a frame going from left 96 to 300 moves a content left of 100 to 304.
  if (moved)
    tbx_move_window(window, static_cast<int16_t>(position.h + frame.left - was.left),
                    static_cast<int16_t>(position.v + frame.top - was.top), false);
}

void update_frame_stack_window() {
  FrameStackWindowState& s = frame_stack_window_state();
  MovieRecord* m = current_movie;
  if (!s.window || !m) return;
  {
    PortScope scope(&s.window->port);
    // Thumbnails and markers are only marked for redrawing here; the labels between them are texts
    // and are set below.
    for (int16_t i = 0; i < m->slot_count; ++i) {
      request_redraw(static_cast<int16_t>(kFirstSlotItem + kItemsPerSlot * i));
      request_redraw(static_cast<int16_t>(kFirstSlotItem + kItemsPerSlot * i + 2));
    }
  }
  const auto count = static_cast<int32_t>(m->header.frame_count);
  for (int16_t i = 0; i < m->slot_count; ++i) {
    const int32_t f = slot_frame(m, i);
    // A new frame past the end has a number only in the document's slot. With 10 stored frames and
    // current_frame 10 in slot 2, slot 1 reads 10, slot 2 reads 11 and slot 3 reads "---".
    const bool shown = (f >= 0 && f + 1 <= count) || (i == m->document_slot && f == count);
    set_item_text(static_cast<int16_t>(kFirstSlotItem + 1 + kItemsPerSlot * i), shown ? std::to_string(f + 1) : "---");
  }
  set_item_text(kFrameNumberItem, std::to_string(m->current_frame + 1));
  // The new frame counts as well while it is shown: 10 stored frames read as 11.
  set_item_text(kFrameCountItem, std::to_string(m->current_frame == count ? count + 1 : count));
}

void close_frame_stack_window() {
  FrameStackWindowState& s = frame_stack_window_state();
  if (!s.window) return;
  // Handlers and slider go while the window they are tied to still exists; it is freed last.
  close_handlers(s.handlers);
  s.handlers = nullptr;
  if (s.slider) slider_dispose(s.slider);
  s.slider = nullptr;
  ShortRect frame;
  // The content corner, which is what place_frame_stack_window takes; storing the outer frame's
  // corner would shift the window at every reopening.
  tbx_window_screen_rect(s.window, kTbxContentRect, &frame);
  s.position = ShortPoint{frame.top, frame.left};
  tbx_set_window_object(s.window, nullptr);
  tbx_free_dialog(s.window);
  s.window = nullptr;
  // Matches no slot count, so the next opening builds a new window. Position and speed are left
  // alone on purpose of the next window.
  s.built_slot_count = -1;
  std::fill(std::begin(s.item_handles), std::end(s.item_handles), nullptr);
  s.step_back_held = s.step_forward_held = s.playing = 0;
  // The port of the freed window may have been the current one, so the front window's port takes
  // its place.
  if (TbxWindowRecord* front = tbx_front_window()) tbx_set_current_port(&front->port);
}

void draw_frame_stack_button(TbxDialogPtr window, int16_t picture, const ShortRect& rect) {
  if (!window) return;
  PortScope scope(&window->port);
  const int16_t previous = tbx_selected_resource_file();
  // The pictures are looked up in the application's own resource file; the file selected before is
  // put back at the end on both paths.
  tbx_select_resource_file(startup_globals().applicationResourceFile);
  if (TbxHandle pict = tbx_find_resource(kPictureType, picture); pict && *pict) {
    AlphaBlit(&window->port, pict, &rect, &rect, 0);
    tbx_release_resource_memory(pict);
  } else {
    // Without its picture a button is a plain frame.
    tbx_erase_rect(&rect);
    tbx_frame_rect(&rect);
  }
  tbx_select_resource_file(previous);
}

void draw_frame_stack_item(TbxDialogPtr window, int16_t item) {
  FrameStackWindowState& s = frame_stack_window_state();
  MovieRecord* m = current_movie;
  if (!s.window || !m || window != s.window) return;
  PortScope scope(&window->port);
  if (item >= kFirstFrameButton && item <= kLastFrameButton) {
    const ButtonPictures pics = pictures_of(item);
    // The picture follows the state flags, so a redraw in the middle of a press or of playback
    // shows the button as it is then.
    int16_t shown = pics.up;
    if ((item == kStepBackButton && s.step_back_held) || (item == kStepForwardButton && s.step_forward_held))
      shown = pics.pressed;
    if (item == kPlayButton && s.playing) shown = kPlaying;
    draw_frame_stack_button(window, shown, rect_of(item));
    return;
  }
  if (item == kSpeedSliderItem) {
    slider_sync_to_value(s.slider);
    return;
  }
  if (item < kFirstSlotItem) return;
  const auto slot = static_cast<int16_t>((item - kFirstSlotItem) / kItemsPerSlot);
  if (slot >= m->slot_count) return;
  // The remainder tells the part of the slot: item 18 gives 8 / 3 = slot 2 and 8 % 3 = 2, its
  // marker. Remainder 1 is the label, a text item that is not drawn here.
  const int16_t role = static_cast<int16_t>((item - kFirstSlotItem) % kItemsPerSlot);
  if (role == 0) {
    draw_thumbnail(window, item);
  } else if (role == 2) {
    if (slot == m->document_slot) draw_frame_stack_button(window, kDocumentSlotMarker, rect_of(item));
    else tbx_erase_rect(&rect_of(item));
  }
}

void frame_stack_window_click(TbxDialogPtr window, int16_t item) {
  if (!movie_is_current() || !window) return;
  FrameStackWindowState& s = frame_stack_window_state();
  switch (item) {
    case kFirstFrameButton:
    case kStopButton:
    case kLastFrameButton: {
      const ButtonPictures pics = pictures_of(item);
      // Letting go outside the button cancels the click. A Stop click that arrives here only shows
      // the press and moves nothing.
      if (!track_press_button(window, item, pics.up, pics.pressed)) return;
      if (item == kFirstFrameButton) movie_go_to_first_frame();
      else if (item == kLastFrameButton) movie_go_to_last_frame();
      return;
    }
    case kStepBackButton:
    case kStepForwardButton:
      track_repeating_button(window, item);
      return;
    case kPlayButton:
      if (!track_press_button(window, item, kPlayUp, kPlayPressed)) return;
      // Set before playback, which returns only when it has ended, so that redraws in between show
      // the playing picture.
      s.playing = 1;
      draw_frame_stack_button(window, kPlaying, rect_of(item));
      play_movie();
      s.playing = 0;
      return;
    case kSpeedSliderItem: {
      ShortPoint where{};
      tbx_mouse_position(&where);
      if (s.slider && slider_hit_test(where, s.slider)) slider_track_click(s.slider, &where);
      return;
    }
    default:
      // Only the thumbnail of a slot reacts; its label, its marker and the two number fields do
      // not.
      if (item >= kFirstSlotItem && (item - kFirstSlotItem) % kItemsPerSlot == 0) click_thumbnail(item);
  }
}

void set_frame_number_field(int32_t frame_number) {
  FrameStackWindowState& s = frame_stack_window_state();
  if (!s.window) return;
  // Takes the number as shown, counted from 1, and leaves the window's port current afterwards.
  tbx_set_current_port(&s.window->port);
  set_item_text(kFrameNumberItem, std::to_string(frame_number));
  // Playback sets it between frames without waiting for input, which is when drawing would
  // otherwise reach the screen.
  tbx_present_window(s.window);
}

void refresh_frame_number_field() {
  // Frames count from 0, so frame 0 reads 1. Without a movie the field keeps its text.
  if (current_movie) set_frame_number_field(current_movie->current_frame + 1);
}
