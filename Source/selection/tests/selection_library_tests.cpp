// The selection library file: paths stored with their thumbnails and read back as stored, the
// thumbnails' upkeep when a library opens, and the pictures of paths (bounds, crossings, fill).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "content/contents_manager.h"
#include "palettes/small_pixmap.h"
#include "program_alerts.h"
#include "frisket_squares.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_list_image.h"
#include "selection/library/path_images.h"
#include "selection/library/selection_library.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

using seltest::rect_image;

constexpr int32_t kOne = 0x10000;

std::vector<uint8_t> bytes_of(TbxHandle h) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + tbx_get_handle_size(h));
}

// Rows of the thumbnail as text: '#' covered, '.' not.
std::vector<std::string> rows_of(TbxHandle pixmap) {
  std::vector<std::string> rows;
  const uint32_t* px = small_pixmap_pixels(pixmap);
  for (int r = 0; r < kThumbnailSide; ++r) {
    std::string row;
    for (int c = 0; c < kThumbnailSide; ++c) row += px[r * kThumbnailSide + c] == kThumbnailInk ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(PathImages, AWideRectangleIsScaledToTheWidthAndCentredDownTheThumbnail) {
  TbxHandle image = rect_image(5, 5, 20, 10);
  TbxHandle thumbnail = path_thumbnail_pixmap(reinterpret_cast<const uint8_t*>(*image), tbx_get_handle_size(image));
  ASSERT_NE(thumbnail, nullptr);
  const std::vector<std::string> rows = rows_of(thumbnail);
  for (int r = 0; r < kThumbnailSide; ++r)
    EXPECT_EQ(rows[r], std::string(kThumbnailSide, r >= 8 && r <= 22 ? '#' : '.')) << r;
  tbx_free_handle(thumbnail);
  LongRect bounds{};
  path_image_bounds(reinterpret_cast<const uint8_t*>(*image), tbx_get_handle_size(image), bounds);
  EXPECT_EQ(bounds.left, 5 * kOne);
  EXPECT_EQ(bounds.bottom, 15 * kOne);
  tbx_free_handle(image);
  // A square fills it below its first row (a scan line crosses the edges above their lower end);
  // a point array (older libraries) is drawn the same way.
  const int32_t square[] = {0, 0, 8 * kOne, 0, 8 * kOne, 8 * kOne, 0, 8 * kOne, 0, 0};
  thumbnail = path_thumbnail_pixmap(reinterpret_cast<const uint8_t*>(square), sizeof square);
  const std::vector<std::string> square_rows = rows_of(thumbnail);
  for (int r = 0; r < kThumbnailSide; ++r) EXPECT_EQ(square_rows[r], std::string(kThumbnailSide, r > 0 ? '#' : '.')) << r;
  tbx_free_handle(thumbnail);
}

TEST(PathImages, AScanLineKeepsFiftyCrossingsAndAPointArrayHasNone) {
  // 26 thin rectangles side by side: 52 edges cross the line through their middle.
  ListHead list;
  list_head_init(list);
  for (int i = 0; i < 26; ++i) {
    auto* f = new Frisket;
    f->flags = kFrisketActive;
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 4}, {0, 4}, {0, 0}})
      f->points.push_back(FrisketPoint{(3 * i + x) * kOne, y * kOne});
    f->last_point = 4;
    compute_frisket_bounds(f);
    list_append(list, f->link);
  }
  TbxHandle image = make_frisket_list_image(list, 0, false);
  free_frisket_list(list);
  int32_t crossings[64] = {};
  EXPECT_EQ(path_image_crossings(reinterpret_cast<const uint8_t*>(*image), tbx_get_handle_size(image), crossings, 2 * kOne),
            kMostPathCrossings);
  // In the outlines' order: each rectangle's right side before its left.
  EXPECT_EQ(crossings[0], kOne);
  EXPECT_EQ(crossings[1], 0);
  // The top edge's line: ymin < y <= ymax holds for no edge at y = 0 except the sides' bottoms.
  EXPECT_EQ(path_image_crossings(reinterpret_cast<const uint8_t*>(*image), tbx_get_handle_size(image), crossings, 0), 0);
  tbx_free_handle(image);
  const int32_t points[] = {0, 0, kOne, kOne};
  EXPECT_EQ(path_image_crossings(reinterpret_cast<const uint8_t*>(points), sizeof points, crossings, kOne / 2), 0);
}

