// Woodcut: the nearest-colour mapping, the script command's text and record, the effect on the
// canvas through playback (its undo step and record, the canvas's top bytes), the dialog through
// its row, and presets in the preset file.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"
#include "printed_record.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/dialogs/effect_preview.h"
#include "command_rows.h"
#include "content/contents_manager.h"
#include "document/layers/layer_creation.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/woodcut/woodcut.h"
#include "prefs/named_presets.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"
#include "tbx_dialog.h"
#include "tbx_file_sandbox.h"
#include "tbx_menu.h"
#include "tbx_window.h"

namespace {

// The top byte is zero in all four constants, so a whole 32-bit pixel can be compared with them
// where the canvas's own top byte is zero.
constexpr uint32_t kBlack = 0x00000000, kWhite = 0x00FFFFFF;
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

// Sums the squared differences of the three colour bytes; the shifts 0, 8 and 16 leave the top
// byte out. The largest result is 3 x 255 x 255 = 195075, well inside int32_t.
int32_t distance(uint32_t a, uint32_t b) {
  int32_t d = 0;
  for (int s = 0; s <= 16; s += 8) {
    // Both bytes become signed before the subtraction, since an unsigned difference such as 0 -
    // 255 would wrap round.
    const int32_t x = static_cast<int32_t>(a >> s & 0xFF) - static_cast<int32_t>(b >> s & 0xFF);
    d += x * x;
  }
  return d;
}

TEST(WoodcutColours, EachPixelTakesTheFillColourOfItsNearestMatchAndKeepsItsTopByte) {
  forget_woodcut_matches();  // what an earlier pass remembered belongs to its own tables
  const PackedRgb match[3] = {0x000000, 0x000002, 0xFFFFFF};
  const PackedRgb fill[3] = {0x112233, 0x445566, 0x778899};
  // The four pixels are a tie, a near match, an exact match, and black under a non-zero top byte.
  // 0x000001 is at distance 1 from both entry 0 and entry 1, while 0xF0F0F0 is 15 per channel from
  // white and far from the other two.
  uint32_t row[4] = {0xAB000001, 0x00F0F0F0, 0x00000002, 0x12000000};
  map_row_colors(row, 4, match, fill, 3);
  EXPECT_EQ(row[0], 0xAB112233u) << "halfway between entries 0 and 1: the lower index";
  EXPECT_EQ(row[1], 0x00778899u);
  EXPECT_EQ(row[2], 0x00445566u);
  EXPECT_EQ(row[3], 0x12112233u);
  // Only the first n entries count.
  uint32_t white = 0x00FFFFFF;
  // With n = 2 the exact match at entry 2 is out of reach. White then differs from entry 1 by 253
  // in blue and from entry 0 by 255, red and green being equal, so entry 1's fill is expected.
  map_row_colors(&white, 1, match, fill, 2);
  EXPECT_EQ(white, 0x00445566u);
}

TEST(WoodcutColours, TheRememberedMatchesGiveTheSameColoursAsTheFullSearch) {
  forget_woodcut_matches();
  // The seed is fixed, so a failure can be repeated.
  std::mt19937 random(3);
  PackedRgb match[16], fill[16];
  for (int i = 0; i < 16; ++i) {
    match[i] = random() & 0xFFFFFF;
    // Sixteen different greys, so that the colour a pixel receives tells which entry was chosen.
    fill[i] = static_cast<PackedRgb>(i) * 0x010101;
  }
  // Runs of repeated colours among few distinct ones, so that the cache hits and evicts.
  std::vector<uint32_t> row;
  // Runs of one to five pixels in seven greys, the lightest being 6 x 0x24 = 0xD8 per channel, so
  // no channel carries into the next. The order in which the two random() arguments are evaluated
  // is up to the compiler; the test does not depend on it, because the expected colours are worked
  // out from the row itself.
  for (int k = 0; k < 400; ++k) row.insert(row.end(), 1 + random() % 5, random() % 7 * 0x242424u);
  // The mapping works in place, so it gets a copy and the source colours stay available for the
  // search below.
  std::vector<uint32_t> mapped = row;
  map_row_colors(mapped.data(), static_cast<int32_t>(mapped.size()), match, fill, 16);
  for (size_t k = 0; k < row.size(); ++k) {
    // The reference search: entry 0 stands until a strictly nearer one is found, so a tie goes to
    // the lower index, the same rule the mapping must keep.
    int best = 0;
    for (int i = 1; i < 16; ++i)
      if (distance(row[k], match[i]) < distance(row[k], match[best])) best = i;
    ASSERT_EQ(mapped[k], fill[best]) << k;
  }
}

// Sends the text through the Woodcut handler and returns what its record prints as, or "(refused)"
// when the text is not accepted. A caller that also wants the record's opcode and length passes a
// header to be filled.
std::string printed(const std::string& text, ScriptRecordHeader* header = nullptr) {
  return effectstest::printed_record(woodcut_script_handler, text, header);
}

TEST(WoodcutScript, TheTextIsClampedIntoItsRecordAndPrintsBackWithFiveDecimals) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptRecordHeader h{};
  // Three values lie outside their ranges: black_edge 250 comes back as 100, n_colors 0 as 1 and
  // red 300 as 255. Because n_colors ends up as 1, one match_color line and one fill_color line
  // belong to the command.
  EXPECT_EQ(printed("woodcut black_edge 250 erosion_time 4 erosion_edge 2 heaviness 0.5 color_source 1 n_colors 0 "
                    "color_edge 3 output_black 1 output_color 0\n"
                    "  match_color red 300 green 0 blue 7\n"
                    "  fill_color red 1 green 2 blue 3\n"
                    "end_woodcut\n",
                    &h),
            "woodcut black_edge 100.00000 erosion_time 4 erosion_edge  2.00000 heaviness  0.50000 color_source 1 "
            "n_colors 1 color_edge  3.00000 output_black 1 output_color 0\n"
            "  match_color red 255 green 0 blue 7\n"
            "  fill_color red 1 green 2 blue 3\n"
            "end_woodcut\n");
  EXPECT_EQ(h.opcode, kWoodcutOpcode);
  EXPECT_EQ(h.length, 42);
  // A complete first line that announces one colour pair, so the refusals below that start with it
  // are due to the lines that follow.
  const std::string head =
      "woodcut black_edge 40 erosion_time 4 erosion_edge 2 heaviness 0.5 color_source 2 n_colors 1 color_edge 3 "
      "output_black 1 output_color 1\n";
  // In turn: the closing end_woodcut is absent, the fill colour comes before the match colour, a
  // colour has no blue, and the first line lacks most of its fields.
  for (const std::string& bad : {head + "  match_color red 1 green 2 blue 3\n  fill_color red 1 green 2 blue 3\n",
                                head + "  fill_color red 1 green 2 blue 3\n  match_color red 1 green 2 blue 3\nend_woodcut\n",
                                head + "  match_color red 1 green 2\n  fill_color red 1 green 2 blue 3\nend_woodcut\n",
                                std::string("woodcut black_edge 40 erosion_edge 2\n")})
    EXPECT_EQ(printed(bad), "(refused)") << bad;
}

