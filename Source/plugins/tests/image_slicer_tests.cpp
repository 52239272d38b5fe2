// The image slicer: its grid against rectangles worked out from the cut positions alone, cuts
// added, refused, moved and removed with merged slices and default names following, the stored
// block byte for byte and back, the images folder as the page sees it, the layer from the menu
// with its dialog answered, its grid drawn and left alone while the dialog is up, Cancel taking
// a new layer away, the editing presses, and the layer through a native file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "dialog_answer.h"
#include "dialog_labels.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "effects/documents_folder.h"
#include "effects/tests/document_window_test.h"
#include "files/native/native_reader.h"
#include "Framework/Menu.h"
#include "files/native/native_writer.h"
#include "plugins/integrated/image_slicer_dialogs.h"
#include "plugins/integrated/image_slicer_layer.h"
#include "plugins/integrated/image_slicer_options.h"
#include "plugins/integrated/image_slicer_page.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_host.h"
#include "plugins/tests/plugin_test_support.h"
#include "prefs/preview/preview_ctrl.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_menu.h"
#include "tbx_memory.h"
#include "TbxControlRecord.h"

namespace {

using namespace ImageSlicer;

constexpr int16_t kHeight = 60, kWidth = 80;

std::string text(const unsigned char* p) { return pstr_bytes(p); }

class ImageSlicerTest : public effectstest::DocumentWindowTest {
 protected:
  ImageSlicerTest() : DocumentWindowTest(kHeight, kWidth, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    reset_plugin_host();
    start_integrated_plugins();
    entry = plugintest::started_plugin(kIdentifier);
  }
  void TearDown() override {
    current_state() = nullptr;
    close_all_documents(false);
    reset_plugin_host();
    DocumentWindowTest::TearDown();
  }
  // A grid of the given size without a layer.
  std::unique_ptr<SlicerState> grid(int16_t height, int16_t width) {
    auto s = std::make_unique<SlicerState>();
    s->height = height;
    s->width = width;
    s->bounds = ShortRect{0, 0, height, width};
    s->InitEmpty();
    return s;
  }
  cruiser_plugin* made_with_steps(std::vector<testkit::DialogAnswer::Step> steps) {
    return plugintest::layer_from_menu_steps(desktop_, kSlicerDialogItems, kIdentifier, std::move(steps));
  }
  cruiser_plugin* made_with(std::vector<int16_t> clicks) {
    return plugintest::layer_from_menu(desktop_, kSlicerDialogItems, kIdentifier, std::move(clicks));
  }
  // A slicer layer from the menu whose stored grid has one column cut at x.
  cruiser_plugin* layer_with_column_cut(int16_t x) {
    cruiser_plugin* d = made_with({1});
    if (!d) return nullptr;
    SlicerState s;
    current_state() = &s;
    s.Attach(d);
    s.Load(d->plugin_data);
    s.AddCuts(x, 0);
    kmwSetFloaterData(d, s.Save(), nullptr);
    current_state() = nullptr;
    return d;
  }
  // The slicer dialog opened on an existing layer and answered with the clicks.
  void options_with(cruiser_plugin* d, std::vector<int16_t> clicks) {
    testkit::DialogAnswer answer(desktop_, kSlicerDialogItems);
    answer.clicks(std::move(clicks));
    PluginFloaterLayerMessage m;
    m.layer = d;
    EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &m), 0);
    EXPECT_TRUE(answer.seen());
  }
  static int16_t stored_columns(cruiser_plugin* d) {
    SlicerState back;
    back.Load(d->plugin_data);
    return back.Columns();
  }

  PluginEntry* entry = nullptr;
};

// The rectangle of cell (row, column) straight from the cut positions.
ShortRect expected_rect(const std::vector<int16_t>& rows, const std::vector<int16_t>& columns, int16_t height,
                        int16_t width, size_t r, size_t c) {
  ShortRect e;
  e.top = r == 0 ? 0 : rows[r - 1];
  e.left = c == 0 ? 0 : columns[c - 1];
  e.bottom = r == rows.size() ? static_cast<int16_t>(height - 1) : static_cast<int16_t>(rows[r] - 1);
  e.right = c == columns.size() ? static_cast<int16_t>(width - 1) : static_cast<int16_t>(columns[c] - 1);
  return e;
}

void expect_invariants(const SlicerState& s) {
  ASSERT_EQ(s.cells->Count(), s.Rows() * s.Columns());
  for (int32_t i = 1; i <= s.cells->Count(); ++i) {
    const SliceCell* c = s.cells->At(i);
    EXPECT_EQ(c->number, i);
    if (c->group != 0) {
      ASSERT_NE(s.Cell(c->group), nullptr);
      EXPECT_EQ(s.Cell(c->group)->group, c->group) << "cell " << i;
    }
  }
  for (int32_t k = 2; k <= s.rowCuts->Count(); ++k) EXPECT_LT(s.rowCuts->Cut(k - 1), s.rowCuts->Cut(k));
  for (int32_t k = 2; k <= s.columnCuts->Count(); ++k) EXPECT_LT(s.columnCuts->Cut(k - 1), s.columnCuts->Cut(k));
}

TEST_F(ImageSlicerTest, CutsMakeTheCellsTheirPositionsSayInAnyOrder) {
  struct Case {
    std::vector<int16_t> xs, ys;  // in the order added
  };
  const Case cases[] = {
      {{}, {}}, {{40}, {}}, {{}, {30}}, {{50, 10, 30}, {20, 45}}, {{1, 78}, {1, 58}}, {{30, 30, 0, 79}, {0, 59, 12}},
  };
  for (const Case& k : cases) {
    auto s = grid(kHeight, kWidth);
    for (size_t i = 0; i < std::max(k.xs.size(), k.ys.size()); ++i)
      s->AddCuts(i < k.xs.size() ? k.xs[i] : int16_t{0}, i < k.ys.size() ? k.ys[i] : int16_t{0});
    std::vector<int16_t> xs, ys;
    for (int16_t x : k.xs)
      if (x > 0 && x < kWidth - 1 && std::find(xs.begin(), xs.end(), x) == xs.end()) xs.push_back(x);
    for (int16_t y : k.ys)
      if (y > 0 && y < kHeight - 1 && std::find(ys.begin(), ys.end(), y) == ys.end()) ys.push_back(y);
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    ASSERT_EQ(s->Columns(), static_cast<int16_t>(xs.size() + 1));
    ASSERT_EQ(s->Rows(), static_cast<int16_t>(ys.size() + 1));
    expect_invariants(*s);
    for (size_t r = 0; r <= ys.size(); ++r)
      for (size_t c = 0; c <= xs.size(); ++c) {
        const auto i = static_cast<int16_t>(c + 1 + r * (xs.size() + 1));
        EXPECT_EQ(s->SliceRect(i), expected_rect(ys, xs, kHeight, kWidth, r, c)) << "cell " << i;
        EXPECT_EQ(text(s->Cell(i)->name), "slice_" + std::to_string(i));
        // A point on a cut belongs to the cell before it.
        const ShortRect e = expected_rect(ys, xs, kHeight, kWidth, r, c);
        if (e.left != 0 || e.top != 0) {
          const CellPosition on = s->CellAtPoint(e.left, e.top);
          EXPECT_EQ(on.column, e.left == 0 ? 1 : static_cast<int16_t>(c)) << "cell " << i;
          EXPECT_EQ(on.row, e.top == 0 ? 1 : static_cast<int16_t>(r)) << "cell " << i;
        }
        const CellPosition inside = s->CellAtPoint(static_cast<int16_t>(e.left + 1 > e.right ? e.left : e.left + 1),
                                                   static_cast<int16_t>(e.top + 1 > e.bottom ? e.top : e.top + 1));
        if (e.right > e.left && e.bottom > e.top) {
          EXPECT_EQ(inside.cell, i);
        }
      }
  }
}