// A 30-pixel path with a gap from column 11 to 19: two squares side by side, or a square with a
// square hole. Either way the thumbnail (scale 1) shows the gap on the rows the path covers.
TEST(PathImages, HolesAndGroupMembersAreWalkedThroughTheRecordsChildren) {
  const std::string gapped = std::string(11, '#') + std::string(9, '.') + std::string(10, '#');
  auto thumbnail_rows = [](ListHead& list) {
    TbxHandle image = make_frisket_list_image(list, 0, false);
    free_frisket_list(list);
    TbxHandle thumbnail = path_thumbnail_pixmap(reinterpret_cast<const uint8_t*>(*image), tbx_get_handle_size(image));
    LongRect bounds{};
    path_image_bounds(reinterpret_cast<const uint8_t*>(*image), tbx_get_handle_size(image), bounds);
    tbx_free_handle(image);
    std::vector<std::string> rows = rows_of(thumbnail);
    tbx_free_handle(thumbnail);
    return std::pair{bounds, rows};
  };

  ListHead holed;
  list_head_init(holed);
  Frisket* outer = seltest::rect_frisket(0, 0, 30, 30);
  list_append(outer->children, seltest::rect_frisket(10, 10, 10, 10, kFrisketActive | kFrisketInverted)->link);
  list_append(holed, outer->link);
  auto [holed_bounds, holed_rows] = thumbnail_rows(holed);
  EXPECT_EQ(holed_bounds.right, 30 * kOne);
  EXPECT_EQ(holed_rows[5], std::string(kThumbnailSide, '#'));
  for (int r = 11; r <= 20; ++r) EXPECT_EQ(holed_rows[r], gapped) << r;

  // A group has no points of its own: its bounds come from its members.
  ListHead grouped;
  list_head_init(grouped);
  auto* group = new Frisket;
  group->is_group = 1;
  group->flags = kFrisketActive;
  list_append(group->children, seltest::rect_frisket(0, 0, 10, 10)->link);
  list_append(group->children, seltest::rect_frisket(20, 0, 10, 10)->link);
  compute_frisket_bounds(group);
  list_append(grouped, group->link);
  auto [group_bounds, group_rows] = thumbnail_rows(grouped);
  EXPECT_EQ(group_bounds.left, 0);
  EXPECT_EQ(group_bounds.right, 30 * kOne);
  EXPECT_EQ(group_bounds.bottom, 10 * kOne);
  // Centred down the thumbnail: rows 10 to 20, the top edge's row left empty.
  EXPECT_EQ(group_rows[10], std::string(kThumbnailSide, '.'));
  for (int r = 11; r <= 20; ++r) EXPECT_EQ(group_rows[r], gapped) << r;
  EXPECT_EQ(group_rows[21], std::string(kThumbnailSide, '.'));
}

TEST(PathImages, ACurveStoredWithoutItsPointsIsBoundedAndDrawnFromItsControls) {
  ListHead list;
  list_head_init(list);
  auto* f = new Frisket;
  f->flags = kFrisketCurved | kFrisketBezierClosed;
  // A straight-sided square: each control on its own anchor and the next.
  const int32_t xs[4] = {0, 10 * kOne, 10 * kOne, 0}, ys[4] = {0, 0, 10 * kOne, 10 * kOne};
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    f->control_points.push_back(FrisketControlPoint{0, xs[i], ys[i], xs[i], ys[i], xs[j], ys[j]});
  }
  f->control_point_count = 4;
  list_append(list, f->link);
  TbxHandle image = make_frisket_list_image(list, 0, true);
  free_frisket_list(list);
  const auto* data = reinterpret_cast<const uint8_t*>(*image);
  const int32_t size = tbx_get_handle_size(image);
  LongRect bounds{};
  path_image_bounds(data, size, bounds);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.right, 10 * kOne);
  EXPECT_EQ(bounds.bottom, 10 * kOne);
  TbxHandle thumbnail = path_thumbnail_pixmap(data, size);
  ASSERT_NE(thumbnail, nullptr);
  const std::vector<std::string> rows = rows_of(thumbnail);
  EXPECT_EQ(rows[0], std::string(kThumbnailSide, '.'));
  for (int r = 1; r < kThumbnailSide; ++r) EXPECT_EQ(rows[r], std::string(kThumbnailSide, '#')) << r;
  tbx_free_handle(thumbnail);
  tbx_free_handle(image);
}