// Gives each test a canvas 40 high and 60 wide, black in columns 0 to 29 and white in 30 to 59.
// The tests sample x = 5 for the dark half and x = 55 for the light one.
class Woodcut : public effectstest::DocumentWindowTest {
 protected:
  Woodcut() : DocumentWindowTest(40, 60, kWhite) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // woodcut_settings() hands out a reference to shared settings, so they are saved before a test
    // writes to them and put back in TearDown. The match and fill tables are reached separately
    // and are not part of kept_; a test that depends on them fills them itself.
    kept_ = woodcut_settings();
    paint(c, ShortRect{0, 0, 40, 30}, kBlack);
  }
  void TearDown() override {
    woodcut_settings() = kept_;
    DocumentWindowTest::TearDown();
  }
  // Black and white matched to red and blue, as a played record gives them.
  static void explicit_colours(uint8_t black, uint8_t colour) {
    WoodcutSettings& s = woodcut_settings();
    // Starting from the defaults keeps fields not assigned below, such as heaviness, from carrying
    // over from an earlier call.
    s = WoodcutSettings{};
    s.output_black = black;
    s.output_color = colour;
    s.color_source = kWoodcutColorsExplicit;
    s.n_colors = 2;
    // Both edges and the erosion count are zero, so that the flat halves give colours that can be
    // worked out by hand.
    s.black_edge = 0.0f;
    s.erosion_time = 0;
    s.color_edge = 0.0f;
    woodcut_match_colors()[0] = kBlack;
    woodcut_match_colors()[1] = kWhite;
    woodcut_fill_colors()[0] = kRed;
    woodcut_fill_colors()[1] = kBlue;
  }
  WoodcutSettings kept_;
};