TEST_F(ImageSlicerTest, NearestCutPrefersTheLowerOfTwoEqualDistances) {
  auto s = grid(kHeight, kWidth);
  EXPECT_EQ(s->NearestCut(30, false, false), -1);
  EXPECT_EQ(s->NearestCut(30, false, true), 0);
  EXPECT_EQ(s->NearestCut(70, false, true), 1);
  s->AddCuts(20, 0);
  s->AddCuts(40, 0);
  EXPECT_EQ(s->NearestCut(30, false, false), 1);
  EXPECT_EQ(s->NearestCut(31, false, false), 2);
  EXPECT_EQ(s->NearestCut(5, false, true), 0);
  EXPECT_EQ(s->NearestCut(75, false, true), 3);
}

TEST_F(ImageSlicerTest, MergedSlicesSpanTheirBlockAndDissolveWhenTheirMasterGoes) {
  auto s = grid(kHeight, kWidth);
  s->AddCuts(20, 15);
  s->AddCuts(40, 30);
  s->AddCuts(60, 45);  // 4 x 4 cells
  ASSERT_EQ(s->cells->Count(), 16);
  // Towards the upper left nothing is merged.
  s->Merge(6, 1);
  for (int16_t i = 1; i <= 16; ++i) EXPECT_EQ(s->Cell(i)->group, 0);
  s->Merge(6, 11);  // rows 2-3, columns 2-3
  EXPECT_EQ(s->SliceSpans(6).rows, 2);
  EXPECT_EQ(s->SliceSpans(6).columns, 2);
  EXPECT_EQ(s->SliceSpans(7).rows, 0);
  EXPECT_EQ(s->SliceRect(11), (ShortRect{15, 20, 44, 59}));
  EXPECT_EQ(s->SliceRect(6), (ShortRect{15, 20, 44, 59}));
  EXPECT_EQ(s->SliceInnerRect(6), (ShortRect{16, 21, 43, 58}));
  EXPECT_EQ(s->SliceOrdinal(12), 9);  // 7, 10, 11 are not slices
  EXPECT_EQ(s->CellOfSlice(7), 8);
  EXPECT_EQ(s->CellOfSlice(14), 0);
  // Merging over part of it dissolves it first.
  s->Merge(10, 14);
  EXPECT_EQ(s->Cell(6)->group, 0);
  EXPECT_EQ(s->Cell(7)->group, 0);
  EXPECT_EQ(s->Cell(10)->group, 10);
  EXPECT_EQ(s->Cell(14)->group, 10);
  s->Unmerge(10);
  s->Merge(6, 11);

  // A new cut through the block keeps it one slice, numbered anew.
  s->Cell(16)->defaultName = 0;
  pstr_from_bytes("logo", s->Cell(16)->name);
  s->AddCuts(30, 0);
  expect_invariants(*s);
  ASSERT_EQ(s->cells->Count(), 20);
  EXPECT_EQ(s->Cell(7)->group, 7);
  EXPECT_EQ(s->SliceSpans(7).columns, 3);
  EXPECT_EQ(s->SliceRect(7), (ShortRect{15, 20, 44, 59}));
  EXPECT_EQ(text(s->Cell(8)->name), "slice_8");
  EXPECT_EQ(text(s->Cell(20)->name), "logo");
  s->AddCuts(0, 22);
  expect_invariants(*s);
  EXPECT_EQ(s->SliceSpans(7).rows, 3);
  EXPECT_EQ(s->SliceRect(7), (ShortRect{15, 20, 44, 59}));

  // Removing the column of the master leaves the other cells separate slices.
  s->RemoveColumnCut(1);
  expect_invariants(*s);
  EXPECT_EQ(s->Columns(), 4);
  for (int32_t i = 1; i <= s->cells->Count(); ++i) EXPECT_EQ(s->cells->At(i)->group, 0) << i;
  EXPECT_EQ(text(s->Cell(s->cells->Count())->name), "logo");
  EXPECT_EQ(text(s->Cell(5)->name), "slice_5");

  // Removing a row below a master moves the members that stay with it.
  s->Merge(1, 6);
  s->Merge(9, 14);
  s->RemoveRowCut(1);
  expect_invariants(*s);
  EXPECT_EQ(s->Cell(1)->group, 1);
  EXPECT_EQ(s->Cell(2)->group, 1);
  // The row taken out held members only; the block below moved up a row with its master.
  EXPECT_EQ(s->SliceSpans(1).rows, 1);
  for (int16_t i : {5, 6, 9, 10}) EXPECT_EQ(s->Cell(i)->group, 5) << i;
  EXPECT_EQ(s->SliceSpans(5).rows, 2);
  s->Reset();
  EXPECT_EQ(s->cells->Count(), 1);
  EXPECT_EQ(s->SliceRect(1), (ShortRect{0, 0, kHeight - 1, kWidth - 1}));
  EXPECT_EQ(s->Cell(1)->format, kGif);
}

