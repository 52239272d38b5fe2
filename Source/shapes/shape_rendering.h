// Drawing a shape's fill or stroke into a buffer of 32-bit pixels through an affine from
// document to buffer coordinates, with the pass's colour, opacity and composite method.
#pragma once

#include <cstdint>

struct FixedAffine;
class cruiser;

constexpr int16_t kFillPass = 0;
constexpr int16_t kStrokePass = 1;

// What the top byte of the buffer's pixels holds: the canvas's selection mask, which drawing
// leaves alone (the window and the composited rows), or a layer's transparency, which the drawn
// coverage fills in (a shape or a text made into pixels of its own layer).
enum class CoverageTarget : uint8_t { kComposite, kLayerPixels };

// The pass is drawn over the buffer (width by rows pixels); nothing for an opacity of 0, an
// empty shape or one that lies off the buffer. Into layer pixels the colour is laid plainly: the
// layer that receives it carries the pass's composite method.
void render_shape_with_affine(cruiser* item, const FixedAffine& doc_to_buffer, int16_t pass, uint32_t* buffer,
                              int16_t rows, int16_t width, CoverageTarget target = CoverageTarget::kComposite);
// Lays a colour by coverage (16.16) and opacity (16.16) over a run of layer pixels, the over rule
// on colour and transparency alike: over a clear pixel the colour is copied with the coverage as
// its opacity.
void lay_coverage_span_in_layer(uint32_t* pixels, int32_t x, int32_t count, const int32_t* coverage, uint32_t colour,
                                int32_t opacity);
// Lays a colour over a run of pixels by coverage (16.16) and opacity (16.16) with a composite
// method: the normal methods blend plainly, the others go through the tile engine's combine
// procedures (set up by the caller).
// The span writer of shapes and text.
void composite_coverage_span(uint32_t* pixels, int32_t x, int32_t row, int32_t count, const int32_t* coverage,
                             uint32_t colour, int32_t opacity, int16_t method);