// With both layers on, the light half is 255 x 255 >> 8 = 254, hence 0x0000FE, and the dark half
// stays black because the black layer covers the red fill. With both off the picture does not
// change, yet the run still makes an undo step and a record.
TEST_F(Woodcut, EachLayerCombinationPrintsTheCanvasUnderOneUndoStepAndIsRecorded) {
  struct Case {
    uint8_t black, colour;
    uint32_t dark, light;
  };
  // With both layers a white cut multiplies the fill colour by 255/256.
  for (const Case& k : {Case{0, 1, kRed, kBlue}, Case{1, 0, kBlack, kWhite}, Case{1, 1, kBlack, 0x0000FEu},
                        Case{0, 0, kBlack, kWhite}}) {
    explicit_colours(k.black, k.colour);
    run_woodcut(1);
    EXPECT_EQ(at(c, 5, 20), k.dark) << int(k.black) << int(k.colour);
    EXPECT_EQ(at(c, 55, 20), k.light) << int(k.black) << int(k.colour);
    ASSERT_NE(newest_undo_record(c), nullptr);
    EXPECT_EQ(newest_undo_record(c)->operation, kWoodcutOpcode);
    // The undo gives the next combination the same black and white canvas, and the two checks
    // after it prove that the step restored both halves.
    undo_last_operation(false);
    EXPECT_EQ(at(c, 5, 20), kBlack);
    EXPECT_EQ(at(c, 55, 20), kWhite);
  }
  // Undoing a run does not take its record away: four runs leave four records.
  EXPECT_EQ(recorded_words(kWoodcutOpcode).size(), 4u);
}

TEST_F(Woodcut, TheCanvasKeepsItsTopBytesInEveryCombination) {
  const ShortRect all{0, 0, 40, 60};
  // Twenty pixels with top byte 0x40 go into row 11, columns 20 to 39, across the border between
  // the black and white halves.
  const std::vector<uint32_t> marked(20, 0x40808080);
  c->plane_database(plane_colour)->pb_put(11, 20, 20, marked.data());
  ASSERT_EQ(at(c, 30, 11), 0x40808080u);
  for (uint8_t black : {0, 1})
    for (uint8_t colour : {0, 1}) {
      explicit_colours(black, colour);
      // Erosion is switched on here, so that its passes are covered as well as the plain colour
      // mapping.
      woodcut_settings().erosion_time = 2;
      woodcut_settings().erosion_edge = 2.0f;
      // Nothing is undone between combinations: each renders over the result of the one before,
      // which is why only top bytes are compared.
      render_woodcut(c, all, false, false);
      EXPECT_EQ(at(c, 30, 11) >> 24, 0x40u) << int(black) << int(colour);
      EXPECT_EQ(at(c, 5, 30) >> 24, 0u);
    }
}

