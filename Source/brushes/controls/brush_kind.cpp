/*
 * Changes the kind of the current brush (dab type, stroke type, brush source, tip and deformable
 * switch) and keeps the palette in step with it. A setter writes the field into the current
 * variant record first, because the enable rules, the model choice and the tip queries all read it
 * back from there. It then pushes the value to the bound controls, and the dab and stroke type
 * setters also run a table of rules that greys out what does not apply. Dab types from 5 up also
 * use a model held in the brush host's shared holder, which is selected and rebuilt here. Settings
 * are recorded for scripts as they are made, and play_brush_kind_setting applies recorded ones.
 */
#include "brushes/controls/brush_kind.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/dialogs/legacy_popup.h"
#include "app/values/random_numbers.h"
#include "app/values/fixed_math.h"
#include "brush_variant_record.h"
#include "brushes/brush_size.h"
#include "brushes/controls/brush_control_state.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/definition/variant_record.h"
#include "brushes/method_categories.h"
#include "color/current_colours.h"
#include "commands/control_binding.h"
#include "commands/control_groups.h"
#include "dab_models.h"
#include "dabworks.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/brush_plugins.h"
#include "paint/dab_rebuild.h"
#include "paint/paint_target.h"
#include "palettes/popup_object.h"
#include "scripts/session_script.h"
#include "tbx_menu.h"

