/*
 * Switches a canvas's marching ants on and off and keeps the menu condition and the edit area's
 * frisket outlines in step with them. The shown flag in the canvas's selection_state is the shared
 * state: show_marquee sets it and marquee_menu_text reads it. Script playback goes through
 * set_marquee_visible_recorded, so a played command is recorded like a direct one.
 */
#include "selection/marquee.h"

#include "Framework/StringTable.h"
#include "commands/menu_conditions.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/frisket_outlines.h"
#include "selection/selection_outline.h"
#include "tbx_rect.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// The ants are drawn a little outside the selected pixels.
constexpr int16_t kAntsMargin = 6;

}  // namespace

void show_marquee(canvas* c, bool on) {
  if (!c) return;
  CanvasSelectionState& s = c->selection_state;
  const bool was_shown = s.marquee_shown != 0;
  // Flag and menu condition are written before the early returns below, so a call that changes
  // nothing still brings the menu item up to date.
  s.marquee_shown = on ? 1 : 0;
  set_menu_condition(kMarqueeCondition, on ? 1 : 0);
  BrslEditArea* view = edit_area_of(c);
  if (on) {
    if (was_shown) return;
    const ListHead& outline = s.ants_outline;
    // Null links at both ends mean no outline is held yet. One already traced is kept, and a
    // canvas that is not current gets no trace here.
    if (outline.next == nullptr && outline.prev == nullptr && c == current_canvas) {
      clear_selection_path_list(c);
      s.mask_selection = 0;
      c->mask_bounds = trace_mask_outline(c, ShortRect{0, 0, c->height, c->width});
      // An empty trace leaves mask_selection at 0, as set above, and friskets_rasterised as it
      // was.
      if (!tbx_rect_is_empty(&c->mask_bounds)) {
        s.friskets_rasterised = 0;
        s.mask_selection = 1;
      }
    }
    if (view && c->selection_active && current_tool_id() == Vantyr::Brisal::Tools::kSelectionAdjusterTool)
      set_frisket_outlines_shown(view, true);
    return;
  }
  if (!was_shown) return;
  // Unlike showing, hiding does not ask for the current tool, so the outlines also go when another
  // tool was picked meanwhile.
  if (view) set_frisket_outlines_shown(view, false);
  if (!c->get_doc_window()) return;
  ShortRect r = c->doc_rect_to_visible_window_rect(&c->mask_bounds);
  // A negative inset grows the rectangle. It is already in window coordinates, so a left of 100
  // and right of 200 become 94 and 206 at any zoom.
  tbx_inset_rect(&r, -kAntsMargin, -kAntsMargin);
  c->invalidate_rect(r);
}

void set_marquee_visible_recorded(BrslEditArea* area, bool on) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  show_marquee(c, on);
  record_opcode_sub(kMarqueeOpcode, on ? kMarqueeShowSubCode : kMarqueeHideSubCode);
}

void marquee_menu_text(std::wstring& text) {
  const bool hide = !current_canvas || current_canvas->selection_state.marquee_shown;
  text = StringTable::Instance()->Lookup(L"General", hide ? L"Hide Marquee" : L"Show Marquee");
}

bool marquee_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name_unique("show_marquee", marquee_command, false) == 0 &&
             register_script_command_name_unique("hide_marquee", marquee_command, true) == 0 &&
             register_script_opcode(kMarqueeOpcode, marquee_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse:
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      // Both command names share this procedure; script_keyword_extra tells them apart, and a true
      // value gives the hide sub code 1.
      session_put_opcode_sub(session, kMarqueeOpcode, script_keyword_extra() ? kMarqueeHideSubCode : kMarqueeShowSubCode);
      return true;
    case kScriptPrint:
      script_print_line(header && (header->sub_code & 1) ? "hide_marquee\n" : "show_marquee\n");
      return true;
    case kScriptPlay: {
      BrslEditArea* area = current_edit_area();
      // With no edit area or no header there is nothing to switch, yet the command still counts as
      // handled.
      if (!area || !header) return true;
      set_marquee_visible_recorded(area, (header->sub_code & 1) == 0);
      return true;
    }
    default:
      return true;
  }
}

void clear_marquee_switch(canvas* c) {
  if (!c) return;
  // Hiding repaints from mask_bounds, so it runs before the outline is forgotten.
  show_marquee(c, false);
  forget_selection_outline(c);
}
