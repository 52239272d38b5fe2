// Blobs: the chain that pushes a point out of the blobs, a seeded run on a document with undo
// and record, its repeatability, the fallback to the colour, the script line's three lengths,
// and the dialog driven through its row.
#include <gtest/gtest.h>

#include "command_rows.h"
#include "dialog_answer.h"
#include "document_window_test.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/values/random_numbers.h"
#include "brush_variant_record.h"
#include "color/current_colours.h"
#include "paint/brush_host.h"
#include "paint/stroke_loop.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/blobs/blobs.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

TEST(BlobChain, APointInsideStopsAndOneOutsideIsPushedOutward) {
  const Blob blobs[2] = {{50, 50, 0.05f, 100, 0}, {80, 50, 0.25f, 4, 0}};
  float h = 55, v = 50;
  EXPECT_EQ(follow_blob_chain(blobs, 2, &h, &v), 0);
  h = 70, v = 50;  // 20 from the first: pushed to 15 from it, 65, then outside the second too
  EXPECT_EQ(follow_blob_chain(blobs, 2, &h, &v), -1);
  EXPECT_FLOAT_EQ(h, 80 - 15 * (225 - 4) / 225.0f);
  EXPECT_FLOAT_EQ(v, 50);
}

class Blobs : public effectstest::DocumentWindowTest {
 protected:
  Blobs() : DocumentWindowTest(60, 80, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    blobs_params() = BlobsParams{};
    kept_colour_ = painting_colour();
    set_painting_colour(0xFF0000);
    // Vertical stripes, so that a push shows.
    for (int16_t x = 0; x < 80; x += 4) paint(c, ShortRect{0, x, 60, static_cast<int16_t>(x + 2)}, 0x0000FF);
  }
  void TearDown() override {
    set_painting_colour(kept_colour_);
    blobs_params() = BlobsParams{};
    DocumentWindowTest::TearDown();
  }
  std::vector<uint32_t> picture_now() {
    std::vector<uint32_t> out;
    for (int16_t y = 0; y < 60; ++y)
      for (int16_t x = 0; x < 80; ++x) out.push_back(at(c, x, y) & 0x00FFFFFFu);
    return out;
  }
  uint32_t kept_colour_ = 0;
};

TEST_F(Blobs, ASeededRunIsRepeatableUndoableAndRecordedWithItsSeed) {
  blobs_params() = BlobsParams{5, 10.0f, 20.0f, 2, kBlobsColour, 12345};
  const std::vector<uint32_t> before = picture_now();
  run_blobs(true);
  const std::vector<uint32_t> first = picture_now();
  EXPECT_NE(first, before);
  EXPECT_GT(std::count(first.begin(), first.end(), 0xFF0000u), 0) << "blobs of the current colour";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kBlobsOpcode);
  const auto records = recorded_words(kBlobsOpcode);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].size(), size_t{(kBlobsRecordLength - 8) / 2});
  undo_last_operation(false);
  EXPECT_EQ(picture_now(), before);
  run_blobs(true);
  EXPECT_EQ(picture_now(), first) << "the same seed, the same picture";
}

// Escape while the blobs are laid takes the run back whole: it leaves no step to redo and no
// record, so a played session does not lay blobs the document never kept.
TEST_F(Blobs, EscapeWhileTheBlobsAreLaidLeavesNoPixelsStepOrRecord) {
  blobs_params() = BlobsParams{5, 10.0f, 20.0f, 2, kBlobsColour, 12345};
  run_blobs(true);
  const std::vector<uint32_t> before = picture_now();
  const UndoRecord* kept = newest_undo_record(c);
  desktop_.input().at(plat::test::ms(desktop_.clock().now() + 1)).key_down(VK_ESCAPE);
  desktop_.run_until_idle();
  blobs_params().seed = 999;
  run_blobs(true);
  desktop_.input().at(plat::test::ms(desktop_.clock().now() + 1)).key_up(VK_ESCAPE);
  desktop_.run_until_idle();
  tbx_flush_events(kTbxEveryEvent, 0);
  EXPECT_EQ(picture_now(), before);
  EXPECT_EQ(newest_undo_record(c), kept) << "the first run's step is still the newest";
  EXPECT_EQ(recorded_words(kBlobsOpcode).size(), 1u) << "only the first run is recorded";
  EXPECT_EQ(user_abort_requested, 0);
}

TEST_F(Blobs, OneBlobIsADiscOfItsSizeAndTheFarPictureStays) {
  blobs_params() = BlobsParams{1, 20.0f, 20.0f, 1, kBlobsCloneSource, 777};  // no clone source: the colour
  paint(c, ShortRect{0, 0, 60, 80}, 0xFFFFFF);
  const std::vector<uint32_t> before = picture_now();
  run_blobs(true);
  const std::vector<uint32_t> after = picture_now();
  int red = 0, changed = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    red += after[i] == 0xFF0000u;
    changed += after[i] != before[i];
  }
  // A disc of radius 10 covers about 314 pixels (less where it passes the edge); around it the
  // even paper is pushed onto itself and stays, and one sample a pixel leaves hard edges.
  EXPECT_GT(red, 150);
  EXPECT_LT(red, 330);
  EXPECT_EQ(changed, red);
}

