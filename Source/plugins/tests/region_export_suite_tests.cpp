// The web-export suite against a document painted in known colours under an image slicer
// layer: regions saved as GIF, JPEG and TIFF files in the current folder and read back with the
// program's readers, one histogram over several regions giving one palette, the previews bound
// to a dialog item with the region's pixels, the export options, and the errors plug-ins get.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <set>
#include <string>

#include "dialog_answer.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_plugin.h"
#include "content/contents_manager.h"
#include "effects/tests/document_window_test.h"
#include "files/doc_file_types.h"
#include "files/web/gif_export.h"
#include "files/web/gif_palettes.h"
#include "files/web/gif_preview_ctrl.h"
#include "files/web/gif_reader.h"
#include "files/web/jpeg_export.h"
#include "files/web/jpeg_preview_ctrl.h"
#include "files/web/jpeg_reading.h"
#include "plugins/integrated/image_slicer_dialogs.h"
#include "plugins/integrated/image_slicer_layer.h"
#include "plugins/plugin_host.h"
#include "plugins/suites/basic_suite.h"
#include "plugins/suites/region_export_suite.h"
#include "plugins/tests/plugin_test_support.h"
#include "tbx_dialog.h"
#include "tbx_file.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

namespace fs = std::filesystem;

// Sixty columns make three colour bands of 20. The last row is 39 and the last column 59, the
// largest edges a region can name, since regions include their bottom and right.
constexpr int16_t kHeight = 40, kWidth = 60;
constexpr uint32_t kRed = 0x00FF0000, kBlue = 0x000000FF, kGreen = 0x0000FF00;

// Drops the top byte, so that a pixel read from a document compares equal to the colour constants,
// whose top byte is zero.
uint32_t rgb(uint32_t v) { return v & 0x00FFFFFF; }

// GIF palettes are built at 5 bits a channel, so a colour comes back within one step of 8.
bool near(uint32_t a, uint32_t b) {
  // Each channel is compared by itself, as ints so that a negative difference does not wrap. A
  // difference of 8 passes and 9 fails: 0xF8 is near 0xFF, 0xF0 is not.
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
  return true;
}

// Red columns 0-19, blue 20-39, green 40-59, over the whole height.
class RegionExport : public effectstest::DocumentWindowTest {
 protected:
  RegionExport() : DocumentWindowTest(kHeight, kWidth, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // The process id keeps test programs running side by side out of each other's folders; what an
    // earlier process with the same id left is removed before the folder is made.
    folder_ = fs::temp_directory_path() / ("region_export_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // kmwSaveRegion takes no folder, so this must be set before a region is saved or its path
    // checked.
    ASSERT_EQ(tbx_set_current_folder(folder_.c_str()), kTbxNoErr);
    // Unlike a region, paint leaves out the bottom and right edges: 20 ends the red band and
    // begins the blue one, with no gap or overlap.
    paint(c, ShortRect{0, 0, kHeight, 20}, kRed);
    paint(c, ShortRect{0, 20, kHeight, 40}, kBlue);
    paint(c, ShortRect{0, 40, kHeight, kWidth}, kGreen);
    reset_plugin_host();
    // The plug-ins must be started before the menu is used, because layer_from_menu looks the
    // slicer up in the plug-in list by its identifier.
    start_integrated_plugins();
    // The slicer's dialog is answered with a click on item 1. The result is null when the current
    // layer afterwards is not a plug-in layer, and the tests need it as the source of their
    // regions.
    layer_ = plugintest::layer_from_menu(desktop_, ImageSlicer::kSlicerDialogItems, ImageSlicer::kIdentifier, {1});
    ASSERT_NE(layer_, nullptr);
  }
  void TearDown() override {
    // The documents go first, while the plug-in that the slicer layer belongs to is still started.
    close_all_documents(false);
    reset_plugin_host();
    // The export options are the program's own, which a plug-in's settings outlive the test in.
    gif_export_options() = GifExportOptions{};
    jpeg_export_options() = JpegExportOptions{};
    DocumentWindowTest::TearDown();
    fs::remove_all(folder_);
  }
  // A set, because a directory is listed in no particular order. Comparing it as a whole also
  // catches a file that should not have been written.
  std::set<std::string> files() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder_)) out.insert(e.path().filename().string());
    return out;
  }

  fs::path folder_;
  // Made anew by SetUp for each test; it lives in the document, so the fixture does not release
  // it.
  cruiser_plugin* layer_ = nullptr;
};

