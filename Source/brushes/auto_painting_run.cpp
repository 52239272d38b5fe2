/*
 * Carries out a whole auto-painting run on the current canvas. In copy mode the clone source is
 * copied over behind an undo checkpoint and the brush is left alone. Otherwise the brush, the
 * stored stroke and its template are prepared, run_auto_playback is called, and the artist's
 * stroke and brush are put back. The template has to be set before make_random_stroke, which reads
 * it and overwrites the stored stroke's points.
 */
#include "brushes/auto_painting_run.h"

#include "brushes/controls/brush_kind.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/values/random_numbers.h"
#include "brushes/auto_painting_palette.h"
#include "brushes/auto_painting_settings.h"
#include "brushes/brush_size.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "brushes/strokes/auto_playback.h"
#include "brushes/strokes/stroke_library.h"
#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture_rects.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "paint/brush_host.h"
#include "paint/dab_rebuild.h"
#include "paint/paint_faults.h"
#include "paint/stroke_loop.h"
#include "tbx_event.h"
#include "tbx_menu.h"
#include "tools/tool.h"
#include "tools/tool_suspend_guard.h"

namespace {

constexpr int32_t kFixedOne = 0x10000;

// The template the random strokes are made from while a run lasts.
std::vector<BrushSavePnt>& stroke_template() {
  static std::vector<BrushSavePnt> samples;
  return samples;
}

double fixed_to_double(int32_t v) { return v / 65536.0; }

// One factor of a random stroke: value x (1 - r + 2r u / 65536), in the 16.16 steps the settings
// are kept in.
int32_t randomised(int32_t value, bool random, double k1, double k2) {
  // With the switch off no random number is drawn. Example: value 49152 and r 0.5 give k1 0.5 and
  // k2 1; u 0 yields 24576, and u 32768 yields 24576 + 24576 = 49152, the value itself.
  if (!random) return value;
  const int32_t u = random16();
  const int32_t q = static_cast<int32_t>(std::trunc(u * k2));
  return static_cast<int32_t>(std::trunc(value * k1 + static_cast<double>(q) * value / 65536.0));
}

struct NotedBrush {
  PStr255 category{};
  PStr255 variant{};
  float radius = 0;
};

NotedBrush note_brush() {
  NotedBrush n;
  std::memcpy(n.category, get_current_category_name(), sizeof n.category);
  std::memcpy(n.variant, get_current_variant_name(), sizeof n.variant);
  n.radius = current_brush_variant.radius;
  return n;
}

void restore_brush(const NotedBrush& n) {
  select_brush_category(n.category, n.variant);
  current_brush_variant.radius = n.radius;
  rebuild_brush_if_dab_changed(false);
}

void to_pstring(const char* c, PStr255 out) {
  const size_t n = std::min<size_t>(std::strlen(c), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, c, n);
}

// The length byte is compared too, so strings of different lengths differ at once and bytes past
// the text do not count.
bool same_pstring(const unsigned char* a, const unsigned char* b) { return std::memcmp(a, b, size_t{a[0]} + 1) == 0; }

// The settings' brush when both its names select; otherwise the noted one stays.
void select_settings_brush(const AutoPaintingSettings& s, const NotedBrush& noted) {
  PStr255 category, variant;
  to_pstring(s.brush_category, category);
  to_pstring(s.brush_variant, variant);
  if (category[0] && variant[0]) select_brush_category(category, variant);
  // The current names are read back to see whether the selection took; if either differs, or a
  // name was empty, the noted brush is selected again.
  if (!category[0] || !variant[0] || !same_pstring(get_current_category_name(), category) ||
      !same_pstring(get_current_variant_name(), variant))
    select_brush_category(noted.category, noted.variant);
}

// What the artist pressed while the run held the interface thread is dropped, not replayed.
void discard_queued_input() {
  tbx_flush_events((1 << kTbxMouseDown) | (1 << kTbxMouseUp) | (1 << kTbxKeyDown) | (1 << kTbxKeyUp) | (1 << kTbxAutoKey), 0);
}

void copy_clone_source(canvas* c) {
  const ShortRect bounds{0, 0, clone_source->height, clone_source->width};
  // Made before the checkpoint and the copy so that it spans both. clone_source must not be null
  // here; the caller tests it.
  const TileLossWatch watch;
  checkpoint_canvas_pixels(c, bounds, kAutoPaintingCopyUndoKind);
  copy_picture_rect(&bounds, 0, 0, 0x00FFFFFF, clone_source, c);
  // A copy in bands of the source and of the canvas is taken back whole.
  if (!watch.take_back_if_lost()) end_undo_checkpoint();
  update_canvas_area(c, bounds);
}

// The template: the stroke menu's current item loaded by name, cut to the run's buffer.
void load_stroke_template(AutoPaintingSettings& s) {
  if (!stored_stroke.points && !alloc_stored_stroke()) return;
  TbxMenuHandle menu = menu_item_ref_by_name(kStrokesMenuName).menu;
  if (menu && s.current_stroke_item >= 1 && s.current_stroke_item <= tbx_count_menu_items(menu)) {
    unsigned char name[256] = {0};
    tbx_get_menu_item_text(menu, s.current_stroke_item, name);
    load_stroke_by_name(name);
  }
  // The template is copied before make_random_stroke rewrites these same points. With no valid
  // menu item, the samples already stored become the template.
  set_random_stroke_template(s, stored_stroke.points, stored_stroke.count);
  stored_stroke.count = std::min<int16_t>(stored_stroke.count, kAutoPaintingStrokeSamples);
}

}  // namespace