namespace {

constexpr int16_t kBristleNumberControl = 7;
constexpr int16_t kStrokeImageHose = 3;
constexpr int16_t kStrokeRake = 2;
constexpr int16_t kStrokeMulti = 1;
constexpr int8_t kAnimatorAngle = 3;
constexpr int16_t kEraserCategory = 2;
constexpr int32_t kDabDigitalOilTool = 26;
// Tip numbers share one range in oil_profile: below 8 they belong to the ordinary tip pop-up, from
// 8 up to the oil tip pop-up.
constexpr int32_t kFirstOilTip = 8;
constexpr int16_t kSourceColor = 0;
constexpr int16_t kSourceGradient = 1;
constexpr int16_t kSourcePattern = 3;
constexpr int16_t kSourcePatternOpacity = 5;

// A rebuild that fails is taken back at this depth, and no deeper.
int16_t dab_type_depth = 0;

BrushVariantRecord& kind_record() { return current_brush_variant; }

bool classic(int32_t t) { return t == 0 || t == 3 || t == 4; }
// True for types 4 to 9 and from 14 up, except 26: type 9 passes, type 10 does not.
bool feature(int32_t t) { return t == 4 || (t >= 5 && !(t >= 10 && t <= 13) && t != 26); }
// All four squeeze limits must be at least 1.0. A single one at 0.9 is enough to grey out the
// thinness slider, control 12.
bool no_squeeze_below_one(const BrushVariantRecord& b) {
  return b.min_x_squeeze >= 1.0f && b.min_y_squeeze >= 1.0f && b.max_x_squeeze >= 1.0f && b.max_y_squeeze >= 1.0f;
}
// A direction slider is live only while its own animator is set to the angle, so the rules pair
// this test with the one for the feature itself.
bool angle(int8_t animator) { return animator == kAnimatorAngle; }

// What an enable rule reads: the dab type, the stroke type, the brush and the method category.
struct Kind {
  int32_t t;
  int16_t s;
  // A reference, so rules see the record as it is when they run, while the other members are
  // copies taken when the Kind was built.
  const BrushVariantRecord& b;
  int16_t cat;
  bool deformable;
};

// Takes its copies from the record, so it must be called after the new dab or stroke type has been
// written; a Kind built earlier would enable controls for the old type.
Kind current_kind() {
  const BrushVariantRecord& b = kind_record();
  return {b.dab_type, b.stroke_type, b, get_method_category(), brush_is_deformable()};
}

// A row of controls enabled together by one rule; the list ends at the first 0.
struct EnableRow {
  // Unused places are zero-filled, which gives the end mark. The longest row has ten controls, so
  // eleven places still leave room for a 0.
  int16_t controls[11];
  // A plain function pointer, so a rule's lambda cannot capture anything: whatever it needs has to
  // come in through Kind.
  bool (*when)(const Kind&);
};

bool resat(const Kind& k) { return k.s != kStrokeImageHose && k.t != 11 && k.t != 26 && k.cat != kEraserCategory; }
// Used by both tables, so a change here affects what a new dab type enables as well as what a new
// stroke type does.
bool bleed(const Kind& k) { return k.s != kStrokeImageHose && k.cat != kEraserCategory && !dab_type_oil(k.t); }
bool depth(const Kind& k) { return (k.b.z_drawing_mask & brush::kZDrawDepth) != 0; }

// What a new dab type enables ("Brush Source", the rake and the watercolour groups are set apart).
const EnableRow kDabTypeRows[] = {
    {{81}, [](const Kind& k) { return k.t != 7 && k.t != 16 && k.t != 21; }},
    {{82}, [](const Kind& k) { return k.t == 0 || k.t == 2 || k.t == 3 || k.t == 4; }},
    {{47}, [](const Kind& k) { return feature(k.t); }},
    {{84}, [](const Kind& k) { return k.t >= 11 && k.t <= 13; }},
    {{10, 11, 13}, [](const Kind& k) { return classic(k.t); }},
    {{12}, [](const Kind& k) { return classic(k.t) && no_squeeze_below_one(k.b); }},
    {{156, 157}, [](const Kind& k) { return dab_type_angled(k.t); }},
    {{29}, [](const Kind& k) { return dab_type_angled(k.t) && angle(k.b.angle_animator); }},
    {{85, 58, 48, 57}, [](const Kind& k) { return dab_type_sprayed(k.t); }},
    {{154, 153}, [](const Kind& k) { return k.t < 5 || (k.t >= 14 && k.t <= 17); }},
    {{44}, [](const Kind& k) { return k.t < 5; }},
    {{160, 161}, [](const Kind& k) { return k.s != kStrokeImageHose && k.t < 5; }},
    {{31}, [](const Kind& k) { return k.s != kStrokeImageHose && k.t < 5 && angle(k.b.graduation_animator); }},
    {{164, 165}, [](const Kind& k) { return feature(k.t); }},
    {{33}, [](const Kind& k) { return feature(k.t) && angle(k.b.feature_size_animator); }},
    {{166, 167}, [](const Kind& k) { return dab_type_sprayed(k.t); }},
    {{34}, [](const Kind& k) { return dab_type_sprayed(k.t) && angle(k.b.flow_animator); }},
    {{170, 171}, [](const Kind& k) { return dab_type_jittered(k.t); }},
    {{36}, [](const Kind& k) { return dab_type_jittered(k.t) && angle(k.b.jitter_animator); }},
    {{kBrushTipControl}, [](const Kind& k) { return k.deformable || (k.t != brush::kDabSinglePixel && !dab_type_bristled(k.t)); }},
    {{kOilBrushTipControl}, [](const Kind& k) { return k.deformable || dab_type_oil(k.t); }},
    {{168, 169, 50, 49}, [](const Kind& k) { return uses_grain(k.b); }},
    {{35}, [](const Kind& k) { return uses_grain(k.b) && angle(k.b.grain_animator); }},
    {{174, 175, 79}, resat},
    {{39}, [](const Kind& k) { return resat(k) && angle(k.b.resat_animator); }},
    {{178, 179}, [](const Kind& k) { return dab_type_liquid(k.t); }},
    {{41}, [](const Kind& k) { return dab_type_liquid(k.t) && angle(k.b.volume_animator); }},
    {{152}, [](const Kind& k) { return dab_type_jittered(k.t); }},
    {{83, 89, 59, 52, 56, 78, 77, 16, 18, 17}, [](const Kind& k) { return dab_type_liquid(k.t); }},
    {{24, 113, 230}, [](const Kind& k) { return !dab_type_oil(k.t); }},
    {{14, 158, 159}, bleed},
    {{325}, [](const Kind& k) { return k.t < 5 && k.s != kStrokeImageHose; }},
    {{344, 345}, [](const Kind& k) { return is_wet_fringe_method(k.b.pen_type); }},
    {{162, 163, 218, 214}, depth},
    {{215, 217, 219, 220}, [](const Kind& k) { return depth(k) && !dab_type_oil(k.t); }},
    {{66, 67, 68, 69, 70, 71, 72, 74, 73}, [](const Kind& k) { return dab_type_oil(k.t); }},
    {{15}, [](const Kind& k) { return k.t >= 5; }},
    {{432, 433, 434, 435, 436, 437, 438, 439}, [](const Kind& k) { return dab_type_bristled(k.t); }},
    {{481, 482, 483, 484, 485, 486, 487}, [](const Kind& k) { return classic(k.t); }},
};

// What a new stroke type enables (after the rake, bristle-number and grain controls).
const EnableRow kStrokeTypeRows[] = {
    {{156, 157}, [](const Kind& k) { return classic(k.t) || dab_type_oil(k.t); }},
    {{29}, [](const Kind& k) { return (classic(k.t) || dab_type_oil(k.t)) && angle(k.b.angle_animator); }},
    {{10, 11, 13}, [](const Kind& k) { return classic(k.t); }},
    {{12}, [](const Kind& k) { return classic(k.t) && no_squeeze_below_one(k.b); }},
    {{149, 150, 151, 111}, [](const Kind& k) { return k.s != kStrokeImageHose; }},
    {{160, 161}, [](const Kind& k) { return k.s != kStrokeImageHose && k.t < 5; }},
    {{31}, [](const Kind& k) { return k.s != kStrokeImageHose && k.t < 5 && angle(k.b.graduation_animator); }},
    {{174, 175, 79}, [](const Kind& k) { return k.s != kStrokeImageHose && k.t != 11; }},
    {{39}, [](const Kind& k) { return k.s != kStrokeImageHose && k.t != 11 && angle(k.b.resat_animator); }},
    {{158, 159, 14}, bleed},
    {{30}, [](const Kind& k) { return k.s != kStrokeImageHose && angle(k.b.bleed_animator); }},
    {{81}, [](const Kind& k) { return k.t != 7 && k.t != 16 && k.t != 21; }},
    {{82}, [](const Kind& k) { return (k.t == 0 || k.t == 2 || k.t == 3 || k.t == 4) && k.s != kStrokeImageHose; }},
    {{44, 325}, [](const Kind& k) { return k.t < 5 && k.s != kStrokeImageHose; }},
    {{394}, [](const Kind& k) { return k.t < 5 && k.s != kStrokeImageHose && use_pixel_well(); }},
    {{236, 238, 240}, [](const Kind& k) { return k.s == kStrokeImageHose; }},
    {{38}, [](const Kind& k) {
       // One slider serves all three rank animators, so it is live as soon as any of them follows
       // the angle.
       return k.s == kStrokeImageHose && (angle(k.b.rank1_animator) || angle(k.b.rank2_animator) || angle(k.b.rank3_animator));
     }},
    {{432, 433, 434, 435, 436, 437, 438, 439}, [](const Kind& k) { return dab_type_bristled(k.t); }},
};

// The row count is deduced from the array, so rows can be added to either table without a length
// to keep up.
template <size_t N>
void apply_enable_rows(const EnableRow (&rows)[N], const Kind& k) {
  for (const EnableRow& row : rows) {
    const bool on = row.when(k);
    for (int16_t control : row.controls) {
      if (control == 0) break;
      enable_bound_controls(on, control, false);
    }
  }
}

// The host keeps the holder as an untyped pointer that may be null, so callers test the result
// before using it.
DabModelHolder* model_holder() { return static_cast<DabModelHolder*>(brush_host_globals.dab_model_holder); }

// Gives null when there is no table or the entry is out of range, so the holder's current model
// can become null as well.
DabModel* model_of_entry(int32_t entry) {
  DabModel** table = static_cast<DabModel**>(brush_host_globals.dab_model_table);
  if (!table || entry < 0 || entry >= kDabModelCount) return nullptr;
  return table[entry];
}

// The brush-source items a dab type offers; the source it falls back to when it offers less.
void limit_brush_sources(int32_t t) {
  const int16_t source = kind_record().brush_source;
  // Menu items count from 1 and sources from 0, so items 1 to 2 are sources 0 and 1. A brush with
  // source 3 that becomes type 11 therefore falls back to source 0.
  if (t == 11) {
    enable_popup_items(kBrushSourceControl, 1, 2, true);
    enable_popup_items(kBrushSourceControl, 3, 6, false);
    // Goes through the setter rather than writing the field, so that the pop-up, the method
    // controls, the recorded script and the layer check follow the fallback.
    if (source != kSourceColor && source != kSourceGradient) set_brush_source(kSourceColor);
  } else if (t == 12) {
    enable_popup_items(kBrushSourceControl, 1, 5, true);
    enable_popup_items(kBrushSourceControl, 6, 6, false);
    // Item 6 is source 5, the one source type 12 lacks; it falls back to source 3 and the other
    // sources are kept.
    if (source == kSourcePatternOpacity) set_brush_source(kSourcePattern);
  } else if (t == 13) {
    enable_popup_items(kBrushSourceControl, 1, 6, true);
  }
}

// The tip pop-ups' values and enable states after the tip or the deformable switch changed.
void push_tip_choices() {
  // Both pop-ups are pushed together because one tip number can decide both: moving oil_profile
  // from 3 to 9 on a deformable brush clears the first and fills the second.
  set_bound_controls_short(kBrushTipControl, brush_tip_choice(), false);
  set_bound_controls_short(kOilBrushTipControl, oil_brush_tip_choice(), false);
}

}  // namespace

