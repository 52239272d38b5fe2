#include "effects/soften/mask_feather.h"

#include <algorithm>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "document/tree/MaskChannel.h"
#include "effects/soften/box_blur.h"
#include "PicDB/picture_database.h"
#include "selection/masks/edited_mask.h"
#include "tbx_rect.h"

namespace {

constexpr int16_t kFeatheringTitle = 101;  // string list 1
// The fifth plane of a picture, where a separate mask lives.
constexpr int16_t kSeparateMaskPlane = 4;

// A picture's plane read and written as whole values; the filter works on their top bytes.
class PictureMaskLines final : public BoxBlurLines {
 public:
  PictureMaskLines(IPictureDatabase* db, int16_t h, int16_t w) : db_(db) {
    height = h;
    width = w;
    mask_byte = true;
  }
  void get(bool column, int16_t line, int16_t first, int16_t count, uint32_t* out) override {
    if (column) db_->pb_get_column(first, line, count, out);
    else db_->pb_get(line, first, count, out);
  }
  void put(bool column, int16_t line, int16_t first, int16_t count, uint32_t* values) override {
    if (column) db_->pb_put_column(first, line, count, values);
    else db_->pb_put(line, first, count, values);
  }

 private:
  IPictureDatabase* db_;
};

// An edited mask in its own coordinates: its values in the top byte of each line value.
class EditedMaskLines final : public BoxBlurLines {
 public:
  EditedMaskLines(IPictureDatabase* db, int16_t h, int16_t w) : db_(db) {
    height = h;
    width = w;
    mask_byte = true;
  }
  void get(bool column, int16_t line, int16_t first, int16_t count, uint32_t* out) override {
    std::fill(out, out + count, 0u);
    if (column) db_->pb_get_mask_column(first, line, count, out, 3);
    else db_->pb_get_mask(line, first, count, out, 3, false);
  }
  void put(bool column, int16_t line, int16_t first, int16_t count, uint32_t* values) override {
    if (column) db_->pb_put_mask_column(first, line, count, values, 3);
    else db_->pb_put_mask(line, first, count, values, 3, false);
  }

 private:
  IPictureDatabase* db_;
};

int32_t whole_pixels(int32_t radius) { return static_cast<int32_t>(static_cast<float>(radius) / 65536.0f); }

void feather(BoxBlurLines& lines, ShortRect* rect, int32_t radius) {
  bool two_stages = false;
  const int16_t b = feather_box_radius(radius, &two_stages);
  const int32_t r = whole_pixels(radius);
  // The filtered rows and columns reach r beyond the rectangle, the reads b further per stage.
  ShortRect inner{static_cast<int16_t>(rect->top - (r - b)), static_cast<int16_t>(rect->left - (r - b)),
                  static_cast<int16_t>(rect->bottom + (r - b)), static_cast<int16_t>(rect->right + (r - b))};
  if (run_box_blur_stages(lines, &inner, b, two_stages, kFeatheringTitle, false)) *rect = inner;
}

}  // namespace

int16_t feather_box_radius(int32_t radius, bool* two_stages) {
  const auto r = static_cast<int32_t>(std::max(0.0f, static_cast<float>(radius) / 65536.0f));
  *two_stages = r >= 3;
  return static_cast<int16_t>(*two_stages ? 71 * r / 100 : r);
}

int16_t feather_spread(int32_t radius) {
  bool two_stages = false;
  const int16_t b = feather_box_radius(radius, &two_stages);
  // The lines filtered reach r - b beyond the rectangle, and each is written across its window's
  // reach: b for the reads and b for the window of each stage after the first.
  return static_cast<int16_t>(std::max<int32_t>(whole_pixels(radius), 0) - b + b * (two_stages ? 3 : 2));
}

void feather_edit_mask(canvas* c, ShortRect* rect, int32_t radius) {
  EditedMask m;
  if (!c || !rect || !edited_mask(c, &m) || !m.object.channel) return;
  IPictureDatabase* db = m.object.channel->mask_plane.database();
  if (!db) return;
  // The mask's own extent bounds the lines; a layer mask may be smaller than the canvas.
  const ShortRect at = mask_bounds_in_canvas(*m.object.channel);
  EditedMaskLines lines(db, static_cast<int16_t>(at.bottom - at.top), static_cast<int16_t>(at.right - at.left));
  ShortRect local = tbx_moved_rect(*rect, static_cast<int16_t>(-m.offset_h), static_cast<int16_t>(-m.offset_v));
  feather(lines, &local, radius);
  const ShortRect back = tbx_moved_rect(local, m.offset_h, m.offset_v);
  *rect = ShortRect{std::max<int16_t>(back.top, 0), std::max<int16_t>(back.left, 0),
                    std::min<int16_t>(back.bottom, c->height), std::min<int16_t>(back.right, c->width)};
}

void feather_picture_mask(ShortRect* rect, int32_t radius, picture* p, bool mask_plane, bool update_bounds) {
  if (!rect || !p) return;
  feather_database_mask(p->plane_database(mask_plane ? kSeparateMaskPlane : int16_t{plane_colour}), p->height, p->width, rect,
                        radius);
  if (update_bounds)
    if (auto* l = dynamic_cast<layer*>(p)) update_layer_bounds(l, false);
}

void feather_database_mask(IPictureDatabase* db, int16_t height, int16_t width, ShortRect* rect, int32_t radius) {
  if (!db || !rect) return;
  PictureMaskLines lines(db, height, width);
  feather(lines, rect, radius);
}

void read_plane_row_padded(picture* p, bool mask_plane, int16_t row, int16_t column, int16_t count, uint32_t* out) {
  IPictureDatabase* db = p ? p->plane_database(mask_plane ? kSeparateMaskPlane : int16_t{plane_colour}) : nullptr;
  if (!db) return;
  PictureMaskLines lines(db, p->height, p->width);
  read_box_line(lines, false, row, column, count, out);
}
