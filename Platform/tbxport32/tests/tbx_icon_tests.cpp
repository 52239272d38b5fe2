/*
 * Draws a hand-made masked icon into an offscreen pixel map at double size and checks single
 * pixels for image, background and untouched areas.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TbxBitMap.h"
#include "tbx_icon.h"
#include "tbx_memory.h"
#include "tbx_port.h"

namespace {

constexpr uint32_t kRed = 0x00FF0000;

// Row 0 set and masked (black), row 1 clear and masked (background), the rest unmasked.
TEST(Icons, MaskedIconsDrawScaledAndLeaveUnmaskedPixels) {
  std::vector<uint32_t> pixels(64 * 64, kRed);
  TbxPixMapHandle map = tbx_new_pixmap();
  (*map)->baseAddr = pixels.data();
  (*map)->rowBytes = kTbxPixMapFlag | (64 * 4);
  (*map)->bounds = ShortRect{0, 0, 64, 64};
  TbxCGrafPort port{};
  tbx_open_offscreen_port(&port, map);
  // Image first, then the mask, with 4 bytes to a row of 32 pixels. Eight mask bytes therefore
  // cover two rows.
  std::string bits(2 * kTbxIconBytes, '\0');
  bits.replace(0, 4, 4, '\xFF');                  // image row 0
  bits.replace(kTbxIconBytes, 8, 8, '\xFF');      // mask rows 0 and 1
  TbxHandle icon = nullptr;
  ASSERT_EQ(tbx_ptr_to_handle(bits.data(), &icon, static_cast<int32_t>(bits.size())), kTbxNoErr);
  ShortRect r{0, 0, 64, 64};
  tbx_plot_icon(&r, icon);
  tbx_close_port(&port);
  tbx_free_pixmap(map);
  tbx_dispose_icon(icon);
  EXPECT_EQ(pixels[0], 0x00000000u);
  EXPECT_EQ(pixels[1 * 64 + 63], 0x00000000u);  // row 0 doubled
  // At double size icon row 1 fills pixel rows 2 and 3, and unmasked row 2 starts at pixel row 4.
  EXPECT_EQ(pixels[2 * 64 + 5], 0x00FFFFFFu);
  EXPECT_EQ(pixels[4 * 64 + 5], kRed);
  EXPECT_EQ(pixels[63 * 64 + 63], kRed);
  EXPECT_EQ(tbx_get_icon(4242), nullptr);
}

}  // namespace