void set_random_stroke_template(AutoPaintingSettings& s, const BrushSavePnt* samples, int16_t count) {
  const int16_t n = std::clamp<int16_t>(count, 0, kAutoPaintingStrokeSamples);
  stroke_template().assign(samples, samples + n);
  // Points into the vector, so a later call that makes the vector reallocate leaves old copies of
  // this pointer stale.
  s.stroke_samples = stroke_template().data();
}

void make_random_stroke(AutoPaintingSettings& s) {
  // Each call starts from the untouched template, so scaling and turning do not build up from
  // stroke to stroke.
  const std::vector<BrushSavePnt>& from = stroke_template();
  const double r = fixed_to_double(s.randomness);
  const double k1 = 1.0 - r, k2 = 2.0 * r;
  const double p = randomised(s.pressure, s.random_pressure != 0, k1, k2) / 65536.0;
  const int32_t l = randomised(s.length, s.random_length != 0, k1, k2);
  const int32_t rot = randomised(s.rotation, s.random_rotation != 0, k1, k2);
  const float a = static_cast<float>(l / 65536.0);
  const float theta = static_cast<float>(rot / 65536.0);
  const float c = std::cos(theta), sn = std::sin(theta);
  const int16_t count = std::min<int16_t>(stored_stroke.count, static_cast<int16_t>(from.size()));
  for (int16_t i = 0; i < count; ++i) {
    BrushSavePnt w = from[static_cast<size_t>(i)];
    // A randomised factor can exceed 1, so the result is held at 0x10000: a sample of 65536 with p
    // 1.5 would be 98304 and becomes 65536.
    w.pressure = std::min<int32_t>(static_cast<int32_t>(std::trunc(from[static_cast<size_t>(i)].pressure * p)), kFixedOne);
    const float x = static_cast<float>(from[static_cast<size_t>(i)].h), y = static_cast<float>(from[static_cast<size_t>(i)].v);
    // With a 0.5 and a quarter turn, the point h 10, v 0 becomes h 0, v -5.
    w.h = static_cast<int32_t>(std::trunc(a * (x * c + y * sn)));
    w.v = static_cast<int32_t>(std::trunc(a * (-x * sn + y * c)));
    stored_stroke.points[i] = w;
  }
}

