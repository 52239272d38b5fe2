// The GIF option dialogs and their preview: the settings a person picks reach the written file,
// Cancel keeps the earlier ones, the preview holds the document reduced to the palette with its
// transparent areas under the darker grid, and the threshold slider never gives 0.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/dialogs/dialog_services.h"
#include "desktop.h"
#include "dialog_answer.h"
#include "files/web/gif_export.h"
#include "files/web/gif_options_dialog.h"
#include "files/web/gif_palettes.h"
#include "files/web/gif_preview_ctrl.h"
#include "files_fixture.h"
#include "tbx_dialog.h"
#include "tbx_rect.h"
#include "tbx_window.h"

namespace {

class GifOptions : public filestest::DocumentFilesTest {
 protected:
  void TearDown() override {
    gif_export_options() = GifExportOptions{};
    if (doc) release_cruiser(doc);
    DocumentFilesTest::TearDown();
  }
  // Bands of grey across, so that a small palette has to merge them.
  canvas* make_bands(int16_t h, int16_t w, const std::string& path) {
    canvas* c = create_canvas(h, w, path, 0x00FFFFFF, false);
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int16_t y = 0; y < h; ++y) {
      for (int16_t x = 0; x < w; ++x) row[static_cast<size_t>(x)] = (x * 255 / (w - 1)) * 0x10101u;
      c->plane_database(plane_colour)->pb_put(y, 0, w, row.data());
    }
    return c;
  }
  std::string head_of(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string head(n, '\0');
    in.read(head.data(), static_cast<std::streamsize>(n));
    return head;
  }
  plat::test::Desktop desktop;
  canvas* doc = nullptr;
};

TEST(GifThreshold, TheSliderGivesItsTopByteAndNeverZero) {
  const struct {
    int32_t slider;
    uint32_t threshold;
  } cases[] = {{0, 0x01000000u},      {255, 0x01000000u},     {256, 0x01000000u},     {0x4000, 0x40000000u},
               {0x8080, 0x80000000u}, {0xFFFF, 0xFF000000u}, {0x10000, 0xFF000000u}};
  for (const auto& c : cases) EXPECT_EQ(gif_threshold_from_slider(c.slider), c.threshold) << c.slider;
}

TEST_F(GifOptions, TheStillDialogsChoicesReachTheFileAndCancelKeepsTheEarlierOnes) {
  doc = make_bands(16, 40, folder + "/still.gif");
  ASSERT_NE(doc, nullptr);
  testkit::DialogAnswer answer(desktop, 38);
  // 32 colours, dithered, interlaced, then OK.
  answer.clicks({7, 13, 18, 1});
  ASSERT_EQ(gif_save_document(doc, true, doc->file_name), 0);
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(gif_export_options().colour_bits, 5);
  EXPECT_EQ(gif_export_options().dither, 1);
  EXPECT_EQ(gif_export_options().interlace, 1);
  const std::string head = head_of(folder + "/still.gif", 13);
  EXPECT_EQ(head.substr(0, 6), "GIF89a") << "interlaced";
  // The screen's colour table holds 2^(n + 1) entries.
  EXPECT_EQ(static_cast<uint8_t>(head[10]) & 7, 4);

  // 256 colours picked, then Cancel: nothing is written and the options stay.
  std::filesystem::remove(folder + "/still.gif");
  answer.clicks({10, 12, 2});
  EXPECT_EQ(gif_save_document(doc, true, doc->file_name), 3);
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(gif_export_options().colour_bits, 5);
  EXPECT_EQ(gif_export_options().dither, 1);
  EXPECT_FALSE(std::filesystem::exists(folder + "/still.gif"));

  // Clicking the dither button while it is on turns dithering off.
  answer.clicks({13, 1});
  ASSERT_EQ(gif_save_document(doc, true, doc->file_name), 0);
  EXPECT_EQ(gif_export_options().dither, 0);
}

TEST_F(GifOptions, TheAnimationDialogStoresDelayDisposalAndLoopCount) {
  doc = make_bands(8, 20, folder + "/movie.gif");
  ASSERT_NE(doc, nullptr);
  testkit::DialogAnswer answer(desktop, 38);
  answer.answer({{22, L"25"}, {27, {}}, {29, {}}, {30, {}}, {1, {}}});
  GifExportOptions o;
  o.loop_count = 7;
  ASSERT_EQ(gif_animation_options_dialog(doc, o), 1);
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(o.delay, 25);
  EXPECT_EQ(o.disposal, 2);
  EXPECT_EQ(o.loop, 1);
  EXPECT_EQ(o.loop_count, 7);
  // Looping off again stores a loop count of 0.
  answer.clicks({29, 1});
  ASSERT_EQ(gif_animation_options_dialog(doc, o), 1);
  EXPECT_EQ(o.loop, 0);
  EXPECT_EQ(o.loop_count, 0);
}

