#include "effects/brush_size_timer_procedure.h"

#include "brushes/brush_controls.h"
#include "commands/actions/brush_size_timer.h"
#include "paint/brush_substitution.h"
#include "paint/dab_rebuild.h"
#include "brushes/BLBrushController.h"
#include "RarozOda/brush_creator_commands.h"
#include "scripts/session_script.h"
#include "win32_user.h"
#include "brushes/brush_size.h"

namespace {

constexpr int16_t kBrushSizeSetting = 105;

}  // namespace

void brush_size_timer_procedure(HWND window, UINT, UINT_PTR, DWORD) {
  BrushSizeRepeatTimer& timer = brush_size_repeat_timer();
  if (timer.timer_id) KillTimer(window, timer.timer_id);
  timer.timer_id = 0;
  set_dab_rebuild_enabled(true);
  const int32_t size = static_cast<int32_t>(current_brush_size() * 65536.0 + 0.5);
  set_brush_size(size, the_brush_substitution().edited_variant() != nullptr);
  record_long_setting(kBrushSizeSetting, size);
  rebuild_brush_if_dab_changed(false);
  BLBrushController::Instance()->BroadcastBrushChange();
}