bool dab_type_deformable(int32_t dab_type) { return dab_type_bristled(dab_type); }

// Types below 5 have no model, and the holder may still point at one from an earlier type, so the
// type is tested as well as the pointers.
void rebuild_current_dab_model() {
  DabModelHolder* holder = model_holder();
  if (kind_record().dab_type >= 5 && holder && holder->current) holder->current->rebuild();
}

// The flag alone is not enough: it can stay set in the record while the dab type is not a bristled
// one, and counts again once such a type returns.
bool brush_is_deformable() {
  const BrushVariantRecord& b = kind_record();
  return (b.behavior_flags & kDeformableBrushFlag) && dab_type_deformable(b.dab_type);
}

// Returns the nesting depth left after the call: 0 to an outside caller, 1 from the nested call
// that restores the old type.
int16_t set_dab_type(int16_t t) {
  ++dab_type_depth;
  BrushVariantRecord& b = kind_record();
  // Kept before the field is overwritten, since it is what a failed rebuild goes back to.
  const int32_t old_type = b.dab_type;
  b.dab_type = t;
  redraw_bound_controls(kBrushDabPreviewControl, false);
  erase_current_brush_ghost();
  set_bound_controls_short(kDabTypeControl, t, false);
  // Only the dab types without a model of their own paint several bristles, a rake or a hose.
  enable_popup_items(kStrokeTypeControl, 2, 4, t < 5);
  enable_bristle_controls(t == 2, false);
  const Kind k = current_kind();
  apply_enable_rows(kDabTypeRows, k);
  limit_brush_sources(t);
  enable_rake_controls(b.stroke_type == kStrokeRake && t < 5, false);
  enable_watercolor_controls(b.wet || dab_type_watercolour(t), false);
  refresh_impasto_draw_to_menu();
  select_dab_model();
  refresh_method_controls();
  const int16_t built = rebuild_brush_if_dab_changed(true);
  // A positive result means the rebuild failed. If going from type 2 to type 7 fails, the function
  // calls itself with 2, which runs every step again so that controls, menus and model return to
  // the old type. That call is at depth 2, so a second failure stops there. The failed type is not
  // recorded.
  if (built <= 0) {
    record_short_setting(kDabTypeSetting, t);
    update_paint_layer_mismatch();
  } else if (dab_type_depth < 2) {
    set_dab_type(static_cast<int16_t>(old_type));
  }
  return --dab_type_depth;
}

