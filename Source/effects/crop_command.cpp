#include "effects/crop_command.h"

#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "document/tree/canvas.h"
#include "effects/canvas_size.h"
#include "effects/crop_settings.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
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
  int16_t v[4] = {};
  static const char* const kKeywords[4] = {"cut_top", "cut_left", "cut_bottom", "cut_right"};
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      for (int i = 0; i < 4; ++i)
        if (!script_parse_short_arg(cursor, kKeywords[i], &v[i], 0, 32767)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader h{kCropOpcode, 0, kCanvasSizeRecordLength};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, v, sizeof v, kScriptWords);
      return true;
    }
    case kScriptPrint: {
      if (session_get_bytes(session, v, sizeof v, kScriptWords) != kSessionDelivered) return false;
      char line[128];
      std::snprintf(line, sizeof line, "crop cut_top %d cut_left %d cut_bottom %d cut_right %d\n", v[0], v[1], v[2],
                    v[3]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      // A recorded crop was made with nothing selected: the selection is left as it is.
      if (session_get_bytes(session, v, sizeof v, kScriptWords) != kSessionDelivered) return false;
      change_canvas_size(true, static_cast<int16_t>(-v[0]), static_cast<int16_t>(-v[1]), static_cast<int16_t>(-v[2]),
                         static_cast<int16_t>(-v[3]));
      return true;
    case kScriptDescribe:
      for (int i = 0; i < 4; ++i) {
        describe_script_short_param(static_cast<int16_t>(403 + i), session_tell(session), 0, 32767);
        if (session_get_bytes(session, &v[i], sizeof v[i], kScriptWords) != kSessionDelivered) return false;
      }
      return true;
    default:
      return true;
  }
}
