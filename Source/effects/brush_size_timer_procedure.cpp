/*
 * Commits a brush size that key presses have left pending: the size is limited, set, recorded, and
 * the brush rebuilt and announced. The timer and commit_pending_brush_size share one procedure, so
 * both ways do the same steps.
 */
#include "effects/brush_size_timer_procedure.h"

#include <algorithm>

#include "app/frame/host_globals.h"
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
constexpr double kLeastSize = 1.0, kGreatestSize = 750.0;

// To 16.16, rounded: 2.5 becomes 163840.
int32_t to_fixed(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

}  // namespace

void brush_size_commit_timer_proc(HWND, UINT, UINT_PTR id, DWORD) {
  if (!id) return;
  auto& timer = *reinterpret_cast<BrushSizeCommitTimer*>(id);
  // The window timer repeats: cancelled on its first call, it fires once.
  if (timer.pending_timer_id) KillTimer(main_window_handle(), timer.pending_timer_id);
  // Cleared first, so commit_pending_brush_size finds nothing waiting afterwards.
  timer.pending_timer_id = 0;
  // Must precede the rebuild below, which would otherwise be held off.
  set_dab_rebuild_enabled(true);
  BrushSubstitution& substitution = the_brush_substitution();
  const double size = std::max(std::min(static_cast<double>(substitution.variant().radius), kGreatestSize), kLeastSize);
  set_brush_size(to_fixed(size), substitution.edited_variant() != nullptr);
  // Records the size in force after setting, not the one requested.
  record_long_setting(kBrushSizeSetting, to_fixed(current_brush_size()));
  rebuild_brush_if_dab_changed(false);
  BLBrushController::Instance()->BroadcastBrushChange();
}

void commit_pending_brush_size() {
  if (!brush_size_commit_timer.pending_timer_id) return;
  brush_size_commit_timer_proc(main_window_handle(), 0, reinterpret_cast<UINT_PTR>(&brush_size_commit_timer), 0);
}