TEST(PathImages, ADamagedImageWhoseRecordIsItsOwnChildEndsItsWalks) {
  // One record of two points whose two child offsets point back at the record itself, and a
  // second top-level offset past the end.
  const int32_t words[] = {static_cast<int32_t>(kFrisketImageMagic), 2, 16, 4096,
                           2, 40, 2, 16, 16, 0, 0, 0, kOne, 2 * kOne};
  const auto* data = reinterpret_cast<const uint8_t*>(words);
  LongRect bounds{};
  path_image_bounds(data, sizeof words, bounds);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.right, kOne);
  EXPECT_EQ(bounds.bottom, 2 * kOne);
  int32_t crossings[kMostPathCrossings] = {};
  // The one edge, met once for each time the walk reaches the record before its budget runs out.
  const int16_t count = path_image_crossings(data, sizeof words, crossings, kOne);
  EXPECT_GE(count, 1);
  EXPECT_LE(count, static_cast<int16_t>(sizeof words / 12));
  EXPECT_EQ(crossings[0], kOne / 2);
}

class SelectionLibraryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = tbxtest::test_folder("selection-library");
    ASSERT_TRUE(tbxtest::folder_location(folder_, &volume_, &folder_id_));
  }
  void TearDown() override {
    ContentsManager::Instance()->SelectionLibrary().Close();
    tbx_close_all_resource_files();
  }
  // Reads the resources of the library file afresh from the disk.
  template <typename Fn>
  void with_file(const char* name, Fn fn) {
    const int16_t ref = open_resource_file(volume_, folder_id_, tbxtest::PStr(name), 1);
    ASSERT_NE(ref, kNoResourceFile);
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(ref);
    fn();
    tbx_select_resource_file(saved);
    tbx_close_resource_file(ref);
  }
  std::string folder_;
  int16_t volume_ = 0;
  uint32_t folder_id_ = 0;
};

TEST_F(SelectionLibraryFile, AStoredPathReadsBackAsStoredWithItsThumbnailAndANameIsStoredOnce) {
  TbxHandle image = rect_image(0, 0, 20, 10);
  const std::vector<uint8_t> stored = bytes_of(image);
  unsigned char name[256] = {};
  std::memcpy(name, "\x06" "Banner", 7);
  // The library does not exist yet: looking only finds nothing and makes nothing.
  EXPECT_FALSE(store_path_in_library(true, tbxtest::PStr("Paths.lib"), volume_, folder_id_, name, image));
  EXPECT_EQ(open_resource_file(volume_, folder_id_, tbxtest::PStr("Paths.lib"), 1), kNoResourceFile);
  EXPECT_TRUE(store_path_in_library(false, tbxtest::PStr("Paths.lib"), volume_, folder_id_, name, image));
  int16_t first_id = 0;
  with_file("Paths.lib", [&] {
    EXPECT_EQ(tbx_count_current_file_resources(kPathResourceType), 1);
    TbxHandle path = tbx_find_named_resource_in_current_file(kPathResourceType, tbxtest::PStr("Banner"));
    ASSERT_NE(path, nullptr);
    tbx_read_resource_info(path, &first_id, nullptr, nullptr);
    EXPECT_GE(first_id, kFirstStoredPathId);
    EXPECT_EQ(bytes_of(path), stored);
    TbxHandle thumbnail = tbx_find_resource_in_current_file(kThumbnailResourceType, first_id);
    ASSERT_NE(thumbnail, nullptr);
    unsigned char thumbnail_name[256] = {};
    tbx_read_resource_info(thumbnail, nullptr, nullptr, thumbnail_name);
    EXPECT_EQ(tbxtest::text_of(thumbnail_name), "Banner");
    EXPECT_EQ(rows_of(thumbnail)[8], std::string(kThumbnailSide, '#'));
    EXPECT_EQ(rows_of(thumbnail)[7], std::string(kThumbnailSide, '.'));
  });
  // The same name again: true, and nothing more is stored; looking finds it.
  TbxHandle other = rect_image(0, 0, 5, 5);
  EXPECT_TRUE(store_path_in_library(false, tbxtest::PStr("Paths.lib"), volume_, folder_id_, name, other));
  EXPECT_TRUE(store_path_in_library(true, tbxtest::PStr("Paths.lib"), volume_, folder_id_, name, nullptr));
  with_file("Paths.lib", [&] { EXPECT_EQ(tbx_count_current_file_resources(kPathResourceType), 1); });
  tbx_free_handle(other);
  tbx_free_handle(image);
}

