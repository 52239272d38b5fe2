// The box filter of Super Soften and of feathering: the running sum, the stage radii, one white
// pixel through one stage, wrap and repeated edges, the mask byte kept; the soften command with
// undo, record and script line; feathering of the selection, of a mask channel and of a
// layer's own mask, the feather script lines; and both dialogs through their rows.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "command_rows.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/soften/box_blur.h"
#include "effects/soften/feather_command.h"
#include "effects/soften/mask_feather.h"
#include "effects/soften/super_soften.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/ChannelEntry.h"
#include "document/tree/MaskChannel.h"
#include "win32_user.h"

namespace {

// The first two tests call the filter's arithmetic directly; the others run on the `Soften`
// fixture, a 40 x 40 black canvas shown in a window. A canvas pixel holds colour in its low three
// bytes and the selection mask in its top byte, so the tests shift by 24 or mask with 0xFFFFFF to
// look at one without the other. Radii are 16.16 fixed point: `2 << 16` is 2.0. The commands take
// their radius from global settings, which a test sets before the run, and leave their traces in
// the canvas, the undo list and the recording session, where the tests look for them.
constexpr uint32_t kBlack = 0x00000000, kWhite = 0x00FFFFFF;

TEST(BoxBlurRun, AveragesEachWindowAndKeepsTheEndsAndTheOtherBytes) {
  // A box of 3 can sum to at most 3 * 255 = 765, so 256 * 3 entries cover every sum used as an
  // index.
  std::vector<uint8_t> table(256 * 3);
  fill_box_division_table(table.data(), 3);
  // The filter reads its quotients through this global pointer. It points into a local vector
  // here, so it is cleared before the test ends.
  box_division_table() = table.data();
  const std::vector<uint32_t> in = {0xAA000000, 0xAA000003, 0xAA000006, 0xAA0000FF, 0xAA000000};
  std::vector<uint32_t> out(in.size());
  box_blur_run(in.data(), out.data(), 5, 3);
  EXPECT_EQ(out[0], in[0]);
  EXPECT_EQ(out[1], 0xAA000003u);             // (0 + 3 + 6) / 3
  EXPECT_EQ(out[2], 0xAA000000u | 264 / 3);   // (3 + 6 + 255) / 3
  EXPECT_EQ(out[3], 0xAA000000u | 261 / 3);
  EXPECT_EQ(out[4], in[4]);
  // Here the top bytes are averaged, (0 + 255 + 255) / 3 = 170 = 0xAA, while the low bytes 0x22 of
  // the middle pixel must come through unchanged.
  const std::vector<uint32_t> mask = {0x00000011, 0xFF000022, 0xFF000033};
  std::vector<uint32_t> masked(3);
  box_blur_mask_run(mask.data(), masked.data(), 3, 3);
  EXPECT_EQ(masked[1], 0xAA000022u) << "only the top byte: 510 / 3";
  std::vector<uint32_t> short_run(2);
  box_blur_run(in.data(), short_run.data(), 2, 3);
  EXPECT_EQ(short_run[1], in[1]) << "a run shorter than the box is copied";
  box_division_table() = nullptr;
}

TEST(SuperSoftenStages, FollowTheRadiusAndTheRectangle) {
  // ShortRect is top, left, bottom, right, so the last two cases are 2 high and 9 wide. They show
  // the short side limiting a radius of 50: to 2 at 9 pixels, and to 0 at 2 pixels, where the
  // second stage is dropped as well. Without that limit the second stage starts at exactly 3.0;
  // 2.99 still gets one.
  const struct {
    double radius;
    ShortRect rect;
    int16_t r;
    bool two;
  } kCases[] = {
      {0.5, {0, 0, 100, 100}, 0, false}, {2.99, {0, 0, 100, 100}, 2, false}, {3.0, {0, 0, 100, 100}, 2, true},
      {10.0, {0, 0, 100, 100}, 7, true}, {100.0, {0, 0, 400, 400}, 71, true}, {50.0, {0, 0, 2, 100}, 0, false},
      {50.0, {0, 0, 100, 9}, 2, true},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.radius);
    bool two = false;
    EXPECT_EQ(super_soften_stage_radius(static_cast<int32_t>(k.radius * 65536), k.rect, &two), k.r);
    EXPECT_EQ(two, k.two);
  }
  // Feathering takes no rectangle, so only the radius decides: 2.9 gives one stage of 2, 3.0 two
  // stages of 2, and 10.0 two stages of 7.
  for (const double radius : {2.9, 3.0, 10.0}) {
    bool two = false;
    const int16_t b = feather_box_radius(static_cast<int32_t>(radius * 65536), &two);
    EXPECT_EQ(two, radius >= 3.0);
    EXPECT_EQ(b, radius < 3.0 ? 2 : radius < 10.0 ? 2 : 7);
  }
}

