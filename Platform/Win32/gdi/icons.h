// Icons and cursors (HICON, HCURSOR): a colour image and a monochrome mask. The window layer
// makes its cursors and resource icons through create_icon, so every HICON comes from one table.
#pragma once

#include <memory>

#include "surface.h"
#include "win32_types.h"

namespace plat {

struct IconImage {
  std::shared_ptr<Surface> color;  // null for a monochrome icon
  std::shared_ptr<Surface> mask;   // white: transparent; twice as high when color is null
  int32_t width = 0;
  int32_t height = 0;
  bool is_icon = true;
  POINT hotspot{0, 0};  // cursors only; an icon's is its centre
  bool shared = false;  // a system image handed to every caller: DestroyIcon leaves it alive
};

// Takes copies of the surfaces.
HICON create_icon(const IconImage& image);
// The icon's image (shared surfaces, not to be changed), or null.
std::shared_ptr<const IconImage> icon_image(HICON icon);

}  // namespace plat