TEST_F(ImageSlicerTest, TheStoredBlockHoldsEveryFieldBigEndianAndComesBackWhole) {
  auto s = grid(kHeight, kWidth);
  s->AddCuts(30, 20);
  s->Merge(1, 2);
  s->exportRollovers = 1;
  s->exportState = 2;
  s->upperCaseTags = 0;
  s->sharedPalette = 1;
  pstr_from_bytes("/tmp/site/img/", s->imagesFolder);
  pstr_from_bytes("/tmp/site/index.html", s->pagePath);
  SliceCell* jpeg = s->Cell(3);
  jpeg->SetFormat(kJpeg);
  jpeg->jpegOptions->quality = 0.8f;
  jpeg->jpegOptions->encoderFlag = 1;
  SliceCell* none = s->Cell(4);
  none->SetFormat(kNoImage);
  none->rollovers = 2;
  none->defaultName = 0;
  const std::string long_text(200, 'q');
  pstr_from_bytes(long_text, none->name);
  pstr_from_bytes(std::string(255, 'u'), none->url);
  pstr_from_bytes("alt", s->Cell(1)->altText);
  s->Cell(1)->gifOptions->colourSetting = 7;
  s->Cell(1)->gifOptions->carriedValue = 0x01020304;

  TbxHandle block = s->Save();
  ASSERT_NE(block, nullptr);
  const auto* b = reinterpret_cast<const uint8_t*>(*block);
  size_t expected = 10 + 14 + 20 + 2 * (2 + 2);
  for (int16_t i = 1; i <= 4; ++i) {
    const SliceCell* c = s->Cell(i);
    expected += 9 + (c->format == kJpeg || c->format == kGif ? 12 : 0) + 3 + c->name[0] + c->altText[0] + c->url[0];
  }
  EXPECT_EQ(static_cast<size_t>(tbx_get_handle_size(block)), expected);
  const uint8_t header[] = {0, 1, 0, 2, 0, 1, 0, 2, 0, 2, 0, 4, 14};
  EXPECT_EQ(std::memcmp(b, header, sizeof header), 0);
  const uint8_t* cuts = b + 12 + 15 + 21;
  EXPECT_EQ(cuts[0] << 8 | cuts[1], 20);
  EXPECT_EQ(cuts[2] << 8 | cuts[3], 30);
  const uint8_t* first = cuts + 4;
  const uint8_t cell1[] = {0, 1, 0, 1, 0, 3, 0, 0, 1, 0, 7, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
  EXPECT_EQ(std::memcmp(first, cell1, sizeof cell1), 0);
  // The third cell's JPEG quality as the bytes of its float.
  const uint8_t* third = first + (21 + 8 + 4 + 1) + (21 + 8 + 1 + 1);
  EXPECT_EQ(third[4], 0) << "format";
  EXPECT_EQ(third[5], kJpeg);
  uint32_t bits = 0;
  const float q = 0.8f;
  std::memcpy(&bits, &q, 4);
  EXPECT_EQ(static_cast<uint32_t>(third[9] << 24 | third[10] << 16 | third[11] << 8 | third[12]), bits);

  SlicerState back;
  back.height = kHeight;
  back.width = kWidth;
  back.Load(block);
  ASSERT_EQ(back.loaded, 1);
  expect_invariants(back);
  EXPECT_EQ(back.exportRollovers, 1);
  EXPECT_EQ(back.exportState, 2);
  EXPECT_EQ(back.upperCaseTags, 0);
  EXPECT_EQ(back.sharedPalette, 1);
  EXPECT_EQ(text(back.imagesFolder), "/tmp/site/img/");
  EXPECT_EQ(text(back.pagePath), "/tmp/site/index.html");
  EXPECT_EQ(back.Cell(2)->group, 1);
  EXPECT_EQ(back.Cell(1)->gifOptions->colourSetting, 7);
  EXPECT_EQ(back.Cell(1)->gifOptions->carriedValue, 0x01020304u);
  EXPECT_FLOAT_EQ(back.Cell(3)->jpegOptions->quality, 0.8f);
  EXPECT_EQ(back.Cell(3)->jpegOptions->encoderFlag, 1);
  EXPECT_EQ(back.Cell(3)->gifOptions, nullptr);
  EXPECT_EQ(back.Cell(4)->format, kNoImage);
  EXPECT_EQ(back.Cell(4)->options, nullptr);
  EXPECT_EQ(back.Cell(4)->rollovers, 2);
  EXPECT_EQ(text(back.Cell(4)->name), long_text);
  EXPECT_EQ(text(back.Cell(4)->url), std::string(255, 'u'));
  EXPECT_EQ(text(back.Cell(1)->altText), "alt");
  EXPECT_EQ(back.SliceRect(2), (ShortRect{0, 0, 19, kWidth - 1}));

  // A loaded state takes no second block.
  auto other = grid(kHeight, kWidth);
  TbxHandle single = other->Save();
  back.Load(single);
  EXPECT_EQ(back.cells->Count(), 4);
  tbx_free_handle(single);
  tbx_free_handle(block);
}

TEST_F(ImageSlicerTest, TheImagesFolderIsWrittenAsThePageSeesIt) {
  struct Case {
    const char *images, *page, *expected;
  };
  const Case cases[] = {
      {"C:\\site\\img", "C:\\site\\index.html", "img/"},
      {"C:\\site\\img\\", "C:\\site\\pages\\index.html", "../img/"},
      {"/tmp/site/", "/tmp/site/index.html", ""},
      {"/tmp/site/img", "/tmp/site/a/b/index.html", "../../img/"},
      {"D:\\pictures", "C:\\site\\index.html", "D:/pictures/"},
  };
  for (const Case& k : cases) {
    SlicerState s;
    pstr_from_bytes(k.images, s.imagesFolder);
    pstr_from_bytes(k.page, s.pagePath);
    unsigned char out[256];
    s.ImagesPathFromPage(out);
    EXPECT_EQ(text(out), k.expected) << k.images << " from " << k.page;
  }
}

// A layer's own pixel (layer coordinates).
uint32_t layer_pixel(cruiser_plugin* d, int16_t h, int16_t v) {
  picture* own = nullptr;
  kmwCheckLayer(d, &own);
  uint32_t value = 0;
  kmwGetPlanePixel(own, 0, &value, h, v);
  return value;
}

TEST_F(ImageSlicerTest, TheMenuMakesALayerWhoseGridIsStoredAndDrawn) {
  ASSERT_NE(entry, nullptr);
  ASSERT_GT(plugintest::floater_menu_item(kIdentifier), 0);
  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kind_dynamic_layer);
  EXPECT_EQ(d->plugin, entry);
  EXPECT_EQ(d->bounds.bottom - d->bounds.top, kHeight);
  EXPECT_EQ(d->bounds.right - d->bounds.left, kWidth);
  ASSERT_NE(d->plugin_data, nullptr);
  EXPECT_EQ(current_state(), nullptr);

  // A slicing with cuts, stored as the dialog would, comes back in every render.
  {
    SlicerState s;
    current_state() = &s;
    s.Attach(d);
    s.Load(d->plugin_data);
    s.AddCuts(30, 20);
    s.Merge(1, 2);
    TbxHandle block = s.Save();
    ASSERT_NE(block, nullptr);
    kmwSetFloaterData(d, block, nullptr);
    current_state() = nullptr;
  }
  render_dynamic_layer_rect(d, ShortRect{0, 0, kHeight, kWidth});
  EXPECT_EQ(layer_pixel(d, 5, 20), kWhiteDash);   // row cut, dash at a multiple of 5
  EXPECT_EQ(layer_pixel(d, 5, 19), kBlackDash);
  EXPECT_EQ(layer_pixel(d, 6, 20), kDashGap);
  EXPECT_EQ(layer_pixel(d, 8, 20), kWhiteDash);
  EXPECT_EQ(layer_pixel(d, 30, 40), kWhiteDash);  // column cut below the merged slice
  EXPECT_EQ(layer_pixel(d, 30, 10), kMergedInside);  // inside the merged top row
  EXPECT_EQ(layer_pixel(d, 40, 30), kEmptyValue);

  // While a dialog is up on it, renders draw nothing.
  SlicerState open;
  open.Attach(d);
  open.dialogOpen = 1;
  current_state() = &open;
  picture* own = nullptr;
  kmwCheckLayer(d, &own);
  const uint32_t marker = 0x12345678;
  kmwPutPlaneRow(own, 0, 10, 40, 1, &marker);
  render_dynamic_layer_rect(d, ShortRect{0, 0, kHeight, kWidth});
  EXPECT_EQ(layer_pixel(d, 40, 10), marker);
  current_state() = nullptr;

  // Without a stored slicing nothing is drawn.
  TbxHandle kept = d->plugin_data;
  d->plugin_data = nullptr;
  FloaterSelectorMessage m;
  m.layer = d;
  const ShortRect all{0, 0, kHeight, kWidth};
  m.rect = &all;
  EXPECT_EQ(slicer_render(&m.head), kPluginErrorParameter);
  d->plugin_data = kept;
  // What changes under the layer is recomputed within the layer only.
  for (const auto& [changed, within] :
       {std::pair{ShortRect{-5, 20, 4, 50}, ShortRect{0, 20, 4, 50}}, std::pair{ShortRect{50, 70, 90, 99}, ShortRect{50, 70, 60, 80}},
        std::pair{ShortRect{70, 0, 80, 10}, ShortRect{}}}) {
    ShortRect answer{1, 1, 1, 1};
    PluginFloaterUpdateRectMessage u;
    u.layer = d;
    u.changed = &changed;
    u.answer = &answer;
    EXPECT_EQ(send_plugin_selector(entry, kFloaterUpdateRectSelector, &u), 0);
    EXPECT_EQ(answer, within) << changed;
  }
}