// Writes the stroke type first, since the rebuild, the dab-type menu and the rules below read it
// from the record.
void set_stroke_type(int16_t s) {
  BrushVariantRecord& b = kind_record();
  b.stroke_type = s;
  rebuild_brush_if_dab_changed(true);
  record_short_setting(kStrokeTypeSetting, s);
  set_bound_controls_short(kStrokeTypeControl, s, true);
  update_dab_type_menu_for_stroke_type();
  enable_rake_controls(s == kStrokeRake, true);
  enable_bound_controls(s == kStrokeMulti || s == kStrokeRake, kBristleNumberControl, true);
  const bool grain = uses_grain(b);
  for (int16_t control : {168, 169, 50, 49}) enable_bound_controls(grain, control, false);
  enable_bound_controls(grain && angle(b.grain_animator), 35, false);
  refresh_method_controls();
  // The Kind is built only after the method controls are refreshed, because the bleed rule reads
  // the method category.
  apply_enable_rows(kStrokeTypeRows, current_kind());
  select_brush_plugin();
  update_paint_layer_mismatch();
}

// Also called in the middle of set_dab_type when the new type does not offer the current source;
// the source is then recorded ahead of the dab type.
void set_brush_source(int16_t source) {
  kind_record().brush_source = source;
  set_bound_controls_short(kBrushSourceControl, source, false);
  refresh_method_controls();
  record_short_setting(kBrushSourceSetting, source);
  update_paint_layer_mismatch();
}

