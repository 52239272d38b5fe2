// What the brush-control palettes show for the current variant: each bound control gets its
// value, and each control that does not apply to this kind of brush is greyed out. Which
// controls apply follows from the dab type, the stroke type, the method category, a few flags of
// the brush and the expression sources. Beside it, small queries of the current brush: its
// method class for the layer check, its profile and dab area, and the integer text of sliders.
#pragma once

#include <cstdint>

struct BrushVariantRecord;

// The dab-type sets the controls are enabled by.
bool dab_type_basic(int32_t t);
bool dab_type_shaped(int32_t t);
bool dab_type_angled(int32_t t);
bool dab_type_bristled(int32_t t);
bool dab_type_sprayed(int32_t t);
bool dab_type_featured(int32_t t);
bool dab_type_liquid(int32_t t);
bool dab_type_oil(int32_t t);
bool dab_type_jittered(int32_t t);
bool dab_type_watercolour(int32_t t);
bool dab_type_knife(int32_t t);

// Enables items first to last (1-based) of the menu of the pop-up bound to the control.
void enable_popup_items(int16_t control, int16_t first, int16_t last, bool on);

// One pass over the table of brush controls: values, then enabled states, for the current brush.
void sync_brush_controls_to_variant();
// While the brush tool paints with the clone colour the colour controls are greyed and "Toggle
// Use Clone Color" is checked; otherwise the colour controls are enabled and it is unchecked.
struct BrushVariantRecord;
void show_clone_colour_state(const BrushVariantRecord& b);
// Sets the paint target's two flags: the brush wants an opacity-method layer, a subtractive one.
void classify_brush_for_layer_check();
// 1 when the current brush paints subtractively.
int16_t brush_is_subtractive();
int16_t get_brush_profile();
long double current_brush_dab_area();
// The 16.16 value rounded half up, as a length-prefixed text.
void format_slider_fixed_value(int32_t value, unsigned char* out);

// Control identifiers the table names by number.
constexpr int16_t kDabTypeControl = 155;
constexpr int16_t kBrushSourceControl = 84;
constexpr int16_t kStrokeTypeControl = 306;
constexpr int16_t kBrushDabPreviewControl = 23;
constexpr int16_t kToggleUseCloneColorControl = 391;
constexpr int16_t kUseCloneColorControl = 326;
