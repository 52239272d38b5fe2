#include "effects/crop_settings.h"

#include <new>

#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "tbx_memory.h"

namespace {

constexpr int kCropBlock = 0;

}  // namespace

CropSettings& crop_settings() {
  static CropSettings settings;
  return settings;
}

ShortRect* crop_rect_record(canvas* c) {
  if (!c) return nullptr;
  void*& block = c->geometry_blocks[kCropBlock];
  if (!block) {
    block = tbx_alloc_block(sizeof(ShortRect));
    if (!block) return nullptr;
    new (block) ShortRect{};
  }
  return static_cast<ShortRect*>(block);
}

void refresh_crop_controls() {
  const CropSettings& s = crop_settings();
  set_bound_controls_long(kCropRatioWidthControl, s.ratio_width, false);
  set_bound_controls_long(kCropRatioHeightControl, s.ratio_height, false);
  set_bound_controls_bool(kCropAspectRatioControl, s.keep_ratio != 0, false);
  crop_rect_record(current_canvas);
}