TEST_F(Woodcut, AutomaticColoursAreRecordedAsTheColoursTheyGaveAndReplayUnchanged) {
  explicit_colours(0, 1);
  // explicit_colours has left red and blue in the fill table. Black and white in the result
  // therefore show that the automatic choice was used in place of those entries.
  woodcut_settings().color_source = kWoodcutColorsAutomatic;
  run_woodcut(1);
  EXPECT_EQ(at(c, 5, 20), kBlack) << "the image's own two colours match themselves";
  EXPECT_EQ(at(c, 55, 20), kWhite);
  const auto records = recorded_words(kWoodcutOpcode);
  ASSERT_EQ(records.size(), 1u);
  // The body: four floats (8 words), erosion_time, n_colors, color_source.
  ASSERT_GT(records[0].size(), 10u);
  // Words 0 to 7 are the floats and word 8 is erosion_time, which puts n_colors at 9 and
  // color_source at 10. The source is recorded as explicit, so a replay uses the recorded colours
  // and does not choose them again from whatever picture is open.
  EXPECT_EQ(records[0][9], 2);
  EXPECT_EQ(records[0][10], kWoodcutColorsExplicit);

  // Playing the recording back after the fill colours changed paints the recorded ones.
  undo_last_operation(false);
  // A copy is rewound and read, which leaves the read position of the recording itself alone.
  ScriptSession played = recording_;
  played.read_position = 0;
  ScriptRecordHeader h;
  // The handler is given a header that has already been read, so the header has to be taken from
  // the session first.
  ASSERT_EQ(session_get_bytes(&played, &h, sizeof h, kScriptHeader), kSessionDelivered);
  // The undo has made the dark half black again; a replay that took entry 0 from the live table
  // instead of the record would turn it red.
  woodcut_fill_colors()[0] = kRed;
  EXPECT_TRUE(woodcut_script_handler(kScriptPlay, &played, &h, nullptr));
  EXPECT_EQ(at(c, 5, 20), kBlack);
  EXPECT_EQ(woodcut_settings().color_source, kWoodcutColorsExplicit);
}

TEST_F(Woodcut, TheRowShowsTheDialogCancelPutsTheSettingsBackAndOkApplies) {
  testkit::DialogAnswer answer(desktop_, 17);
  explicit_colours(1, 1);
  // Item 7 switches output_black from 1 to 0, then item 2 cancels. The second round clicks 7 again
  // and accepts with 1; it ends at 0 only because Cancel had put the 1 back.
  answer.clicks({int16_t{7}, 2});
  testkit::run_command_row("MenuSurfaceControl|Woodcut");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_EQ(woodcut_settings().output_black, 1) << "Cancel";
  EXPECT_TRUE(recorded_words(kWoodcutOpcode).empty());
  answer.clicks({int16_t{7}, 1});
  testkit::run_command_row("MenuSurfaceControl|Woodcut");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(woodcut_settings().output_black, 0);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kWoodcutOpcode);
  // Red is the fill for black with the black layer off; had that layer stayed on, this pixel would
  // be black.
  EXPECT_EQ(at(c, 5, 20), kRed);
  EXPECT_EQ(recorded_words(kWoodcutOpcode).size(), 1u);
}

