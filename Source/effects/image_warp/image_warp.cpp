/*
 * Moves the pixels of a layer or the canvas according to a list of circular warp fields.
 * image_warp_effect chooses the target and sets the frame, or lets the dialog run, and warp_pass
 * then rewrites the target row by row. For each pixel warp_position runs its place through the
 * fields, and the colour is fetched from the undo copy at the resulting place. The field list,
 * target and frame are shared state, and the exits of the effect clear the first two, so fields
 * have to be appended anew for each run.
 */
#include "effects/image_warp/image_warp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/circular_lists.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_target.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "selection/frisket.h"
#include "selection/selection_state.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kNoUndoMessage = 249;
constexpr int16_t kWarpingTitle = 274;
constexpr int32_t kBusyCursor = 4;
constexpr uint32_t kColourBytes = 0x00FFFFFFu;

// Steps back from the embedded link to the field that holds it. Valid only for nodes that sit in a
// WarpField, so never for the list head.
WarpField* field_of(ListNode* n) {
  return reinterpret_cast<WarpField*>(reinterpret_cast<char*>(n) - offsetof(WarpField, link));
}

// A row buffer from the block allocator, freed when it goes.
class WarpRow {
 public:
  // data() is null for a count of zero or less and when the allocation fails, so callers must test
  // it before use.
  explicit WarpRow(int32_t count) : block_(count > 0 ? tbx_alloc_block(4 * count) : nullptr) {}
  ~WarpRow() {
    if (block_) tbx_free_block(block_);
  }
  // A copy would free the same block twice.
  WarpRow(const WarpRow&) = delete;
  WarpRow& operator=(const WarpRow&) = delete;
  uint32_t* data() const { return reinterpret_cast<uint32_t*>(block_); }

 private:
  char* block_;
};

// Everything the effect made goes, whichever way it ends.
void end_effect_state() {
  free_warp_fields();
  free_warp_preview_grid();
  warp_target() = WarpTarget{};
}

// A layer's own selection becomes the whole layer again after a warp.
void reset_layer_selection(picture* l) {
  for (ListNode* n = l->frisket_list.next; n && n != &l->frisket_list;) {
    // The next link is read before the node is freed, since it lies in the memory being released.
    ListNode* next = n->next;
    free_frisket(Frisket::from_link(n));
    n = next;
  }
  l->mask_bounds = ShortRect{0, 0, l->height, l->width};
  l->selection_active = 1;
}

