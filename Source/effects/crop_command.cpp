#include "effects/crop_command.h"

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "document/tree/canvas.h"
#include "effects/canvas_size.h"
#include "effects/crop_settings.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int32_t kCropCursorId = 2;

// What applying and cancelling share: a movie's frames cannot be cropped, the whole document is
// the target and the marquee goes. Null when there is nothing to work on.
CropRect* prepare(canvas* c, BrslEditArea* area) {
  if (!c) return nullptr;
  if (c->frame_stack) {
    error_alert(kFrameStackCropMessage);
    return nullptr;
  }
  select_none(c);
  deselect_layers(c, false);
  CropRect* r = crop_rect_block(c);
  if (!r && (!reset_crop_rect(c) || !(r = crop_rect_block(c)))) return nullptr;
  set_cursor_by_id(kCropCursorId, 0);
  if (area) {
    area->DocRectToVisibleWindowRect(&r->document, r->view);
    hide_crop_marquee(area);
  }
  return r;
}

}  // namespace

void apply_crop_rect(canvas* c, BrslEditArea* area) {
  CropRect* r = prepare(c, area);
  if (!r) return;
  const ShortRect keep = r->document;
  change_canvas_size(true, static_cast<int16_t>(-keep.top), static_cast<int16_t>(-keep.left),
                     static_cast<int16_t>(keep.bottom - c->height), static_cast<int16_t>(keep.right - c->width));
  clear_crop_rect();
}

void cancel_crop_rect(canvas* c, BrslEditArea* area) {
  if (!prepare(c, area)) return;
  clear_crop_rect();
  if (area) c->invalidate_window();
}

bool crop_script(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // A recorded crop was made with nothing selected: playback leaves the selection as it is.
  static const MarginRecordForm kForm{kCropOpcode, "crop", {"cut_top", "cut_left", "cut_bottom", "cut_right"}, 0, 403, -1};
  return margin_record_script(mode, session, argument, kForm);
}