TEST_F(ImageSlicerTest, CancelTakesTheNewLayerAwayAndOkOnAnExistingOneKeepsItsSlicing) {
  made_with({2});
  EXPECT_EQ(c->children.next, &c->children) << "no layer is left in the document";
  cruiser_plugin* d = layer_with_column_cut(10);
  ASSERT_NE(d, nullptr);
  for (int16_t button : {int16_t{2}, int16_t{1}}) {
    options_with(d, {kResetItem, button});
    // Cancel keeps the stored cut, OK stores the reset grid.
    EXPECT_EQ(stored_columns(d), button == 2 ? 2 : 1) << button;
  }
}

// A new slicer writes beside the picture's file, or into the documents folder for a picture
// never saved (not into the folder the program runs in).
TEST_F(ImageSlicerTest, ANewSlicerExportsBesideThePictureOrIntoTheDocumentsFolder) {
  TQZStringUTF8 documents;
  ASSERT_EQ(get_documents_folder(documents), kTbxNoErr);
  std::string unsaved = documents.StrGet();
  if (unsaved.back() != '/') unsaved += '/';
  const std::string saved = (std::filesystem::temp_directory_path() / "slicer-picture").string() + "/";
  const std::string page = indexed_string(kSliceStrings, kDefaultPageItem);
  for (const bool hasFile : {false, true}) {
    c->has_file = hasFile ? 1 : 0;
    c->set_folder_path(hasFile ? saved : std::string(std::filesystem::current_path().string()));
    cruiser_plugin* d = made_with({1});
    ASSERT_NE(d, nullptr);
    SlicerState back;
    back.Load(d->plugin_data);
    const std::string folder = hasFile ? saved : unsaved;
    EXPECT_EQ(text(back.imagesFolder), folder) << hasFile;
    EXPECT_EQ(text(back.pagePath), folder + page) << hasFile;
  }
}

// Every pixel of the layer is one the grid draws: none is left highlighted.
bool only_grid_pixels(cruiser_plugin* d) {
  for (int16_t v = 0; v < kHeight; ++v)
    for (int16_t h = 0; h < kWidth; ++h)
      switch (layer_pixel(d, h, v)) {
        case kEmptyValue:
        case kWhiteDash:
        case kBlackDash:
        case kDashGap:
        case kMergedInside:
          break;
        default:
          return false;
      }
  return true;
}

// The dialog draws each edit into the layer as it goes; Undo of the change must give back the
// grid that was there before it, not the edited one with the highlight around it.
TEST_F(ImageSlicerTest, UndoOfAChangeMadeInTheDialogGivesBackTheGridBeforeItAndRedoTheChange) {
  cruiser_plugin* d = layer_with_column_cut(10);
  ASSERT_NE(d, nullptr);
  render_dynamic_layer_rect(d, ShortRect{0, 0, kHeight, kWidth});
  ASSERT_EQ(layer_pixel(d, 10, 5), kWhiteDash);
  options_with(d, {kResetItem, 1});
  EXPECT_EQ(stored_columns(d), 1);
  EXPECT_EQ(layer_pixel(d, 10, 5), kEmptyValue);
  EXPECT_TRUE(only_grid_pixels(d));

  ASSERT_EQ(kmwUndo(), 0);
  EXPECT_EQ(stored_columns(d), 2);
  EXPECT_EQ(layer_pixel(d, 10, 5), kWhiteDash);
  EXPECT_EQ(layer_pixel(d, 9, 5), kBlackDash);
  EXPECT_TRUE(only_grid_pixels(d));

  ASSERT_EQ(kmwRedo(), 0);
  EXPECT_EQ(stored_columns(d), 1);
  EXPECT_EQ(layer_pixel(d, 10, 5), kEmptyValue);
  EXPECT_TRUE(only_grid_pixels(d));
}

// What the slice pop-up offers while the dialog is up, beside what the name field holds.
struct SliceMenuWatch {
  SliceMenuWatch() {
    current() = this;
    timer = SetTimer(nullptr, 0, 5, tick);
  }
  ~SliceMenuWatch() {
    KillTimer(nullptr, timer);
    current() = nullptr;
  }
  static SliceMenuWatch*& current() {
    static SliceMenuWatch* watch = nullptr;
    return watch;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    TbxWindowRecord* d = tbx_front_window();
    TbxMenuHandle menu = tbx_find_menu(kSliceMenu);
    if (!current() || !d || !tbx_is_dialog(d) || tbx_count_dialog_items(d) != kSlicerDialogItems || !menu) return;
    void* field = nullptr;
    tbx_get_dialog_item(d, kNameItem, nullptr, &field, nullptr);
    unsigned char name[256] = {}, offered[256] = {};
    tbx_get_item_text(field, name);
    tbx_get_menu_item_text(menu, 1, offered);
    current()->field = text(name);
    current()->menu = text(offered);
    Vantyr::Brisal::Framework::get_menu_item_text_unicode(menu, 1, current()->shown);
  }
  UINT_PTR timer = 0;
  std::string field, menu;
  std::wstring shown;  // the menu item as the pop-up draws it
};

