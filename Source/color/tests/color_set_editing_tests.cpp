// The current colour set's edits: the grid that grows with the swatches, duplicates refused, the
// lock, removing the selected swatch, the sort orders and the nearest swatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "brushes/brush_controls.h"
#include "color/color_commands.h"
#include "color/current_colours.h"
#include "color/sets/color_set_editing.h"
#include "bound_control_spy.h"
#include "program_alerts.h"

namespace {

class ColorSetEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    color_commands_state().color_set_locked = 0;
    current_color_set_state().modified = false;  // a changed set would first be saved in its own place
    new_empty_color_set();
    ASSERT_EQ(color_set_color_count(), 0);
  }
  void TearDown() override {
    color_commands_state().color_set_locked = 0;
    // A picked swatch gives the brush its variability, which would vary every later swatch drawn.
    set_color_variability_hue(0);
    set_color_variability_saturation(0);
    set_color_variability_value(0);
  }
  static std::vector<uint32_t> colours() {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < color_set_color_count(); ++i) {
      ColorSetSwatch s;
      if (read_color_set_swatch(i, &s)) out.push_back(s.colour);
    }
    return out;
  }
  CurrentColorSet& set = current_color_set_state();
};

// Before any set is read, the menu check marks follow the program's own start set, so that the
// first "Show Grid" hides its grid lines instead of showing them again.
TEST(ColorSetStart, TheGridAndNameChecksMatchTheStartSetAndTheFirstToggleHidesTheGrid) {
  const ColorCommandsState fresh;
  const CurrentColorSet start;
  EXPECT_EQ(fresh.color_set_grid_shown != 0, start.spacing == 1);
  EXPECT_EQ(fresh.color_set_names_shown != 0, start.text_height > 5);
  ColorCommandsState& state = color_commands_state();
  const ColorCommandsState saved = state;
  state = fresh;
  current_color_set_state().modified = false;
  new_empty_color_set();  // the set shows its grid lines, as the start set does
  toggle_color_set_grid();
  EXPECT_EQ(current_color_set_state().spacing, 0);
  EXPECT_EQ(state.color_set_grid_shown, 0);
  state = saved;
}

TEST_F(ColorSetEditing, ANewSetGrowsAlongItsRowAndAFullGridGainsARow) {
  EXPECT_EQ(set.rows, 1);
  EXPECT_EQ(set.columns, 1);
  for (uint32_t c : {0x010101u, 0x020202u, 0x030303u}) add_color_to_color_set(c);
  EXPECT_EQ(set.rows, 1);
  EXPECT_EQ(set.columns, 3);
  set.rows = set.columns = 4;
  fit_color_set_grid(16);
  EXPECT_EQ(set.rows, 4);
  fit_color_set_grid(17);
  EXPECT_EQ(set.rows, 5);
  EXPECT_TRUE(set.modified);
}

TEST_F(ColorSetEditing, AddedSwatchesKeepTheirNamesAndADuplicateIsRefused) {
  const unsigned char red[] = "\x03Red";
  add_named_color_to_color_set(0xFF0000, red);
  add_color_to_color_set(0x00FF00);
  add_color_to_color_set(0xAA00FF00);  // the same colour in its low 24 bits
  EXPECT_EQ(colours(), (std::vector<uint32_t>{0xFF0000, 0x00FF00}));
  EXPECT_EQ(color_set_swatch_name(0), "Red");
  EXPECT_EQ(color_set_swatch_name(1), "");
  ColorSetSwatch s;
  ASSERT_TRUE(read_color_set_swatch(1, &s));
  EXPECT_EQ(s.alternate, 0xFFFFFFFFu);
  std::string name;
  bool exact = false;
  uint32_t swatch = 0;
  EXPECT_TRUE(find_nearest_swatch(0xFE0101, &exact, &swatch, &name));
  EXPECT_FALSE(exact);
  EXPECT_EQ(swatch, 0xFF0000u);
  EXPECT_EQ(name, "Red");
  EXPECT_TRUE(find_nearest_swatch(0x00FF00, &exact, &swatch, &name));
  EXPECT_TRUE(exact);
  EXPECT_EQ(name, "");
}

TEST_F(ColorSetEditing, ALockedSetRefusesEditsWithAlert287) {
  add_color_to_color_set(0x101010);
  toggle_color_set_lock();
  testkit::ProgramAlerts alerts;
  alerts.answer({1});
  add_color_to_color_set(0x202020);
  EXPECT_EQ(colours().size(), 1u);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kColorSetLockedAlert});
}

