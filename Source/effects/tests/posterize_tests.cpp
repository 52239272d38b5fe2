// Posterize over a real document in its window: the level table, the pass on the canvas and a
// layer with undo, the dialog answered by clicks, and the script record.
#include <gtest/gtest.h>

#include "command_rows.h"
#include "dialog_answer.h"
#include "document_window_test.h"

#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/layer.h"
#include "document/undo/undo_redo.h"
#include "effects/posterize/posterize.h"
#include "exhausted_tiles.h"
#include "program_alerts.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// Checks one global setting, posterize_levels, and the level table built from it, through the
// routes that use them: the command run directly, the dialog answered by clicks, and the script
// handler. The first fixture lays a grey ramp on the canvas before each test, so an expected pixel
// follows from its column number. The second fixture has a wider canvas, whose tiles are made
// unreadable to show that a failing run takes itself back. The tests set posterize_levels before
// running the command, because it works from that global.
class Posterize : public effectstest::DocumentWindowTest {
 protected:
  Posterize() : DocumentWindowTest(20, 30, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    posterize_levels = 8;
    std::vector<uint32_t> row(30);
    // The grey climbs 8 per column, so column 8 holds 64 and column 29 holds 232, still within a
    // byte. Multiplying by 0x010101 copies the level into the three colour bytes.
    for (int x = 0; x < 30; ++x) row[static_cast<size_t>(x)] = 0xFF000000u | static_cast<uint32_t>(x * 8) * 0x010101u;
    for (int16_t y = 0; y < 20; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 30, row.data());
  }
  uint32_t at(picture* p, int16_t x, int16_t y) {
    uint32_t v = 0;
    p->plane_database(plane_colour)->pb_get(y, x, 1, &v);
    return v;
  }
};

// A canvas two tiles wide.
class PosterizeWithoutTiles : public effectstest::DocumentWindowTest {
 protected:
  PosterizeWithoutTiles() : DocumentWindowTest(40, 400, 0x00FFFFFF) {}
  uint32_t at(int16_t x, int16_t y) { return c->plane_database(plane_colour)->GetPixel(y, x); }
};

// Rows the engine could not read back would leave the canvas posterized in bands: the run fails with
// the memory message and its step is taken back, the canvas as it was.
TEST_F(PosterizeWithoutTiles, ARunWhoseRowsCannotBeHeldIsTakenBack) {
  std::vector<uint32_t> row(400);
  // The ramp restarts at column 200. The columns probed below hold 10, 199, 50 and 199, neither
  // black nor white, so with two levels a row left posterized would differ at whichever column is
  // read.
  for (int x = 0; x < 400; ++x) row[static_cast<size_t>(x)] = 0xFF000000u | static_cast<uint32_t>(x % 200) * 0x010101u;
  for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 400, row.data());
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  // The newest undo node is remembered by address: finding the same node afterwards shows that the
  // failed run's own step is gone and the earlier history still stands.
  const ListNode* newest = c->undo_records.next;
  posterize_levels = 2;
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(c->plane_database(plane_colour)));
  posterize_command(true);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(c->undo_records.next, newest);
  EXPECT_FALSE(c->document_changed.changed);
  EXPECT_TRUE(recording_.bytes.empty());
  // The tiles are given back before the pixels are compared, because the comparison itself has to
  // read those rows.
  exhausted.release();
  for (const int16_t x : {10, 199, 250, 399})
    for (const int16_t y : {0, 39}) EXPECT_EQ(at(x, y), row[static_cast<size_t>(x)]) << x << "," << y;
}

// The expected values fit a band of v * levels / 256 spread as band * 255 / (levels - 1). With
// four levels, 63 falls in band 0 and 64 in band 1, which gives 85. The cases sit on both sides of
// each band edge, where an error of one would show.
TEST(PosterizeTable, FourLevelsSpreadEvenlyAndTwoAreBlackAndWhite) {
  uint8_t table[256];
  build_posterize_table(4, table);
  struct Case {
    int v, out;
  };
  for (const Case k : {Case{0, 0}, {63, 0}, {64, 85}, {127, 85}, {128, 170}, {191, 170}, {192, 255}, {255, 255}})
    EXPECT_EQ(table[k.v], k.out) << k.v;
  build_posterize_table(2, table);
  EXPECT_EQ(table[127], 0);
  EXPECT_EQ(table[128], 255);
  // With one level the spread's divisor, levels - 1, would be zero, so this count needs an answer
  // of its own.
  build_posterize_table(1, table);  // a script may ask for one level: all black
  EXPECT_EQ(table[255], 0);
}

