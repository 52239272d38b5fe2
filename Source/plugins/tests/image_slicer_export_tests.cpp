// The slicer's export against a document painted in two colours: each slice written as the
// image file its format asks for (read back with the program's readers), slices without an
// image and slices without the exported rollover state left out, the page beside them, and the
// export dialog answered through its items (OK exports with the choices made, Cancel puts them
// back).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/pstring_helpers.h"
#include "dialog_answer.h"
#include "document/tree/cruiser_plugin.h"
#include "effects/tests/document_window_test.h"
#include "files/web/gif_reader.h"
#include "files/web/jpeg_reading.h"
#include "plugins/integrated/image_slicer_dialogs.h"
#include "plugins/integrated/image_slicer_export.h"
#include "plugins/integrated/image_slicer_layer.h"
#include "plugins/integrated/image_slicer_page.h"
#include "plugins/plugin_host.h"
#include "plugins/tests/plugin_test_support.h"
#include "tbx_dialog_answers.h"

namespace {

using namespace ImageSlicer;
namespace fs = std::filesystem;

constexpr int16_t kHeight = 60, kWidth = 80;
constexpr uint32_t kRed = 0x00FF0000, kBlue = 0x000000FF;
constexpr int16_t kExportDialogItems = 15;

bool near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
  return true;
}

// Red columns 0-39 and blue 40-79; a slicing with one cut each way: GIF, JPEG, GIF and a slice
// without an image, in cell order.
class SlicerExport : public effectstest::DocumentWindowTest {
 protected:
  SlicerExport() : DocumentWindowTest(kHeight, kWidth, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    folder_ = fs::temp_directory_path() / ("slicer_export_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "img");
    log_ = (folder_ / "alerts").string();
    alert_log_path = TQZStringUTF8(log_);
    set_alerts_logged(1);
    paint(c, ShortRect{0, 0, kHeight, 40}, kRed);
    paint(c, ShortRect{0, 40, kHeight, kWidth}, kBlue);
    reset_plugin_host();
    start_integrated_plugins();
    layer_ = plugintest::layer_from_menu(desktop_, kSlicerDialogItems, kIdentifier, {1});
    ASSERT_NE(layer_, nullptr);
    current_state() = &state_;
    state_.Attach(layer_);
    state_.Load(layer_->plugin_data);
    state_.AddCuts(40, 30);
    ASSERT_EQ(state_.cells->Count(), 4);
    const int16_t formats[] = {kGif, kJpeg, kGif, kNoImage};
    for (int16_t i = 1; i <= 4; ++i) state_.Cell(i)->SetFormat(formats[i - 1]);
    pstr_from_bytes((folder_ / "img").string() + "/", state_.imagesFolder);
    pstr_from_bytes((folder_ / "page.html").string(), state_.pagePath);
  }
  void TearDown() override {
    current_state() = nullptr;
    set_alerts_logged(0);
    close_all_documents(false);
    reset_plugin_host();
    DocumentWindowTest::TearDown();
    fs::remove_all(folder_);
  }
  std::set<std::string> images() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder_ / "img")) out.insert(e.path().filename().string());
    return out;
  }
  std::string file_name(int16_t cell) const {
    unsigned char name[256];
    state_.Cell(cell)->FileName(state_, state_.exportState, name);
    return pstr_bytes(name);
  }
  canvas* read_gif(const std::string& name) const {
    std::ifstream in(folder_ / "img" / name, std::ios::binary);
    return gif_read_document(in, name, false, true);
  }
  std::string page() const {
    std::ifstream in(folder_ / "page.html", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
  std::string log_;
  cruiser_plugin* layer_ = nullptr;
  SlicerState state_;
};

TEST_F(SlicerExport, EverySliceWithAnImageIsWrittenInItsFormatBesideThePage) {
  export_slice_images();
  ASSERT_EQ(write_sliced_page(state_.pagePath), 0);
  EXPECT_EQ(images(), (std::set<std::string>{file_name(1), file_name(2), file_name(3)}));
  struct Expect {
    int16_t cell;
    uint32_t colour;
  };
  for (Expect e : {Expect{1, kRed}, Expect{3, kRed}}) {
    canvas* gif = read_gif(file_name(e.cell));
    ASSERT_NE(gif, nullptr) << file_name(e.cell);
    EXPECT_EQ(gif->height, 30);
    EXPECT_EQ(gif->width, 40);
    for (int16_t v : {0, 29})
      for (int16_t h : {0, 39}) EXPECT_TRUE(near(at(gif, h, v), e.colour)) << e.cell << ": " << h << "," << v;
    release_cruiser(gif);
  }
  canvas* jpeg = jpeg_read_document((folder_ / "img" / file_name(2)).string(), false, 0, 0);
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->height, 30);
  EXPECT_EQ(jpeg->width, 40);
  EXPECT_GT(at(jpeg, 20, 15) & 0xFF, 0xE0u);
  release_cruiser(jpeg);
  const std::string html = page();
  for (int16_t cell : {1, 2, 3}) EXPECT_NE(html.find(file_name(cell)), std::string::npos) << file_name(cell);
}