TEST_F(RegionExport, TheSuiteIsFoundByNameUpToVersionOne) {
  const auto* suite = static_cast<const RegionExportSuite*>(find_suite("KMW Brisal Pack Suite", 1));
  ASSERT_NE(suite, nullptr);
  // The suite hands out the very function the other tests call directly, so what they check holds
  // for a plug-in that goes through the suite.
  EXPECT_EQ(suite->kmwSaveRegion, &kmwSaveRegion);
  EXPECT_EQ(suite->kmwGetContentsManager(), ContentsManager::Instance());
  EXPECT_EQ(find_suite("KMW Brisal Pack Suite", 2), nullptr);
}

TEST_F(RegionExport, AGifRegionIsWrittenUnderItsNameInTheCurrentFolder) {
  const RegionGifOptions options{8, 0, 0, 1, 0, 0};
  ASSERT_EQ(kmwSetExportOptions(kRegionGif, &options), 0);
  // Rows 5-14 and columns 10-29: half red, half blue.
  const ShortRect rect{5, 10, 14, 29};
  // The name is a Pascal string: a length byte of 7, then seven characters. It carries no
  // extension; the kind adds .gif.
  ASSERT_EQ(kmwSaveRegion(layer_, reinterpret_cast<const unsigned char*>("\x07slice_1"), kRegionGif, &rect), 0);
  ASSERT_EQ(files(), std::set<std::string>{"slice_1.gif"});
  std::ifstream in(folder_ / "slice_1.gif", std::ios::binary);
  canvas* read = gif_read_document(in, "slice_1.gif", false, true);
  ASSERT_NE(read, nullptr);
  // Both edges count: 14 - 5 + 1 = 10 rows and 29 - 10 + 1 = 20 columns.
  EXPECT_EQ(read->height, 10);
  EXPECT_EQ(read->width, 20);
  for (int16_t v = 0; v < 10; ++v)
    for (int16_t h = 0; h < 20; ++h) ASSERT_TRUE(near(at(read, h, v), h < 10 ? kRed : kBlue)) << h << "," << v;
  release_cruiser(read);
}

TEST_F(RegionExport, JpegAndTiffRegionsAreWrittenAndAnUnknownKindWritesNothing) {
  // Full quality, no smoothing and not progressive, which keeps the loss small enough for the
  // narrow colour check below.
  const RegionJpegOptions jpeg{1.0f, 0.0f, 0};
  ASSERT_EQ(kmwSetExportOptions(kRegionJpeg, &jpeg), 0);
  // Columns 40-59 lie wholly in the green band, so there is no colour edge for JPEG to blur.
  const ShortRect rect{0, 40, 15, 59};
  // A hex escape swallows every hex digit after it, so these one-letter names begin with letters
  // beyond f; "\x01a" would be the single byte 0x1A.
  ASSERT_EQ(kmwSaveRegion(layer_, reinterpret_cast<const unsigned char*>("\x01g"), kRegionJpeg, &rect), 0);
  ASSERT_EQ(kmwSaveRegion(layer_, reinterpret_cast<const unsigned char*>("\x01t"), kRegionTiff, &rect), 0);
  // The refused calls have names of their own, u and n, so a file written in spite of the error
  // would show up in the folder's listing.
  EXPECT_EQ(kmwSaveRegion(layer_, reinterpret_cast<const unsigned char*>("\x01u"), 1, &rect), kPluginErrorNotImplemented);
  EXPECT_EQ(kmwSaveRegion(nullptr, reinterpret_cast<const unsigned char*>("\x01n"), kRegionGif, &rect),
            kPluginErrorParameter);
  EXPECT_EQ(files(), (std::set<std::string>{"g.jpg", "t.tif"}));
  canvas* read = jpeg_read_document((folder_ / "g.jpg").string(), false, 0, 0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->height, 16);
  EXPECT_EQ(read->width, 20);
  const uint32_t p = rgb(at(read, 10, 8));
  EXPECT_LT(std::abs(static_cast<int>((p >> 8) & 0xFF) - 0xFF), 8);
  EXPECT_LT(static_cast<int>(p >> 16), 8);
  release_cruiser(read);
}

