// The source image of a canvas: a hidden clone-source layer that clone brushes and tracing paper
// work from (canvas::set_source_image, canvas::use_open_image).
#pragma once

#include <cstdint>
#include <string>

#include "ShortRect.h"

class canvas;
class cruiser;
class layer;
class picture;

constexpr int16_t kMenuSourceImageSelect = 824;
constexpr int16_t kMenuUseOpenImage = 825;
constexpr uint32_t kSourceImageLayerFlags = 0x4040;  // clone-source layer, hidden

// The source-image fit: the scale (at most 1) and the move that centres the scaled layer.
struct SourceImageFit {
  float scale = 1.0f;
  int16_t dh = 0;
  int16_t dv = 0;
};
SourceImageFit fit_source_image(int16_t canvas_width, int16_t canvas_height, int16_t source_width,
                                int16_t source_height);

// The document name of a painting of a file: the name before its last point, then the suffix.
std::string painting_name(const std::string& file_name, const std::string& suffix);
