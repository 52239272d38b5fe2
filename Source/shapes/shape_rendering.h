// Drawing a shape's fill or stroke into a buffer of 32-bit pixels through an affine from
// document to buffer coordinates, with the pass's colour, opacity and composite method.
#pragma once

#include <cstdint>

struct FixedAffine;
class cruiser;

constexpr int16_t kFillPass = 0;
constexpr int16_t kStrokePass = 1;

// The pass is drawn over the buffer (width by rows pixels); nothing for an opacity of 0, an
// empty shape or one that lies off the buffer.
void render_shape_with_affine(cruiser* item, const FixedAffine& doc_to_buffer, int16_t pass, uint32_t* buffer,
                              int16_t rows, int16_t width);
// Lays a colour over a run of pixels by coverage (16.16) and opacity (16.16) with a composite
// method: the normal methods blend plainly, the others go through the tile engine's combine
// procedures (set up by the caller).
// The span writer of shapes and text.
void composite_coverage_span(uint32_t* pixels, int32_t x, int32_t row, int32_t count, const int32_t* coverage,
                             uint32_t colour, int32_t opacity, int16_t method);