TEST_F(RegionExport, ARegionDocumentHasTheInclusiveSizeTheKindsTypeAndThePixelsBelowTheLayer) {
  struct Case {
    ShortRect rect;
    int16_t kind;
    int16_t type;
    const char* name;
  };
  // One pixel in the last red column, then the full document, then a region of 2 by 4 across the
  // edge between blue and green. The single pixel would come out with no size if the edges were
  // not inclusive.
  const Case cases[] = {
      {{7, 19, 7, 19}, kRegionGif, kDocFileGif, "one.gif"},
      {{0, 0, 39, 59}, kRegionJpeg, kDocFileJpeg, "one.jpg"},
      {{3, 38, 4, 41}, kRegionTiff, kDocFileTiff, "one.tif"},
  };
  for (const Case& k : cases) {
    canvas* region = nullptr;
    ASSERT_EQ(make_region_document(layer_, reinterpret_cast<const unsigned char*>("\x03one"), k.kind, &k.rect, &region),
              0);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->height, k.rect.bottom - k.rect.top + 1);
    EXPECT_EQ(region->width, k.rect.right - k.rect.left + 1);
    EXPECT_EQ(region->file_info->file_type, k.type);
    EXPECT_EQ(region->full_path(), (folder_ / k.name).string());
    for (int16_t v = 0; v < region->height; ++v)
      for (int16_t h = 0; h < region->width; ++h) {
        // Back to the document's column, which decides the colour: in the third case h = 1 is
        // column 39, still blue, and h = 2 is column 40, green.
        const int16_t column = static_cast<int16_t>(k.rect.left + h);
        ASSERT_EQ(rgb(at(region, h, v)), column < 20 ? kRed : column < 40 ? kBlue : kGreen);
      }
    // The caller owns the region document and releases it before the next case.
    release_cruiser(region);
  }
  canvas* untouched = nullptr;
  const ShortRect rect{0, 0, 1, 1};
  // An unknown kind is refused even with a null name, and the output pointer is left as it was.
  EXPECT_EQ(make_region_document(layer_, nullptr, 7, &rect, &untouched), kPluginErrorNotImplemented);
  EXPECT_EQ(untouched, nullptr);
}

TEST_F(RegionExport, ThreeRegionsInOneHistogramGiveOnePaletteWithAllTheirColours) {
  // Regions are added between begin and end, and the palette is built before the end call.
  ASSERT_EQ(kmwBeginSliceHistogram(), 0);
  EXPECT_TRUE(gif_plugin_histogram_active());
  // Ten by ten pixels each, inside a single band, so the three colours weigh the same in the
  // histogram.
  const ShortRect red{0, 0, 9, 9}, blue{10, 25, 19, 34}, green{20, 50, 29, 59};
  for (const ShortRect& r : {red, blue, green}) EXPECT_EQ(kmwAddRegionToHistogram(layer_, &r), 0);
  EXPECT_EQ(kmwAddRegionToHistogram(nullptr, &red), kPluginErrorParameter);
  GifPalette palette;
  ASSERT_EQ(build_histogram_palette(palette, 16), 0);
  auto in_palette = [&](uint32_t want) {
    // Searched with near rather than for equality, since the palette's colours are rounded.
    for (int32_t i = 0; i < palette.count; ++i)
      if (near(gif_palette_colour(palette, i), want)) return true;
    return false;
  };
  for (uint32_t want : {kRed, kBlue, kGreen}) EXPECT_TRUE(in_palette(want)) << std::hex << want;
  // White lies beside them in the document but in none of the regions.
  EXPECT_FALSE(in_palette(0x00FFFFFF));
  release_gif_palette(palette);
  EXPECT_EQ(kmwEndSliceHistogram(), 0);
  EXPECT_FALSE(gif_plugin_histogram_active());
}