// Both settings are process-wide, so they are reset before and after each test; otherwise a radius
// set by one test would reach the next. The feather value 0x30000 is 3.0, and the feather dialog
// test relies on it.
class Soften : public effectstest::DocumentWindowTest {
 protected:
  Soften() : DocumentWindowTest(40, 40, kBlack) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    super_soften_settings() = SuperSoftenSettings{};
    feather_setting() = 0x30000;
  }
  void TearDown() override {
    super_soften_settings() = SuperSoftenSettings{};
    feather_setting() = 0x30000;
    DocumentWindowTest::TearDown();
  }
  // Takes x before y, while the database wants the row first. All 32 bits are written, so putting
  // `kWhite` also clears the pixel's mask byte.
  static void put(picture* p, int16_t x, int16_t y, uint32_t v) { p->plane_database(plane_colour)->pb_put(y, x, 1, &v); }
  // A new mask channel of the canvas, chosen, full over the square (10, 10)-(30, 30); null when
  // none could be made. Its database comes back in db.
  ChannelEntry* chosen_channel_with_square(IPictureDatabase** db) {
    // On failure `db` is left unwritten, so callers must check the returned entry before they use
    // it.
    ChannelEntry* entry = add_canvas_channel(c, nullptr);
    if (!entry) return nullptr;
    select_channel(c, entry);
    *db = entry->mask->mask_plane.database();
    // The mask calls take one 32-bit word per pixel with the value in its low byte, unlike the
    // canvas, whose mask is in the top byte.
    const std::vector<uint32_t> full(20, 0xFF);
    for (int16_t y = 10; y < 30; ++y) (*db)->pb_put_mask(y, 10, 20, full.data(), 0, false);
    return entry;
  }
};

TEST_F(Soften, OneStageTurnsAWhitePixelIntoASquareOfTenAndKeepsTheMaskByte) {
  // Radius 2 makes a box of 5 x 5. The single white pixel gives 255 / 5 = 51 along one axis and 51
  // / 5 = 10 along the other, hence 0x0A in each colour byte from 18 to 22 and nothing at 17.
  put(c, 20, 20, 0x7F000000u | kWhite);
  ShortRect rect{15, 15, 26, 26};  // 11 high and wide: radius 2 stays 2
  super_soften_rect(&rect, 2 << 16, 0, c);
  for (int16_t y = 18; y <= 22; ++y)
    for (int16_t x = 18; x <= 22; ++x) ASSERT_EQ(at(c, x, y) & 0x00FFFFFFu, 0x000A0A0Au) << x << "," << y;
  EXPECT_EQ(at(c, 17, 20) & 0xFF, 0u);
  EXPECT_EQ(at(c, 20, 20) >> 24, 0x7Fu) << "the mask byte stays";
  // The rectangle is an in-out argument: 15 - 4 = 11 and 26 + 4 = 30.
  EXPECT_EQ(rect.top, 11);
  EXPECT_EQ(rect.right, 30) << "grown by 2r";
}