// A field's frame lies three pixels outside its rectangle; an item that reaches into it wipes the
// frame away when it is drawn after the field.
TEST_F(GifOptions, NoItemReachesIntoTheFrameOfAField) {
  TbxDialogPtr d = new_dialog_centered(kGifOptionsDialog, nullptr, kTbxInFront);
  ASSERT_NE(d, nullptr);
  const int16_t count = tbx_count_dialog_items(d);
  for (int16_t field = 1; field <= count; ++field) {
    int16_t kind = 0;
    ShortRect frame{};
    tbx_get_dialog_item(d, field, &kind, nullptr, &frame);
    if ((kind & ~kTbxItemDisabled) != kTbxEditTextItem) continue;
    tbx_inset_rect(&frame, -3, -3);
    for (int16_t other = 1; other <= count; ++other) {
      ShortRect r{}, common{};
      if (other == field) continue;
      tbx_get_dialog_item(d, other, nullptr, nullptr, &r);
      EXPECT_FALSE(tbx_intersect_rect(&frame, &r, &common))
          << "item " << other << " covers the frame of field " << field << " at " << common.top << ","
          << common.left << "," << common.bottom << "," << common.right;
    }
  }
  tbx_free_dialog(d);
}

TEST_F(GifOptions, ThePreviewIsTheDocumentInThePalettesColours) {
  doc = make_bands(16, 64, folder + "/p.gif");
  ASSERT_NE(doc, nullptr);
  CGIFPreviewCtrl preview;
  preview.SetPicture(doc);
  preview.SetOptions(2, 0, 5, 0, 0, 1, 0x40000000);
  ASSERT_NE(preview.PreviewPicture(), nullptr);
  std::set<uint32_t> colours;
  for (int16_t y = 0; y < 16; ++y)
    for (int16_t x = 0; x < 64; ++x) colours.insert(preview.PreviewPicture()->plane_database(plane_colour)->GetPixel(y, x));
  EXPECT_LE(colours.size(), 4u);
  EXPECT_GE(colours.size(), 3u);
  // Dithering mixes more of them into each row than the plain mapping's bands.
  preview.SetOptions(1, 0, 5, 1, 0, 1, 0x40000000);
  int changes = 0;
  for (int16_t x = 1; x < 64; ++x)
    if (preview.PreviewPicture()->plane_database(plane_colour)->GetPixel(8, x) !=
        preview.PreviewPicture()->plane_database(plane_colour)->GetPixel(8, static_cast<int16_t>(x - 1)))
      ++changes;
  EXPECT_GT(changes, 4);
  preview.FreeRendering();
  EXPECT_EQ(preview.PreviewPicture(), nullptr);
}

// A shared palette that collected nothing (the previewed picture is no part of what the export
// writes) has no colours to offer: the preview takes the picture's own rather than showing black.
TEST_F(GifOptions, AnEmptySharedPaletteLeavesThePreviewThePicturesOwnColours) {
  doc = make_bands(16, 64, folder + "/s.gif");
  ASSERT_NE(doc, nullptr);
  gif_export_options().use_histogram = 1;
  ASSERT_TRUE(gif_plugin_histogram_begin());
  CGIFPreviewCtrl preview;
  preview.SetPicture(doc);
  preview.SetOptions(2, 0, 5, 0, 0, 1, 0x40000000);
  gif_plugin_histogram_end();
  ASSERT_NE(preview.PreviewPicture(), nullptr);
  std::set<uint32_t> colours;
  for (int16_t x = 0; x < 64; ++x) colours.insert(preview.PreviewPicture()->plane_database(plane_colour)->GetPixel(8, x) & 0xFFFFFF);
  EXPECT_GE(colours.size(), 3u);
  preview.FreeRendering();
}

TEST_F(GifOptions, TransparentAreasShowTheGreySlotUnderADarkerGrid) {
  doc = make_bands(24, 24, folder + "/t.gif");
  ASSERT_NE(doc, nullptr);
  CGIFPreviewCtrl preview;
  preview.SetPicture(doc);
  // The document's composite carries the full mask level everywhere: every pixel reaches the
  // threshold and takes the transparent slot.
  preview.SetOptions(3, 0, 5, 0, 1, 1, 0x80000000);
  ASSERT_NE(preview.PreviewPicture(), nullptr);
  IPictureDatabase* shown = preview.PreviewPicture()->plane_database(plane_colour);
  EXPECT_EQ(shown->GetPixel(3, 13) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(shown->GetPixel(8, 13) & 0xFFFFFF, 0x606060u) << "every eighth row";
  EXPECT_EQ(shown->GetPixel(3, 16) & 0xFFFFFF, 0x606060u) << "every eighth column";
  EXPECT_EQ(shown->GetPixel(0, 0) & 0xFFFFFF, 0x606060u);
  // Without transparency there is no grid: the ramp's dark end stays dark off the grid lines too.
  preview.SetOptions(3, 0, 5, 0, 0, 1, 0x80000000);
  shown = preview.PreviewPicture()->plane_database(plane_colour);
  EXPECT_EQ(shown->GetPixel(8, 1), shown->GetPixel(3, 1));
  EXPECT_LT(shown->GetPixel(3, 1) & 0xFF, 0x40u);
}

}  // namespace