TEST_F(RegionExport, OptionsReachTheExportersAndTiffOrAnotherKindChangeNothing) {
  const RegionGifOptions gif{9, 1, 1, 0, 1, 1};
  ASSERT_EQ(kmwSetExportOptions(kRegionGif, &gif), 0);
  // A copy, taken before the later calls; the check after the refused kind reads the program's
  // options afresh.
  const GifExportOptions o = gif_export_options();
  EXPECT_EQ(o.colour_bits, 9);
  EXPECT_EQ(o.colour_set_mode, 1);
  EXPECT_EQ(o.dither, 1);
  EXPECT_EQ(o.transparency, 1);
  EXPECT_EQ(o.grey_transparent, 0);
  EXPECT_EQ(o.interlace, 1);
  EXPECT_EQ(o.use_histogram, 1);
  EXPECT_EQ(o.threshold, 0x40000000u);
  // 0.25 and 0.5 have exact binary forms, so the floats can be compared for equality.
  const RegionJpegOptions jpeg{0.25f, 0.5f, 1};
  ASSERT_EQ(kmwSetExportOptions(kRegionJpeg, &jpeg), 0);
  EXPECT_EQ(jpeg_export_options().quality, 0.25f);
  EXPECT_EQ(jpeg_export_options().smoothing, 0.5f);
  EXPECT_EQ(jpeg_export_options().progressive, 1);
  // TIFF accepts a null pointer, while kind 5 is refused although its pointer is valid. Neither
  // may disturb the GIF and JPEG values set above.
  EXPECT_EQ(kmwSetExportOptions(kRegionTiff, nullptr), 0);
  EXPECT_EQ(kmwSetExportOptions(5, &gif), kPluginErrorNotImplemented);
  EXPECT_EQ(gif_export_options().colour_bits, 9);
  EXPECT_EQ(jpeg_export_options().quality, 0.25f);
}

TEST_F(RegionExport, PreviewsAreBoundToTheDialogItemAndShowTheRegion) {
  TbxDialogPtr dialog = tbx::make_dialog(ShortRect{100, 100, 300, 400}, kTbxPlainBoxProc,
                                         reinterpret_cast<const unsigned char*>("\x01P"), false, 0, nullptr, 0,
                                         kTbxInFront, 0);
  ASSERT_NE(dialog, nullptr);
  // The returned item numbers, 1 and 2, are what the previews are bound to below.
  ASSERT_EQ(tbx::append_item(dialog, kTbxUserItem, ShortRect{10, 10, 110, 110}, nullptr), 1);
  ASSERT_EQ(tbx::append_item(dialog, kTbxUserItem, ShortRect{10, 120, 110, 220}, nullptr), 2);
  // Columns 15-19 are red and 20-24 blue, ten rows high, so opposite corners of the preview have
  // different colours.
  const ShortRect rect{2, 15, 11, 24};  // red then blue

  IPreviewCtrl* gif = nullptr;
  ASSERT_EQ(kmwNewGifRegionPreview(layer_, &rect, dialog, 1, &gif), 0);
  auto* gif_control = dynamic_cast<CGIFPreviewCtrl*>(gif);
  ASSERT_NE(gif_control, nullptr);
  ASSERT_NE(gif_control->Picture(), nullptr);
  EXPECT_EQ(gif_control->Picture()->height, 10);
  EXPECT_EQ(gif_control->Picture()->width, 10);
  // Two colours survive any palette the export would choose.
  dynamic_cast<IGIFPreviewCtrl*>(gif)->SetOptions(8, 0, 5, 0, 0, 0, 0x40000000);
  ASSERT_NE(gif_control->PreviewPicture(), nullptr);
  EXPECT_TRUE(near(at(gif_control->PreviewPicture(), 0, 0), kRed));
  EXPECT_TRUE(near(at(gif_control->PreviewPicture(), 9, 9), kBlue));

  IPreviewCtrl* jpeg = nullptr;
  ASSERT_EQ(kmwNewJpegRegionPreview(layer_, &rect, dialog, 2, &jpeg), 0);
  auto* jpeg_control = dynamic_cast<CJPEGPreviewCtrl*>(jpeg);
  ASSERT_NE(jpeg_control, nullptr);
  dynamic_cast<IJPEGPreviewCtrl*>(jpeg)->SetOptions(1.0f, 0.0f);
  ASSERT_NE(jpeg_control->PreviewPicture(), nullptr);
  // Column 16 of the document is red. JPEG is lossy, so the channel only has to be high, not
  // exactly 0xFF.
  EXPECT_GT((at(jpeg_control->PreviewPicture(), 1, 1) >> 16) & 0xFF, 0xE0u);

  IPreviewCtrl* none = nullptr;
  EXPECT_EQ(kmwNewGifRegionPreview(nullptr, &rect, dialog, 1, &none), kPluginErrorParameter);
  EXPECT_EQ(none, nullptr);
  // The caller owns both controls and deletes them while the dialog they are bound to still
  // exists.
  for (IPreviewCtrl* p : {gif, jpeg}) {
    p->FreeRendering();
    p->ReleasePicture();
    delete p;
  }
  // Cleared first, so that the current port cannot be left pointing into the freed dialog.
  tbx_set_current_port(nullptr);
  tbx_free_dialog(dialog);
}

}  // namespace
