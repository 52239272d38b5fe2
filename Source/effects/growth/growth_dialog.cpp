// The Growth dialog and the drags in the document while it is open: the sample figure in the
// preview, the eight sliders and the two boxes of the figure's shape, and the delegate that
// turns each drag in the document into a figure.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "app/values/random_numbers.h"
#include "brushes/controls/brush_control_state.h"
#include "document/tree/canvas.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/focus_target.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/growth/growth.h"
#include "effects/tapered_segments/tapered_stroke.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxCGrafPort.h"
#include "TbxGlobalsTable.h"
#include "tbx_globals.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

enum : int16_t {
  kPreviewItem = 3,
  kLengthItem = 4,
  kWidthItem = 5,
  kJitterItem = 6,
  kFractionItem = 7,
  kBranchItem = 8,
  kLevelItem = 9,
  kSpreadItem = 10,
  kSpreadRatioItem = 11,
  kSolidItem = 12,
  kForkingItem = 13,
};
constexpr int16_t kFirstTitle = 105;  // string list 2, items 105 to 112 in slider order
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kPreviewSeed = 0x1234567;
constexpr int32_t kOneCount = 0x10000;

// State shared by run_growth, the slider callbacks and document_event, which get no context of
// their own. delegate and area are borrowed, not owned: delegate points at a local of run_growth,
// so both must be null again before that function returns.
struct GrowthDialog {
  SliderEffectDialog frame;
  GrowthEventDelegate* delegate = nullptr;
  BrslEditArea* area = nullptr;
};

GrowthDialog& dialog_state() {
  static GrowthDialog state;
  return state;
}

// Drops the last parameter, which is there only to fit the text callback that the slider rows
// expect.
void slider_text_count(int32_t value, unsigned char* out, uint8_t) { format_slider_fixed_value(value, out); }

// True only when the pointer is in the content of the very window being edited. Another document's
// window or a title bar gives false, and so does a dialog state without an area.
bool in_document_content(const TbxEventRecord& event) {
  BrslEditArea* area = dialog_state().area;
  TbxWindowRecord* hit = nullptr;
  return area && tbx_window_at_point(event.where, &hit) == kTbxInContent && hit && hit == area->GetToolboxWindow();
}

// The document's clicks while the dialog is open: a press draws a figure, the pointer over the
// document shows the arrow.
bool document_event(const TbxEventRecord& event) {
  // The result says whether the event was used up here. Idle events and presses over the document
  // return true; other kinds of event return false even there.
  GrowthDialog& st = dialog_state();
  if (!st.delegate || !in_document_content(event)) return false;
  if (event.what == kTbxNullEvent) {
    set_cursor_by_id(kDefaultCursorId, 0);
    return true;
  }
  if (event.what != kTbxMouseDown) return false;
  DocMousePoint point;
  point.InitFromEvent(event);
  st.delegate->HandleMouseDown(point);
  return true;
}

void frame_circle(ShortPoint at, int32_t r) {
  // The rectangle's right and bottom edges are exclusive, hence the extra 1. With the centre at 10
  // and r of 3 it runs from 7 to 14, seven pixels wide and even about the centre.
  const ShortRect oval{static_cast<int16_t>(at.v - r), static_cast<int16_t>(at.h - r), static_cast<int16_t>(at.v + r + 1),
                       static_cast<int16_t>(at.h + r + 1)};
  tbx_frame_oval(&oval);
}

}  // namespace