TEST_F(SelectionLibraryFile, OpeningKeepsAThumbnailForEveryPathAndNoneWithoutOne) {
  ASSERT_EQ(create_resource_file(tbxtest::PStr("Old.lib"), volume_, folder_id_, kSelectionLibraryType, kSelectionLibraryCreator, nullptr), 0);
  const int16_t ref = open_resource_file(volume_, folder_id_, tbxtest::PStr("Old.lib"), 3);
  ASSERT_NE(ref, kNoResourceFile);
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(ref);
  // Path 1500 without a thumbnail, path 1501 with one under another name, thumbnail 1502 alone.
  for (int16_t id : {1500, 1501}) {
    TbxHandle path = rect_image(0, 0, 10, 10);
    tbx_add_resource_to_file(path, kPathResourceType, id, tbxtest::PStr(id == 1500 ? "One" : "Two"));
    tbx_save_resource(path);
  }
  for (int16_t id : {1501, 1502}) {
    TbxHandle pixmap = new_small_pixmap(kThumbnailSide, kThumbnailSide);
    tbx_add_resource_to_file(pixmap, kThumbnailResourceType, id, tbxtest::PStr("Stale"));
    tbx_save_resource(pixmap);
  }
  tbx_select_resource_file(saved);
  tbx_close_resource_file(ref);
  ASSERT_TRUE(open_selection_library(tbxtest::PStr("Old.lib"), volume_, folder_id_));
  EXPECT_EQ(tbxtest::text_of(selection_library_name()), "Old.lib");
  EXPECT_NE(selection_library_res_file(), -1);
  ContentsManager::Instance()->SelectionLibrary().Close();
  with_file("Old.lib", [&] {
    EXPECT_EQ(tbx_count_current_file_resources(kThumbnailResourceType), 2);
    for (auto [id, text] : {std::pair<int16_t, const char*>{1500, "One"}, {1501, "Two"}}) {
      TbxHandle thumbnail = tbx_find_resource_in_current_file(kThumbnailResourceType, id);
      ASSERT_NE(thumbnail, nullptr) << id;
      unsigned char name[256] = {};
      tbx_read_resource_info(thumbnail, nullptr, nullptr, name);
      EXPECT_EQ(tbxtest::text_of(name), text);
      EXPECT_EQ(rows_of(thumbnail)[15], std::string(kThumbnailSide, '#'));
    }
    EXPECT_EQ(tbx_find_resource_in_current_file(kThumbnailResourceType, 1502), nullptr);
  });
}

}  // namespace

// A library file that is cut short, overwritten with noise or empty is refused with the alert
// that names it, and no library is left open; a good copy of the same file still opens.
TEST_F(SelectionLibraryFile, ADamagedLibraryIsRefusedWithItsAlert) {
  TbxHandle image = rect_image(0, 0, 20, 10);
  unsigned char name[256] = {};
  std::memcpy(name, "\x06" "Banner", 7);
  ASSERT_TRUE(store_path_in_library(false, tbxtest::PStr("Good.lib"), volume_, folder_id_, name, image));
  tbx_free_handle(image);
  tbx_close_all_resource_files();
  std::ifstream in(folder_ + "/Good.lib", std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 64u);
  std::string noise(good.size(), '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::string bad_map = good;  // the header's map offset pointing far past the end
  for (size_t i = 4; i < 8; ++i) bad_map[i] = '\x7F';
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut in half", good.substr(0, good.size() / 2)},
      {"cut before its map", good.substr(0, good.size() - 20)},
      {"noise", noise},
      {"a map beyond the end", bad_map},
      {"empty", ""},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    {
      std::ofstream out(folder_ + "/Bad.lib", std::ios::binary | std::ios::trunc);
      out << t.bytes;
    }
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    EXPECT_FALSE(open_selection_library(tbxtest::PStr("Bad.lib"), volume_, folder_id_));
    // The message names the file it could not open.
    EXPECT_EQ(alerts.message_texts(), std::vector<std::string>{"The selection library Bad.lib could not be opened."});
    EXPECT_EQ(selection_library_res_file(), -1);
  }
  EXPECT_TRUE(open_selection_library(tbxtest::PStr("Good.lib"), volume_, folder_id_));
}