TEST_F(Posterize, PlaybackPosterizesTheCanvasKeepsItsAlphaAndUndoes) {
  posterize_levels = 4;
  posterize_command(true);
  EXPECT_EQ(at(c, 7, 3), 0xFF000000u);   // 56
  EXPECT_EQ(at(c, 8, 3), 0xFF555555u);   // 64
  EXPECT_EQ(at(c, 16, 3), 0xFFAAAAAAu);   // 128
  EXPECT_EQ(at(c, 29, 19), 0xFFFFFFFFu);  // 232
  undo_last_operation(false);
  EXPECT_EQ(at(c, 8, 3), 0xFF404040u);
}

// The probed canvas pixel at column 8, row 3 lies under the layer, so a pass that spilled through
// to the canvas would show there.
TEST_F(Posterize, TheCurrentLayerIsTheTarget) {
  layer* l = add_layer(0, 0, 10, 10, 0xFF808080);
  c->set_current_layer(l);
  posterize_levels = 2;
  posterize_command(true);
  EXPECT_EQ(at(l, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(at(c, 8, 3), 0xFF404040u);  // the canvas is left alone
}

TEST_F(Posterize, TheDialogAppliesOnOkAndCancelChangesNothing) {
  testkit::DialogAnswer answer(desktop_, 5);
  answer.clicks({2});
  testkit::run_command_row("MenuTonalControl|Posterize");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(at(c, 8, 3), 0xFF404040u);
  answer.clicks({1});
  testkit::run_command_row("MenuTonalControl|Posterize");
  EXPECT_TRUE(answer.seen());
  uint8_t table[256];
  // OK is clicked with no edit, so the eight levels from SetUp must have survived the cancelled
  // run. Level 64 falls in band 2, and 2 * 255 / 7 is not whole, so the expected value comes from
  // the table instead of a fixed rounding.
  build_posterize_table(8, table);
  EXPECT_EQ(at(c, 8, 3), 0xFF000000u | table[64] * 0x010101u);
}

TEST_F(Posterize, TheScriptRecordRoundTripsAndPlaysBack) {
  ScriptSession out;
  const std::string line = " levels 3";
  ScriptTextCursor cursor = script_cursor(line, &out);
  ASSERT_TRUE(posterize_script_handler(kScriptParse, &out, nullptr, &cursor));
  ASSERT_EQ(out.bytes.size(), 10u);
  ScriptSession in;
  in.bytes = out.bytes;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&in, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kPosterizeOpcode);
  std::string text;
  set_script_print_target(&text);
  ASSERT_TRUE(posterize_script_handler(kScriptPrint, &in, &h, nullptr));
  // The target is a local string, so it is detached before anything else could print into it.
  set_script_print_target(nullptr);
  EXPECT_EQ(text, "posterize levels 3\n");
  // Printing has read past the body. Position 8 is just after the header, so playback reads the
  // same two-byte level count again.
  in.read_position = 8;
  ASSERT_TRUE(posterize_script_handler(kScriptPlay, &in, &h, nullptr));
  EXPECT_EQ(posterize_levels, 3);
  EXPECT_EQ(at(c, 8, 3), 0xFF000000u);     // 64 * 3 / 256 = 0
  EXPECT_EQ(at(c, 29, 19), 0xFFFFFFFFu);  // 232 * 3 / 256 = 2 -> 255
  ScriptSession more;
  const std::string trailing = " levels 3 more";
  ScriptTextCursor bad = script_cursor(trailing, &more);
  EXPECT_FALSE(posterize_script_handler(kScriptParse, &more, nullptr, &bad));
}

}  // namespace