TEST_F(Soften, AtTheLeftEdgeWrapTakesTheRightEndAndOtherwiseTheEdgeRepeats) {
  // Only the last column is white. Repeating the edge puts black column 0 to the left of the
  // picture; wrapping puts columns 38 and 39 there, so one of the five columns around x = 0 is
  // white.
  for (int16_t y = 0; y < 40; ++y) put(c, 39, y, kWhite);
  ShortRect rect{10, 0, 30, 10};
  super_soften_rect(&rect, 2 << 16, 0, c);
  EXPECT_EQ(at(c, 0, 20) & 0xFF, 0u);
  EXPECT_EQ(rect.left, 0) << "clipped to the picture";
  // The first call changed the rectangle, so it is set again to give both runs the same area.
  rect = ShortRect{10, 0, 30, 10};
  super_soften_rect(&rect, 2 << 16, 1, c);
  EXPECT_GT(at(c, 0, 20) & 0xFF, 0u) << "the white column beyond the left edge";
}

TEST_F(Soften, PlayedBackTheCanvasSoftensUnderOneUndoStepAndIsRecorded) {
  put(c, 20, 20, kWhite);
  super_soften_settings().radius = 2 << 16;
  EXPECT_EQ(run_super_soften(1), 1);
  EXPECT_GT(at(c, 21, 20) & 0xFF, 0u);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kSuperSoftenOpcode);
  const auto words = recorded_words(kSuperSoftenOpcode);
  ASSERT_EQ(words.size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 21, 20) & 0xFFFFFFu, kBlack);
}

// Escape while Super Soften runs takes back what it softened with its step, leaving no step
// open for the next command to fall into.
TEST_F(Soften, EscapeDuringSuperSoftenLeavesThePictureAndTheUndoListAsTheyWere) {
  put(c, 20, 20, kWhite);
  super_soften_settings().radius = 2 << 16;
  // The key goes down before the command starts, because `run_super_soften` does not return until
  // it has finished or been stopped.
  desktop_.input().at(plat::test::ms(desktop_.clock().now() + 1)).key_down(VK_ESCAPE);
  desktop_.run_until_idle();
  EXPECT_EQ(run_super_soften(1), 0);
  // The key is released and the queued events are thrown away so that Escape does not carry over
  // into later work.
  desktop_.input().at(plat::test::ms(desktop_.clock().now() + 1)).key_up(VK_ESCAPE);
  desktop_.run_until_idle();
  tbx_flush_events(kTbxEveryEvent, 0);
  EXPECT_EQ(at(c, 20, 20) & 0xFFFFFFu, kWhite);
  EXPECT_EQ(at(c, 21, 20) & 0xFFFFFFu, kBlack);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_TRUE(recorded_words(kSuperSoftenOpcode).empty());
  EXPECT_FALSE(c->document_changed.changed);
}

// A softened layer shows softened at once, as the canvas does: making it current again does
// not draw its pixels.
TEST_F(Soften, ASoftenedLayerIsDrawnAgainInTheWindow) {
  layer* l = add_layer(0, 0, 40, 40, kBlack);  // opaque
  put(l, 20, 20, kWhite);
  c->current_layer = l;
  HWND native = tbx_get_native_window(c->port);
  ASSERT_NE(native, nullptr);
  desktop_.run_until_idle();
  // Empties the window's update region after pending paints have run, so that a region found below
  // can only come from the softening.
  ValidateRect(native, nullptr);
  super_soften_settings().radius = 2 << 16;
  ASSERT_EQ(run_super_soften(1), 1);
  // Makes sure the pixels really changed before the window is asked about them.
  ASSERT_NE(at(l, 21, 20) & 0xFFFFFF, kBlack);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(native, &update, FALSE));
  c->current_layer = nullptr;
}

// The session is passed by value, so rewinding it leaves the caller's read position alone. The
// header is read here because the handler is given it separately and goes on from the bytes after
// it.
std::string printed(ScriptSession from, ScriptCommandHandler handler) {
  from.read_position = 0;
  ScriptRecordHeader h;
  if (session_get_bytes(&from, &h, sizeof h, kScriptHeader) != kSessionDelivered) return "no header";
  std::string text;
  set_script_print_target(&text);
  EXPECT_TRUE(handler(kScriptPrint, &from, &h, nullptr));
  // The print target is global and points to a local string, so it must be cleared before
  // returning.
  set_script_print_target(nullptr);
  return text;
}

