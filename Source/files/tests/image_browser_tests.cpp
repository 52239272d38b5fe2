// The folder browser as a person uses it: a folder of image files shown as a grid in the
// program's name order, a cell clicked and opened, a double-click on an empty cell that opens
// nothing, Cancel, the native-only listing, and each file's size and kind as the grid shows it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/graphics/screen_geometry.h"
#include "desktop.h"
#include "dialog_answer.h"
#include "files/browse/image_browser.h"
#include "files/formats/png/png_files.h"
#include "files_fixture.h"
#include "QZStringUTF8.h"
#include "tbx_file.h"
#include "xkd_test_files.h"

namespace {

constexpr int16_t kBrowserItems = 3;
constexpr int16_t kOpen = 1, kCancel = 2, kGrid = 3;

const TbxFileTypeEntry kFileTypes[] = {{fourcc("PNGf"), "PNG", "", "PNG image"},
                                       {fourcc("RIFF"), "RIF", "", "Brisal document"},
                                       {fourcc("XKD "), "XKD", "", "Layered image"},
                                       {fourcc("EPSF"), "EPS", "", "EPS file"},
                                       {}};

// The centre of the n-th cell of the first row, from the grid's top-left corner.
POINT cell_point(int n) { return POINT{kBrowseCellWidth * n + 60, 60}; }

class ImageBrowser : public filestest::DocumentFilesTest {
 protected:
  void SetUp() override {
    DocumentFilesTest::SetUp();
    previous_types_ = tbx_file_types();
    tbx_set_file_types(kFileTypes, 0);
    ASSERT_TRUE(tbxtest::folder_location(folder, &volume_, &folder_id_));
    // The browser sizes its window to the main monitor of the test's desktop; other tests
    // expect the geometry they found.
    saved_geometry_ = get_screen_geometry();
    refresh_screen_geometry(get_screen_geometry());
  }
  void TearDown() override {
    tbx_set_file_types(previous_types_, 0);
    get_screen_geometry() = saved_geometry_;
    DocumentFilesTest::TearDown();
  }
  void write_png(const std::string& name, int16_t h, int16_t w) {
    canvas* c = make_canvas(h, w, folder + "/" + name, uint32_t(h * w));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(png_write_document(c, false, 0), 0);
    release_cruiser(c);
  }
  void write_text(const std::string& name) { std::ofstream(folder + "/" + name) << "some text, not an image"; }
  // Runs the browser with the clicks; the name it answered, or nothing.
  bool browse(std::vector<testkit::DialogAnswer::Step> steps, std::string* picked, bool native_only = false) {
    testkit::DialogAnswer answer(desktop, kBrowserItems);
    answer.answer(std::move(steps));
    TQZStringUTF8 name("unchanged");
    const bool ok = browse_image_folder(volume_, folder_id_, name, native_only);
    EXPECT_TRUE(answer.seen());
    if (picked) *picked = static_cast<std::string>(name);
    return ok;
  }
  plat::test::Desktop desktop;
  ScreenGeometry saved_geometry_;
  const TbxFileTypeEntry* previous_types_ = nullptr;
  int16_t volume_ = 0;
  uint32_t folder_id_ = 0;
};

TEST_F(ImageBrowser, TheGridListsTheFolderInTheProgramsNameOrderAndOpensTheClickedFile) {
  for (const char* name : {"b.png", "B.png", "ab.png", "a.png"}) write_png(name, 8, 12);
  write_text("notes.txt");
  const std::vector<std::string> order = {"B.png", "a.png", "ab.png", "b.png"};
  for (int n = 0; n < 4; ++n) {
    std::string picked;
    EXPECT_TRUE(browse({{kGrid, L"", cell_point(n)}, {kOpen, L""}}, &picked)) << n;
    EXPECT_EQ(picked, order[size_t(n)]) << n;
  }
  // Cancel answers nothing, whatever was selected.
  std::string picked;
  EXPECT_FALSE(browse({{kGrid, L"", cell_point(1)}, {kCancel, L""}}, &picked));
  EXPECT_EQ(picked, "unchanged");
}

TEST_F(ImageBrowser, ADoubleClickOnAnEmptyCellOpensNothingAndNativeOnlyListsNativeFiles) {
  write_png("only.png", 4, 4);
  std::ofstream(folder + "/doc.rif") << "RIFF";
  // The third cell is empty: clicking it twice confirms nothing and the dialog stays up.
  std::string picked;
  EXPECT_FALSE(browse({{kGrid, L"", cell_point(2)}, {kGrid, L"", cell_point(2)}, {kCancel, L""}}, &picked));
  // A double-click on a file opens it.
  EXPECT_TRUE(browse({{kGrid, L"", cell_point(1)}, {kGrid, L"", cell_point(1)}}, &picked));
  EXPECT_EQ(picked, "only.png");
  EXPECT_TRUE(browse({{kGrid, L"", cell_point(0)}, {kOpen, L""}}, &picked, true));
  EXPECT_EQ(picked, "doc.rif");
}

TEST_F(ImageBrowser, EachFileShowsItsSizeAndKindAndAFileWithoutAProbeShowsNone) {
  write_png("wide.png", 30, 200);
  XKDTestImage layered;
  layered.width = 9, layered.height = 7;
  layered.samples.assign(9 * 7 * 4, 0);
  ASSERT_TRUE(write_xkd_test_file(folder + "/layers.xkd", layered));
  write_text("drawing.eps");
  write_text("broken.png");
  struct Case {
    const char* name;
    uint32_t listed_type;
    ImageFileInfo want;
  } const cases[] = {
      {"wide.png", 0, {fourcc("PNGf"), 200, 30}},
      {"layers.xkd", fourcc("XKD "), {fourcc("XKD "), 9, 7}},
      {"drawing.eps", 0, {fourcc("EPSF"), 0, 0}},
      {"broken.png", 0, {fourcc("PNGf"), 0, 0}},
  };
  for (const Case& c : cases) {
    ImageFileInfo info{1, -1, -1};
    const std::string name = c.name;
    unsigned char pname[256] = {static_cast<unsigned char>(name.size())};
    std::copy(name.begin(), name.end(), pname + 1);
    ASSERT_TRUE(read_image_file_info(&info, c.listed_type, pname, volume_, folder_id_)) << c.name;
    EXPECT_EQ(info.type, c.want.type) << c.name;
    EXPECT_EQ(info.width, c.want.width) << c.name;
    EXPECT_EQ(info.height, c.want.height) << c.name;
  }
  ImageFileInfo info;
  EXPECT_FALSE(read_image_file_info(&info, 0, reinterpret_cast<const unsigned char*>("\x08none.png"), volume_, folder_id_));
  EXPECT_TRUE(is_browsed_file_type(fourcc("EPSF"), false));
  EXPECT_FALSE(is_browsed_file_type(fourcc("PNGf"), true));
  EXPECT_FALSE(is_browsed_file_type(fourcc("TEXT"), false));
}

}  // namespace