// A label drawn wider than its item runs under the control beside it ("Format" showed as "Formal").
TEST_F(ImageSlicerTest, EveryLabelOfTheSlicerDialogFitsItsItem) {
  TbxDialogPtr d = tbx_new_dialog(kSlicerDialog, nullptr, kTbxInFront);
  ASSERT_NE(d, nullptr);
  const DialogLabels labels = labels_of_dialog(d);
  tbx_free_dialog(d);
  EXPECT_GT(labels.count, 10);
  EXPECT_EQ(labels.misfits, std::vector<std::string>{});
}

TEST_F(ImageSlicerTest, TheSliceMenuTakesANameAsItIsTyped) {
  SliceMenuWatch watch;
  made_with_steps({{kNameItem, L"Sky"}, {kFirstToolItem, {}}, {2, {}}});
  ASSERT_NE(watch.field.find("Sky"), std::string::npos) << watch.field;
  EXPECT_EQ(watch.menu, watch.field);
}

// The pop-up draws the wide text: a name with an accented letter shows as typed, not as a box.
TEST_F(ImageSlicerTest, TheSliceMenuShowsANameWithAccentsAsTyped) {
  SliceMenuWatch watch;
  made_with_steps({{kNameItem, L"Caf\u00e9"}, {kFirstToolItem, {}}, {2, {}}});
  EXPECT_TRUE(watch.shown.ends_with(L"Caf\u00e9")) << watch.menu;
}

TEST_F(ImageSlicerTest, TheToolButtonsChooseTheCutOrientation) {
  made_with({kFirstToolItem, 1});
  EXPECT_TRUE(slicer_globals().horizontalCuts);
  EXPECT_FALSE(slicer_globals().verticalCuts);
  made_with({kFirstToolItem + 1, 1});
  EXPECT_FALSE(slicer_globals().horizontalCuts);
  EXPECT_TRUE(slicer_globals().verticalCuts);
}

TEST_F(ImageSlicerTest, PressesNearACutMoveItAndFartherOnesAddOne) {
  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  SlicerState s;
  current_state() = &s;
  s.Attach(d);
  s.Load(d->plugin_data);
  s.AddCuts(0, 30);
  SlicerGlobals& g = slicer_globals();
  g.horizontalCuts = true;
  g.verticalCuts = false;
  EXPECT_TRUE(slicer_cut_near_point(5, 33));
  EXPECT_FALSE(slicer_cut_near_point(5, 34));
  g.x = 5;
  g.y = 33;
  move_cut_press();
  g.y = 58;  // past the upper limit (extent - 1 - 2)
  move_cut_drag();
  move_cut_release();
  EXPECT_EQ(s.rowCuts->Cut(1), kHeight - 1 - kCutClearance);
  g.y = 0;
  new_cut_press();
  new_cut_release();
  EXPECT_EQ(s.Rows(), 2) << "a cut at the edge is refused";
  g.y = 10;
  new_cut_press();
  new_cut_release();
  EXPECT_EQ(s.Rows(), 3);
  // Both orientations at once add a cut of each.
  g.verticalCuts = true;
  g.x = 40;
  g.y = 20;
  new_cut_press();
  new_cut_release();
  EXPECT_EQ(s.Rows(), 4);
  EXPECT_EQ(s.Columns(), 2);
  g.verticalCuts = false;
  g.y = 11;
  remove_cut_press();
  remove_cut_release();
  EXPECT_EQ(s.Rows(), 3);
  EXPECT_EQ(s.rowCuts->Cut(1), 20);
  // The select tool merges the block it is dragged over.
  g.x = 1;
  g.y = 1;
  select_tool_press(false);
  g.x = 50;
  g.y = 25;
  select_tool_drag();
  select_tool_release();
  EXPECT_EQ(s.Cell(4)->group, 1);
  select_tool_press(true);
  select_tool_release();
  EXPECT_EQ(s.Cell(4)->group, 0);
  current_state() = nullptr;
}

TEST_F(ImageSlicerTest, TheSlicingComesBackFromANativeFile) {
  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  {
    SlicerState s;
    current_state() = &s;
    s.Attach(d);
    s.Load(d->plugin_data);
    s.AddCuts(25, 35);
    pstr_from_bytes("http://example.com/a?b=1&c=2", s.Cell(2)->url);
    kmwSetFloaterData(d, s.Save(), nullptr);
    current_state() = nullptr;
  }
  std::stringstream out;
  ASSERT_EQ(write_native_document(&out, c, false, false), 0);
  std::istringstream in(out.str());
  canvas* back =
      read_native_document(in, TQZStringUTF8("/tmp/slicer.rif"), false, true, false, false, false, false, true);
  ASSERT_NE(back, nullptr);
  cruiser_plugin* again = nullptr;
  for (ListNode* n = back->children.next; n != &back->children; n = n->next)
    if (auto* p = dynamic_cast<cruiser_plugin*>(cruiser::from_link(n))) again = p;
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->plugin, entry);
  ASSERT_NE(again->plugin_data, nullptr);
  SlicerState s;
  s.Load(again->plugin_data);
  EXPECT_EQ(s.Rows(), 2);
  EXPECT_EQ(s.Columns(), 2);
  EXPECT_EQ(s.rowCuts->Cut(1), 35);
  EXPECT_EQ(text(s.Cell(2)->url), "http://example.com/a?b=1&c=2");
  release_cruiser(back);
}