TEST_F(SlicerExport, AStateIsWrittenOnlyForSlicesThatHaveItAndASliceBeyondTheCanvasIsClamped) {
  state_.Cell(2)->rollovers = 1;
  state_.exportRollovers = 1;
  state_.exportState = 1;
  export_slice_images();
  EXPECT_EQ(images(), std::set<std::string>{file_name(2)});
  EXPECT_NE(file_name(2), file_name(1));

  state_.origin.top = 15;  // the lower slices now reach 15 rows past the canvas
  const ShortRect r = slice_export_rect(state_, 3);
  EXPECT_EQ(r.top, 45);
  EXPECT_EQ(r.bottom, kHeight - 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 39);
}

TEST_F(SlicerExport, TheDialogExportsWithTheChoicesMadeAndCancelPutsThemBack) {
  {
    testkit::DialogAnswer answer(desktop_, kExportDialogItems);
    answer.clicks({kExportUpperCaseItem, kExportSharedPaletteItem, 2});
    EXPECT_FALSE(run_export_dialog(nullptr));
    EXPECT_TRUE(answer.seen());
  }
  EXPECT_EQ(state_.upperCaseTags, 1);
  EXPECT_EQ(state_.sharedPalette, 0);
  EXPECT_TRUE(images().empty());
  EXPECT_FALSE(fs::exists(folder_ / "page.html"));
  {
    testkit::DialogAnswer answer(desktop_, kExportDialogItems);
    answer.clicks({kExportUpperCaseItem, kExportSharedPaletteItem, 1});
    EXPECT_TRUE(run_export_dialog(nullptr));
    EXPECT_TRUE(answer.seen());
  }
  EXPECT_EQ(state_.upperCaseTags, 0);
  EXPECT_EQ(state_.sharedPalette, 1);
  EXPECT_EQ(state_.Cell(1)->gifOptions->sharedPaletteUse, 1);
  EXPECT_EQ(images(), (std::set<std::string>{file_name(1), file_name(2), file_name(3)}));
  const std::string html = page();
  EXPECT_NE(html.find("<table"), std::string::npos) << "lower-case tags";
}

// A new page named "café" in the save dialog is written under that name, and the images beside it.
TEST_F(SlicerExport, ANewPageChosenWithAnAccentedNameIsWrittenUnderThatName) {
  const fs::path site = folder_ / "site";
  fs::create_directories(site);
  const std::string page_path = (site / "caf\xC3\xA9.html").string();
  tbxtest_push_file_answer(1, page_path.c_str());
  {
    testkit::DialogAnswer answer(desktop_, kExportDialogItems);
    answer.clicks({kExportChoosePageItem, 1});
    EXPECT_TRUE(run_export_dialog(nullptr));
    EXPECT_TRUE(answer.seen());
  }
  EXPECT_EQ(pstr_bytes(state_.pagePath), page_path);
  EXPECT_EQ(pstr_bytes(state_.imagesFolder), site.string() + "/");
  EXPECT_TRUE(fs::is_regular_file(page_path));
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(site)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"caf\xC3\xA9.html", file_name(1), file_name(2), file_name(3)}));
}

TEST_F(SlicerExport, APageThatCannotBeWrittenKeepsTheDialogOpen) {
  pstr_from_bytes((folder_ / "missing" / "page.html").string(), state_.pagePath);
  testkit::DialogAnswer answer(desktop_, kExportDialogItems);
  answer.clicks({1, 2});
  EXPECT_FALSE(run_export_dialog(nullptr));
  std::ifstream in(log_);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("could not be written"), std::string::npos) << text.str();
}

TEST_F(SlicerExport, ARelativeImagesFolderLiesBesideThePageAndAMissingOneIsTold) {
  // Typed as the page refers to it: the images go where the page looks for them.
  pstr_from_bytes("img", state_.imagesFolder);
  {
    testkit::DialogAnswer answer(desktop_, kExportDialogItems);
    answer.clicks({1});
    EXPECT_TRUE(run_export_dialog(nullptr));
  }
  EXPECT_EQ(images(), (std::set<std::string>{file_name(1), file_name(2), file_name(3)}));
  EXPECT_NE(page().find("SRC=\"img/" + file_name(1) + "\""), std::string::npos);

  // A folder that cannot be opened writes no image, and the dialog says so instead of closing.
  fs::remove(folder_ / "page.html");
  pstr_from_bytes((folder_ / "missing").string() + "/", state_.imagesFolder);
  testkit::DialogAnswer answer(desktop_, kExportDialogItems);
  answer.clicks({1, 2});
  EXPECT_FALSE(run_export_dialog(nullptr));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  EXPECT_TRUE(fs::exists(folder_ / "page.html")) << "the page is written all the same";
  std::ifstream in(log_);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("slice images could not be written"), std::string::npos) << text.str();
}

