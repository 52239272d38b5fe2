// For people to look at what a test drew: with BRISAL_SCREENSHOT_DIR set, a rectangle of the
// headless screen written there as a PPM picture named after the test's step.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace palettetest {

inline void keep_screen(const plat::test::Desktop& desktop, const RECT& r, const char* name) {
  const char* folder = std::getenv("BRISAL_SCREENSHOT_DIR");
  if (!folder) return;
  const auto image = desktop.screen_image();
  std::FILE* out = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
  if (!out) return;
  std::fprintf(out, "P6\n%d %d\n255\n", static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t p = image.at(x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
      std::fwrite(rgb, 1, 3, out);
    }
  std::fclose(out);
}

// The whole window, frame included, once the layer has shown what was drawn in its port.
inline void keep_window(plat::test::Desktop& desktop, TbxWindowRecord* window, const char* name) {
  if (!std::getenv("BRISAL_SCREENSHOT_DIR") || !window) return;
  tbx::present_window(window);
  desktop.run_until_idle();
  ShortRect frame{};
  tbx_window_screen_rect(window, kTbxStructureRect, &frame);
  keep_screen(desktop, RECT{frame.left, frame.top, frame.right, frame.bottom}, name);
}

}  // namespace palettetest
