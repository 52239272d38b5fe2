/*
 * Shows a picture inside a dialog item and lets the user drag it when it is too large to fit. The
 * item's size, the picture's size and a centre point together decide which part is drawn: dragging
 * moves only the centre, and drawing derives both rectangles from it. The item must be set before
 * the picture, because the starting centre is half the item's size. A separate function creates an
 * empty temporary file for previews.
 */
#include "prefs/preview/preview_ctrl.h"

#include <cstdio>
#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "document/tree/cruiser.h"
#include "document/tree/picture.h"
#include "tbx_file.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

constexpr int32_t kDragCursor = 205;
constexpr int16_t kSystemDisk = -32768;

// The visible span of the picture along one direction: the source and destination offsets.
struct Span {
  int32_t source_from, source_to;
  int32_t destination_from, destination_to;
};

// The centre is where the picture's middle lies, measured from the item's edge. A picture 300 wide
// in an item 100 wide with centre 50 shows 100 to 200. A picture that fits ignores the centre and
// is placed in the middle: 60 in 100 lands at 20 to 80.
Span span_of(int32_t picture_size, int32_t item_size, int32_t centre) {
  if (picture_size > item_size) {
    const int32_t from = picture_size / 2 - centre;
    return Span{from, from + item_size, 0, item_size};
  }
  const int32_t offset = (item_size - picture_size) / 2;
  return Span{0, picture_size, offset, offset + picture_size};
}

// The centre moved by delta, kept where the shown part stays inside the picture.
int32_t limited_centre(int32_t centre, int32_t delta, int32_t picture_size, int32_t item_size) {
  const int32_t moved = centre + delta;
  // For a picture of 300 in an item of 100 the centre runs from -50, which shows 200 to 300, up to
  // 150, which shows 0 to 100.
  const int32_t lowest = item_size - picture_size / 2;
  const int32_t highest = picture_size / 2;
  if (moved < lowest) return lowest;
  if (moved > highest) return highest;
  return moved;
}

}  // namespace

void CPreviewCtrl::SetDialogItem(TbxDialogPtr dialog, int16_t item) {
  dialog_ = dialog;
  item_ = item;
  int16_t kind = 0;
  get_dialog_item(dialog, item, &kind, &item_handle_, &item_bounds_);
  item_width_ = item_bounds_.right - item_bounds_.left;
  item_height_ = item_bounds_.bottom - item_bounds_.top;
}

void CPreviewCtrl::SetPicture(picture* shown) {
  picture_ = shown;
  picture_width_ = shown ? shown->width : 0;
  picture_height_ = shown ? shown->height : 0;
  centre_h_ = item_width_ / 2;
  centre_v_ = item_height_ / 2;
  // Scrolling is off only when the picture is smaller in both directions. One exactly as large as
  // the item leaves it on, but both limits then equal the starting centre, so nothing moves.
  if (picture_width_ < item_width_ && picture_height_ < item_height_) DisableScroll();
  else EnableScroll();
}

void CPreviewCtrl::Draw() {
  if (!dialog_) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&dialog_->port);
  TbxBitMap* destination =
      dialog_->port.portPixMap ? reinterpret_cast<TbxBitMap*>(*dialog_->port.portPixMap) : nullptr;
  const Span across = span_of(picture_width_, item_width_, centre_h_);
  const Span down = span_of(picture_height_, item_height_, centre_v_);
  // Rectangles are given as top, left, bottom, right, so the vertical span supplies the first and
  // third values.
  const ShortRect source{static_cast<int16_t>(down.source_from), static_cast<int16_t>(across.source_from),
                         static_cast<int16_t>(down.source_to), static_cast<int16_t>(across.source_to)};
  const ShortRect destination_rect{static_cast<int16_t>(item_bounds_.top + down.destination_from),
                                   static_cast<int16_t>(item_bounds_.left + across.destination_from),
                                   static_cast<int16_t>(item_bounds_.top + down.destination_to),
                                   static_cast<int16_t>(item_bounds_.left + across.destination_to)};
  DrawPicturePart(destination, source, destination_rect);
  tbx_set_current_port(saved);
}

int32_t CPreviewCtrl::TrackMouse(const TbxEventRecord* event) {
  if (!event || !dialog_) return 0;
  // The conversion below works on the current port, so the dialog's port has to be set first.
  tbx_set_current_port(&dialog_->port);
  ShortPoint at = event->where;
  tbx_screen_to_port_point(&at);
  // The right and bottom edges count as inside.
  const bool inside = at.h >= item_bounds_.left && at.h <= item_bounds_.right && at.v >= item_bounds_.top &&
                      at.v <= item_bounds_.bottom;
  if (!CanScroll() || !inside) return 0;
  last_h_ = at.h;
  last_v_ = at.v;
  dragging_ = 1;
  set_cursor_by_id(kDragCursor, 0);
  for (;;) {
    ShortPoint now{};
    int16_t result = 0;
    wait_for_mouse_change(nullptr, &now, &result);
    if (result == kMouseReleased) break;
    if (!CanScroll() || !dragging_) continue;
    const int32_t dh = now.h - last_h_;
    const int32_t dv = now.v - last_v_;
    // Remembered even when the limit stops the picture, so after overshooting an edge the picture
    // follows again as soon as the mouse turns back.
    last_h_ = now.h;
    last_v_ = now.v;
    const int32_t h = limited_centre(centre_h_, dh, picture_width_, item_width_);
    const int32_t v = limited_centre(centre_v_, dv, picture_height_, item_height_);
    // Redraws only when the limited centre really changed, so pulling against an edge does not
    // repaint.
    if (h != centre_h_ || v != centre_v_) {
      centre_h_ = h;
      centre_v_ = v;
      Draw();
    }
  }
  if (CanScroll()) dragging_ = 0;
  set_cursor_by_id(-1, 0);
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&dialog_->port);
  tbx_request_redraw_rect(&item_bounds_);
  tbx_set_current_port(saved);
  return 1;
}

void CPreviewCtrl::ReleasePicture() {
  if (!picture_) return;
  release_cruiser(picture_);
  // Cleared so that a second call does nothing and the released picture is not used again.
  picture_ = nullptr;
}

int16_t create_preview_temp_file(FileLocation* file) {
  if (!file) return -50;
  int16_t volume = 0;
  uint32_t folder = 0;
  if (const TbxResult found = tbx_find_special_folder(kSystemDisk, fourcc("temp"), true, &volume, &folder))
    return static_cast<int16_t>(found);
  // Tries rising numbers until a name is not taken. Any other result also ends the loop, and the
  // creation below then reports its own error.
  for (int n = 1;; ++n) {
    char name[64];
    const int length = std::snprintf(name, sizeof name, "PreviewTmpFile%d.tmp", n);
    // A Pascal string: the first byte holds the length, 19 for "PreviewTmpFile1.tmp", and the
    // characters follow without a terminator being needed.
    unsigned char pname[64] = {static_cast<unsigned char>(length)};
    std::memcpy(pname + 1, name, static_cast<size_t>(length));
    // 0 means a file of that name is already there.
    if (tbx_make_file_spec_in_folder(volume, folder, pname, file) != 0) break;
  }
  return static_cast<int16_t>(tbx_create_file_by_location(file, fourcc("????"), fourcc("????"), -1));
}
