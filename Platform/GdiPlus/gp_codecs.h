// Image file decoding: PNG, JPEG and BMP, recognised by their signatures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gp_internal.h"

namespace Gdiplus {
namespace gp {

// A new bitmap in 32bppARGB (images with transparency) or 32bppRGB (opaque images);
// UnknownImageFormat for data that is no image this layer reads.
Status decode_image(const uint8_t* data, size_t size, std::unique_ptr<BitmapImpl>* out);

}  // namespace gp
}  // namespace Gdiplus
