/*
 * Hands out each canvas's crop rectangle, allocating its block on first request, and keeps the
 * ratio settings in step with the controls that show them. The block hangs in a slot of the canvas
 * until free_crop_rect releases it, while the settings are one static. Emptying the rectangle
 * keeps the block, so a marquee has to be hidden before that, while its edges are still known.
 */
#include "effects/crop_settings.h"

#include <new>

#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "selection/selection_readouts.h"
#include "tbx_memory.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int kCropBlock = 0;

// Rounds values from 0 up to the nearest 16.16 number: 1.5 gives 98304.
int32_t fixed_of(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

// Has to follow each change of either side: 3 by 2 gives 1.5. The test avoids a division by zero.
void update_ratio(CropSettings& s) { s.ratio = s.ratio_height == 0.0 ? 1.0 : s.ratio_width / s.ratio_height; }

}  // namespace

CropSettings& crop_settings() {
  static CropSettings settings;
  return settings;
}

CropRect* crop_rect_block(canvas* c) {
  if (!c) return nullptr;
  // A reference to the canvas's slot, so the allocation below is stored in the canvas itself.
  void*& block = c->geometry_blocks[kCropBlock];
  if (!block) {
    block = tbx_alloc_block(sizeof(CropRect));
    if (!block) return nullptr;
    new (block) CropRect{};
  }
  return static_cast<CropRect*>(block);
}

ShortRect* crop_rect_record(canvas* c) {
  CropRect* r = crop_rect_block(c);
  return r ? &r->document : nullptr;
}

bool reset_crop_rect(canvas* c) {
  // The new block may lie elsewhere, so pointers obtained before this call must not be used after
  // it.
  free_crop_rect(c);
  return crop_rect_block(c) != nullptr;
}

void free_crop_rect(canvas* c) {
  if (!c || !c->geometry_blocks[kCropBlock]) return;
  tbx_free_block(c->geometry_blocks[kCropBlock]);
  // The empty slot makes a second call harmless and lets the next request allocate again.
  c->geometry_blocks[kCropBlock] = nullptr;
}

void clear_crop_rect() {
  if (CropRect* r = crop_rect_block(current_canvas)) r->document = ShortRect{};
  show_selection_geometry_in_info(ShortPoint{0, 0}, ShortPoint{0, 0}, false);
}

void hide_crop_marquee(BrslEditArea* area) {
  CropRect* r = area ? crop_rect_block(area->GetCanvas()) : nullptr;
  // Counts as empty only when both dimensions are; a rectangle with width but no height is still
  // repainted.
  if (!r || !r->drawn || (r->document.right <= r->document.left && r->document.bottom <= r->document.top)) return;
  r->drawn = 0;
  area->DocRectToVisibleWindowRect(&r->document, r->view);
  // The marquee goes by repainting, not by drawing it again; two extra pixels on each side take in
  // the lines along the edges.
  const ShortRect grown{static_cast<int16_t>(r->view.top - 2), static_cast<int16_t>(r->view.left - 2),
                        static_cast<int16_t>(r->view.bottom + 2), static_cast<int16_t>(r->view.right + 2)};
  area->InvalidateArea(grown);
}

void set_crop_ratio_width(int32_t value) {
  CropSettings& s = crop_settings();
  s.ratio_width = value / 65536.0;
  update_ratio(s);
  set_bound_controls_long(kCropRatioWidthControl, fixed_of(s.ratio_width), false);
}

void set_crop_ratio_height(int32_t value) {
  CropSettings& s = crop_settings();
  s.ratio_height = value / 65536.0;
  update_ratio(s);
  set_bound_controls_long(kCropRatioHeightControl, fixed_of(s.ratio_height), false);
}

void set_crop_aspect_ratio(bool on) {
  crop_settings().keep_ratio = on ? 1 : 0;
  set_bound_controls_bool(kCropAspectRatioControl, on, false);
}

void refresh_crop_tool_controls() {
  const CropSettings& s = crop_settings();
  set_bound_controls_long(kCropRatioWidthControl, fixed_of(s.ratio_width), false);
  set_bound_controls_long(kCropRatioHeightControl, fixed_of(s.ratio_height), false);
  set_bound_controls_bool(kCropAspectRatioControl, s.keep_ratio != 0, false);
  const ShortRect* r = crop_rect_record(current_canvas);
  // Without a canvas or memory the ratio controls are already up to date and only the rectangle's
  // are left alone.
  if (!r) return;
  set_bound_controls_short(kCropRectWidthControl, static_cast<int16_t>(r->right - r->left), false);
  set_bound_controls_short(kCropRectHeightControl, static_cast<int16_t>(r->bottom - r->top), false);
  set_bound_controls_short(kCropRectLeftControl, r->left, false);
  set_bound_controls_short(kCropRectTopControl, r->top, false);
  // A rectangle without width shows 0 as its right edge, even when its left is not 0; the bottom
  // follows the same rule.
  set_bound_controls_short(kCropRectRightControl, r->left < r->right ? r->right : 0, false);
  set_bound_controls_short(kCropRectBottomControl, r->top < r->bottom ? r->bottom : 0, false);
  show_selection_geometry_in_info(ShortPoint{r->top, r->left}, ShortPoint{r->bottom, r->right}, false);
}
