// The GIF and JPEG options dialogs on the X11 backend, on an X server of the test's own: each
// opens beside a document of coloured bands and shows its preview of the reduced or compressed
// image; Return (OK) closes it. Both are written as PNG files for people to look at
// (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <cstdint>
#include <set>
#include <vector>

#include "document/tree/canvas.h"
#include "files/web/gif_export.h"
#include "files/web/gif_options_dialog.h"
#include "files/web/image_maps.h"
#include "files/web/jpeg_export.h"
#include "files/web/jpeg_options_dialog.h"
#include "PicDB/picture_database.h"
#include "png_image.h"

#include "effect_dialogs_x11.h"

namespace {

using e2e::EffectDialogsX11;
using e2e::EffectOnScreen;
using e2e::picture_dir;

void paint_bands(canvas* doc) {
  std::vector<uint32_t> row(static_cast<size_t>(doc->width));
  for (int16_t y = 0; y < doc->height; ++y) {
    for (int16_t x = 0; x < doc->width; ++x)
      row[static_cast<size_t>(x)] = static_cast<uint32_t>(x * 255 / doc->width) << 16 |
                                    static_cast<uint32_t>(y * 255 / doc->height) << 8 | 0x60;
    doc->plane_database(plane_colour)->pb_put(y, 0, doc->width, row.data());
  }
}

// Distinct colours inside the preview's rectangle of the dialog picture.
size_t colours_in(const EffectOnScreen& seen) {
  std::set<uint32_t> colours;
  for (int y = seen.preview.top + 4; y < seen.preview.bottom - 4 && y < seen.dialog.height; ++y)
    for (int x = seen.preview.left + 4; x < seen.preview.right - 4 && x < seen.dialog.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * seen.dialog.width + x) * 3;
      colours.insert(uint32_t(seen.dialog.rgb[i]) << 16 | uint32_t(seen.dialog.rgb[i + 1]) << 8 | seen.dialog.rgb[i + 2]);
    }
  return colours.size();
}

TEST_F(EffectDialogsX11, TheGifOptionsDialogShowsTheDocumentInSixteenColours) {
  gif_export_options().colour_bits = 4;
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF,
      [](canvas* doc) {
        paint_bands(doc);
        gif_still_options_dialog(doc, gif_export_options());
      },
      "", 38, 560, 430);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "gif_options_dialog_x11.png", seen.dialog));
  const size_t n = colours_in(seen);
  EXPECT_GE(n, 4u);
  EXPECT_LE(n, 18u) << "the 16-colour palette and the background around the picture";
  gif_export_options() = GifExportOptions{};
}

TEST_F(EffectDialogsX11, TheJpegOptionsDialogShowsTheDecodedPreview) {
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF,
      [](canvas* doc) {
        paint_bands(doc);
        ImageMapFlags& maps = web_image_map_flags();
        jpeg_options_dialog(doc, &maps.ncsa, &maps.cern, &maps.client_side);
      },
      "", 15, 600, 330);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "jpeg_options_dialog_x11.png", seen.dialog));
  jpeg_export_options() = JpegExportOptions{};
}

}  // namespace