// Follows one drag from press to release, then hands the figure to draw_growth. start stays in
// window coordinates for the guide circle, while doc is the same point in the document for the
// figure. The result is 0 whether or not a figure was drawn.
int32_t GrowthEventDelegate::HandleMouseDown(DocMousePoint& point) {
  BrslEditArea* area = view;
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c || !target) return 0;
  TbxWindowRecord* window = area->GetToolboxWindow();
  tbx_set_current_port(&window->port);
  const ShortPoint start{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  ShortPoint doc{};
  area->WindowPointToDoc(start, doc);
  ShortPoint at{};
  int16_t result = 0;
  wait_for_mouse_change(&window->port, &at, &result);
  // A press that ends without movement leaves here, before the pen is changed or a circle is
  // drawn.
  if (result != kMouseMoved) return 0;
  tbx_reset_pen();
  // In exclusive-or mode a second drawing of the same circle restores the pixels beneath it. Each
  // circle must therefore be drawn exactly twice with the same centre, radius and pattern.
  tbx_set_pen_mode(kTbxPatXor);
  if (TbxGlobalsTable* globals = tbx_program_globals(); globals && globals->gray) tbx_set_pen_pattern(globals->gray);
  double d = 0.0;
  // Minus one means that no circle is on the screen. Zero cannot serve, since a radius of 0 still
  // draws a dot that has to be erased.
  int32_t shown = -1;
  while (result == kMouseMoved) {
    const double dh = at.h - start.h, dv = at.v - start.v;
    d = std::sqrt(dh * dh + dv * dv);
    // Only the guide circle uses the rounded radius; d keeps its fraction for the figure.
    const auto r = static_cast<int32_t>(d + 0.5);
    if (shown >= 0) frame_circle(start, shown);
    frame_circle(start, r);
    shown = r;
    wait_for_mouse_change(&window->port, &at, &result);
  }
  // Erases the last circle while the pen is still in exclusive-or mode, so this must come before
  // the mode is put back.
  if (shown >= 0) frame_circle(start, shown);
  tbx_set_pen_mode(kTbxPatCopy);
  tbx_reset_pen();
  RestoreOwnerPort();
  // The pointer was brought back to the point pressed, which leaves no radius to grow to.
  if (d == 0.0) return 0;
  // InverseZoom is 16.16 and turns window pixels into document pixels: a drag of 100 at 0x20000
  // gives 200. The cap of 750 also keeps the 16.16 radius, at most 49152000, well within 32 bits.
  const double radius = std::min(d * area->InverseZoom() / 65536.0, static_cast<double>(kLargestGrowthRadius));
  const auto fixed_radius = static_cast<int32_t>(radius * 65536.0 + 0.5);
  // draw_growth wants the centre in the target's own coordinates. For a layer whose origin_h is
  // 100, a document h of 120 becomes 20; the canvas needs no shift.
  if (target != static_cast<picture*>(c)) {
    doc.h = static_cast<int16_t>(doc.h - target->origin_h);
    doc.v = static_cast<int16_t>(doc.v - target->origin_v);
  }
  draw_growth(c, target, doc, fixed_radius);
  return 0;
}

// Draws the sample with the same grow_figure that the document uses. It borrows the shared
// generator state and figure radius, and both must be put back so that a redraw does not alter the
// next figure in the document.
void render_growth_preview() {
  GrowthSettings& g = growth_settings();
  const EffectPreviewState& p = effect_preview_state();
  if (!p.display_map) return;
  random_seed_value();
  const int32_t kept_state = g_random_state, kept_radius = g.figure_radius;
  // The same seed on every redraw repeats the same random sequence, so a change in the sample
  // comes from the settings and not from chance.
  g_random_state = kPreviewSeed;
  const ShortRect bounds = (*p.display_map)->bounds;
  const auto w = static_cast<int16_t>(bounds.right - bounds.left), h = static_cast<int16_t>(bounds.bottom - bounds.top);
  // Half the width in 16.16: a map 200 pixels wide gives 100, stored as 6553600. The lengths are
  // worked out again after this change and once more after the old radius returns.
  g.figure_radius = (w / 2) << 16;
  update_growth_lengths();
  tapered_stroke_begin_buffer(static_cast<uint32_t*>((*p.display_map)->baseAddr), h, w);
  growth_dialog_flags.progress_on = 0;
  ShortRect drawn{};
  grow_figure(FixedPoint{(w / 2) << 16, (h / 2) << 16}, false, &drawn);
  tapered_stroke_end();
  g.figure_radius = kept_radius;
  update_growth_lengths();
  g_random_state = kept_state;
}

// Serves the preview and the sliders; other items are ignored. The figure is rendered into the
// display map before draw_effect_preview is called, so reversing the two would show the previous
// sample.
void draw_growth_item(TbxDialogPtr, int16_t item) {
  if (item == kPreviewItem) {
    set_cursor_by_id(kBusyCursor, 0);
    picture* shown = nullptr;
    ShortRect rect{};
    preview_source_rect(&shown, &rect, false);
    render_growth_preview();
    set_cursor_by_id(kDefaultCursorId, 0);
    draw_effect_preview();
  } else if (item >= kLengthItem && item <= kSpreadRatioItem) {
    dialog_state().frame.sync_slider(item);
  }
}

// Redraws the sample at once, whereas the loop in run_growth only marks the preview invalid after
// a slider has been tracked.
int growth_slider_changed() {
  growth_update_counts();
  update_growth_lengths();
  draw_growth_item(dialog_state().frame.dialog(), kPreviewItem);
  return 0;
}

void dispose_growth_sliders() { dialog_state().frame.dispose_sliders(); }

