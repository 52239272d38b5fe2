// A watercolour layer keeps the paint of watercolour brushes in physical terms: the water on each
// pixel, the pigment the water carries and the pigment settled into the paper. Its pixel plane is
// recomposited from the two pigment planes through the brush engine's density table, and then
// composites like any layer's pixels.
//
// Planes (members of the picture): 0 pixels, 1 water (floats), 2 deposited pigment, 3 suspended
// pigment. Pigment is packed: red in bits 20-29, green 10-19, blue 0-9, each 0 (none) to 1023.
#pragma once

#include <cstdint>
#include <cstring>

#include "document/tree/layer.h"
#include "ShortRect.h"

class canvas;

constexpr int16_t kWaterPlane = 1;
constexpr int16_t kDepositedPlane = 2;
constexpr int16_t kSuspendedPlane = 3;
constexpr int16_t kNewWaterColorLayerOpcode = 307;
constexpr int16_t kDiffuseWaterColorOpcode = 324;
constexpr int16_t kWaterColorLayerNameItem = 631;  // of string list 1
constexpr uint32_t kMaxPigment = 1023;
// Pigment is a glaze: the layer multiplies the densities of what lies below instead of covering
// it, so that a faint wash darkens the paint beneath rather than whitening it.
constexpr int16_t kWaterColorCompositeMethod = 1;  // "Absorption"
// The plane codes the painting procedures and the tile saving name the planes by.
constexpr int16_t kPixelCode = 0;
constexpr int16_t kWaterCode = 1;
constexpr int16_t kSuspendedCode = 3;
constexpr int16_t kDepositedCode = 4;

class water_color_layer : public layer {
 public:
  water_color_layer();
  // Disguised, the layer is an image layer with only its pixel plane, for code that copies it.
  void show_as_image_layer(bool disguise);
  // Recomposites the pixels of the rectangle (layer coordinates; null: the whole layer) from the
  // pigment, saving the touched tiles for the open undo record when asked. False only when the
  // work rows cannot be had.
  bool composite_rect(const ShortRect* rect, bool save_for_undo);
  // Grows the wet rectangle by a rectangle the brush wet (layer coordinates).
  void grow_wet_rect(const ShortRect& r);
  // One step of the wet paint: evaporation and deposit over the wet rectangle. False, with an
  // empty rectangle, when the layer is dry; otherwise changed receives what may have changed.
  bool diffuse_step(ShortRect& changed);
  // The parts of the step: evaporation with deposit, then the flow in 16 directions at distance
  // 2 or in 8 at distance 1.
  void evaporate_and_deposit();
  void diffuse_fast();
  void diffuse_accurate();
  // Takes the dry flag and the wet rectangle from the water plane, for a layer whose planes were
  // filled from elsewhere (a document being read), so that the drying step and Dry find its water.
  void find_wet_area();
  // The same for water that changed only inside `changed` (layer coordinates), as an undo step
  // gives tiles back: the water outside it is as it was, inside the wet rectangle the layer had
  // (every operation that wets the layer grows the rectangle over what it wets), so only the
  // change and that rectangle are read, not the whole plane.
  void find_wet_area_after_change(const ShortRect& changed);
  // After an eraser went over the rectangle (layer coordinates): each pixel's pigment and water
  // are kept only in the share of it the eraser left opaque and unlightened (where transparency
  // is preserved the eraser whitens the colour instead), and the pixels are composited again
  // from what is left, so that the erased paint stays gone when the layer is next wetted,
  // diffused or dried. The pigment and water tiles are saved for the stroke's undo first.
  void lift_erased_paint(const ShortRect& rect);
  // Writes a run of values into one plane, clipped to the layer.
  void put_plane_row(int16_t member, int16_t row, int16_t first, int16_t count, const uint32_t* values);

  uint8_t dry = 1;
  ShortRect wet_rect;
  // Set while no dab rectangle waits to be composited.
  uint8_t rect_empty = 1;
  uint8_t delayed_diffuse = 0;
  uint32_t last_paint_time = 0;

 private:
  void diffuse(int16_t reach);
  // Dry when nothing was found; otherwise the wet rectangle becomes what was found.
  void take_wet_area(const ShortRect& found);
};

// The work rows shared by every watercolour operation: a byte row, two pigment rows and a water
// row (float bits), n values each. They grow and are never shrunk.
struct WaterColorRowBuffers {
  uint8_t* bytes = nullptr;
  uint32_t* pigment_a = nullptr;
  uint32_t* pigment_b = nullptr;
  uint32_t* water = nullptr;
  int16_t n = 0;
  void release();
};
WaterColorRowBuffers& water_color_row_buffers();
// True when the rows hold at least n values; alert 11 and false when memory is short.
bool ensure_water_color_row_buffers(int16_t n);
// Rows for the new layer's width and the engine's colour tables; false when either is missing.
bool prepare_water_color_work_buffers(water_color_layer* l);
// Readies the tiles of one plane (by its code) under the rectangle for writing, saving them into
// the newest undo record when that record is the layer's own.
void save_water_color_plane_tiles(water_color_layer* l, int16_t code, const ShortRect& rect);
// Water values are float bits in the plane's 32-bit words.
inline float water_value(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
inline uint32_t water_bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
// Pigment channels packed, each clamped at the densest.
uint32_t pack_pigment(uint32_t r, uint32_t g, uint32_t b);
// Packed pigment with each channel's density scaled by keep / 255 (0 takes it all away).
uint32_t scale_pigment(uint32_t pigment, uint32_t keep);
ShortRect unite_rects(const ShortRect& a, const ShortRect& b);

// A new watercolour layer covering the canvas with the layer margin, linked with undo (on top, or
// above the current layer) and made current; null without a canvas or when memory is short.
water_color_layer* create_water_color_layer(canvas* c, bool above_current);
// A watercolour layer for a rectangle of a document being read: not linked, not named; null when
// memory is short.
water_color_layer* create_water_color_layer_for_rect(canvas* c, const ShortRect& rect);
// The command and the stroke start: a new watercolour layer in the current canvas, made current
// and recorded. False when none was made.
bool new_water_color_layer(bool above_current);
// One pass of the layer's wet paint; 0 with an empty rectangle when no dab waits, otherwise 1
// with the wet rectangle from before the pass united with the one after it.
int32_t advance_wet_paint(water_color_layer* target, ShortRect& out);
// Replaces the layer, in its place and with undo, by an image layer holding its pixels; false
// (nothing changed) when the copy cannot be had.
bool convert_water_color_layer_to_image_layer(water_color_layer* old);
// The layer as a watercolour layer, or null.
water_color_layer* as_water_color_layer(picture* p);