TEST_F(Soften, TheScriptLinesClampAndPrintBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  // Radius 20000 is held to 10000 and feather 80 to 50, while wraps 7 passes unchanged. The
  // padding is part of the expected text: radius is printed 8 wide and feather 7 wide, both with
  // three decimals.
  const struct {
    const char* line;
    const char* printed;
    ScriptCommandHandler handler;
  } kLines[] = {
      {"super_soften radius 20000 wraps 7\n", "super_soften radius 10000.000 wraps 7\n", super_soften_script},
      {"super_soften radius 3.5 wraps 1\n", "super_soften radius    3.500 wraps 1\n", super_soften_script},
      {"feather_mask feather 12.5\n", "feather_mask feather  12.500\n", feather_script},
      {"feather_selection feather 80\n", "feather_selection feather  50.000\n", feather_script},
  };
  for (const auto& l : kLines) {
    ScriptSession s;
    s.flags = kSessionOpen;
    ASSERT_TRUE(compile_script_string(l.line, &s)) << l.line;
    EXPECT_EQ(printed(s, l.handler), l.printed);
  }
  // The words have a fixed order: wraps before radius does not compile.
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("super_soften wraps 1 radius 3\n", &bad));
}

TEST_F(Soften, FeatheringTheSelectionSoftensItsEdgeAndIsRecordedOnce) {
  // Fills the mask byte over the square and then sets the bounds and both selection flags, so that
  // the canvas has an active selection to feather.
  for (int16_t y = 10; y < 30; ++y)
    for (int16_t x = 10; x < 30; ++x) put(c, x, y, 0xFF000000u);
  c->mask_bounds = ShortRect{10, 10, 30, 30};
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  feather_setting() = 4 << 16;
  EXPECT_EQ(run_feather(c->current_channel, 1, 1), 1);
  EXPECT_EQ(at(c, 20, 20) >> 24, 0xFFu) << "the middle stays selected";
  // Column 10 is the first inside the square, column 8 lies two outside it and column 2 eight
  // outside, beyond the reach of a feather of 4.
  const uint32_t edge = at(c, 10, 20) >> 24;
  EXPECT_GT(edge, 0u);
  EXPECT_LT(edge, 0xFFu);
  EXPECT_GT(at(c, 8, 20) >> 24, 0u) << "the selection spreads out";
  EXPECT_EQ(at(c, 2, 20) >> 24, 0u);
  const auto words = recorded_words(kFeatherOpcode);
  ASSERT_EQ(words.size(), 1u);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kFeatherOpcode);
}

TEST_F(Soften, FeatheringTheSelectedMaskChannelSoftensItAloneUnderOneUndoStep) {
  IPictureDatabase* db = nullptr;
  ChannelEntry* entry = chosen_channel_with_square(&db);
  ASSERT_NE(entry, nullptr);
  feather_setting() = 4 << 16;
  // The last argument is 0 here, which feathers the channel alone; with 1 the selection is
  // feathered too.
  EXPECT_EQ(run_feather(entry, 1, 0), 1);
  uint32_t v = 0;
  db->pb_get_mask(20, 20, 1, &v, 0, false);
  EXPECT_EQ(v & 0xFF, 0xFFu) << "the middle stays";
  db->pb_get_mask(20, 10, 1, &v, 0, false);
  EXPECT_GT(v & 0xFF, 0u);
  EXPECT_LT(v & 0xFF, 0xFFu) << "the edge is soft";
  db->pb_get_mask(20, 8, 1, &v, 0, false);
  EXPECT_GT(v & 0xFF, 0u) << "and spreads out";
  const auto words = recorded_words(kFeatherOpcode);
  ASSERT_EQ(words.size(), 1u);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kFeatherOpcode);
  undo_last_operation(false);
  db->pb_get_mask(20, 8, 1, &v, 0, false);
  EXPECT_EQ(v & 0xFF, 0u) << "undo puts the mask back";
}