TEST_F(ColorSetEditing, RemovingTheOnlySwatchLeavesAnEmptySetAndNoSelection) {
  const unsigned char name[] = "\x04Only";
  add_named_color_to_color_set(0x123456, name);
  set.selected = 0;
  testkit::ProgramAlerts alerts;
  alerts.answer({1});
  delete_selected_swatch();
  EXPECT_EQ(color_set_color_count(), 0);
  EXPECT_EQ(set.selected, -1);
  std::string found = "stale";
  bool exact = true;
  uint32_t swatch = 1;
  EXPECT_FALSE(find_nearest_swatch(0x123456, &exact, &swatch, &found));
  EXPECT_EQ(found, "");
  EXPECT_EQ(swatch, 0u);
}

TEST_F(ColorSetEditing, SortingBySaturationPutsTheGreysFirst) {
  for (uint32_t c : {0xFF0000u, 0x808080u, 0x00FF00u, 0x202020u}) add_color_to_color_set(c);
  sort_color_set(3);
  const std::vector<uint32_t> sorted = colours();
  EXPECT_EQ(sorted[0], 0x202020u);
  EXPECT_EQ(sorted[1], 0x808080u);
  EXPECT_EQ(color_commands_state().sort_order, 3);
}

TEST_F(ColorSetEditing, PickingASwatchMakesItTheCurrentColourAndStoringOverwritesIt) {
  add_color_to_color_set(0x336699);
  current_colours().current = 0x102030;
  store_current_color_in_swatch(0);
  EXPECT_EQ(colours(), (std::vector<uint32_t>{0x102030}));
}

}  // namespace

#include "color/sets/color_set_scripts.h"
#include "recorded_session.h"
#include "scripts/builtin_script_commands.h"
#include "brushes/brush_controls.h"
#include "brushes/controls/brush_members.h"
#include "color/edited_colour.h"
#include "color/sets/color_sets_from_pictures.h"

namespace {

TEST_F(ColorSetEditing, TheStepsKeepRowsColumnsAndSquaresInTheirRanges) {
  add_color_to_color_set(0x010203);
  set.rows = 700;
  double_color_set_rows();
  EXPECT_EQ(set.rows, 1024);
  increment_color_set_rows_by_one();
  EXPECT_EQ(set.rows, 1024);
  color_commands_state().swatch_width = 1;
  halve_color_square_width();
  EXPECT_EQ(color_commands_state().swatch_width, 1);
  color_commands_state().swatch_height = 200;
  double_color_square_height();
  EXPECT_EQ(color_commands_state().swatch_height, 256);
  // Hiding the grid keeps its spacing aside; showing it again brings it back.
  set.spacing = 1;
  set_display_color_set_grid(false);
  EXPECT_EQ(set.spacing, 0);
  set_display_color_set_grid(true);
  EXPECT_EQ(set.spacing, 1);
}

TEST_F(ColorSetEditing, TheScriptCommandsCompilePrintAndPlay) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("new_color_set\nadd_color\ncolor_set_square_store index 300\nopen_color_set \"x.txt\"\n",
                                  &script));
  std::string text;
  ASSERT_TRUE(print_session(&script, &text));
  EXPECT_EQ(text, "new_color_set\nadd_color\ncolor_set_square_store index 255\nopen_color_set \"x.txt\"\n");
  current_colours().current = 0x445566;
  RecordedSession recording;
  recording.start();
  add_current_color_to_color_set();
  store_current_color_in_swatch(0);
  EXPECT_EQ(recording.text(), "add_color\ncolor_set_square_store index 0\n");
}

// The mixer adds its own swatch's colour, not the current one: the replay adds that colour too,
// and the current colour is the one the person had.
TEST_F(ColorSetEditing, AGivenColourAddedToTheSetReplaysAsThatColourAndKeepsTheCurrentOne) {
  ASSERT_TRUE(register_builtin_script_commands());
  current_colours().current = 0x102030;
  RecordedSession recording;
  recording.start();
  add_color_to_color_set(0x336699);
  add_current_color_to_color_set();
  ScriptSession played;
  played.bytes = recording.session.bytes;
  current_color_set_state().modified = false;
  new_empty_color_set();
  PlaybackNode node;
  ASSERT_TRUE(play_session(&played, &node));
  EXPECT_EQ(colours(), (std::vector<uint32_t>{0x336699, 0x102030}));
  EXPECT_EQ(current_colours().current & 0xFFFFFF, 0x102030u);
}

