#include "effects/underpainting.h"

#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "PicDB/picture_database.h"
#include "rip.h"

namespace {

void copy_rect(IPictureDatabase* from, IPictureDatabase* to, const ShortRect& r) {
  if (!from || !to || r.right <= r.left) return;
  const int16_t count = static_cast<int16_t>(r.right - r.left);
  std::vector<uint32_t> row(count);
  for (int16_t v = r.top; v < r.bottom; ++v) {
    from->pb_get(v, r.left, count, row.data());
    to->pb_put(v, r.left, count, row.data());
  }
}

IPictureDatabase* target_pixels(const UnderpaintingState& s) {
  return s.target ? s.target->plane_database(plane_colour) : nullptr;
}

// The steps that follow a commit or a discard once the target shows what it keeps.
void finish(UnderpaintingState& s, canvas* c) {
  if (c) {
    update_canvas_area(c, s.redraw_rect);
    if (s.layer_target)
      if (auto* l = dynamic_cast<layer*>(c->current_layer)) update_layer_bounds(l, false);
    set_document_changed(c->document_changed, true);
  }
  underpainting_release_snapshot(s);
  underpainting_reset_settings(s);
}

}  // namespace

UnderpaintingState& underpainting_state() {
  static UnderpaintingState state;
  return state;
}

void underpainting_release_snapshot(UnderpaintingState& s) {
  s.snapshot.release();
  s.pending = 0;
  s.target = nullptr;
}

void underpainting_reset_settings(UnderpaintingState& s) {
  s.brightness = 50.0;
  s.contrast = 50.0;
  s.hue = s.saturation = s.value = s.smart_blur = 0.0;
  s.edge_type = 0;
  s.edge_amount = 0.25;
  s.scheme = 0;
}

void underpainting_discard(UnderpaintingState& s) {
  canvas* c = current_canvas;
  if (c) {
    if (!s.pending) return;
    copy_rect(s.snapshot.database(), target_pixels(s), s.work_rect);
    finish(s, c);
    return;
  }
  if (s.pending) underpainting_release_snapshot(s);
  underpainting_reset_settings(s);
}

void underpainting_commit(UnderpaintingState& s) {
  canvas* c = current_canvas;
  if (!c) {
    underpainting_discard(s);
    return;
  }
  if (!s.pending) return;
  s.pending = 0;
  IPictureDatabase* pixels = target_pixels(s);
  IPictureDatabase* scratch =
      pixels ? IRIP::CreatePictureDatabase(s.target->width, s.target->height, kEmptyLayerPixel, tdt_pixel32, 0.0, 0.0)
             : nullptr;
  copy_rect(pixels, scratch, s.work_rect);
  // The undo record must capture the pixels from before the adjustment.
  copy_rect(s.snapshot.database(), pixels, s.work_rect);
  if (s.layer_target)
    checkpoint_given_layer(c, s.target, &s.work_rect, kUnderpaintingOperation);
  else
    checkpoint_canvas_pixels(c, s.work_rect, kUnderpaintingOperation);
  copy_rect(scratch, pixels, s.work_rect);
  end_undo_checkpoint();
  if (scratch) scratch->dispose_database();
  finish(s, c);
}

void photo_panel_resnapshot() { underpainting_commit(underpainting_state()); }

void photo_panel_before_undo() { underpainting_commit(underpainting_state()); }