std::string page_of(SlicerState& s, const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("slicer_page_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / name).string();
  unsigned char page[256];
  pstr_from_bytes(path, page);
  pstring_copy(s.pagePath, page);
  pstr_from_bytes((folder / "img").string() + "/", s.imagesFolder);
  current_state() = &s;
  EXPECT_EQ(write_sliced_page(page), 0);
  current_state() = nullptr;
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(folder);
  return text;
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(ImageSlicerTest, ThePageHasOneTableCellPerSliceWithItsLinkImageAndText) {
  auto s = grid(kHeight, kWidth);
  s->AddCuts(20, 30);
  s->AddCuts(40, 0);
  s->AddCuts(60, 0);  // 2 rows x 4 columns
  s->Merge(2, 8);      // 2 x 3 block
  pstr_from_bytes("12", s->Cell(1)->name);
  s->Cell(1)->defaultName = 0;
  // As the dialog's field gives it: the system's characters (e acute is 0xE9 there).
  pstr_from_bytes("Caf\xE9 \"x\"", s->Cell(1)->altText);
  pstr_from_bytes("http://example.com/?a=\"b\"", s->Cell(1)->url);
  s->Cell(5)->SetFormat(kNoImage);
  pstr_from_bytes("http://example.com/none", s->Cell(5)->url);
  s->Cell(5)->name[0] = 0;
  s->Cell(5)->defaultName = 0;
  const std::string page = page_of(*s, "upper.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE", 0), 0u);
  EXPECT_EQ(count_of(page, "\r\n"), count_of(page, "\n")) << "every line ends in CR LF";
  EXPECT_NE(page.find("<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\" WIDTH=\"80\">"), std::string::npos);
  for (int w : {20, 20, 20, 20})
    EXPECT_NE(page.find("<TD WIDTH=\"" + std::to_string(w) + "\" HEIGHT=\"0\"><SPACER"), std::string::npos);
  EXPECT_NE(page.find("<TD WIDTH=\"0\" HEIGHT=\"30\"></TD>"), std::string::npos);
  // The merged block is one cell; the two others of the second row stand alone.
  EXPECT_NE(page.find("<TD WIDTH=\"60\" HEIGHT=\"60\" COLSPAN=\"3\" ROWSPAN=\"2\">"), std::string::npos);
  EXPECT_EQ(count_of(page, "<IMG "), 2u);
  EXPECT_NE(page.find("NAME=\"i12\""), std::string::npos);
  EXPECT_NE(page.find("SRC=\"img/12.gif\""), std::string::npos);
  EXPECT_NE(page.find("ALT=\"Caf&#233; &quot;x&quot;\""), std::string::npos);
  EXPECT_NE(page.find("HREF=\"http://example.com/?a=&quot;b&quot;\">"), std::string::npos);
  EXPECT_NE(page.find("<A HREF=\"http://example.com/none\"></A></TD>"), std::string::npos);
  EXPECT_EQ(page.find("<SCRIPT"), std::string::npos);
  // Without the script the head is closed and the body opened all the same, once, before the table.
  EXPECT_EQ(count_of(page, "</HEAD>\r\n<BODY>\r\n"), 1u);
  EXPECT_LT(page.find("<BODY>"), page.find("<TABLE"));
  EXPECT_NE(page.find("</BODY>\r\n</HTML>\r\n"), std::string::npos);
}

// An ampersand in a link, a name or an ALT text is the text's own, not the start of a reference:
// the attribute gets "&amp;" for it, while the ALT text's own references stay as they are.
TEST_F(ImageSlicerTest, AmpersandsInAttributesAreWrittenAsReferences) {
  auto s = grid(kHeight, kWidth);
  pstr_from_bytes("http://example.com/?a=1&b=2&copy=3", s->Cell(1)->url);
  pstr_from_bytes("Caf\xE9 & bar", s->Cell(1)->altText);
  pstr_from_bytes("R&D", s->Cell(1)->name);
  s->Cell(1)->defaultName = 0;
  const std::string page = page_of(*s, "amp.html");
  EXPECT_NE(page.find("HREF=\"http://example.com/?a=1&amp;b=2&amp;copy=3\""), std::string::npos) << page;
  EXPECT_NE(page.find("ALT=\"Caf&#233; &amp; bar\""), std::string::npos) << page;
  EXPECT_NE(page.find("SRC=\"img/R&amp;D.gif\" NAME=\"R&amp;D\""), std::string::npos) << page;
}

// ALT texts name their portable characters by their Windows-1252 codes; a Japanese system keeps
// its double-byte text as it is.
TEST_F(ImageSlicerTest, AltTextsGetReferencesForPortableCharacters) {
  for (const auto& [in, japanese, out] :
       {std::tuple{"Caf\x8E", false, "Caf&#233;"}, std::tuple{"\xA5 \xE8", false, "&#149; &#203;"},
        std::tuple{"\x82\xA0", true, "\x82\xA0"}}) {
    QZSetJapanSystem(japanese);
    unsigned char text[256];
    pstr_from_bytes(in, text);
    escape_alt_text(text);
    EXPECT_EQ(pstr_bytes(text), out) << in;
  }
  QZSetJapanSystem(false);
  // At most 255 characters: the reference that would pass the limit is left off whole.
  unsigned char text[256];
  pstr_from_bytes(std::string(250, 'a') + "\x8E", text);
  escape_alt_text(text);
  EXPECT_EQ(pstr_bytes(text), std::string(250, 'a'));
}

// The status line of a rollover reads as its ALT text does: the characters the ALT references
// name, as script escapes, and nothing in it that could end the string or the script.
TEST_F(ImageSlicerTest, TheRolloverStatusLineReadsAsTheAltText) {
  auto s = grid(kHeight, kWidth);
  s->exportRollovers = 1;
  s->Cell(1)->rollovers = 1;
  pstr_from_bytes("status", s->Cell(1)->name);
  s->Cell(1)->defaultName = 0;
  const struct {
    const char* alt;
    const char* status;
  } cases[] = {
      {"Caf\xE9 \xFC", "Caf\\u00E9 \\u00FC"},                  // system text: e acute, u umlaut
      {"Tom's \"best\"", "Tom\\'s \\\"best\\\""},
      {"a</script>\rb", "a\\x3C/script>\\x0Db"},
      {"", " "},                                               // no ALT and no link
  };
  for (const auto& k : cases) {
    pstr_from_bytes(k.alt, s->Cell(1)->altText);
    const std::string page = page_of(*s, "status.html");
    EXPECT_NE(page.find(std::string("mouseOverArray[\"status_status\"] = \"") + k.status + "\";\r\n"), std::string::npos)
        << k.alt << "\n" << page;
    EXPECT_EQ(count_of(page, "</SCRIPT>") + count_of(page, "</script>"), 1u) << k.alt;
  }
}

// A slice name is data in every script string of the page: its "<" and line ends are escapes
// there, so a name holding "</script>" or a line break neither ends the script nor the string.
TEST_F(ImageSlicerTest, ASliceNameCannotEndTheScriptOrItsStrings) {
  auto s = grid(kHeight, kWidth);
  s->exportRollovers = 1;
  s->upperCaseTags = 0;
  s->Cell(1)->rollovers = 2;
  pstr_from_bytes("a</script>\nb", s->Cell(1)->name);
  s->Cell(1)->defaultName = 0;
  const std::string page = page_of(*s, "script.html");
  EXPECT_EQ(count_of(page, "</script>"), 1u) << page;
  for (const char* text :
       {"mouseOverArray[\"a\\x3C/script>\\x0Ab_normal\"] = new Image(",
        "mouseOverArray[\"a\\x3C/script>\\x0Ab_over\"].src = \"img/a\\x3C_script>_b_over.gif\";\r\n",
        "mouseOverArray[\"a\\x3C/script>\\x0Ab_status\"] = \"",
        "onMouseOver=\"return doMouseOver('a\\x3C/script&gt;\\x0Ab', '_over');\"",
        "onMouseDown=\"doMouseOver('a\\x3C/script&gt;\\x0Ab', '_down');\""})
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
}

// The image's NAME and the handlers' strings must name one image: a line end in the name is a
// reference in the attribute, read as that very character, as the script's escape is.
TEST_F(ImageSlicerTest, ALineEndInASliceNameIsTheSameInTheImageNameAndTheScript) {
  auto s = grid(kHeight, kWidth);
  s->exportRollovers = 1;
  s->Cell(1)->rollovers = 1;
  s->Cell(1)->defaultName = 0;
  for (const auto& [name, attribute, script] :
       {std::tuple{"a\rb", "NAME=\"a&#13;b\"", "doMouseOver('a\\x0Db', '_over')"},
        std::tuple{"a\nb", "NAME=\"a&#10;b\"", "doMouseOver('a\\x0Ab', '_over')"},
        std::tuple{"a\r\nb", "NAME=\"a&#13;&#10;b\"", "doMouseOver('a\\x0D\\x0Ab', '_over')"}}) {
    pstr_from_bytes(name, s->Cell(1)->name);
    const std::string page = page_of(*s, "line_end.html");
    EXPECT_NE(page.find(attribute), std::string::npos) << page;
    EXPECT_NE(page.find(script), std::string::npos) << page;
    EXPECT_EQ(count_of(page, "\r\n"), count_of(page, "\n")) << "every line ends in CR LF";
    EXPECT_EQ(count_of(page, "\r"), count_of(page, "\r\n")) << "no lone CR";
  }
}

TEST_F(ImageSlicerTest, RolloversGetTheScriptAndLowerCaseTagsHoldThroughout) {
  auto s = grid(kHeight, kWidth);
  s->AddCuts(40, 0);
  s->upperCaseTags = 0;
  s->exportRollovers = 1;
  std::string page = page_of(*s, "none.html");
  EXPECT_NE(page.find("<script language=\"JavaScript\">"), std::string::npos) << "the script even without entries";
  EXPECT_EQ(page.find("mouseOverArray[\""), std::string::npos);
  s->Cell(2)->rollovers = 2;
  pstr_from_bytes("../../etc/x", s->Cell(2)->name);
  s->Cell(2)->defaultName = 0;
  page = page_of(*s, "lower.html");
  for (const char* tag : {"<TD", "<TR", "<IMG", "<A ", "</TD", "<TABLE", "<SCRIPT", "</BODY"})
    EXPECT_EQ(page.find(tag), std::string::npos) << tag;
  EXPECT_NE(page.find("<a href=\"#\" onMouseOver=\"return doMouseOver('../../etc/x', '_over');\""), std::string::npos);
  EXPECT_NE(page.find("onMouseDown=\"doMouseOver('../../etc/x', '_down');\""), std::string::npos);
  EXPECT_NE(page.find(" onClick=\"return false;\">"), std::string::npos);
  // The file names keep the images in their folder.
  EXPECT_NE(page.find("src=\"img/_._.._etc_x_normal.gif\""), std::string::npos);
  EXPECT_NE(page.find("mouseOverArray[\"../../etc/x_down\"].src = \"img/_._.._etc_x_down.gif\";"), std::string::npos);
  EXPECT_EQ(page.find("~"), std::string::npos) << "every fixed text is there";
  EXPECT_EQ(page.find("img/../"), std::string::npos);
  EXPECT_EQ(count_of(page, "</head>"), 1u);
  EXPECT_EQ(count_of(page, "<body>"), 1u);
  EXPECT_LT(page.find("</script>"), page.find("<body>"));

  // Quotes in a name: HTML attributes take them as references (a backslash ends nothing there),
  // the script's strings with backslashes, and the handlers' strings both ways.
  pstr_from_bytes("Tom's \"best\"", s->Cell(2)->name);
  page = page_of(*s, "quotes.html");
  EXPECT_NE(page.find("<img src=\"img/Tom's &quot;best&quot;_normal.gif\" name=\"Tom's &quot;best&quot;\""),
            std::string::npos);
  EXPECT_NE(page.find("onMouseOver=\"return doMouseOver('Tom\\'s \\&quot;best\\&quot;', '_over');\""),
            std::string::npos);
  EXPECT_NE(page.find("mouseOverArray[\"Tom\\'s \\\"best\\\"_over\"].src = \"img/Tom\\'s \\\"best\\\"_over.gif\";"),
            std::string::npos);
  const size_t body = page.find("<body>");
  ASSERT_NE(body, std::string::npos);
  EXPECT_EQ(page.find("\\\"", body), std::string::npos) << "no backslashed quote in the body's attributes";

  // A page that cannot be created is reported.
  unsigned char nowhere[256];
  pstr_from_bytes("/nonexistent-folder/for/sure/page.html", nowhere);
  current_state() = s.get();
  EXPECT_EQ(write_sliced_page(nowhere), kPageNameError);
  current_state() = nullptr;
}


// The slice options dialogs open on a slice of the layer made from the menu, with the slicer's
// state current as the slicer dialog leaves it.
class SliceOptionsTest : public ImageSlicerTest {
 protected:
  void SetUp() override {
    ImageSlicerTest::SetUp();
    layer = made_with({1});
    ASSERT_NE(layer, nullptr);
    state.Attach(layer);
    state.Load(layer->plugin_data);
    current_state() = &state;
  }
  void TearDown() override {
    current_state() = nullptr;
    ImageSlicerTest::TearDown();
  }
  SliceCell* slice(int16_t format) {
    SliceCell* c = state.Cell(1);
    c->SetFormat(format);
    return c;
  }
  static int16_t value(const CDialogHandler& d, int16_t item) {
    void* handle = nullptr;
    tbx_get_dialog_item(d.dialog, item, nullptr, &handle, nullptr);
    return handle ? tbx_get_control_value(static_cast<TbxControlHandle>(handle)) : -1;
  }
  static bool dimmed(const CDialogHandler& d, int16_t item) {
    void* handle = nullptr;
    tbx_get_dialog_item(d.dialog, item, nullptr, &handle, nullptr);
    return handle && static_cast<TbxControlHandle>(handle)->contrlHilite == 255;
  }

  cruiser_plugin* layer = nullptr;
  SlicerState state;
};

TEST_F(SliceOptionsTest, JpegPresetsFollowTheQualityAndOnlyOkStoresTheOptions) {
  SliceCell* c = slice(kJpeg);
  c->jpegOptions->quality = 0.7f;
  c->jpegOptions->secondSetting = 0.5f;
  for (int16_t button : {int16_t{2}, int16_t{1}}) {
    DlgJpeg d(layer, 1, nullptr);
    ASSERT_NE(d.dialog, nullptr);
    EXPECT_NE(d.Preview(), nullptr) << "the host made the slice's preview";
    if (button == 2) {
      EXPECT_EQ(d.Preset(), 4) << "0.7 lies above 0.65 and not above 0.8";
      EXPECT_EQ(value(d, 4), 1);
      EXPECT_EQ(d.Second(), 32768);
    }
    testkit::DialogAnswer answer(desktop_, kJpegOptionsItems);
    answer.clicks({6, kJpegFlagItem, button});
    EXPECT_EQ(d.RunModal(true), button == 1);
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(d.Preset(), 6);
    EXPECT_EQ(d.Quality(), 16384) << "preset 6 puts the slider at 0.25";
    EXPECT_EQ(value(d, 4), 0);
    EXPECT_EQ(value(d, 6), 1);
    EXPECT_EQ(value(d, kJpegFlagItem), 1);
    if (button == 2) {
      EXPECT_EQ(c->jpegOptions->quality, 0.7f) << "Cancel leaves the slice as it was";
      EXPECT_EQ(c->jpegOptions->encoderFlag, 0);
    }
  }
  EXPECT_EQ(c->jpegOptions->quality, 0.25f);
  EXPECT_EQ(c->jpegOptions->secondSetting, 0.5f);
  EXPECT_EQ(c->jpegOptions->encoderFlag, 1);
}

// A slicer over a layer that lies away from the picture's corner: the preview shows the part of
// the picture the slice is exported from, for either format.
TEST_F(SliceOptionsTest, ThePreviewShowsThePartOfThePictureTheSliceExports) {
  constexpr uint32_t kDark = 0x00102030;
  std::vector<uint32_t> row(kWidth, 0x00FFFFFF);
  std::fill(row.begin() + 40, row.end(), kDark);
  for (int16_t y = 0; y < kHeight; ++y) c->plane_database(plane_colour)->pb_put_nomask(y, 0, kWidth, row.data());
  state.origin.left = 40;
  state.origin.right = static_cast<int16_t>(40 + kWidth);
  for (const int16_t format : {kJpeg, kGif}) {
    slice(format);
    std::unique_ptr<SliceOptionsDialog> d;
    if (format == kJpeg)
      d = std::make_unique<DlgJpeg>(layer, 1, nullptr);
    else
      d = std::make_unique<DlgGif>(layer, 1, nullptr);
    auto* preview = dynamic_cast<CPreviewCtrl*>(d->Preview());
    ASSERT_NE(preview, nullptr) << format;
    picture* shown = preview->Picture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, kWidth - 40) << "clamped to the picture, as the export is";
    uint32_t first = 0;
    shown->plane_database(plane_colour)->pb_get(0, 0, 1, &first);
    EXPECT_EQ(first & 0x00FFFFFF, kDark) << format;
  }
}