// The preview of a layer that is empty in places shows the canvas through those places, as the
// print will: the black stage leaves opaque values in the layer's plane while the preview is
// combined with the document, and the layer's own transparency must be back by then.
TEST_F(Woodcut, ThePreviewOfALayerShowsTheCanvasWhereTheLayerIsEmpty) {
  paint(c, ShortRect{0, 0, c->height, c->width}, kWhite);
  explicit_colours(1, 0);
  layer* l = create_layer_at_rect(c, 0, 0, c->width, c->height, false, false, kEmptyLayerPixel, true, false, false);
  ASSERT_NE(l, nullptr);
  const uint32_t opaque_red = kRed;
  // The layer's plane reaches beyond the canvas; the canvas lies at minus its origin in it.
  const int16_t top = static_cast<int16_t>(-l->origin_v), left = static_cast<int16_t>(-l->origin_h);
  // Puts a 4 x 4 opaque red block at the canvas's top left corner and leaves the rest of the layer
  // empty.
  for (int16_t y = 0; y < 4; ++y)
    for (int16_t x = 0; x < 4; ++x)
      l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(top + y), static_cast<int16_t>(left + x), 1, &opaque_red);
  make_layer_current(c, l);
  TbxDialogPtr dialog = tbx::make_dialog(ShortRect{100, 100, 200, 300}, kTbxPlainBoxProc,
                                         reinterpret_cast<const unsigned char*>("\x01W"), false, 0, nullptr, 0,
                                         kTbxInFront, 0);
  ASSERT_NE(dialog, nullptr);
  tbx_show_window(dialog);
  // The canvas's rectangle in the layer's own plane coordinates, which is what the preview of a
  // layer is given.
  const ShortRect area{top, left, static_cast<int16_t>(top + c->height), static_cast<int16_t>(left + c->width)};
  constexpr ShortRect kPreview{10, 10, 30, 50};
  ASSERT_TRUE(begin_effect_preview(dialog, l, &area, &kPreview, 0, 0, 0));
  // Reads the entire plane row by row, including what lies beyond the canvas, so that the
  // comparison at the end also catches a change outside the previewed area.
  auto pixels_of_plane = [&](layer* p) {
    std::vector<uint32_t> all(static_cast<size_t>(p->width) * p->height);
    for (int16_t y = 0; y < p->height; ++y)
      p->plane_database(plane_colour)->pb_get(y, 0, p->width, all.data() + static_cast<size_t>(y) * p->width);
    return all;
  };
  const std::vector<uint32_t> before = pixels_of_plane(l);
  picture* shown_picture = nullptr;
  ShortRect visible{};
  preview_source_rect(&shown_picture, &visible, false);
  ASSERT_EQ(shown_picture, l);
  render_woodcut(l, visible, false, true);
  // The previewed area holds no part of the red corner: only empty layer over white canvas.
  for (int16_t v = kPreview.top; v < kPreview.bottom; ++v) {
    for (int16_t h = kPreview.left; h < kPreview.right; ++h) {
      // The preview is compared without its top byte, since only the colour seen matters here.
      uint32_t shown = 0;
      ASSERT_TRUE(get_preview_pixel(ShortPoint{v, h}, &shown));
      ASSERT_EQ(shown & 0xFFFFFF, kWhite) << "at " << h << ", " << v;
    }
  }
  EXPECT_EQ(pixels_of_plane(l), before) << "the preview leaves the layer as it was";
  // The preview was begun on this dialog, so it is ended before the dialog is freed.
  end_effect_preview();
  tbx_free_dialog(dialog);
}

// A picture far wider than the black edge's reach (radius 40) and the four erosions: its flat
// parts high-pass to exactly the threshold there, and must still print one way all over.
class WoodcutFlatAreas : public effectstest::DocumentWindowTest {
 protected:
  WoodcutFlatAreas() : DocumentWindowTest(100, 300, kWhite) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_ = woodcut_settings();
    woodcut_settings() = WoodcutSettings{};
  }
  void TearDown() override {
    woodcut_settings() = kept_;
    DocumentWindowTest::TearDown();
  }
  WoodcutSettings kept_;
};

TEST_F(WoodcutFlatAreas, AFlatAreaPrintsOneWayEverywhereWithTheDefaultSettings) {
  // A white cut over the white fill is 255 x 255 >> 8; black stays black.
  constexpr uint32_t kPrintedWhite = 0x00FEFEFE;
  struct Case {
    const char* picture;
    int16_t black_until;  // the columns left of it are black, the rest white
  };
  for (const Case& k : {Case{"flat white", 0}, Case{"flat black", 300}, Case{"black and white halves", 150}}) {
    woodcut_settings() = WoodcutSettings{};
    paint(c, ShortRect{0, 0, 100, 300}, kWhite);
    // Painted over the white: black_until 0 gives an empty rectangle and leaves the picture white,
    // 300 covers all of it, and 150 makes the halves.
    paint(c, ShortRect{0, 0, 100, k.black_until}, kBlack);
    run_woodcut(1);
    // Mismatches are counted and only the first is described, so a bad result gives one message
    // instead of up to 30000.
    int wrong = 0;
    std::string first;
    // For the halves, columns 148 to 152 are skipped. The remainder test is zero for 0 and 300, so
    // in the flat pictures every column is checked, those at the canvas border included.
    for (int16_t y = 0; y < 100; ++y)
      for (int16_t x = 0; x < 300; ++x) {
        // The contour between the halves is drawn anti-aliased.
        if (std::abs(x - k.black_until) <= 2 && k.black_until % 300 != 0) continue;
        const uint32_t expected = x < k.black_until ? kBlack : kPrintedWhite;
        if ((at(c, x, y) & 0xFFFFFF) != expected && wrong++ == 0)
          first = std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(at(c, x, y) & 0xFFFFFF);
      }
    EXPECT_EQ(wrong, 0) << k.picture << ", first at " << first;
    undo_last_operation(false);
  }
}