// A replayed store changes a swatch nobody clicked, so the palette must be told to draw it again;
// without that it keeps showing the old colour while Posterize already uses the new one.
TEST_F(ColorSetEditing, AReplayedSwatchStoreRedrawsThePaletteWithTheNewColour) {
  ASSERT_TRUE(register_builtin_script_commands());
  add_color_to_color_set(0xFFF000);
  add_color_to_color_set(0x3A0F5A);
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("color_set_square_store index 0\n", &script));
  current_colours().current = 0xE01D2D;
  testkit::BoundControlSpy palette(kColorSetListControl);
  PlaybackNode node;
  ASSERT_TRUE(play_session(&script, &node));
  EXPECT_EQ(colours(), (std::vector<uint32_t>{0xE01D2D, 0x3A0F5A}));
  EXPECT_FALSE(palette.redraws.empty());
}

// A set made from a picture's colours has no record of its own: it is recorded as a new set and
// the adds of its colours, and a replay makes the same swatches.
TEST_F(ColorSetEditing, ASetMadeFromAPicturesColoursReplaysWithTheSameSwatches) {
  ASSERT_TRUE(register_builtin_script_commands());
  current_colours().current = 0x102030;
  std::vector<uint32_t> palette(256, 0x00FF0000);
  palette[1] = 0x00102030;
  palette[2] = 0x0000FF00;
  set.modified = false;
  RecordedSession recording;
  recording.start();
  color_set_from_palette(palette.data());
  const std::vector<uint32_t> made = colours();
  ASSERT_EQ(made, (std::vector<uint32_t>{0xFF0000, 0x102030, 0x00FF00}));
  ScriptSession played;
  played.bytes = recording.session.bytes;
  add_color_to_color_set(0x445566);
  PlaybackNode node;
  ASSERT_TRUE(play_session(&played, &node));
  EXPECT_EQ(colours(), made);
  EXPECT_EQ(current_colours().current & 0xFFFFFF, 0x102030u);
}

// A picture of fewer colours than the palette leaves the cut's later entries black: they add no
// swatch, while a picture's own black, which the cut always puts first, stays.
TEST_F(ColorSetEditing, ASetFromAPaletteTakesNoBlackFromTheEntriesTheCutLeftEmpty) {
  struct Case {
    std::vector<uint32_t> filled;
    std::vector<uint32_t> swatches;
  };
  const Case cases[] = {
      {{0xC01020, 0xFFFFFF}, {0xC01020, 0xFFFFFF}},
      {{0x000000, 0xC01020}, {0x000000, 0xC01020}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> palette(256, 0);
    std::copy(c.filled.begin(), c.filled.end(), palette.begin());
    set.modified = false;
    color_set_from_palette(palette.data());
    EXPECT_EQ(colours(), c.swatches) << "first entry " << std::hex << c.filled[0];
    EXPECT_EQ(set.columns, static_cast<int16_t>(c.swatches.size()));
  }
}

// A picked swatch brings its colour and its variability: a replay paints with both, not with the
// variability the brush had when the replay began.
TEST_F(ColorSetEditing, APickedSwatchIsRecordedWithItsVariabilityAndReplaysBoth) {
  ASSERT_TRUE(register_builtin_script_commands());
  add_color_to_color_set(0x336699);
  ColorSetSwatch swatch;
  ASSERT_TRUE(read_color_set_swatch(0, &swatch));
  swatch.hue_variability = 0x8000;
  swatch.saturation_variability = 0x4000;
  swatch.value_variability = 0x2000;
  write_color_set_swatch(0, swatch);
  edit_current_colour();
  RecordedSession recording;
  recording.start();
  pick_swatch(0);
  ScriptSession played;
  played.bytes = recording.session.bytes;
  const std::string text = recording.text();
  EXPECT_NE(text.find("color red 51 green 102 blue 153"), std::string::npos) << text;
  set_color_variability_hue(0);
  set_color_variability_saturation(0);
  set_color_variability_value(0);
  current_colours().current = 0;
  PlaybackNode node;
  ASSERT_TRUE(play_session(&played, &node));
  EXPECT_EQ(current_colours().current & 0xFFFFFF, 0x336699u);
  EXPECT_EQ(brush_member_value(35), 0x8000);
  EXPECT_EQ(brush_member_value(36), 0x4000);
  EXPECT_EQ(brush_member_value(34), 0x2000);
}

}  // namespace

