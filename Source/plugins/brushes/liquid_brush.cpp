/*
 * Runs the liquid variants' dabs, moving picture pixels in two passes over the same rows. The
 * frame takes the selectors, and locking a variant installs its instance of liquid_dab. That
 * instance fills a LiquidRowContext on the stack, opens the dab, works out the displacement vector
 * and then walks the rows twice. The first walk builds moved pixels in the dab buffer while
 * sampling the untouched picture; the second copies them back. The row callbacks reach the suites
 * through frame() and everything else through the context pointer.
 */
#include "plugins/brushes/liquid_brush.h"

#include <iterator>

#include "plugins/brushes/dab_opening.h"
#include "plugins/brushes/displacement_rows.h"

namespace LiquidBrush {

namespace {

int32_t entry_proc(const char* selector, void* message) { return liquid_brush_main(selector, message); }

// The largest weight a pixel can get in mode 1 (256 x 255) and in the masked modes (255 x 255):
// a pixel at full weight moves by the whole displacement vector.
constexpr Fixed kFullWeightUnmasked = 65280;
constexpr Fixed kFullWeightMasked = 65025;

// The walk takes a plain callback with no place for a variant, so the variant is bound at compile
// time. The context must point to the LiquidRowContext that liquid_dab set up.
template <int32_t Variant>
void liquid_dab_row(const uint8_t* coverage, int16_t count, int16_t column, int32_t, void* context) {
  liquid_dab_row_with(*frame().picture_suite, Variant, *static_cast<LiquidRowContext*>(context), coverage, count,
                      column);
}

template <int32_t Variant>
void liquid_dab(void* a1, void* a2, int32_t* centre, picture* target, DabState* state) {
  const AIBrushSuite& brush = *frame().brush_suite;
  const PictureSuite& pictures = *frame().picture_suite;
  LiquidRowContext c{};
  c.target = target;
  c.state = state;
  // Without transparency the mask leaves out the top byte, so a moved pixel keeps the one it had.
  c.write_mask = state->transparency ? 0xFFFFFFFF : 0x00FFFFFF;
  // Liquid's formula uses the displacement alone, so its centre stays zero; the brush size below
  // is likewise fetched just for Simple Diffuse, the one formula that reads it.
  if (Variant != kLiquidLiquid) {
    c.cx = centre[0];
    c.cy = centre[1];
  }
  if (Variant == kLiquidSimpleDiffuse) c.brush_size = brush.kmwGetBrushSize();
  int32_t direction = 0;
  OpenedDab dab;
  // When the dab cannot be opened nothing is painted. The buffers and the size in dab are used
  // only after this succeeds.
  if (!open_displacement_dab(brush, pictures, a1, a2, target, *state, direction, dab)) return;
  c.dab_buffer = dab.dab_buffer;
  c.mask_buffer = dab.run_buffer;
  // The limit has to match the scale of the weights the rows will compute, which depends on
  // whether a mask byte takes part.
  const Fixed limit = state->mask_mode == kMaskModeNone ? kFullWeightUnmasked : kFullWeightMasked;
  const bool diffusing = Variant == kLiquidDiffusePull || Variant == kLiquidDiffuseMotion;
  stroke_displacement(direction, brush.kmwGetBrushSize(), state->displacement, !diffusing, limit, c.dx, c.dy);
  // The bounds count from the dab's own corner; the row code adds the offsets that lead to picture
  // rows and columns.
  const ShortRect bounds{0, 0, dab.height, dab.width};
  // Both walks are needed. If rows were written back as they were computed, later rows would
  // sample pixels already moved, and the shift would smear down the dab.
  brush.kmwWalkDabRows(a1, a2, &bounds, &c, setup_dab_rows, start_liquid_dab_row, liquid_dab_row<Variant>);
  brush.kmwWalkDabRows(a1, a2, &bounds, &c, setup_dab_rows, start_liquid_dab_row, write_back_dab_row);
}

template <int32_t Variant>
int32_t lock_variant(BrushPluginFrame& f) {
  return f.install_dab_proc(liquid_dab<Variant>);
}

const BrushVariant kVariants[] = {
    {kLiquidBulge, "Plugins|Bulge_Brush", "KMW TWQ Bulge Brush", lock_variant<kLiquidBulge>, nullptr},
    {kLiquidDeepWell, "Plugins|Deep_Well_Brush", "KMW TWQ Deep Well Brush", lock_variant<kLiquidDeepWell>, nullptr},
    {kLiquidDiffuseMotion, "Plugins|Diffuse_Motion_Brush", "KMW TWQ Diffuse Motion Brush",
     lock_variant<kLiquidDiffuseMotion>, nullptr},
    {kLiquidDiffusePull, "Plugins|Diffuse_Pull_Brush", "KMW TWQ Diffuse Pull Brush", lock_variant<kLiquidDiffusePull>,
     nullptr},
    {kLiquidHorizontalCrease, "Plugins|Horizontal_Crease_Brush", "KMW TWQ Horizontal Crease Brush",
     lock_variant<kLiquidHorizontalCrease>, nullptr},
    {kLiquidLeftTwirl, "Plugins|Left_Twirl_Brush", "KMW TWQ Left Twirl Brush", lock_variant<kLiquidLeftTwirl>, nullptr},
    {kLiquidLiquid, "Plugins|Liquid_Brush", "KMW TWQ Liquid Brush", lock_variant<kLiquidLiquid>, nullptr},
    {kLiquidPinch, "Plugins|Pinch_Brush", "KMW TWQ Pinch Brush", lock_variant<kLiquidPinch>, nullptr},
    {kLiquidRightTwirl, "Plugins|Right_Twirl_Brush", "KMW TWQ Right Twirl Brush", lock_variant<kLiquidRightTwirl>,
     nullptr},
    {kLiquidSimpleDiffuse, "Plugins|Simple_Diffuse_Brush", "KMW TWQ Simple Diffuse Brush",
     lock_variant<kLiquidSimpleDiffuse>, nullptr},
    {kLiquidVerticalCrease, "Plugins|Vertical_Crease_Brush", "KMW TWQ Vertical Crease Brush",
     lock_variant<kLiquidVerticalCrease>, nullptr},
};
// Checks the number of rows, not their order or ids.
static_assert(std::size(kVariants) == kLiquidVariantCount);

const BrushPluginTraits kTraits{true, sizeof(LiquidGlobals), kVariants, std::size(kVariants), nullptr, nullptr, true};

// Looked up as variant - 1, so the order must follow the LiquidVariant enum: kLiquidPinch is 8 and
// sits at index 7. A new variant needs an entry here as well as in kVariants.
constexpr BrushDabProc kDabProcs[] = {liquid_dab<kLiquidBulge>,          liquid_dab<kLiquidDeepWell>,
                                      liquid_dab<kLiquidDiffuseMotion>,  liquid_dab<kLiquidDiffusePull>,
                                      liquid_dab<kLiquidHorizontalCrease>, liquid_dab<kLiquidLeftTwirl>,
                                      liquid_dab<kLiquidLiquid>,         liquid_dab<kLiquidPinch>,
                                      liquid_dab<kLiquidRightTwirl>,     liquid_dab<kLiquidSimpleDiffuse>,
                                      liquid_dab<kLiquidVerticalCrease>};

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

BrushPluginFrame& frame() {
  static BrushPluginFrame f(kTraits);
  return f;
}

int32_t liquid_brush_main(const char* selector, void* message) { return frame().entry(selector, message); }

// The range check comes before the subtraction, so 0 and 12 give null rather than reading outside
// the table.
BrushDabProc liquid_dab_proc(int32_t variant) {
  return variant >= 1 && variant <= kLiquidVariantCount ? kDabProcs[variant - 1] : nullptr;
}

// Given to both walks, so the context's row pointers are set up again for the write-back pass.
void* start_liquid_dab_row(int16_t row, void* context) {
  return start_liquid_dab_row_with(*frame().picture_suite, *static_cast<LiquidRowContext*>(context), row);
}

// Coverage can be ignored here because the first walk loaded the whole run from the picture,
// leaving uncovered entries with their own colour.
void write_back_dab_row(const uint8_t*, int16_t count, int16_t column, int32_t, void* context) {
  write_back_liquid_row_with(*frame().picture_suite, *static_cast<LiquidRowContext*>(context), count, column);
}

}  // namespace LiquidBrush

namespace {
LiquidBrush::Plugin liquid_brush_plugin;
}
