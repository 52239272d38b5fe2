// Laying and editing the drops: single drops, pen strokes of drops spaced by their size, rain,
// the selection with the sliders that follow it and scale it, and the three canvas tools.
#include <algorithm>
#include <cmath>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/values/random_numbers.h"
#include "plugins/integrated/liquid_metal_layer.h"
#include "plugins/suites/plugin_stroke.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"

namespace LiquidMetal {

namespace {

// Cursor ids for set_cursor_by_id: busy is set around the longer jobs below, and the arrow is put
// back when each of them ends.
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kArrowCursor = -1;
constexpr int32_t kBandCursor = 2;
constexpr int16_t kXorPen = 10;
// Bounds the drops one stroke sample may lay, so that a long jump of the pointer with tight
// spacing can't hold up the stroke.
constexpr int kMostDropsPerSample = 101;
constexpr int kRainProbeEvery = 100;
constexpr int32_t kRainProbeBytes = 10000;
constexpr int16_t kMouseReleased = 2;
// Indexes into metal_state().sliders, whose entries are null while there is no slider to show the
// value.
constexpr int kSizeSlider = 2, kSmoothnessSlider = 1, kWeightSlider = 3;

// The Control bit of the classic modifiers, or the Ctrl key as this platform reports it.
bool control_held(uint16_t modifiers) { return (modifiers & (kTbxControlKey | kTbxCmdKey)) != 0; }

void port_to_document() {
  if (TbxWindowRecord* w = metal_state().window_port) tbx_set_current_port(&w->port);
}

// Handles are drawn only with the guides on, so a change of selection needs no redraw otherwise.
void refresh_handle(const MetaBall* b) {
  if (metal_state().options.show_guides) refresh_window_rect(b->handle_window_rect);
}

// Walks the ring from the list head back to itself. The successor is read before f runs, so f may
// unlink and free the drop it is given, as delete_selected_drops does; a drop inserted before the
// current one isn't visited.
template <typename F>
void each_ball(F f) {
  LiquidMetalState& s = metal_state();
  if (list_is_empty()) return;
  for (MetaBall* b = s.ball_list.next, *next = b->next; b != &s.ball_list; b = next, next = b->next) f(b);
}

// The sliders' linked 16.16 values and the float each drop field scales.
struct DropValue {
  // Pointers to members let sync_one and apply_to_selection serve size, smoothness and weight with
  // one body each.
  SelectionScale LiquidMetalState::*scale;
  int32_t LiquidMetalOptions::*slider_value;
  float MetaBall::*field;
  int slider;
};
constexpr DropValue kSize{&LiquidMetalState::size, &LiquidMetalOptions::size_default, &MetaBall::radius, kSizeSlider};
constexpr DropValue kSmoothness{&LiquidMetalState::falloff, &LiquidMetalOptions::falloff_default, &MetaBall::falloff,
                                kSmoothnessSlider};
constexpr DropValue kWeight{&LiquidMetalState::weight, &LiquidMetalOptions::weight_default, &MetaBall::weight,
                            kWeightSlider};

// Shows the largest value among the selected drops, or the default for new drops when none is
// selected, and records both facts for apply_to_selection.
void sync_one(const DropValue& d) {
  LiquidMetalState& s = metal_state();
  SelectionScale& scale = s.*d.scale;
  bool found = false;
  float largest = 0;
  each_ball([&](MetaBall* b) {
    if (!b->selected) return;
    if (!found || b->*d.field > largest) largest = b->*d.field;
    found = true;
  });
  const float shown = found ? largest : scale.default_value;
  // The cast truncates, so the added half rounds to nearest: 1.3 gives 85196.8 and is stored as
  // 85197.
  const auto value = static_cast<int32_t>(static_cast<double>(shown) * 65536.0 + 0.5);
  if (LegacySlider* slider = s.sliders[d.slider]) {
    slider_set_value(slider, value, 0);
    // Set from a canvas click, the slider is drawn again through the dialog's next update too.
    slider_invalidate(slider);
  } else {
    s.options.*d.slider_value = value;
  }
  // The maximum is the divisor of the next scaling, so it must match what the slider shows. With
  // nothing selected it keeps its old value, which any_selected then keeps from being used.
  if (found) scale.maximum = largest;
  scale.any_selected = found;
}

// With no selection the slider sets the default for new drops. Otherwise it names the new largest
// value and every selected drop is scaled by the same ratio, which keeps their proportions: radii
// 10 and 20 with the slider at 30 give a ratio of 1.5, so 15 and 30.
int apply_to_selection(const DropValue& d) {
  LiquidMetalState& s = metal_state();
  SelectionScale& scale = s.*d.scale;
  const float v = static_cast<float>(s.options.*d.slider_value) / 65536.0f;
  if (!scale.any_selected) {
    if (v != 0) scale.default_value = v;
    return 0;
  }
  // Zero would flatten the selected drops for good and become the divisor of the next ratio; a
  // value equal to the maximum changes nothing.
  if (v == 0 || v == scale.maximum) return 0;
  set_cursor_by_id(kBusyCursor, 0);
  const float ratio = v / scale.maximum;
  bool found = false;
  ShortRect damage{};
  each_ball([&](MetaBall* b) {
    if (!b->selected) return;
    const ShortRect before = b->outer_window_rect;
    // The field is taken out while the drop still has its old value and geometry, and put back
    // once both are new; in another order the stored field would keep a trace of the old drop.
    remove_ball_field(b);
    b->*d.field *= ratio;
    compute_drop_geometry(b);
    add_ball_field(b);
    // The first rectangle seeds the union, so the zeroed start never counts as a corner. Old and
    // new outlines both go in, since a shrinking drop uncovers pixels too.
    if (!found) damage = before;
    tbx_union_rect(&damage, &before, &damage);
    tbx_union_rect(&damage, &b->outer_window_rect, &damage);
    found = true;
  });
  scale.maximum = v;
  // any_selected can be out of date, because deselect_all_balls and delete_selected_drops don't
  // touch it. If no drop turns out to be selected, the value becomes the default after all.
  if (!found) scale.default_value = v;
  else refresh_window_rect(damage);
  set_cursor_by_id(kArrowCursor, 0);
  return 0;
}

float drop_size_default() { return metal_state().size.default_value; }

// The stroke's sample made the layer's: document 16.16 less the layer's origin.
void to_layer(BrushSavePnt* sample) {
  const ShortRect& b = metal_state().bounds;
  // Changes the sample itself, so it must run once per sample. With the layer's left edge at 10, a
  // document h of 15 * 65536 becomes 5 * 65536. Multiplying keeps this right for a negative
  // origin.
  sample->h -= b.left * 65536;
  sample->v -= b.top * 65536;
}

// The pointer's layer point, as a float.
void layer_point(ShortPoint window, float* x, float* y) {
  const ShortPoint p = window_point_to_layer(window);
  *x = p.h;
  *y = p.v;
}

}  // namespace

// Adds one drop with the default falloff and weight and draws it. Returns null when the pool gives
// no cell, which strokes and rain take as the sign to stop. The sliders aren't synced here; that
// is left to the end of the whole action.
MetaBall* lay_drop(float x, float y, float radius, bool negative, bool selected) {
  LiquidMetalState& s = metal_state();
  auto* b = static_cast<MetaBall*>(drop_pool_alloc(s.node_pool));
  if (!b) return nullptr;
  *b = MetaBall{};
  b->centre_x = x;
  b->centre_y = y;
  b->radius = radius;
  b->falloff = s.falloff.default_value;
  b->weight = s.weight.default_value;
  b->negative = negative ? 1 : 0;
  b->selected = selected ? 1 : 0;
  // Geometry comes first: the redraw below needs the outer rectangle it works out.
  compute_drop_geometry(b);
  append_ball(b);
  add_ball_field(b);
  refresh_window_rect(b->outer_window_rect);
  return b;
}

void deselect_all_balls() {
  each_ball([](MetaBall* b) {
    if (!b->selected) return;
    b->selected = 0;
    refresh_handle(b);
  });
}

// Starts a stroke: clears the selection, lays the first drop and leaves in s.stroke what
// metal_stroke_next_point continues from. With a default size of 20, half pressure (32768) and a
// spacing of 0.5, the radius is 10 and the next drop is due 5 further on.
void metal_stroke_first_point(BrushSavePnt* sample, uint32_t modifiers) {
  LiquidMetalState& s = metal_state();
  s.stroke.modifiers = static_cast<uint16_t>(modifiers);
  to_layer(sample);
  const float x = sample->h / 65536.0f, y = sample->v / 65536.0f, p = sample->pressure / 65536.0f;
  s.stroke.spacing_factor = s.options.spacing / 65536.0f;
  const float radius = std::max(p * drop_size_default(), kSmallestRadius);
  port_to_document();
  deselect_all_balls();
  if (!lay_drop(x, y, radius, (modifiers & kTbxOptionKey) != 0, true)) return;
  s.stroke.distance_to_next = drop_size_default() * p * s.stroke.spacing_factor;
  s.stroke.last_x = sample->h;
  s.stroke.last_y = sample->v;
  s.stroke.last_pressure = p;
}

// Lays drops along the straight line from the last sample to this one, carrying the unused
// distance over so that spacing doesn't depend on how often samples arrive.
void metal_stroke_next_point(BrushSavePnt* sample) {
  StrokeState& st = metal_state().stroke;
  to_layer(sample);
  // A sample that hasn't moved would make d zero, and the divisions below need a length.
  if (sample->h == st.last_x && sample->v == st.last_y) return;
  const float lx = st.last_x / 65536.0f, ly = st.last_y / 65536.0f;
  const float sx = sample->h / 65536.0f, sy = sample->v / 65536.0f;
  float d = std::hypot(sx - lx, sy - ly);
  const float ux = (sx - lx) / d, uy = (sy - ly) / d;
  // Pressure change per unit of length, so that drop sizes run evenly from one sample's pressure
  // to the next.
  const float dp = (sample->pressure / 65536.0f - st.last_pressure) / d;
  float wx = lx, wy = ly, pressure = st.last_pressure, step = st.distance_to_next;
  int laid = 0;
  // With 5 due and a move of 12 at a steady radius of 10 and spacing 0.5, drops land at 5 and 10
  // and d ends at 2.
  while (d > step && laid < kMostDropsPerSample) {
    wx += step * ux;
    wy += step * uy;
    pressure += step * dp;
    d -= step;
    const float radius = std::max(pressure * drop_size_default(), kSmallestRadius);
    // The gap follows the clamped radius of the drop about to be laid, so even at no pressure the
    // walk moves on as long as the spacing isn't zero.
    step = radius * st.spacing_factor;
    st.distance_to_next = step;
    if (!lay_drop(wx, wy, radius, (st.modifiers & kTbxOptionKey) != 0, true)) return;
    ++laid;
  }
  // In the same example 5 - 2 leaves 3 to go, so the next drop falls 5 after the last one, across
  // the sample border.
  st.distance_to_next = step - d;
  st.last_x = sample->h;
  st.last_y = sample->v;
  st.last_pressure = sample->pressure / 65536.0f;
}

// Scatters unselected drops over the layer until rain_goes_on says no, the memory probe fails or
// the pool gives no cell.
void rain_drops(uint16_t modifiers) {
  LiquidMetalState& s = metal_state();
  deselect_all_balls();
  port_to_document();
  set_cursor_by_id(kBusyCursor, 0);
  const bool negative = (modifiers & kTbxOptionKey) != 0;
  auto next_random = [] {
    advance_random_seed();
    // The divisor is 2^31 - 1, the largest int32_t, so a state from 0 to that value maps to 0
    // through 1.
    return static_cast<float>(g_random_state) / 2147483647.0f;
  };
  int count = 0;
  while (rain_goes_on()) {
    if (count == kRainProbeEvery) {
      // Rain fills the pool fast: it stops while the host still has room to work in.
      void* probe = tbx_alloc_block(kRainProbeBytes);
      if (!probe) break;
      tbx_free_block(probe);
      count = 0;
    }
    const float x = s.width * next_random();
    const float y = s.height * next_random();
    // Sizes run from the default to 1.6 times it: 20 to 32 for a default of 20.
    const float radius = drop_size_default() + 0.6f * drop_size_default() * next_random();
    if (!lay_drop(x, y, radius, negative, false)) break;
    ++count;
  }
  take_the_ending_presses();
  set_cursor_by_id(kArrowCursor, 0);
}

// Needed after a change of selection or of a selected drop's value, since apply_to_selection
// scales by the maximum recorded here.
void sync_ball_sliders() {
  sync_one(kSize);
  sync_one(kSmoothness);
  sync_one(kWeight);
}

void sync_sliders_to_selection() { sync_ball_sliders(); }

int apply_size_to_selection() { return apply_to_selection(kSize); }
int apply_smoothness_to_selection() { return apply_to_selection(kSmoothness); }
int apply_weight_to_selection() { return apply_to_selection(kWeight); }

void delete_selected_drops() {
  LiquidMetalState& s = metal_state();
  set_cursor_by_id(kBusyCursor, 0);
  bool any = false;
  ShortRect damage{};
  each_ball([&](MetaBall* b) {
    if (!b->selected) return;
    unlink_ball(b);
    remove_ball_field(b);
    // The rectangle is read before the cell goes back to the pool at the end of this step.
    if (!any) damage = b->outer_window_rect;
    tbx_union_rect(&damage, &b->outer_window_rect, &damage);
    any = true;
    drop_pool_free(s.node_pool, b);
  });
  if (any) refresh_window_rect(damage);
  set_cursor_by_id(kArrowCursor, 0);
}

// A press on a drop selects and drags; a press elsewhere pulls a selection band. Shift toggles,
// and Option drags copies.
void select_tool_click(const TbxEventRecord& e) {
  LiquidMetalState& s = metal_state();
  port_to_document();
  MetaBall* hit = nullptr;
  if (s.options.show_guides) {
    // Where handles overlap, the first in list order wins.
    each_ball([&](MetaBall* b) {
      if (!hit && tbx_point_in_rect(e.where, &b->handle_window_rect)) hit = b;
    });
  } else {
    hit = find_ball_at(e.where);
  }
  TbxCGrafPort* port = s.window_port ? &s.window_port->port : nullptr;
  if (hit) {
    if (e.modifiers & kTbxShiftKey) {
      hit->selected = hit->selected ? 0 : 1;
      refresh_handle(hit);
      // A Shift click that deselects ends here, so it never starts a drag.
      if (!hit->selected) {
        sync_ball_sliders();
        return;
      }
    } else if (!hit->selected) {
      deselect_all_balls();
      hit->selected = 1;
      refresh_handle(hit);
    }
    if (e.modifiers & kTbxOptionKey) {
      each_ball([&](MetaBall* b) {
        if (!b->selected) return;
        auto* copy = static_cast<MetaBall*>(drop_pool_alloc(s.node_pool));
        if (!copy) return;
        *copy = *b;
        // The copy goes in behind the walk, so it isn't copied in turn. It inherits the selected
        // flag and the original loses it, so the drag moves the copies; a drop that got no cell
        // stays selected and moves itself.
        insert_ball_before(copy, b);
        b->selected = 0;
        add_ball_field(copy);
      });
    }
    ShortPoint last = e.where, now{};
    int16_t result = 0;
    for (;;) {
      wait_for_mouse_change(port, &now, &result);
      if (result == kMouseReleased) break;
      if (now.h == last.h && now.v == last.v) continue;
      float x0, y0, x1, y1;
      // Both points are converted before subtracting, so the step is in layer units, and it is
      // taken from the last position rather than from the press.
      layer_point(last, &x0, &y0);
      layer_point(now, &x1, &y1);
      const float dh = x1 - x0, dv = y1 - y0;
      bool first = true;
      ShortRect damage{};
      each_ball([&](MetaBall* b) {
        if (!b->selected) return;
        const ShortRect before = b->outer_window_rect;
        remove_ball_field(b);
        b->centre_x += dh;
        b->centre_y += dv;
        compute_drop_geometry(b);
        add_ball_field(b);
        if (first) damage = before;
        first = false;
        tbx_union_rect(&damage, &before, &damage);
        tbx_union_rect(&damage, &b->outer_window_rect, &damage);
      });
      // Drawn once after the walk, when the fields of all moved drops are in place, as neighbours
      // melt into each other.
      if (!first) refresh_window_rect(damage);
      last = now;
    }
    sync_ball_sliders();
    return;
  }
  if (!(e.modifiers & kTbxShiftKey)) deselect_all_balls();
  set_cursor_by_id(kBandCursor, 0);
  port_to_document();
  // In this mode a second drawing of the same frame erases the first, which both the band's moves
  // and its end rely on.
  tbx_set_pen_mode(kXorPen);
  ShortPoint last = e.where, now{};
  ShortRect band{};
  bool drawn = false;
  int16_t result = 0;
  for (;;) {
    wait_for_mouse_change(port, &now, &result);
    if (result == kMouseReleased) break;
    if (now.h == last.h && now.v == last.v) continue;
    if (drawn) tbx_frame_rect(&band);
    // Ordering the corners lets the band be pulled any way: a press at h 50, v 40 and a pointer at
    // h 20, v 70 give top 40, left 20, bottom 70, right 50.
    band = ShortRect{std::min(e.where.v, now.v), std::min(e.where.h, now.h), std::max(e.where.v, now.v),
                     std::max(e.where.h, now.h)};
    tbx_frame_rect(&band);
    drawn = true;
    last = now;
  }
  if (!drawn) {
    tbx_reset_pen();
    return;
  }
  tbx_frame_rect(&band);
  each_ball([&](MetaBall* b) {
    // A drop counts by its centre, not by its outline touching the band.
    if (!tbx_point_in_rect(b->centre_window, &band)) return;
    if (e.modifiers & kTbxShiftKey) b->selected = b->selected ? 0 : 1;
    else b->selected = 1;
    refresh_handle(b);
  });
  sync_ball_sliders();
  tbx_reset_pen();
}

// The press sets the centre and the distance to the pointer the radius: 3 across and 4 down give
// 5.
void circle_tool_click(const TbxEventRecord& e) {
  LiquidMetalState& s = metal_state();
  port_to_document();
  float cx, cy;
  layer_point(e.where, &cx, &cy);
  tbx_set_pen_mode(kXorPen);
  TbxCGrafPort* port = s.window_port ? &s.window_port->port : nullptr;
  ShortPoint last = e.where, now{};
  ShortRect ring{};
  bool drawn = false;
  float radius = 0;
  int16_t result = 0;
  for (;;) {
    wait_for_mouse_change(port, &now, &result);
    if (result == kMouseReleased) break;
    if (now.h == last.h && now.v == last.v) continue;
    last = now;
    if (drawn) tbx_frame_oval(&ring);
    // Cleared before the radius test, so a pointer back on the centre leaves no ring to be erased
    // twice.
    drawn = false;
    float x, y;
    layer_point(now, &x, &y);
    radius = std::hypot(x - cx, y - cy);
    if (radius == 0) continue;
    // Rounded outward so the ring encloses the drop: a centre of 10.5 and radius 5 give edges 5
    // and 16.
    ring = layer_rect_to_window(ShortRect{static_cast<int16_t>(std::floor(cy - radius)),
                                          static_cast<int16_t>(std::floor(cx - radius)),
                                          static_cast<int16_t>(std::ceil(cy + radius)),
                                          static_cast<int16_t>(std::ceil(cx + radius))});
    tbx_frame_oval(&ring);
    drawn = true;
  }
  if (drawn) tbx_frame_oval(&ring);
  tbx_reset_pen();
  // A click without a drag lays nothing and leaves the selection alone.
  if (!(radius > 0)) return;
  deselect_all_balls();
  auto* b = static_cast<MetaBall*>(drop_pool_alloc(s.node_pool));
  if (!b) return;
  *b = MetaBall{};
  b->centre_x = cx;
  b->centre_y = cy;
  b->radius = radius;
  // Circles start with a fixed falloff and weight of 1, not with the slider defaults that lay_drop
  // uses.
  b->falloff = 1.0f;
  b->weight = 1.0f;
  b->selected = 1;
  b->negative = (e.modifiers & kTbxOptionKey) ? 1 : 0;
  compute_drop_geometry(b);
  append_ball(b);
  add_ball_field(b);
  refresh_window_rect(b->outer_window_rect);
  sync_ball_sliders();
}

int32_t LiquidMetalEventDelegate::mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point) {
  if (HandleSpaceBar(point)) return 0;
  port_to_document();
  TbxEventRecord e{};
  point.ToEventRecord(e, true);
  const int8_t mode = metal_state().options.tool_mode;
  const bool control = control_held(e.modifiers);
  // Control lends the select tool to the circle and brush tools for one press.
  if (mode == kSelectTool || ((mode == kCircleTool || mode == kBrushTool) && control)) select_tool_click(e);
  else if (mode == kCircleTool) circle_tool_click(e);
  else if (mode == kBrushTool)
    kmwTrackPluginStroke(&e, metal_state().canvas_, metal_stroke_first_point, metal_stroke_next_point,
                         []() -> int32_t {
                           sync_sliders_to_selection();
                           return 0;
                         });
  // Undoes the switch made by port_to_document; the space bar path returns before that switch.
  RestoreOwnerPort();
  return 0;
}

}  // namespace LiquidMetal