// The sliders' titles are drawn left of their wells and their values right of them: both must
// stay inside the slider's item, or the titles run under the preview and the values off the
// dialog's edge.
TEST_F(SliceOptionsTest, JpegSlidersKeepTheirTitlesAndValuesInsideTheirItems) {
  slice(kJpeg);
  DlgJpeg d(layer, 1, nullptr);
  ASSERT_NE(d.dialog, nullptr);
  int16_t widest = 0;
  for (int16_t title : {int16_t{150}, int16_t{151}}) {
    unsigned char text[256] = {0};
    get_indexed_pstring(text, 2, title);
    widest = std::max(widest, measure_text_in_font(text, 3, 9));
  }
  ASSERT_GT(widest, 0);
  const int16_t value_width = measure_text_in_font(reinterpret_cast<const unsigned char*>("\x05" "99.00"), 4, 9);
  for (int16_t i = 0; i < 2; ++i) {
    const LegacySlider* slider = d.Slider(i);
    ASSERT_NE(slider, nullptr);
    ShortRect item{};
    tbx_get_dialog_item(d.dialog, static_cast<int16_t>(7 + i), nullptr, nullptr, &item);
    EXPECT_GE(slider->frame_rect.left - widest, item.left) << "slider " << i;
    EXPECT_LE(slider->frame_rect.right + value_width, item.right) << "slider " << i;
  }
}

