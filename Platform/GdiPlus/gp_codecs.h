// Image file decoding: PNG, JPEG and BMP, recognised by their signatures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gp_internal.h"

namespace Gdiplus {
namespace gp {

// A new bitmap in 32bppARGB (images with transparency) or 32bppRGB (opaque images);
// UnknownImageFormat for data that is no image this layer reads.
// The decoded bitmap's raw format says which of the three it was.
Status decode_image(const uint8_t* data, size_t size, std::unique_ptr<BitmapImpl>* out);

enum class Codec { Bmp, Jpeg, Png };
// The bitmap as a file of the codec's format: PNG keeps transparency (8-bit RGBA, or RGB for an
// opaque format), JPEG is 8-bit RGB at `quality` (0..100), BMP is 24-bit for opaque formats and
// 32-bit (the fourth byte holding alpha) otherwise.
Status encode_image(const BitmapImpl& bitmap, Codec codec, int quality, std::vector<uint8_t>* out);

}  // namespace gp
}  // namespace Gdiplus
