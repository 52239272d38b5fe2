#include <gtest/gtest.h>

#include "recorded_session.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "bound_control_spy.h"
#include "color/colour_scripts.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/printable_colours.h"
#include "color/separation_tables.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_record.h"
#include "paint/brush_host.h"
#include "program_alerts.h"
#include "shipped_separations.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"

namespace {

class ColourScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(register_builtin_script_commands());
    init_brush_engine();
    reset_current_colours();
    edit_current_colour();
    recording.start();
  }
  void TearDown() override {
    if (printable_colors_only_switch) set_printable_colors_only(false);
    edited_colour() = EditedColour{};
    reset_current_colours();
  }
  std::string recorded() { return recording.text(); }
  RecordedSession recording;
};

// The line parses with its channels clamped, prints back, and plays into the current canvas's
// paper colour, recording itself again; without a canvas it only records.
TEST_F(ColourScripts, SetPaperColorParsesPrintsAndPlays) {
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("set_paper_color red 300 green 128 blue 64\n", &script));
  std::string text;
  ASSERT_TRUE(print_session(&script, &text));
  EXPECT_EQ(text, "set_paper_color red 255 green 128 blue 64\n");
  canvas doc;
  canvas* kept = current_canvas;
  current_canvas = &doc;
  PlaybackState state;
  script.read_position = 0;
  ASSERT_TRUE(play_session(&script, &state));
  EXPECT_EQ(doc.paper_colour, 0xFF8040u);
  // Without a current canvas the command only records itself.
  current_canvas = nullptr;
  script.read_position = sizeof(ScriptRecordHeader);
  EXPECT_TRUE(paper_color_script_handler(kScriptPlay, &script, nullptr, nullptr));
  current_canvas = kept;
  EXPECT_EQ(recorded(), "set_paper_color red 255 green 128 blue 64\nset_paper_color red 255 green 128 blue 64\n");
}

// On, the engine paints with printable colours; off, it takes the colours as the state holds
// them, whichever is active. Each switch is recorded.
TEST_F(ColourScripts, PrintableColoursOnlyClampsTheEngineWordsWhileOn) {
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  testkit::ShippedSeparations shipped;
  testkit::BoundControlSpy box(kPrintableColorOnlyControl);
  current_colours().current = 0x00FF00;
  current_colours().background = 0x0000FF;
  brush_host_globals.painting_colour[0] = 0x00FF00;
  brush_host_globals.painting_colour[1] = 0x0000FF;
  set_printable_colors_only(true);
  ASSERT_EQ(printable_colors_only_switch, 1);
  EXPECT_TRUE(separations_loaded());
  // The engine words hold what the inks print.
  uint32_t inks = 0;
  const uint32_t green = 0x00FF00;
  separate_row_to_inks(&green, &inks, 1);
  EXPECT_NE(inks, 0u);
  uint32_t printable = green;
  clamp_to_printable_color(&printable);
  EXPECT_EQ(brush_host_globals.painting_colour[0], printable);
  EXPECT_EQ(box.bool_values.back(), true);
  edit_background_colour();
  set_printable_colors_only(false);
  EXPECT_EQ(printable_colors_only_switch, 0);
  EXPECT_FALSE(separations_loaded());
  EXPECT_EQ(brush_host_globals.painting_colour[0], 0x00FF00u);
  EXPECT_EQ(brush_host_globals.painting_colour[1], 0x0000FFu);
  EXPECT_EQ(recorded(), "printable_colors_only checked\nprintable_colors_only unchecked\n");
}

// A played colour recolours the working colours' gradient, making one when none is current, but
// a gradient the artist chose from a library stays current, with its name.
TEST_F(ColourScripts, APlayedColourLeavesAChosenGradientCurrent) {
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("color red 10 green 20 blue 30\n", &script));
  TbxHandle chosen = new_two_point_gradient(0xFFFFFF, 0);
  ASSERT_NE(chosen, nullptr);
  gradient_of(chosen)->kind = kGradientColourTable;
  gradient_of(chosen)->count = 2;
  replace_current_gradient(chosen);
  unsigned char* name = current_gradient_name();
  const unsigned char sunset[] = {6, 'S', 'u', 'n', 's', 'e', 't'};
  std::copy(std::begin(sunset), std::end(sunset), name);
  PlaybackState state;
  ASSERT_TRUE(play_session(&script, &state));
  EXPECT_EQ(current_colours().current, 0x0A141Eu);
  EXPECT_EQ(gradient_state().current, chosen);
  EXPECT_TRUE(std::equal(std::begin(sunset), std::end(sunset), name));

  reset_gradient_state();
  script.read_position = 0;
  ASSERT_TRUE(play_session(&script, &state));
  GradientRecord* made = current_gradient_record();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->count, kGradientFollowsColours);
  reset_gradient_state();
}

}  // namespace