// Sets up the dialog, then loops until OK or Cancel. Figures are drawn from inside next_item,
// through document_event, so the delegate, area and handler must be in place before the loop
// starts.
void run_growth(int16_t) {
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) return;
  FocusTarget t;
  // From the menu only: a layer that is no plain pixels is converted after asking.
  if (!choose_focus_target(false, &t) || t.owner != area->GetCanvas()) return;
  GrowthDialog& st = dialog_state();
  GrowthSettings& g = growth_settings();
  set_cursor_by_id(kDefaultCursorId, 0);
  if (!st.frame.open(kGrowthDialog, t.target, t.area, kPreviewItem, 0, draw_growth_item)) return;
  const int32_t hundredth = tbx_fixed_ratio(1, 100), thousandth = tbx_fixed_ratio(1, 1000);
  // Values are 16.16 and each row points straight at its setting. So 0x18000 is 150 percent,
  // 0x140000 is 20 branches, 0xB0000 is 11 levels and 0x32440 is half of kFullTurn. Branches and
  // levels start at 1, and the width fraction at a thousandth, so none of them can be set to zero.
  const std::vector<EffectSliderRow> sliders = {
      {kLengthItem, kFirstTitle, 0, 0x18000, hundredth, slider_text_percent, growth_slider_changed, &g.length_ratio},
      {kWidthItem, kFirstTitle + 1, 0, 0x18000, hundredth, slider_text_percent, growth_slider_changed, &g.width_ratio},
      {kJitterItem, kFirstTitle + 2, 0, 0x10000, hundredth, slider_text_percent, growth_slider_changed, &g.angle_jitter},
      {kFractionItem, kFirstTitle + 3, thousandth, tbx_fixed_ratio(1, 3), thousandth, slider_text_percent,
       growth_slider_changed, &g.width_fraction},
      {kBranchItem, kFirstTitle + 4, kOneCount, 0x140000, kOneCount, slider_text_count, growth_slider_changed,
       &g.branch_value},
      {kLevelItem, kFirstTitle + 5, kOneCount, 0xB0000, kOneCount, slider_text_count, growth_slider_changed,
       &g.level_value},
      {kSpreadItem, kFirstTitle + 6, 0, 0x32440, kOneCount, slider_text_fixed1, growth_slider_changed, &g.fork_spread},
      {kSpreadRatioItem, kFirstTitle + 7, 0, 0x18000, kOneCount, slider_text_percent, growth_slider_changed,
       &g.spread_ratio},
  };
  std::vector<int16_t> titles;
  for (int16_t i = 0; i < 8; ++i) titles.push_back(static_cast<int16_t>(kFirstTitle + i));
  if (!st.frame.add_sliders(sliders, titles, "99.00")) return;
  auto show_box = [&](int16_t item, uint8_t value) {
    if (TbxControlHandle box = st.frame.control(item)) tbx_set_control_value(box, value ? 1 : 0);
  };
  show_box(kSolidItem, g.solid_stroke);
  show_box(kForkingItem, g.forking);
  st.frame.show();
  // Cleared for each dialog, so that its first figure begins a new undo record instead of counting
  // on one from an earlier dialog.
  growth_dialog_flags.undo_started = 0;

  GrowthEventDelegate delegate;
  delegate.Attach(area, st.frame.dialog());
  delegate.target = t.target;
  st.delegate = &delegate;
  st.area = area;
  st.frame.other_event_handler = document_event;
  for (;;) {
    const int16_t item = st.frame.next_item();
    if (item == SliderEffectDialog::kOk) break;
    if (item == SliderEffectDialog::kCancel) {
      end_effect_preview();
      // Without the flag, Cancel in a dialog that drew nothing would undo whatever the user did
      // before opening it.
      if (growth_dialog_flags.undo_started) undo_last_operation(true);
      area->Invalidate();
      break;
    }
    if (item >= kLengthItem && item <= kSpreadRatioItem) {
      if (!st.frame.track_slider(item)) continue;
      if (item == kBranchItem || item == kLevelItem) growth_update_counts();
      // Jitter and the branch count do not enter into the lengths, so those two sliders skip the
      // work. The level slider needs both updates, counts first.
      if (item != kJitterItem && item != kBranchItem) update_growth_lengths();
      invalidate_effect_preview();
    } else if (item == kSolidItem || item == kForkingItem) {
      uint8_t& value = item == kSolidItem ? g.solid_stroke : g.forking;
      value = value ? 0 : 1;
      show_box(item, value);
      invalidate_effect_preview();
    }
  }
  st.frame.close();
  // Both exits from the loop pass here. The delegate is about to go out of scope, and with these
  // pointers null document_event turns down every event.
  st.delegate = nullptr;
  st.area = nullptr;
}