// The pass: every pixel of the target takes the colour of the saved copy at its moved position.
void warp_pass(canvas* c) {
  set_cursor_by_id(kBusyCursor, 0);
  // Local copies, so the pass does not depend on the shared target and frame while it runs.
  const WarpTarget t = warp_target();
  const WarpFrame f = warp_frame();
  const int16_t w = t.width, h = t.height;
  WarpRow result(w), as_read(w);
  if (!result.data() || !as_read.data()) {
    end_effect_state();
    return;
  }
  // Steps go from pixels to frame units and scales go back. An image of 200 by 100 with sx 1 and
  // sy 0.5 has steps of 0.005 and scales of 200 both ways.
  const double x_step = f.sx / w, y_step = f.sy / h;
  const double x_scale = w / f.sx, y_scale = h / f.sy;
  const bool on_layer = t.target != c;
  clear_user_abort();
  const TileLossWatch watch;
  // The checkpoint must precede the first write. It is the way back on a stop and also the source
  // of the samples, so rows already warped do not feed into later ones.
  if (on_layer) checkpoint_current_layer(c, &t.rect, kImageWarpOpcode);
  else checkpoint_canvas_pixels(c, t.rect, kImageWarpOpcode);
  const UndoRecord* saved = newest_undo_record(c);
  // If the newest record is not this warp's own, there is no copy to sample or to restore, so the
  // pass stops before any pixel is changed.
  if (!saved || saved->operation != kImageWarpOpcode) {
    error_alert(kNoUndoMessage);
    end_effect_state();
    return;
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, kWarpingTitle);
  begin_progress(title);
  IPictureDatabase* pixels = t.target->plane_database(plane_colour);
  const bool selected = canvas_has_selection(c, nullptr);
  // Frame y grows upwards while rows run down, so the top row starts at y1 and y falls with each
  // row.
  double y = f.y1;
  for (int16_t r = 0; r < h; ++r, y -= y_step) {
    const auto row = static_cast<int16_t>(t.rect.top + r);
    pixels->pb_get(row, t.rect.left, w, result.data());
    // The unwarped row is kept because merge_row_by_mask needs both versions where a selection is
    // active.
    std::copy(result.data(), result.data() + w, as_read.data());
    double x = f.x0;
    for (int16_t col = 0; col < w; ++col, x += x_step) {
      double mx = x, my = y;
      // A pixel outside every field keeps the value just read, which spares it a needless
      // resampling.
      if (!warp_position(mx, my)) continue;
      // Stands when the moved position falls outside the frame: white, with the top byte full as
      // well on a layer.
      uint32_t sample = 0xFFFFFFFFu;
      if (mx >= f.x0 && mx < f.x1 && my >= f.y0 && my < f.y1) {
        // Builds a 16.16 position at a pixel's centre. With left at 10, an offset of 0.25 and a
        // scale of 200, the result is 10 + 50 + 0.5, or 60.5.
        const auto sh = static_cast<int32_t>(t.rect.left * 65536 + 32768 +
                                             static_cast<int32_t>((mx - f.x0) * x_scale * 65536.0 + 0.5));
        const auto sv = static_cast<int32_t>(t.rect.top * 65536 + 32768 +
                                             static_cast<int32_t>((f.y1 - my) * y_scale * 65536.0 + 0.5));
        sample = sample_undo_copy_bilinear(t.target, sh, sv);
      }
      uint32_t& out = result.data()[col];
      // The canvas's top byte is its mask: only the colour moves.
      out = on_layer ? sample : (out & ~kColourBytes) | (sample & kColourBytes);
    }
    // A layer's transparency moves with its colour, so the selection weighs all four bytes.
    if (selected) merge_row_by_mask(t.target, row, t.rect.left, w, result.data(), as_read.data(), on_layer);
    pixels->pb_put(row, t.rect.left, w, result.data());
    if (set_progress(static_cast<uint16_t>(std::min<int32_t>(tbx_fixed_ratio(r, h), 0xFFFF)), true) ||
        user_abort_requested) {
      end_progress();
      // Takes back the rows written so far, so a stopped warp leaves no half-finished image. The
      // abort flag is cleared afterwards so that it does not stop a later operation.
      undo_last_operation(true);
      clear_user_abort();
      end_effect_state();
      return;
    }
  }
  end_progress();
  // Rows the tile engine could not hold would leave the warp in bands: taken back whole.
  if (watch.take_back_if_lost()) {
    end_effect_state();
    return;
  }
  if (on_layer) reset_layer_selection(t.target);
  // Recorded while the fields and target still exist; end_effect_state empties both on the next
  // line.
  record_image_warp();
  end_effect_state();
  end_undo_checkpoint();
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

}  // namespace

ListHead& warp_field_list() {
  // A circular list is empty when its head points to itself, so the links must start this way and
  // not as null.
  static ListHead head{&head, &head};
  return head;
}

// Returns null when no memory is left. The field belongs to the list and is released by
// free_warp_fields.
WarpField* append_warp_field(int16_t type, double x, double y, double dx, double dy, double radius) {
  void* block = tbx_alloc_block_clear(static_cast<int32_t>(sizeof(WarpField)));
  if (!block) return nullptr;
  auto* f = new (block) WarpField;
  f->type = type;
  f->x = x;
  f->y = y;
  f->dx = dx;
  f->dy = dy;
  f->radius = radius;
  f->radius_squared = radius * radius;
  // A radius of zero gets inverses of zero to avoid the division. Such a field moves nothing,
  // because no squared distance is below zero.
  f->inverse_radius = radius != 0.0 ? 1.0 / radius : 0.0;
  f->inverse_radius_squared = radius != 0.0 ? 1.0 / (radius * radius) : 0.0;
  ListHead& list = warp_field_list();
  // The last node is passed in place of the head, so the new field lands at the end and the fields
  // apply in the order they were added.
  list_insert_front(list.prev, &f->link);
  return f;
}