// Points the holder at the model for the dab type and rebuilds it. Types below 5 return early and
// leave the held model as it was.
void select_dab_model() {
  const int32_t t = kind_record().dab_type;
  DabModelHolder* holder = model_holder();
  if (t < 5 || !holder) return;
  // Only types up to 26 are mapped to a table entry. A higher type keeps the model already held,
  // or takes entry 0 when there is none.
  if (t <= 26) holder->current = model_of_entry(dab_model_entry(t));
  else if (!holder->current) holder->current = model_of_entry(0);
  // Keeps the low 24 bits, so 0xFF336699 becomes 0x00336699. It is set before the rebuild, which
  // would otherwise run with the earlier colour in the holder.
  holder->main_colour = current_colours().current & 0x00FFFFFFu;
  if (holder->current) holder->current->rebuild();
}

void reseed_dab_random(uint32_t seed) {
  if (DabModelHolder* holder = model_holder()) holder->random.reseed(seed);
}

void set_brush_random_seed(int32_t seed) {
  // Zero and negative seeds are replaced by the fixed fallback seed, so they all give the same
  // random sequence.
  reseed_dab_random(static_cast<uint32_t>(seed > 0 ? seed : kRandomSeedWhenNoTicks));
}

// Returns 0 when there is no holder.
uint32_t dab_random_seed() {
  const DabModelHolder* holder = model_holder();
  return holder ? holder->random.seed : 0;
}

// Gives the tip pop-up's choice, counted from 0, while the record counts tips from 1. The order of
// the tests matters: a deformable brush is also a bristled type, so it must be handled before the
// line that gives bristled types no choice.
int16_t brush_tip_choice() {
  const BrushVariantRecord& b = kind_record();
  // An oil_profile of 3 gives choice 2, while 9 belongs to the oil pop-up and gives no choice
  // here.
  const auto oil_as_tip = [&b] { return static_cast<int16_t>(b.oil_profile < kFirstOilTip ? b.oil_profile - 1 : kNoTipChoice); };
  if (brush_is_deformable()) return oil_as_tip();
  if (b.dab_type == brush::kDabSinglePixel || dab_type_deformable(b.dab_type)) return kNoTipChoice;
  if (b.dab_type == kDabDigitalOilTool) return oil_as_tip();
  return static_cast<int16_t>(b.profile - 1);
}

// The counterpart of brush_tip_choice for numbers from 8 up: an oil_profile of 10 gives choice 2.
// On a deformable brush exactly one of the two pop-ups has a choice.
int16_t oil_brush_tip_choice() {
  const BrushVariantRecord& b = kind_record();
  if (!brush_is_deformable() && !dab_type_oil(b.dab_type)) return kNoTipChoice;
  return static_cast<int16_t>(b.oil_profile >= kFirstOilTip ? b.oil_profile - kFirstOilTip : kNoTipChoice);
}

void apply_brush_tip_choice(int16_t choice) {
  BrushVariantRecord& b = kind_record();
  // Both fields are set because brush_tip_choice reads one or the other depending on the dab type.
  // Choice 2 stores 3, which lies below 8 and so also clears the oil pop-up.
  b.profile = b.oil_profile = choice + 1;
  redraw_bound_controls(kBrushDabPreviewControl, false);
  erase_current_brush_ghost();
  push_tip_choices();
  rebuild_brush_if_dab_changed(true);
  if (brush_is_deformable()) rebuild_current_dab_model();
}

void apply_oil_brush_tip_choice(int16_t choice) {
  BrushVariantRecord& b = kind_record();
  // Choice 2 stores 10. The profile field is left alone, so an ordinary dab type chosen later
  // still has its own tip.
  b.oil_profile = choice + kFirstOilTip;
  redraw_bound_controls(kBrushDabPreviewControl, false);
  erase_current_brush_ghost();
  push_tip_choices();
  rebuild_brush_if_dab_changed(true);
  if (brush_is_deformable()) rebuild_current_dab_model();
}