// The preview shows what the result will hold over the area shown, contours near the preview's
// borders included: the smoothings there see the picture beyond the shown area as the result's
// do, within the rectangle the effect is given.
TEST_F(WoodcutFlatAreas, ThePreviewShowsTheResultOverTheShownArea) {
  TbxDialogPtr dialog = tbx::make_dialog(ShortRect{100, 100, 200, 300}, kTbxPlainBoxProc,
                                         reinterpret_cast<const unsigned char*>("\x01W"), false, 0, nullptr, 0,
                                         kTbxInFront, 0);
  ASSERT_NE(dialog, nullptr);
  tbx_show_window(dialog);
  struct Case {
    const char* name;
    uint8_t black, colour;
    int16_t erosion_time;
    // The rectangle the effect is given, as top, left, bottom, right. The last case keeps it
    // inside the canvas, so its borders cut through the blocks.
    ShortRect operation;
  };
  for (const Case& k : {Case{"both layers", 1, 1, 4, ShortRect{0, 0, 100, 300}},
                        Case{"black only, no erosion", 1, 0, 0, ShortRect{0, 0, 100, 300}},
                        Case{"colour only", 0, 1, 4, ShortRect{0, 0, 100, 300}},
                        Case{"both layers within a part", 1, 1, 4, ShortRect{10, 70, 90, 230}}}) {
    SCOPED_TRACE(k.name);
    // Blocks of black and greys, their edges running through the shown area and its borders.
    paint(c, ShortRect{0, 0, 100, 300}, kWhite);
    for (int16_t i = 0; i < 12; ++i) {
      // Blocks 17 wide start every 23 columns, which leaves 6 white columns between neighbours,
      // and their tops vary between 0 and 56. Block 3, for example, has left 72, top 111 % 60 = 51
      // and grey 159, or 0x9F9F9F.
      const auto left = static_cast<int16_t>(23 * i + 3), top = static_cast<int16_t>((i * 37) % 60);
      const uint32_t grey = 0x00010101u * static_cast<uint32_t>((i * 53) % 200);
      paint(c, ShortRect{top, left, static_cast<int16_t>(top + 30), static_cast<int16_t>(left + 17)}, grey);
    }
    woodcut_settings() = WoodcutSettings{};
    WoodcutSettings& s = woodcut_settings();
    s.output_black = k.black;
    s.output_color = k.colour;
    s.erosion_time = k.erosion_time;
    s.color_edge = 10.0f;
    s.color_source = kWoodcutColorsExplicit;
    s.n_colors = 3;
    // The fills differ from the colours they match, so an area left unprinted in either picture
    // would show.
    const PackedRgb matches[3] = {kBlack, 0x808080, kWhite}, fills[3] = {kRed, 0x00FF00, kBlue};
    std::copy(matches, matches + 3, woodcut_match_colors());
    std::copy(fills, fills + 3, woodcut_fill_colors());
    constexpr ShortRect kPreview{10, 10, 50, 90};
    ASSERT_TRUE(begin_effect_preview(dialog, c, &k.operation, &kPreview, 0, 0, 0));
    picture* shown_picture = nullptr;
    ShortRect visible{};
    preview_source_rect(&shown_picture, &visible, false);
    ASSERT_EQ(shown_picture, c);
    // The preview is drawn while the canvas still holds the blocks; the call after it prints into
    // the canvas itself, so the two cannot change places. The next case repaints the canvas from
    // white.
    render_woodcut_preview(false);
    render_woodcut(c, k.operation, false, false);
    int differ = 0;
    std::string first;
    for (int16_t y = visible.top; y < visible.bottom; ++y)
      for (int16_t x = visible.left; x < visible.right; ++x) {
        uint32_t previewed = 0;
        // Shifts a canvas position to its place in the dialog, one pixel to one: the top left of
        // the visible area lands on 10, 10.
        ASSERT_TRUE(get_preview_pixel(ShortPoint{static_cast<int16_t>(kPreview.top + y - visible.top),
                                                 static_cast<int16_t>(kPreview.left + x - visible.left)},
                                      &previewed));
        if ((previewed & 0xFFFFFF) != (at(c, x, y) & 0xFFFFFF) && differ++ == 0)
          first = std::to_string(x) + ", " + std::to_string(y);
      }
    EXPECT_EQ(differ, 0) << "first at " << first;
    // Each case begins its own preview on the shared dialog, so each must end it before the next
    // one begins.
    end_effect_preview();
  }
  tbx_free_dialog(dialog);
}

