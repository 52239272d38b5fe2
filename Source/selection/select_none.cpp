#include "selection/select_none.h"

#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "scripts/session_script.h"
#include "selection/draw_mode.h"
#include "selection/marquee.h"
#include "selection/selection_readouts.h"
#include "selection/selection_state.h"

bool switch_selection_off(canvas* c) {
  if (!canvas_has_selection(c, nullptr)) return false;
  c->selection_active = 0;
  show_marquee(c, false);
  apply_draw_mode(c, 0);
  update_menu_state();
  report_selection_bounds(false);
  return true;
}

void select_none(canvas* c) {
  if (!switch_selection_off(c)) return;
  const ScriptRecordHeader header{kSelectNoneOpcode, kSelectNoneSubCode, 8};
  record_to_all_sessions(&header, 8, kScriptHeader);
}