// With the brush's colour variability on, each blob takes its own varied colour, as each dab of
// a stroke would; the blobs lie where the seed puts them whatever their colours.
TEST_F(Blobs, EachBlobTakesTheBrushsVariedColour) {
  init_brush_engine();
  const BrushVariantRecord saved = current_brush_variant;
  blobs_params() = BlobsParams{12, 10.0f, 14.0f, 1, kBlobsColour, 4242};
  paint(c, ShortRect{0, 0, 60, 80}, 0xFFFFFF);
  run_blobs(true);
  const std::vector<uint32_t> plain = picture_now();
  undo_last_operation(false);
  current_brush_variant.color_variability_type = 1;  // red alone varies
  current_brush_variant.h_jitter = 0.4f;
  run_blobs(true);
  const std::vector<uint32_t> varied = picture_now();
  // Run again with the same seed, after the swatches took varied colours of their own: the same
  // colours, so a replayed run paints what the recorded one did.
  undo_last_operation(false);
  for (int i = 0; i < 5; ++i) varied_paint_colour(0xFF0000);
  run_blobs(true);
  EXPECT_EQ(picture_now(), varied);
  current_brush_variant = saved;
  std::vector<uint32_t> reds;
  for (size_t i = 0; i < plain.size(); ++i) {
    ASSERT_EQ(plain[i] == 0xFFFFFFu, varied[i] == 0xFFFFFFu) << i;
    if (plain[i] == 0xFF0000u && (varied[i] & 0x0000FFFFu) == 0) reds.push_back(varied[i] >> 16);
  }
  std::sort(reds.begin(), reds.end());
  reds.erase(std::unique(reds.begin(), reds.end()), reds.end());
  EXPECT_GE(reds.size(), 4u);  // not one colour for every blob
}

// At the largest subsample an edge pixel averages 30000 x 30000 samples: the colour sums must
// hold 255 that many times. A seed puts the blob so that the second pixel's whole sample square
// lies inside it and the first pixel outside: the second is an edge of the blob's colour alone.
TEST_F(Blobs, TheLargestSubsampleAveragesAnEdgePixelToTheBlobsColour) {
  const ShortRect rect{10, 2, 11, 4};
  const float radius = 1.7f;
  auto inside = [&](double ch, double cv, double h, double v) {
    return (h - ch) * (h - ch) + (v - cv) * (v - cv) < radius * radius;
  };
  int32_t seed = 0;
  for (int32_t s = 1; s < 100000 && !seed; ++s) {
    g_random_state = s;
    advance_random_seed();
    const double ch = rect.left + g_random_state / 2147483647.0 * 2;
    advance_random_seed();
    const double cv = rect.top + g_random_state / 2147483647.0;
    const bool square = inside(ch, cv, 2.5, 9.5) && inside(ch, cv, 3.5, 9.5) && inside(ch, cv, 2.5, 10.5) &&
                        inside(ch, cv, 3.5, 10.5);
    if (square && !inside(ch, cv, 2, 10)) seed = s;
  }
  ASSERT_NE(seed, 0);
  ASSERT_TRUE(render_blobs(c, c, rect, 1, 2 * radius, 2 * radius, 30000, seed, false));
  EXPECT_EQ(at(c, 3, 10) & 0x00FFFFFFu, 0xFF0000u);
  EXPECT_EQ(at(c, 2, 10) & 0x00FFFFFFu, 0xFFFFFFu) << "outside the blob, the picture's white column";
}

TEST_F(Blobs, TheScriptLineTakesMethodAndSeedOnlyInTurn) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  struct Case {
    const char* line;
    bool accepted;
    int32_t length;
    const char* printed;
  } cases[] = {
      {"blobs n 3 min_size 5 max_size 9 subsample 2\n", true, kBlobsUnseededLength,
       "blobs n 3 min_size    5.00000 max_size    9.00000 subsample 2 method 1\n"},
      {"blobs n 3 min_size 5 max_size 9 subsample 2 method 2 seed 77\n", true, kBlobsRecordLength,
       "blobs n 3 min_size    5.00000 max_size    9.00000 subsample 2 method 2 seed 77\n"},
      {"blobs n 3 min_size 5 max_size 9 subsample 2 method 3 seed 0\n", true, kBlobsUnseededLength,
       "blobs n 3 min_size    5.00000 max_size    9.00000 subsample 2 method 3\n"},
      {"blobs n 3 min_size 5 max_size 9 subsample 2 seed 77\n", false, 0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    ScriptSession parsed;
    parsed.flags = kSessionOpen;
    ASSERT_EQ(compile_script_string(k.line, &parsed), k.accepted);
    if (!k.accepted) continue;
    ScriptSession read = parsed;
    read.read_position = 0;
    ScriptRecordHeader h;
    ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
    EXPECT_EQ(h.opcode, kBlobsOpcode);
    EXPECT_EQ(h.length, k.length);
    std::string printed;
    set_script_print_target(&printed);
    EXPECT_TRUE(blobs_script_handler(kScriptPrint, &read, &h, nullptr));
    set_script_print_target(nullptr);
    EXPECT_EQ(printed, k.printed);
  }
  // Playing an unseeded record draws a seed and records it.
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("blobs n 2 min_size 6 max_size 8 subsample 1 method 2\n", &parsed));
  parsed.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&parsed, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_TRUE(blobs_script_handler(kScriptPlay, &parsed, &h, nullptr));
  EXPECT_NE(blobs_params().seed, 0);
  ASSERT_EQ(recorded_words(kBlobsOpcode).size(), 1u);
}

TEST_F(Blobs, TheRowShowsTheDialogCancelKeepsAndOkDrops) {
  const std::vector<uint32_t> before = picture_now();
  testkit::DialogAnswer answer(desktop_, 19);
  answer.clicks({2});
  testkit::run_command_row("MenuEsoterica|Blobs");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(picture_now(), before);
  answer.clicks({1});
  testkit::run_command_row("MenuEsoterica|Blobs");
  EXPECT_TRUE(answer.seen());
  EXPECT_NE(picture_now(), before);
  EXPECT_EQ(recorded_words(kBlobsOpcode).size(), 1u);
}

}  // namespace
