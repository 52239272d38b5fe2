/*
 * Connects palette areas to colour selectors through one table. A click or a draw goes from the
 * area's control number to its table row and on to that row's selector, which is created if
 * missing and aimed at the current record's colour before use. The selectors are owned by a static
 * array here and live until the free function for their grid deletes them.
 */
#include "view/grid_colour_swatches.h"

#include <new>

#include "palettes/color_selectors/color_selectors.h"
#include "palettes/quickdraw_rect_object.h"
#include "view/golden_grid.h"
#include "view/layout_grid.h"

namespace {

struct Swatch {
  int16_t control;
  bool golden;
  int line;  // the record's line whose colour the swatch shows
};

// A row's position is also its index in the selector array, which is sized from this table.
constexpr Swatch kSwatches[] = {
    {kGoldenGridColourControl, true, 0},       {kGoldenSpiralColourControl, true, 1},
    {kGoldenAxisColourControl, true, 2},       {kLayoutVerticalColourControl, false, 0},
    {kLayoutHorizontalColourControl, false, 1},
};
constexpr int kSwatchCount = sizeof kSwatches / sizeof kSwatches[0];

// Returns the slot itself, so callers can store a new selector or null in it; the slots start out
// null.
CGridColorSelector*& selector_slot(int index) {
  static CGridColorSelector* selectors[kSwatchCount] = {};
  return selectors[index];
}

int swatch_index(int16_t control) {
  for (int i = 0; i < kSwatchCount; ++i)
    if (kSwatches[i].control == control) return i;
  return -1;
}

// The address lies inside the current record, so it is taken anew for each use instead of being
// kept in the table.
PackedRgb* colour_field(const Swatch& s) {
  return s.golden ? &current_golden_grid_param().lines[s.line].colour : &current_layout_grid_param().lines[s.line].colour;
}

void free_selectors(bool golden) {
  for (int i = 0; i < kSwatchCount; ++i) {
    if (kSwatches[i].golden != golden) continue;
    delete selector_slot(i);
    // Clearing the slot makes a second call harmless, as deleting null does nothing, and lets a
    // later use create a new selector.
    selector_slot(i) = nullptr;
  }
}

}  // namespace

CGridColorSelector* grid_colour_selector(int16_t control) {
  const int index = swatch_index(control);
  if (index < 0) return nullptr;
  CGridColorSelector*& selector = selector_slot(index);
  if (!selector) {
    selector = new (std::nothrow) CGridColorSelector();
    if (!selector) return nullptr;  // the next call tries again
    selector->redraw_id = control;
    selector->InitLayout();
  }
  selector->SetTarget(colour_field(kSwatches[index]));
  return selector;
}

int32_t grid_colour_swatch_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  if (!area || !area->Port() || !event) return 0;
  // A click looks up click_control and a draw looks up draw_control; a number outside the table
  // gives null and the callback returns 0.
  CGridColorSelector* selector = grid_colour_selector(area->click_control);
  if (!selector) return 0;
  selector->Click(area->Port(), area->bounds, &event->where, event->when, event->modifiers);
  return 1;
}

int32_t grid_colour_swatch_draw(quickdraw_rect_object* area) {
  if (!area || !area->Port()) return 0;
  CGridColorSelector* selector = grid_colour_selector(area->draw_control);
  if (!selector) return 0;
  // Set on each draw, since the selector outlives changes to the area's disabled state.
  selector->enabled = area->disabled == 0;
  selector->Draw(area->Port(), area->bounds);
  return 1;
}

void free_golden_color_selectors() { free_selectors(true); }
void free_layout_color_selectors() { free_selectors(false); }

void init_grid_colour_swatches() {
  for (const Swatch& s : kSwatches) register_area_procedures(s.control, grid_colour_swatch_click, grid_colour_swatch_draw);
}
