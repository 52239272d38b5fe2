/*
 * Decides whether choosing a brush may switch to the brush tool, and passes tool choices on to the
 * tool stack.
 */
#include "tools/brush_choice.h"

#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brushes/library/brush_library_state.h"
#include "tools/tool_stack.h"

uint8_t cloner_changing_category = 0;
uint8_t cloner_switched_category = 0;
uint8_t straight_line_strokes = 0;

namespace {

constexpr int16_t kDefaultBrushesList = 1004;
constexpr int16_t kClonersCategoryItem = 3;

}  // namespace

bool brush_choice_selects_brush_tool() {
  if (cloner_changing_category) return false;
  if (!cloner_switched_category) return true;
  PStr255 cloners = {};
  get_indexed_pstring(cloners, kDefaultBrushesList, kClonersCategoryItem);
  return !pstring_equal(current_category_name, cloners);
}

void select_tool(int16_t id) {
  // A current tool that is not ready to leave blocks the change silently, so callers cannot assume
  // the new tool is current afterwards.
  if (!tool_stack().current_ready_to_leave() && tool_stack().current()) return;
  tool_stack().select(id);
}

bool get_straight_line_strokes() { return straight_line_strokes != 0; }