void apply_deformable_brush(uint8_t flag) {
  BrushVariantRecord& b = kind_record();
  if (flag) b.behavior_flags |= kDeformableBrushFlag;
  else b.behavior_flags &= ~kDeformableBrushFlag;
  // Runs when the flag is cleared as well as when it is set, and after the flag is written, so the
  // model is rebuilt under the new state.
  rebuild_current_dab_model();
  record_short_setting(kDeformableSetting, flag);
  // Shows the stored flag, not brush_is_deformable, so the switch stays on even with a dab type
  // that cannot use it.
  set_bound_controls_bool(kDeformableControl, (b.behavior_flags & kDeformableBrushFlag) != 0, false);
  push_tip_choices();
  const bool deformable = brush_is_deformable();
  // These two rules repeat the tip rows of kDabTypeRows and have to be changed together with them,
  // or the pop-ups would depend on which setter ran last.
  enable_bound_controls(deformable || (b.dab_type != brush::kDabSinglePixel && !dab_type_deformable(b.dab_type)), kBrushTipControl, false);
  enable_bound_controls(deformable || dab_type_oil(b.dab_type), kOilBrushTipControl, false);
}

// Adds a rebuild of the brush to apply_deformable_brush; script playback calls that one directly
// and goes without it.
void set_deformable_enabled(bool on) {
  apply_deformable_brush(on ? 1 : 0);
  rebuild_brush_if_dab_changed(false);
}

void update_dab_type_menu_for_stroke_type() {
  constexpr int16_t kModelDabTypes[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26, 24, 25};
  const bool single = kind_record().stroke_type == 0;
  // Dab type t is menu item t + 1, so type 5 is item 6. Types from 5 up are offered only with
  // stroke type 0, the counterpart of set_dab_type, which turns off stroke items 2 to 4 for those
  // types.
  for (int16_t t : kModelDabTypes) enable_popup_items(kDabTypeControl, static_cast<int16_t>(t + 1), static_cast<int16_t>(t + 1), single);
}

void refresh_brush_controls() {
  load_brush_control_values();
  // Loading the control values sets the size range and step but not the size itself, so it is set
  // here from the radius: 8 pixels go in as 524288 in 16.16, and the logarithm is held.
  brush_size_state().size_log = fixed_log(static_cast<int32_t>(std::lround(kind_record().radius * 65536.0)));
  // The method pop-ups follow the new variant before the rows are greyed, which read its method
  // category: otherwise they keep the last variant's category menu with this variant's index.
  refresh_method_controls();
  sync_brush_controls_to_variant();
  update_dab_type_menu_for_stroke_type();
  update_wind_direction_text();
}

// Returns true when the setting is one of those handled here, and false, with nothing changed, for
// any other.
bool play_brush_kind_setting(int16_t setting, int16_t value) {
  switch (setting) {
    case kDabTypeSetting:
      set_dab_type(value);
      set_bound_controls_short(kDabTypeControl, value, true);
      return true;
    case kStrokeTypeSetting:
      set_stroke_type(value);
      return true;
    case kBrushSourceSetting:
      set_brush_source(value);
      set_bound_controls_short(kBrushSourceControl, value, true);
      return true;
    case kDeformableSetting:
      apply_deformable_brush(value != 0);
      return true;
    case kBrushTipSetting: {
      BrushVariantRecord& b = kind_record();
      redraw_bound_controls(kBrushDabPreviewControl, false);
      // The recorded value is the tip number counted from 1, not the pop-up's choice, so it is
      // stored without adding 1: a value of 3 shows as choice 2.
      b.profile = b.oil_profile = value;
      set_bound_controls_short(kBrushTipControl, brush_tip_choice(), false);
      rebuild_brush_if_dab_changed(true);
      record_short_setting(kBrushTipSetting, value);
      return true;
    }
    case kOilBrushTipSetting: {
      BrushVariantRecord& b = kind_record();
      redraw_bound_controls(kBrushDabPreviewControl, false);
      b.oil_profile = value;
      // The value is again the raw tip number: 10 shows as choice 2, and one below 8, or a brush
      // that takes no oil tip, shows no choice though the number is still stored.
      const bool shown = value >= kFirstOilTip && (brush_is_deformable() || dab_type_oil(b.dab_type));
      set_bound_controls_short(kOilBrushTipControl, static_cast<int16_t>(shown ? value - kFirstOilTip : kNoTipChoice), false);
      rebuild_brush_if_dab_changed(true);
      record_short_setting(kOilBrushTipSetting, value);
      return true;
    }
    default:
      return false;
  }
}

// The first argument is ignored; only the switch state counts.
void set_deformable_brush(int16_t, bool on) { set_deformable_enabled(on); }