// Feather Selection with a mask channel chosen feathers both, and one Undo takes both back.
TEST_F(Soften, FeatheringTheSelectionWithAChannelChosenUndoesBothInOneStep) {
  IPictureDatabase* db = nullptr;
  ChannelEntry* entry = chosen_channel_with_square(&db);
  ASSERT_NE(entry, nullptr);
  for (int16_t y = 10; y < 30; ++y)
    for (int16_t x = 10; x < 30; ++x) put(c, x, y, 0xFF000000u);
  c->mask_bounds = ShortRect{10, 10, 30, 30};
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  feather_setting() = 4 << 16;
  // Reads the database afresh on each call, so the same lambda serves after the feathering, the
  // undo and the redo.
  auto channel_at = [&](int16_t x, int16_t y) {
    uint32_t v = 0;
    db->pb_get_mask(y, x, 1, &v, 0, false);
    return v & 0xFF;
  };
  EXPECT_EQ(run_feather(entry, 1, 1), 1);
  // Both masks must have spread first, or the zeros expected after the undo would prove nothing.
  ASSERT_GT(at(c, 8, 20) >> 24, 0u);
  ASSERT_GT(channel_at(8, 20), 0u);
  EXPECT_EQ(recorded_words(kFeatherOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 8, 20) >> 24, 0u) << "the selection comes back";
  EXPECT_EQ(channel_at(8, 20), 0u) << "the channel comes back";
  redo_last_operation();
  EXPECT_GT(at(c, 8, 20) >> 24, 0u);
  EXPECT_GT(channel_at(8, 20), 0u);
}

TEST_F(Soften, FeatheringAMaskWithNoMaskRowSelectedDoesNothing) {
  // With no entry the call still returns 1, so the result alone does not tell that something was
  // feathered.
  EXPECT_EQ(run_feather(nullptr, 1, 0), 1);
  EXPECT_TRUE(recorded_words(kFeatherOpcode).empty());
  EXPECT_EQ(newest_undo_record(c), nullptr);
}

TEST_F(Soften, AFullySelectedPictureStaysFullySelectedUpToItsEdges) {
  for (int16_t y = 0; y < 40; ++y)
    for (int16_t x = 0; x < 40; ++x) put(c, x, y, 0xFF000000u);
  ShortRect rect{0, 0, 40, 40};
  // A feather of 10 runs two stages of radius 7, which reach well past the border. The corners
  // stay 0xFF only if pixels beyond the edge repeat the full value instead of counting as empty.
  feather_picture_mask(&rect, 10 << 16, c, false, false);
  for (int16_t y : {0, 20, 39})
    for (int16_t x : {0, 20, 39}) EXPECT_EQ(at(c, x, y) >> 24, 0xFFu) << x << "," << y;
  EXPECT_EQ(rect.bottom, 40);
}

TEST_F(Soften, TheSuperSoftenRowShowsItsDialogCancelKeepsTheImageAndOkSoftens) {
  put(c, 20, 20, kWhite);
  // Item 2 is Cancel and item 1 is OK. The radius is not set here, so OK softens with the default
  // settings from SetUp.
  testkit::DialogAnswer answer(desktop_, 5);
  answer.clicks({2});
  testkit::run_command_row("MenuFocus|Super_Soften");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr) << "Cancel";
  answer.clicks({1});
  testkit::run_command_row("MenuFocus|Super_Soften");
  EXPECT_TRUE(answer.seen());
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kSuperSoftenOpcode);
  EXPECT_GT(at(c, 21, 20) & 0xFF, 0u);
}

TEST_F(Soften, TheFeatherRowShowsItsDialogAndOkFeathersTheSelection) {
  for (int16_t y = 10; y < 30; ++y)
    for (int16_t x = 10; x < 30; ++x) put(c, x, y, 0xFF000000u);
  c->mask_bounds = ShortRect{10, 10, 30, 30};
  // The feather is the 3.0 from SetUp, enough to reach column 9, one outside the square. The
  // single record counted at the end also shows that Cancel recorded nothing.
  testkit::DialogAnswer answer(desktop_, 4);
  answer.clicks({2});
  testkit::run_command_row("MenuSelect|Feather");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(at(c, 9, 20) >> 24, 0u) << "Cancel";
  answer.clicks({1});
  testkit::run_command_row("MenuSelect|Feather");
  EXPECT_TRUE(answer.seen());
  EXPECT_GT(at(c, 9, 20) >> 24, 0u);
  EXPECT_EQ(recorded_words(kFeatherOpcode).size(), 1u);
}

}  // namespace
