// The stroke library: strokes saved by name into the user's strokes file and loaded back into the
// painting host's stored stroke, in the current 32-byte sample form and the legacy 28-byte one,
// across a close and reopen of the file (which keeps its resources big-endian).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "brushes/strokes/stroke_library.h"
#include "content/contents_manager.h"
#include "content/strokes_file.h"
#include "library_fixture.h"
#include "paint/stroke_loop.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

using brushtest::LibraryTest;
using tbxtest::PStr;

BrushSavePnt sample(int32_t i) {
  return BrushSavePnt{(10 + i) << 16, (20 + 2 * i) << 16, 15 * i, 0x8000 + i, 0x100 * i, 0x4000, 0x10000, 0x70000 + i};
}

class StrokeLibrary : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    ASSERT_TRUE(alloc_stored_stroke());  // as the start-up makes it
    saved_count_ = stored_stroke.count;
  }
  void TearDown() override {
    close_strokes_resource_file();
    stored_stroke.count = saved_count_;
    LibraryTest::TearDown();
  }
  static void record(int32_t n) {
    for (int32_t i = 0; i < n; ++i) stored_stroke.points[i] = sample(i);
    stored_stroke.count = static_cast<int16_t>(n);
  }
  static void forget() {
    std::memset(stored_stroke.points, 0xEE, sizeof(BrushSavePnt) * 8);
    stored_stroke.count = 0;
  }
  // The stroke's bytes as they are in the file, after it was written and opened again.
  static std::vector<uint8_t> raw_resource(const char* name) {
    close_strokes_resource_file();
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(strokes_resource_file());
    const bool loading = tbx_resource_loading();
    TbxHandle h = tbx_find_named_resource_in_current_file(kStrokeType, PStr(name).bytes);
    std::vector<uint8_t> bytes;
    if (h) {
      tbx_load_resource_data(h);
      bytes.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + tbx_get_handle_size(h));
      tbx_release_resource_memory(h);
    }
    tbx_set_resource_loading(loading ? 1 : 0);
    if (saved != -1) tbx_select_resource_file(saved);
    return bytes;
  }
  int16_t saved_count_ = 0;
};

TEST_F(StrokeLibrary, ASavedStrokeComesBackWholeFromTheReopenedFile) {
  record(3);
  tbxtest_push_text_answer(1, "Loop");
  save_stroke();
  const std::vector<uint8_t> stored = raw_resource("Loop");
  ASSERT_EQ(stored.size(), 2u + 3 * 32);
  // The count and every word of the samples are in the file's byte order, as the flipper gives
  // them back.
  uint16_t count = 0;
  std::memcpy(&count, stored.data(), 2);
  EXPECT_EQ(count, 3);
  forget();
  load_stroke_by_name(PStr("Loop").bytes);
  ASSERT_EQ(stored_stroke.count, 3);
  for (int32_t i = 0; i < 3; ++i) {
    const BrushSavePnt expected = sample(i);
    EXPECT_EQ(std::memcmp(&stored_stroke.points[i], &expected, sizeof(BrushSavePnt)), 0) << i;
  }
  // A name that no stroke has leaves the stored stroke as it was.
  load_stroke_by_name(PStr("Nothing").bytes);
  EXPECT_EQ(stored_stroke.count, 3);
}

TEST_F(StrokeLibrary, SavingUnderATakenNameAsksAndKeepsTheOldStrokeOnCancel) {
  record(2);
  tbxtest_push_text_answer(1, "Wave");
  save_stroke();
  record(5);
  tbxtest_push_text_answer(1, "Wave");
  answer({2});
  save_stroke();
  EXPECT_EQ(shown_alerts(), std::vector<int16_t>{kReplaceStrokeAlert});
  EXPECT_EQ(raw_resource("Wave").size(), 2u + 2 * 32);
  tbxtest_push_text_answer(1, "Wave");
  answer({1});
  save_stroke();
  EXPECT_EQ(raw_resource("Wave").size(), 2u + 5 * 32);
  // Cancelling the name stores nothing.
  tbxtest_push_text_answer(2, "Other");
  save_stroke();
  EXPECT_TRUE(raw_resource("Other").empty());
}