class WoodcutPresets : public Woodcut {
 protected:
  void SetUp() override {
    Woodcut::SetUp();
    // The variable is set before the old manager is deleted, so that the one created next finds
    // its folders under the test's own. setenv copies the string, so the temporary path may go
    // afterwards.
    setenv("XDG_CONFIG_HOME", (tbxtest::test_folder("woodcut-presets-") + "/cfg").c_str(), 1);
    delete_contents_manager();
    ContentsManager::Instance()->PrepareUserFolders(2, true);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a preset
    // file.
    ASSERT_NE(preset_resource_file(), -1);
  }
  void TearDown() override {
    Woodcut::TearDown();
    // Drops the manager that was set up on this test's folder, so that later tests do not go on
    // using it.
    delete_contents_manager();
  }
};

TEST_F(WoodcutPresets, AStoredPresetIsListedAndAppliedWithoutItsColours) {
  // Static, because the lambda that fills the handle captures nothing and can only reach it that
  // way.
  static WoodcutSettings stored;
  // The values go by position: output_black 0, n_colors 7 in fourth place, erosion_time 9 in
  // fifth, then black_edge 12.5 and, last, color_edge 8. Reordering the struct's fields would
  // change what this line means.
  stored = WoodcutSettings{0, 1, kWoodcutColorsFromSet, 7, 9, 12.5f, 3.5f, 0.25f, 8.0f};
  // The name is a length byte followed by its characters, the trailing space being the fifth. The
  // literal is split because "\x05Bold" would read the B as another hex digit. The preset's data
  // is the plain memory of the struct, so its size and layout are what gets stored.
  ASSERT_TRUE(save_named_preset(kWoodcutPresetType, reinterpret_cast<const unsigned char*>("\x05" "Bold "),
                                preset_resource_file(), sizeof stored,
                                [](TbxHandle h) { std::memcpy(*h, &stored, sizeof stored); }, nullptr, 0));
  build_woodcut_preset_menu(true);
  TbxMenuHandle menu = tbx_find_menu(kWoodcutPresetMenu);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(tbx_count_menu_items(menu), 1);
  unsigned char name[256] = {};
  tbx_get_menu_item_text(menu, 1, name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Bold ");
  // The menu is taken out before it is freed; the name was copied into a local buffer and is still
  // usable below.
  tbx_uninstall_menu(kWoodcutPresetMenu);
  tbx_free_menu(menu);

  // A marker in the fill table: it must still be there after the preset is applied, since presets
  // carry no colours.
  woodcut_fill_colors()[0] = kRed;
  apply_woodcut_preset(name);
  // A reference, not a copy, so the last check sees the settings as they are after the second
  // call.
  const WoodcutSettings& s = woodcut_settings();
  EXPECT_EQ(s.output_black, 0);
  EXPECT_EQ(s.n_colors, 7);
  EXPECT_EQ(s.erosion_time, 9);
  EXPECT_FLOAT_EQ(s.black_edge, 12.5f);
  EXPECT_FLOAT_EQ(s.color_edge, 8.0f);
  EXPECT_EQ(woodcut_fill_colors()[0], kRed);
  apply_woodcut_preset(reinterpret_cast<const unsigned char*>("\x04" "None"));
  EXPECT_EQ(s.n_colors, 7) << "a name no preset has changes nothing";
}

}  // namespace
