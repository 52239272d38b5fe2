// What kind of brush the current variant is: its dab type, stroke type, brush source, brush tip
// and the deformable switch of its bristles. A change of kind changes which other brush controls
// make sense, so each of these sets the enable states of the controls that depend on it, keeps
// the dab-type, stroke-type and brush-source pop-ups' items in step, selects the brush engine's
// dab model and rebuilds the brush.
#pragma once

#include <cstdint>

constexpr int16_t kDabTypeSetting = 57;
constexpr int16_t kStrokeTypeSetting = 58;
constexpr int16_t kBrushSourceSetting = 107;
constexpr int16_t kBrushTipSetting = 32;
constexpr int16_t kOilBrushTipSetting = 178;
constexpr int16_t kDeformableSetting = 179;
constexpr int16_t kBrushTipControl = 87;
constexpr int16_t kOilBrushTipControl = 397;
constexpr int16_t kDeformableControl = 432;
constexpr uint32_t kDeformableBrushFlag = 0x400000;
// The choice a tip pop-up shows when it does not apply to the brush.
constexpr int16_t kNoTipChoice = 7;

bool dab_type_deformable(int32_t dab_type);
// The deformable switch is on and the dab type has bristles that can bend.
bool brush_is_deformable();

// Each returns after the brush was rebuilt and the change recorded. set_dab_type returns the
// nesting depth after the call (0 outside): a dab type whose brush cannot be built is taken back
// once.
int16_t set_dab_type(int16_t dab_type);
void set_stroke_type(int16_t stroke_type);
void set_brush_source(int16_t source);

// The dab model of a dab type that has one rebuilds itself (skipped when the engine has none).
void rebuild_current_dab_model();

// The engine's dab model for the current dab type becomes the current one and is rebuilt with
// the main colour.
void select_dab_model();
void reseed_dab_random(uint32_t seed);
uint32_t dab_random_seed();
// A played "start_random" line seeds the dab generator; a seed of 0 or less, which it could not
// start from, gives the seed of a start without ticks.
void set_brush_random_seed(int32_t seed);

// The 0-based choices of "Brush Tip" and "Artists' Oils Brush Tip" for the current brush.
int16_t brush_tip_choice();
int16_t oil_brush_tip_choice();
// The pop-ups' own changes (choice = item less one): the tip profile and the dab follow; nothing
// is recorded.
void apply_brush_tip_choice(int16_t choice);
void apply_oil_brush_tip_choice(int16_t choice);

// The whole effect of the deformable switch: the flag, the dab model, the record, the switch and
// both tip pop-ups with their enable states.
void apply_deformable_brush(uint8_t flag);
// The switch's own change (and auto-painting's): the effect above, then the brush rebuilt.
void set_deformable_enabled(bool on);

// The dab types with their own dab model can only paint single-dab strokes: their items of the
// dab-type pop-up follow the stroke type.
void update_dab_type_menu_for_stroke_type();

// After the current variant changed: every brush-control value reloaded and pushed with its
// enable state.
void refresh_brush_controls();

// Session playback of the kind members: true when the setting is one of them (it was applied and
// recorded as its member records it).
bool play_brush_kind_setting(int16_t setting, int16_t value);

// The Deformable brush flag of the current brush set or cleared as "Toggle deformable brush"
// does it (recorded, controls updated); the first argument is not used.
void set_deformable_brush(int16_t unused, bool on);