#ifdef BRISAL_SHIPPED_STYLES
// A new artist's strokes file is the one the program ships: its strokes load as the samples they
// were written as, from the start of the stroke to its end 20 pixels along.
TEST_F(StrokeLibrary, TheShippedStrokesLoadAsTheirSamples) {
  close_strokes_resource_file();
  PStr255 name = {};
  ContentsManager::GetContentName(name, kStrokesContentKind, 0);
  const std::string file(reinterpret_cast<const char*>(name + 1), name[0]);
  const std::string user = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes() + file;
  std::filesystem::copy_file(std::string(BRISAL_SHIPPED_STYLES) + file, user,
                             std::filesystem::copy_options::overwrite_existing);
  forget();
  load_stroke_by_name(PStr("Short Straight").bytes);
  ASSERT_EQ(stored_stroke.count, 24);
  const BrushSavePnt& second = stored_stroke.points[1];
  EXPECT_EQ(second.h, 56988);
  EXPECT_EQ(second.v, 0);
  EXPECT_EQ(second.time, 1);
  EXPECT_EQ(second.pressure, 42891);
  EXPECT_EQ(second.wheel, 0x10000);
  EXPECT_EQ(stored_stroke.points[23].h, 20 << 16);
  // A curve that rises has its vertical positions negative.
  load_stroke_by_name(PStr("Gentle Curve").bytes);
  ASSERT_EQ(stored_stroke.count, 24);
  EXPECT_EQ(stored_stroke.points[1].v, -71391);
}
#endif

TEST_F(StrokeLibrary, LegacySamplesOfTwentyEightBytesLoadWithTheirEighthWordZero) {
  // A stroke of an earlier version: 4 samples of seven words.
  constexpr int32_t n = 4, legacy = 28;
  TbxHandle h = tbx_alloc_handle(2 + legacy * n);
  ASSERT_NE(h, nullptr);
  const uint16_t count = n;
  std::memcpy(*h, &count, 2);
  for (int32_t i = 0; i < n; ++i) {
    const BrushSavePnt p = sample(i);
    std::memcpy(*h + 2 + legacy * i, &p, legacy);
  }
  {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(strokes_resource_file());
    tbx_add_resource_to_file(h, kStrokeType, 200, PStr("Old").bytes);
    ASSERT_EQ(tbx_last_resource_result(), 0);
    tbx_mark_resource_changed(h);
    tbx_save_resource(h);
    tbx_take_over_resource(h);
    tbx_flush_resource_file(strokes_resource_file());
    if (saved != -1) tbx_select_resource_file(saved);
  }
  tbx_free_handle(h);
  ASSERT_EQ(raw_resource("Old").size(), 2u + legacy * n);
  forget();
  load_stroke_by_name(PStr("Old").bytes);
  ASSERT_EQ(stored_stroke.count, n);
  for (int32_t i = 0; i < n; ++i) {
    BrushSavePnt expected = sample(i);
    std::memset(reinterpret_cast<uint8_t*>(&expected) + legacy, 0, sizeof(BrushSavePnt) - legacy);
    EXPECT_EQ(std::memcmp(&stored_stroke.points[i], &expected, sizeof(BrushSavePnt)), 0) << i;
  }
}

TEST_F(StrokeLibrary, LoadingKeepsToTheBufferAndToTheResourcesEnd) {
  // Five samples claimed, the bytes of three of the current form: read as legacy samples, no
  // more than the bytes hold; a buffer of two takes two.
  TbxHandle h = tbx_alloc_handle_clear(2 + 32 * 3);
  const uint16_t claimed = 5;
  std::memcpy(*h, &claimed, 2);
  for (int32_t i = 0; i < 3; ++i) {
    const BrushSavePnt p = sample(i);
    std::memcpy(*h + 2 + 32 * i, &p, 32);
  }
  std::vector<BrushSavePnt> buffer(8);
  int16_t count = -1;
  load_stroke_points(h, &count, buffer.data(), 8);
  EXPECT_EQ(count, (2 + 32 * 3 - 2) / 28);
  load_stroke_points(h, &count, buffer.data(), 2);
  EXPECT_EQ(count, 2);
  count = -1;
  load_stroke_points(nullptr, &count, buffer.data(), 8);
  load_stroke_points(h, nullptr, buffer.data(), 8);
  EXPECT_EQ(count, -1);
  tbx_free_handle(h);
}

}  // namespace