TEST_F(SliceOptionsTest, GifOptionsDimTheGreyChoiceWithoutTransparencyAndOkStoresThem) {
  SliceCell* c = slice(kGif);
  c->gifOptions->carriedValue = 0x1234;
  {
    DlgGif d(layer, 1, nullptr);
    ASSERT_NE(d.dialog, nullptr);
    EXPECT_NE(d.Preview(), nullptr);
    EXPECT_EQ(value(d, 7), 1) << "colour setting 5";
    EXPECT_EQ(value(d, kGifOptionAOffItem), 1);
    EXPECT_EQ(value(d, kGifOptionCOffItem), 1);
    EXPECT_TRUE(dimmed(d, kGifOptionCOnItem));
    EXPECT_TRUE(dimmed(d, kGifOptionCOffItem));
    testkit::DialogAnswer answer(desktop_, kGifOptionsItems);
    answer.clicks({kGifOptionBItem, kGifOptionCOnItem, kGifLastColourItem, kGifOptionAOnItem, kGifOptionDItem, 2});
    EXPECT_FALSE(d.RunModal(true));
    EXPECT_TRUE(answer.seen());
    EXPECT_FALSE(dimmed(d, kGifOptionCOnItem));
    EXPECT_EQ(value(d, 7), 0);
    EXPECT_EQ(value(d, kGifLastColourItem), 1);
    EXPECT_EQ(d.Options().colourSetting, 9);
    EXPECT_EQ(c->gifOptions->colourSetting, 5) << "Cancel leaves the slice as it was";
    EXPECT_EQ(c->gifOptions->optionB, 0);
  }
  DlgGif d(layer, 1, nullptr);
  testkit::DialogAnswer answer(desktop_, kGifOptionsItems);
  answer.clicks({kGifOptionBItem, kGifOptionCOnItem, 8, kGifOptionAOnItem, kGifOptionDItem, 1});
  EXPECT_TRUE(d.RunModal(true));
  const GifSliceOptions& o = *c->gifOptions;
  EXPECT_EQ(o.colourSetting, 6);
  EXPECT_EQ(o.optionA, 1);
  EXPECT_EQ(o.optionB, 1);
  EXPECT_EQ(o.optionC, 1);
  EXPECT_EQ(o.optionD, 1);
  EXPECT_EQ(o.carriedValue, 0x1234u);
}

TEST_F(SliceOptionsTest, OnlyJpegAndGifSlicesHaveOptions) {
  for (int16_t format : {int16_t{kNoImage}, int16_t{kTiff}}) {
    slice(format);
    EXPECT_FALSE(run_slice_options_dialog(layer, 1, nullptr)) << format;
  }
  slice(kJpeg);
  testkit::DialogAnswer answer(desktop_, kJpegOptionsItems);
  answer.clicks({5, 1});
  EXPECT_TRUE(run_slice_options_dialog(layer, 1, nullptr));
  EXPECT_TRUE(answer.seen());
  EXPECT_NEAR(state.Cell(1)->jpegOptions->quality, 0.65f, 1.0f / 65536) << "kept in 16.16 while the dialog is up";
}

}  // namespace