float random_stroke_count() {
  double d = fixed_to_double(auto_painting_settings().number_of_strokes);
  d = std::clamp(d, 0.01, 1.0);
  const double w = clone_source ? clone_source->width : 0, h = clone_source ? clone_source->height : 0;
  // Fifty thousand strokes per million pixels at density 1: 800 x 600 at 0.5 gives 0.5 x 50000 x
  // 0.48 = 12000. Without a clone source the count is 0.
  return static_cast<float>(d * 50000.0 * (w * h / 1000000.0));
}

bool auto_painting_abort_requested() {
  return stroke_key_state(kAutoPaintingStopKey) < 0 || stroke_key_state(kAutoPaintingBreakKey) < 0 ||
         paint_faults().mouse_button_held();
}

bool wait_auto_painting_delay(const AutoPaintingSettings& s) {
  // Speed 1 gives no pause, 0.5 a quarter second (15 ticks) and 0 half a second (30 ticks).
  const double delay = (1.0 - fixed_to_double(s.speed)) * 0.5;
  if (delay <= 0.0001) return true;
  const uint32_t now = tbx_ticks_since_start();
  const double end = now + delay * 60.0;
  // Near the top of the 32-bit tick counter the pause is skipped, as the counter could wrap before
  // reaching the end.
  if (now >= end || end >= static_cast<double>(std::numeric_limits<uint32_t>::max()) - 120.0) return true;
  while (tbx_ticks_since_start() < end)
    if (auto_painting_abort_requested()) return false;
  return true;
}

void play_auto_painting() {
  canvas* c = current_canvas;
  if (!c) return;
  GuardedToolOperation guarded(Vantyr::Brisal::Tools::kDocumentOperationCommand);
  if (!guarded.may_proceed()) {
    set_bound_controls_bool(kControlAPScriptPlaying, true, false);
    return;
  }
  AutoPaintingSettings& s = auto_painting_settings();
  // Copy mode returns before the brush or the stored stroke is touched, so there is nothing to
  // restore.
  if (s.copy_source) {
    if (clone_source) copy_clone_source(c);
    show_auto_painting_stopped();
    return;
  }

  const NotedBrush noted = note_brush();
  select_settings_brush(s, noted);
  current_brush_variant.clone_sample = 1;
  // The artist's brush size is kept even when the settings' brush was selected.
  current_brush_variant.radius = noted.radius;
  const bool deformable_off = brush_is_deformable();
  if (deformable_off) set_deformable_enabled(false);

  set_bound_controls_bool(kControlAPScriptPlaying, false, true);
  set_bound_controls_bool(kControlAPScriptStopping, true, true);

  // The artist's recorded stroke comes back once the run is over.
  const int16_t kept_count = stored_stroke.count;
  std::vector<BrushSavePnt> kept(stored_stroke.points, stored_stroke.points + std::max<int16_t>(kept_count, 0));
  load_stroke_template(s);

  const float radius = current_brush_variant.radius;
  if (s.random_strokes) {
    // Radius 20 at brush size 0.75 paints at 15; at 0.01 it would be 0.2 and is raised to 1.
    current_brush_variant.radius = std::max(1.0f, static_cast<float>(radius * fixed_to_double(s.brush_size)));
    rebuild_brush_if_dab_changed(false);
  }
  // The remainder plus 1 lies in 1 to 2147483646, so the seed is neither zero nor negative.
  g_random_state = static_cast<int32_t>(tbx_ticks_since_start() % 2147483646u) + 1;
  g_random_seeded = 1;
  s.running = 1;
  run_auto_playback(false, 0);
  // Cleared before show_auto_painting_stopped, since refresh_auto_painting_palette does nothing
  // while a run is in progress.
  s.running = 0;
  if (s.random_strokes) {
    current_brush_variant.radius = radius;
    rebuild_brush_if_dab_changed(false);
  }
  if (deformable_off) set_deformable_enabled(true);
  std::copy(kept.begin(), kept.end(), stored_stroke.points);
  stored_stroke.count = kept_count;
  s.stroke_samples = nullptr;

  show_auto_painting_stopped();
  discard_queued_input();
  // Comes last: the radius put back above belongs to the run's brush, and this returns the
  // artist's own brush and size.
  restore_brush(noted);
}
