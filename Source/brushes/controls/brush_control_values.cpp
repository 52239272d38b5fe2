#include "brushes/controls/brush_control_values.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "app/text/string_lists.h"
#include "brush_variant_record.h"
#include "brushes/brush_size.h"
#include "brushes/controls/brush_members.h"
#include "brushes/controls/wind_direction.h"
#include "brushes/definition/record_fields.h"
#include "brushes/definition/well_dryout.h"
#include "brushes/wet_fringe.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "tbx_menu.h"
#include "tbx_text.h"

namespace {

// Which record field each slider shows.
struct ControlField {
  int16_t control;
  const char* attribute;
  double scale = 1.0;  // the control's value per unit of the field
};

constexpr ControlField kControlFields[] = {
    {5, "rand-rad"},          {6, "speckle-scale"},       {7, "njitter"},           {8, "scale-size"},
    {9, "factor"},            {10, "base-angle"},         {11, "delta-angle"},      {12, "thinness"},
    {13, "min-angle"},        {14, "bleed"},              {15, "boost"},            {16, "bristle-fraction"},
    {17, "bristle-random-size"}, {18, "bristle-random-volume"}, {20, "capillary-factor"},
    {24, "damping"},          {27, "diffuse-direction-amount"}, {28, "diffusion-amount"},
    {29, "direction-angle"},  {30, "direction-bleed"},    {31, "direction-color"},  {32, "direction-depth"},
    {33, "direction-feature"}, {34, "direction-flow"},    {35, "direction-grain"},  {36, "direction-jitter"},
    {37, "direction-opacity"}, {38, "direction-rank"},    {39, "direction-resaturation"},
    {40, "direction-size"},   {41, "direction-volume"},   {44, "resat-taper-dist"}, {45, "dry-rate"},
    {46, "evaporation-threshold"}, {47, "feature-size"},  {48, "flow"},             {49, "grain"},
    {51, "grain-soak-in"},    {56, "min-feature-size"},   {57, "min-flow"},         {59, "min-volume"},
    {61, "mouse-bearing", kBearingRadians},    {62, "mouse-pressure"},     {63, "mouse-tilt", kTiltRadians},       {64, "mouse-wheel"},
    {66, "oil-load"},         {67, "oil-viscosity"},      {68, "oil-blend"},        {69, "oil-bristling"},
    {70, "oil-clumpiness"},   {71, "oil-trailoff"},       {72, "oil-wetness"},      {75, "opacity"},
    {76, "pickup"},           {77, "random-size"},        {78, "random-volume"},    {79, "resat"},
    {80, "radius"},           {81, "min-radius-fraction"}, {82, "radius-log"},      {83, "smoothness"},
    {85, "spread"},           {89, "volume"},             {90, "wetness"},          {98, "clone-jitter-amount"},
    {101, "clone-jitter-time-threshold"}, {149, "h-jitter"}, {150, "s-jitter"},     {151, "v-jitter"},
    {152, "jitter"},          {153, "min-advance"},       {154, "advance"},         {214, "depth"},
    {219, "smoothing"},       {220, "plow"},              {230, "ncubicintermediates"},
    {280, "bristle-scale"},   {281, "contact-angle"},     {284, "turn"},            {344, "post-diffuse"},
    {345, "wet-fringe"},      {346, "diffuse-direction"}, {433, "dm-fanness"},      {434, "dm-roundness"},
    {435, "dm-profile"},      {436, "dm-length"},         {437, "dm-rigidity"},     {438, "dm-friction"},
    {439, "dm-height_min"},   {481, "min-x-squeeze"},     {482, "min-y-squeeze"},   {483, "max-x-squeeze"},
    {484, "max-y-squeeze"},   {485, "squeeze-log"},       {486, "transition-start"}, {487, "transition-finish"},
};

std::map<int16_t, int32_t>& values() {
  static std::map<int16_t, int32_t> held;
  return held;
}

int32_t to_fixed(double v) {
  const double scaled = std::trunc(v * 65536.0 + (v < 0 ? -0.5 : 0.5));
  if (!(scaled > -2147483648.0)) return INT32_MIN;
  if (!(scaled < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(scaled);
}

constexpr int16_t kFrameTextList = 400;

// The size controls move on the log scale the size is held on, so that they go evenly through
// small and large brushes: their value is the size state's, not the record's radius.
constexpr int16_t kBrushSizeControl = 80;
// The dryout slider moves on the log of the distance, with its right end for no dryout.
constexpr int16_t kBrushDryoutControl = 44;

int32_t& held_value(int16_t control) {
  return control == kBrushSizeControl ? brush_size_state().size_log : values()[control];
}
constexpr int16_t kWindDirectionFormat = 106;

}  // namespace

void compute_brush_control_values() {
  // Under a tool with a variant of its own the controls show that variant, which is what they
  // edit, not the user's brush kept behind it.
  const BrushVariantRecord* edited = the_brush_substitution().edited_variant();
  const BrushVariantRecord& b = edited ? *edited : current_brush_variant;
  for (const ControlField& f : kControlFields)
    if (f.control != kBrushSizeControl) values()[f.control] = to_fixed(field_number(b, record_field(f.attribute)) * f.scale);
  values()[kBrushDryoutControl] = dryout_value(b);
}

namespace {

// 16.16 of a positive double, as the loads convert: truncated after adding a half.
int32_t fixed_of(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

// The size range of the loaded brush on its log scale: its middle and half its width, from the
// largest radius and the smallest one's fraction of it. A fraction of 0 has no logarithm: the
// range then reaches from 1 pixel to the radius.
void load_size_state(const BrushVariantRecord& b) {
  BrushSizeState& s = brush_size_state();
  const double r = b.radius, m = b.min_radius_fraction;
  if (r > 0 && m > 0) {
    s.size_mid_log = static_cast<int32_t>((std::log(r) + std::log(r * m)) / 2.0 * 65536.0 + 0.5);
    s.size_spread_log = static_cast<int32_t>(-std::log(m) / 2.0 * 65536.0 + 0.5);
  } else if (r > 0) {
    s.size_mid_log = s.size_spread_log = static_cast<int32_t>(std::log(r) / 2.0 * 65536.0 + 0.5);
  }
  s.min_size_fraction = fixed_of(m);
  s.size_step = fixed_of(b.radius_log);
}

// A tool's own variant being edited shows its own size on the substitute's controls.
void load_substitute_size() {
  const BrushVariantRecord* edited = the_brush_substitution().edited_variant();
  if (!edited || !(edited->radius > 0)) return;
  const int32_t v = static_cast<int32_t>(std::log(edited->radius) * 65536.0f + 0.5f);
  brush_size_state().substitution_radius_log = v;
}

}  // namespace

void load_wet_display_values() {
  const int32_t v = static_cast<int32_t>(current_brush_variant.wet_fringe * 65536.0 + 0.5);
  if (v != wet_fringe_value && current_canvas)
    if (current_canvas->get_doc_window()) current_canvas->invalidate_window();
  // Only the digital watercolour and marker methods bring their own fringe; after any other
  // variant the wet paint keeps showing as it did.
  const int16_t method = current_brush_variant.pen_type;
  if (is_wet_fringe_method(method)) wet_fringe_value = v;
}

void load_brush_control_values() {
  // A taper byte other than 0 or 1 comes from a damaged or foreign record: no dryout.
  if (current_brush_variant.tapering_resat >= 2) current_brush_variant.tapering_resat = 0;
  compute_brush_control_values();
  load_wet_display_values();
  load_size_state(current_brush_variant);
  load_substitute_size();
}

int32_t brush_control_value(int16_t control) {
  if (control == kBrushSizeControl) return held_value(control);
  const auto found = values().find(control);
  return found == values().end() ? 0 : found->second;
}

int32_t* brush_control_value_location(int16_t control) {
  return brush_control_attribute(control) ? &held_value(control) : nullptr;
}

const char* brush_control_attribute(int16_t control) {
  for (const ControlField& f : kControlFields)
    if (f.control == control) return f.attribute;
  return nullptr;
}

void push_brush_control_values_of(const char* attribute) {
  if (!attribute) return;
  for (const ControlField& f : kControlFields)
    if (std::strcmp(f.attribute, attribute) == 0) set_bound_controls_long(f.control, held_value(f.control), false);
}

void push_brush_control_values() {
  // The size lives on its log scale, one for the user's brush and one for a tool's: it is shown
  // by the size changes themselves.
  for (const ControlField& f : kControlFields)
    if (f.control != kBrushSizeControl) set_bound_controls_long(f.control, held_value(f.control), false);
}

void show_brush_field_on_controls(const char* attribute) {
  compute_brush_control_values();
  push_brush_control_values_of(attribute);
}

void set_color_variability_type_popup() {
  const BrushVariantRecord& b = current_brush_variant;
  set_bound_controls_short(kColorVariabilityTypeControl, b.color_variability_type, false);
  // A variant of the other slider type brings its captions with it, so the sliders never name
  // the channels of the brush before.
  if (color_variability_sliders_apply(b.color_variability_type, b.stroke_type))
    show_color_variability_texts(b.color_variability_type);
}

void update_wind_direction_text(bool redraw_now) {
  const int32_t whole = wind_direction_degrees(current_brush_variant.diffuse_direction);
  unsigned char format[256] = {};
  char text[300];
  if (get_indexed_pstring(format, kFrameTextList, kWindDirectionFormat) && format[0]) {
    char c_format[256];
    tbx_pstr_to_cstr(format, c_format);
    // The format is a localised text, the number always printed the same way.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    std::snprintf(text, sizeof text, c_format, whole);
    std::setlocale(LC_NUMERIC, saved.c_str());
  } else {
    std::snprintf(text, sizeof text, "%d", whole);
  }
  unsigned char shown[256];
  tbx_cstr_to_pstr(text, shown);
  set_bound_controls_text(kWindDirectionIndicatorControl, shown, redraw_now);
}

void refresh_impasto_draw_to_menu() {
  TbxMenuHandle menu = tbx_find_menu(kImpastoDrawToMenu);
  if (!menu) return;
  const BrushVariantRecord& b = current_brush_variant;
  const bool liquid_or_watercolour = b.dab_type >= 14 && b.dab_type <= 23;
  const bool wet_simple = b.wet && b.dab_type <= 4;
  if (!liquid_or_watercolour && !wet_simple) {
    tbx_enable_menu_item(menu, 2);
    tbx_enable_menu_item(menu, 3);
    return;
  }
  tbx_disable_menu_item(menu, 2);
  tbx_disable_menu_item(menu, 3);
  set_bound_controls_short(kImpastoDrawToControl, 0, false);
  // Draw-to mode 0: colour only.
  current_brush_variant.z_drawing_mask =
      static_cast<uint16_t>((current_brush_variant.z_drawing_mask & ~brush::kZDrawDepth) | brush::kZDrawColor);
}