void free_warp_fields() {
  ListHead& list = warp_field_list();
  while (!list_is_empty(&list)) {
    ListNode* n = list.next;
    list_unlink(n);
    WarpField* f = field_of(n);
    // The field was built with placement new in an allocator block, so the destructor is called by
    // hand before the block is freed.
    f->~WarpField();
    tbx_free_block(f);
  }
  list_init(&list);
}

WarpTarget& warp_target() {
  static WarpTarget target;
  return target;
}

WarpFrame& warp_frame() {
  static WarpFrame frame;
  return frame;
}

WarpFrame warp_frame_for_image(int16_t width, int16_t height) {
  WarpFrame f;
  // The shorter side is measured as a share of the longer one. An image 100 wide and 200 high gets
  // sx 0.5, x0 0.25 and x1 0.75, so distances count the same in both directions and a field stays
  // round.
  if (height > width) {
    f.sx = static_cast<double>(width) / height;
    f.x0 = (1.0 - f.sx) / 2.0;
  } else if (width > height) {
    f.sy = static_cast<double>(height) / width;
    f.y0 = 1.0 - (1.0 - f.sy) / 2.0;
  }
  f.x1 = f.x0 + f.sx;
  f.y1 = f.y0 + f.sy;
  return f;
}

bool apply_warp_field(const WarpField& f, double& x, double& y) {
  const double d2 = (x - f.x) * (x - f.x) + (y - f.y) * (y - f.y);
  // The rim itself is outside, and there the position is left untouched.
  if (!(d2 < f.radius_squared)) return false;
  double w = d2;  // other types have no falloff of their own
  // At a quarter of the radius from the centre the linear weight is 0.75, the smooth one about
  // 0.84 and the dome about 0.97. All three are 1 at the centre and fall to 0 towards the rim, so
  // the image does not tear there.
  if (f.type == kWarpLinear) {
    w = 1.0 - std::sqrt(d2) * f.inverse_radius;
  } else if (f.type == kWarpSmooth) {
    const double t = 1.0 - std::sqrt(d2) * f.inverse_radius;
    w = 3.0 * t * t - 2.0 * t * t * t;
  } else if (f.type == kWarpDome) {
    w = std::sqrt(1.0 - d2 * f.inverse_radius_squared);
  }
  x += w * f.dx;
  y += w * f.dy;
  return true;
}

bool warp_position(double& x, double& y) {
  bool moved = false;
  const ListHead& list = warp_field_list();
  // Each field starts from the position the fields before it produced, so their order matters. The
  // call stands to the left of the || on purpose: the other way round, fields after the first hit
  // would be skipped.
  for (ListNode* n = list.next; n && n != &list; n = n->next) moved = apply_warp_field(*field_of(n), x, y) || moved;
  return moved;
}

// The early exits also call end_effect_state, because fields may already be in the list and would
// otherwise leak into the next warp. In playback the fields must have been appended before this
// call; otherwise the dialog decides whether the pass runs.
void image_warp_effect(uint8_t playback) {
  canvas* c = current_canvas;
  EffectTarget chosen;
  if (!c || !choose_effect_target(c, playback != 0, &chosen)) {
    end_effect_state();
    return;
  }
  WarpTarget& t = warp_target();
  t.target = chosen.target;
  t.rect = chosen.area;
  t.width = static_cast<int16_t>(t.rect.right - t.rect.left);
  t.height = static_cast<int16_t>(t.rect.bottom - t.rect.top);
  if (t.width <= 0 || t.height <= 0) {
    end_effect_state();
    return;
  }
  if (playback) {
    warp_frame() = warp_frame_for_image(t.width, t.height);
  } else if (!run_image_warp_dialog(t.width, t.height)) {
    end_effect_state();
    return;
  }
  warp_pass(c);
}