TEST_F(SlicerExport, AnEarlierPageIsKeptWhenTheImagesCannotBeWritten) {
  const std::string earlier = "<html>the earlier export</html>";
  std::ofstream(folder_ / "page.html", std::ios::binary) << earlier;
  pstr_from_bytes((folder_ / "missing").string() + "/", state_.imagesFolder);
  testkit::DialogAnswer answer(desktop_, kExportDialogItems);
  answer.clicks({1, 2});
  EXPECT_FALSE(run_export_dialog(nullptr));
  EXPECT_EQ(page(), earlier);
  std::ifstream in(log_);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("slice images could not be written"), std::string::npos) << text.str();
}

TEST_F(SlicerExport, SlicesThatWouldShareAnImageAreNamedAndNothingIsWritten) {
  for (int16_t i : {1, 3}) {
    pstr_from_bytes("logo", state_.Cell(i)->name);
    state_.Cell(i)->defaultName = 0;
  }
  testkit::DialogAnswer answer(desktop_, kExportDialogItems);
  answer.clicks({1, 2});
  EXPECT_FALSE(run_export_dialog(nullptr));
  EXPECT_TRUE(images().empty());
  EXPECT_FALSE(fs::exists(folder_ / "page.html"));
  std::ifstream in(log_);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("'logo' and 'logo' would be written as the same image"), std::string::npos) << text.str();
}

// Cells 1 and 3 are GIF, 2 JPEG, 4 without an image.
TEST_F(SlicerExport, SlicesShareANameWhenTheirFilesOrTheirScriptNamesMeet) {
  struct Case {
    const char* names[4];
    int16_t rollovers;  // of cells 1 and 2, rollovers exported
    std::pair<int16_t, int16_t> expected;
  };
  const Case cases[] = {
      {{"a", "b", "c", "d"}, 0, {0, 0}},
      {{"a", "b", "a", "d"}, 0, {1, 3}},           // the same file
      {{"a", "x/y", "c", "x_y"}, 0, {0, 0}},       // the slice without an image writes nothing
      {{"a/b", "c", "a_b", "d"}, 0, {1, 3}},       // names that become the same file
      {{"a", "a", "c", "d"}, 0, {0, 0}},           // a.gif and a.jpg, no script
      {{"a", "a", "c", "d"}, 1, {1, 2}},           // ... but one script name for both
      {{"12", "i12", "c", "d"}, 1, {1, 2}},        // the "i" in front makes them one
      {{"a_over", "a", "c", "d"}, 0, {0, 0}},
      {{"Logo", "b", "logo", "d"}, 0, {1, 3}},     // one file where case makes no difference
      {{"Logo", "logo", "c", "d"}, 1, {0, 0}},     // Logo.gif and logo.jpg; two script names
  };
  for (const Case& k : cases) {
    for (int16_t i = 1; i <= 4; ++i) {
      pstr_from_bytes(k.names[i - 1], state_.Cell(i)->name);
      state_.Cell(i)->defaultName = 0;
      state_.Cell(i)->rollovers = i <= 2 ? k.rollovers : 0;
    }
    state_.exportRollovers = k.rollovers > 0;
    EXPECT_EQ(slices_sharing_a_name(state_), k.expected) << k.names[0] << " " << k.names[1] << " " << k.names[2];
  }
}

}  // namespace

namespace {

// The page chosen in the export dialog: its folder, separator kept, is where the images go; a
// path beyond ASCII is told, so that the dialog can warn about links that may not survive it.
TEST(SlicerExportPaths, TheChosenPageGivesThePagePathAndItsFolderTheImagesFolder) {
  ImageSlicer::SlicerState s;
  EXPECT_FALSE(ImageSlicer::make_page_and_images_paths(s, "/home/ann/site/index.html"));
  EXPECT_EQ(pstr_bytes(s.pagePath), "/home/ann/site/index.html");
  EXPECT_EQ(pstr_bytes(s.imagesFolder), "/home/ann/site/");
  EXPECT_TRUE(ImageSlicer::make_page_and_images_paths(s, "/home/ann/caf\xC3\xA9/index.html"));
  EXPECT_EQ(pstr_bytes(s.imagesFolder), "/home/ann/caf\xC3\xA9/");
  EXPECT_FALSE(ImageSlicer::make_page_and_images_paths(s, "index.html"));
  EXPECT_EQ(pstr_bytes(s.pagePath), "index.html");
  EXPECT_EQ(pstr_bytes(s.imagesFolder), "") << "no folder: the images go beside the page";
}

}  // namespace
