// Drawing a shape's fill or stroke into a buffer of 32-bit pixels with the pass's colour,
// opacity and composite method, scan-converted and anti-aliased. Pixels are 0xAARRGGBB with the
// program's inverted alpha: 0 opaque, 0xFF clear.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "shapes/raster/scan_bitmap.h"

struct FixedAffine;
class cruiser;
class shape;

constexpr int16_t kFillPass = 0;
constexpr int16_t kStrokePass = 1;

// What the top byte of the buffer's pixels holds: the canvas's selection mask, which drawing
// leaves alone (the window and the composited rows), or a layer's transparency, which the drawn
// coverage fills in (a text made into pixels of its own layer).
enum class CoverageTarget : uint8_t { kComposite, kLayerPixels };

// What every span of one render is written with.
struct ShapeSpanParams {
  ScanBitmap bitmap;
  uint32_t colour = 0;
  // The pass colour laid as it is with the coverage as its transparency, nothing blended.
  uint8_t write_colour = 0;
  // Only the transparency byte is made more opaque by the coverage; colours stay.
  uint8_t alpha_only = 0;
  uint32_t* scratch = nullptr;
  uint16_t scratch_filled = 0;  // entries of the scratch row that hold the colour
  int32_t opacity = 0x10000;    // 16.16
  int16_t method = 0;           // composite method
  // The combine procedure was chosen with the pass opacity, which it applies itself: the scratch
  // row then carries the coverage alone, as the shape's rendered layer does.
  uint8_t opacity_in_procedure = 0;
  // The combine procedures' coordinates of the bitmap's top-left: for a shape, the document
  // position it shows at full size, so that a dissolve's pattern is the one every other reader
  // of the document shows, and stays put however the window is cut into bands.
  int32_t origin_x = 0;
  int32_t origin_y = 0;
};

// The row of pass colours (2048 pixels) through which spans are composited; made once.
constexpr int32_t kSpanScratchPixels = 2048;
bool alloc_span_scratch();
uint32_t* shape_span_scratch();

// One span of coverage values (16.16, 0x10000 full) at (x, row) of the parameters' bitmap.
void shape_span_writer(ShapeSpanParams& params, int32_t row, int32_t x, int32_t count, const int32_t* coverage);

// The pass drawn into the destination rectangle of the buffer (width by |height| pixels), which
// shows the document rectangle reduced by the divisor (1 for full size) with the document
// rectangle's top-left on the destination's. Nothing for an opacity of 0, an empty shape or one
// off the destination.
void render_shape_to_buffer(cruiser* item, const ShortRect& document_rect, int16_t divisor, uint32_t* pixels,
                            int16_t height, int16_t width, const ShortRect& destination, int16_t pass,
                            uint8_t write_colour, uint8_t alpha_only);
// The same through the caller's affine from document to buffer units (16.16), always
// compositing; the destination's top-left is added to the affine.
void render_shape_with_affine(cruiser* item, const FixedAffine& doc_to_buffer, uint32_t* pixels, int16_t height,
                              int16_t width, const ShortRect& destination, int16_t pass);
// The whole buffer as the destination.
void render_shape_with_affine(cruiser* item, const FixedAffine& doc_to_buffer, int16_t pass, uint32_t* buffer,
                              int16_t rows, int16_t width);

// Lays a colour by coverage (16.16) and opacity (16.16) over a run of layer pixels, the over rule
// on colour and transparency alike: over a clear pixel the colour is copied with the coverage as
// its opacity.
void lay_coverage_span_in_layer(uint32_t* pixels, int32_t x, int32_t count, const int32_t* coverage, uint32_t colour,
                                int32_t opacity);