TEST_F(ColorSetEditing, HidingNamesKeepsTheTextHeightAsideAndALockedSetRefuses) {
  set.text_height = 9;
  set_color_set_names_shown(false);
  EXPECT_EQ(set.text_height, 0);
  EXPECT_EQ(color_set_names_shown(), 0);
  set_color_set_names_shown(true);
  EXPECT_EQ(set.text_height, 9);
  EXPECT_EQ(color_set_names_shown(), 1);

  toggle_color_set_lock();
  testkit::ProgramAlerts alerts;
  alerts.answer({1});
  set_color_set_grid_shown(false);
  EXPECT_EQ(set.spacing, 1);
  EXPECT_EQ(color_set_grid_shown(), 1);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kColorSetLockedAlert});
}

// A quit frees the set; a start after it in the same process begins with the program's own
// twenty colours again rather than with none.
TEST(ProgramColorSet, TheStartAfterAQuitHasTheProgramsOwnSetAgain) {
  use_color_set(make_color_set_block({{"Only", 0x123456}}), 1);
  ASSERT_EQ(color_set_color_count(), 1);
  release_color_set();
  ASSERT_NE(current_color_set(), nullptr);
  EXPECT_EQ(color_set_color_count(), 20);
  bool exact = false;
  EXPECT_EQ(nearest_color_set_index(0xFF0000, &exact), 2);
  EXPECT_TRUE(exact);
}

#include <set>

#include "paint/brush_host.h"
#include "paint/stroke_loop.h"

// A brush that takes its colours from the colour set paints with the swatches of the set in use:
// the one the program starts with, and then one opened or made since, which comes in a new block.
TEST_F(ColorSetEditing, ColorSetVariabilityPaintsWithTheSwatchesOfTheSetInUse) {
  init_brush_engine();
  const BrushVariantRecord saved = current_brush_variant;
  current_brush_variant.color_variability_type = 3;
  current_brush_variant.h_jitter = current_brush_variant.s_jitter = current_brush_variant.v_jitter = 0;
  const auto painted = [] {
    std::set<uint32_t> out;
    for (int i = 0; i < 64; ++i) out.insert(varied_paint_colour(0x00C02020) & 0x00FFFFFFu);
    return out;
  };
  for (uint32_t c : {0x00123456u, 0x00654321u}) add_color_to_color_set(c);
  EXPECT_EQ(painted(), (std::set<uint32_t>{0x00123456u, 0x00654321u}));
  set.modified = false;
  new_empty_color_set();
  add_color_to_color_set(0x00ABCDEF);
  EXPECT_EQ(painted(), (std::set<uint32_t>{0x00ABCDEFu}));
  // An empty set leaves the colour as it is.
  set.modified = false;
  new_empty_color_set();
  EXPECT_EQ(painted(), (std::set<uint32_t>{0x00C02020u}));
  current_brush_variant = saved;
}

#include "color/sets/color_sets_from_pictures.h"
#include "document/layers/layer_creation.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "PicDB/picture_database.h"
#include "selection/selection_commands.h"
#include "shown_document.h"
#include "tile_engine_run.h"

// A set made from the current layer holds the colours painted on it: where the layer is clear it
// has no colour, and its clear pixels' black must not become a swatch. Black paint stays.
TEST_F(ColorSetEditing, ASetMadeFromALayerTakesOnlyTheColoursPaintedOnIt) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("color_set_layer", 0, 50));
  testkit::ShownDocument shown;
  canvas* c = create_canvas(40, 60, "/tmp/color_set_layer.rif", 0x00FFFFFF, false);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(shown.show(c));
  current_canvas = c;
  for (const uint32_t paint : {0x00C01020u, 0x00000000u}) {
    layer* l = create_layer_at_rect(c, 0, 0, c->width, c->height, false, false, kEmptyLayerPixel, true, false, false);
    ASSERT_NE(l, nullptr);
    const std::vector<uint32_t> row(10, paint);  // opaque: a mask byte of 0
    const auto top = static_cast<int16_t>(-l->origin_v), left = static_cast<int16_t>(-l->origin_h);
    for (int16_t y = 0; y < 10; ++y) l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(top + y), left, 10, row.data());
    make_layer_current(c, l);
    uint32_t palette[256];
    ASSERT_TRUE(compute_picture_palette(kCurrentLayerPalette, palette));
    set.modified = false;
    color_set_from_palette(palette);
    // The cut gives the middle of the histogram cell the paint falls in.
    const std::vector<uint32_t> made = colours();
    ASSERT_EQ(made.size(), 1u) << "paint " << std::hex << paint << ", first swatch " << made.front();
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(static_cast<int>(made[0] >> shift & 0xFF), static_cast<int>(paint >> shift & 0xFF), 8) << std::hex << made[0];
  }
  current_canvas = nullptr;
  shown.close();
  tiles.stop();
}
