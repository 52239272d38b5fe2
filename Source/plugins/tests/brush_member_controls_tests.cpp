// The brush-control sliders and switches: each moved through its palette command, as a person
// moves it, changes the brush field it edits and the stroke painted afterwards, records its
// setting, and the recorded line played back gives the brush the same value again. The two
// stroke-type switches that only sessions carry play back to their stroke types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "brushes/controls/brush_control_values.h"
#include "brushes/controls/brush_kind.h"
#include "brushes/controls/brush_members.h"
#include "brushes/definition/record_fields.h"
#include "brushes/wet_fringe.h"
#include "paint/dab_rebuild.h"
#include "paint/tests/stroke_fixture.h"
#include "palettes/palette_obj.h"
#include "plugins/tests/performed_palette_command.h"
#include "scripts/script_player.h"
#include "scripts/script_startup.h"

namespace {

constexpr int16_t kW = 90, kH = 50;

// What a slider or a check box hands the command it performs.
class MovedControl : public palette_obj {
 public:
  int32_t fixed = 0;
  bool flag = false;
  bool is_flag = false;
  bool QueryA() override { return !is_flag; }
  bool QueryC() override { return is_flag; }
  int32_t GetFixedValue() override { return fixed; }
  bool GetBoolValue() override { return flag; }
};

// The brush a case starts from: a dab type, a stroke type and the deformable switch.
struct Start {
  int32_t dab_type;
  int16_t stroke_type;
  bool deformable;
  float radius = 6.0f;
};

constexpr Start kCircular{brush::kDabCircular, 0, false};
constexpr Start kStaticBristle{2, 0, false, 16.0f};
constexpr Start kMultiBristle{brush::kDabCircular, 1, false};
constexpr Start kRake{brush::kDabCircular, 2, false};
constexpr Start kDeformable{5, 0, true};

struct Case {
  const char* command;
  const char* keyword;
  const char* attribute;
  Start start;
  int32_t value;  // 16.16; 0 or 1 for a switch
  bool is_flag = false;
};

double field(const char* attribute) { return field_number(current_brush_variant, record_field(attribute)); }

class BrushMemberControls : public StrokeTest {
 protected:
  void SetUp() override {
    StrokeTest::SetUp();
    ASSERT_TRUE(init_script_tables());
    // Starting the script tables closed every session: ours records again.
    attach_recording_session(&session_);
    make_canvas(kW, kH);
    current_brush_variant.thinness = 0.3f;
  }
  void TearDown() override {
    current_brush_variant.behavior_flags &= ~kDeformableBrushFlag;
    StrokeTest::TearDown();
  }
  void start_from(const Start& s) {
    BrushVariantRecord& b = current_brush_variant;
    b.dab_type = s.dab_type;
    b.stroke_type = s.stroke_type;
    b.radius = s.radius;
    // Hairs thick enough that the scale's change shows (thinner ones are all one pixel).
    b.speckle_scale = 4.0f;
    if (s.deformable) b.behavior_flags |= kDeformableBrushFlag;
    else b.behavior_flags &= ~kDeformableBrushFlag;
    select_dab_model();
    ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  }
  // The canvas white again, the brush brought up to date as the brush tool does, one stroke.
  std::vector<uint32_t> stroke(double x0 = 15, double y0 = 25, double x1 = 75, double y1 = 22) {
    for (int16_t y = 0; y < kH; ++y) {
      std::vector<uint32_t> row(kW, 0x00FFFFFF);
      canvas_->plane_database(plane_colour)->pb_put_nomask(y, 0, kW, row.data());
    }
    rebuild_brush_if_dab_changed(true);
    paint_stroke(x0, y0, x1, y1, 30);
    return pixels(canvas_);
  }
  std::string recorded() {
    std::string text;
    ScriptSession copy = session_;
    copy.read_position = 0;
    EXPECT_TRUE(print_session(&copy, &text));
    return text;
  }
  static bool play(const std::string& line) {
    ScriptSession script;
    script.flags = kSessionOpen;
    if (!compile_script_string(line, &script)) return false;
    script.read_position = 0;
    PlaybackState state;
    state.script_version = 10;
    return play_session(&script, &state);
  }
  static void perform(const Case& c) {
    MovedControl control;
    control.is_flag = c.is_flag;
    control.fixed = c.value;
    control.flag = c.value != 0;
    plugintest::perform_palette_command(c.command, &control);
  }
  static double expected(const Case& c) {
    if (c.is_flag) return c.value;
    if (std::string(c.attribute) == "njitter") return (c.value + 0x8000) >> 16;
    return c.value / 65536.0;
  }
  static bool field_is(const Case& c) {
    const double v = field(c.attribute);
    if (c.is_flag && std::string(c.attribute) == "behavior-flags") return (static_cast<uint32_t>(v) & 0x20) != 0;
    return std::fabs(v - expected(c)) < 1e-4;
  }
};

const Case kCases[] = {
    {"Set Brush Angle", "base_angle_slider", "base-angle", kCircular, 102944},
    {"Set Brush Angle Squeeze", "thinness_slider", "thinness", kCircular, 0x1000},
    {"Set Bristle Number", "n_multi_slider", "njitter", kMultiBristle, 0x13C000},
    {"Set Bristle Thickness", "thickness_slider", "factor", kStaticBristle, 0x2000},
    {"Set Bristle Clumpiness", "clumpiness_slider", "rand-rad", kStaticBristle, 0xF000},
    {"Set Bristle Scale Size", "scale_size_slider", "scale-size", kStaticBristle, 0x6000},
    {"Set Rake Contact Angle", "contact_slider", "contact-angle", kRake, 0x8000},
    {"Set Rake Brush Scale", "bristle_scale_slider", "bristle-scale", kRake, 0x40000},
    {"Set Brush DM Length", "length_slider", "dm-length", kDeformable, 0xF000},
    {"Set Brush DM Rigidity", "rigidity_slider", "dm-rigidity", kDeformable, 0x1000},
    {"Set Brush DM Fanness", "fanness_slider", "dm-fanness", kDeformable, 0xF000},
    {"Toggle Soften Rake Bristle Edge", "edge_soften", "behavior-flags", kRake, 1, true},
    {"Set Dab Placement Randomness", "jitter_slider", "jitter", kCircular, 0x20000},
    {"Set Dab Spacing Size", "advance_slider", "advance", kCircular, 0x18000},
};

TEST_F(BrushMemberControls, EachControlChangesItsFieldAndTheStrokeAndItsRecordPlaysBack) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    start_from(c.start);
    const std::vector<uint32_t> before = stroke();
    const double old = field(c.attribute);
    session_.bytes.clear();

    perform(c);
    EXPECT_TRUE(field_is(c)) << field(c.attribute);
    const std::vector<uint32_t> after = stroke();
    EXPECT_NE(after, before) << "the stroke did not change; painted "
                             << std::count_if(after.begin(), after.end(), [](uint32_t p) { return p != 0x00FFFFFF; });
    const std::string text = recorded();
    const size_t at = text.find(c.keyword);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string line = text.substr(at, text.find('\n', at) - at + 1);

    // The value taken back, then the recorded line played: the brush has the value again.
    set_field_number(current_brush_variant, record_field(c.attribute), old);
    ASSERT_FALSE(field_is(c));
    ASSERT_TRUE(play(line)) << line;
    EXPECT_TRUE(field_is(c)) << line << " gave " << field(c.attribute);
  }
}

// A slider dragged: the brush follows every step but only the finished change is recorded.
TEST_F(BrushMemberControls, ADragMovesTheBrushAndRecordsNothingUntilTheCommit) {
  start_from(kDeformable);
  session_.bytes.clear();
  live_brush_member(185, 0x4000);
  EXPECT_FLOAT_EQ(current_brush_variant.dm_friction, 0.25f);
  EXPECT_EQ(recorded(), "");
  apply_brush_member(185, 0x8000);
  commit_brush_member(185);
  EXPECT_FLOAT_EQ(current_brush_variant.dm_friction, 0.5f);
  EXPECT_NE(recorded().find("friction_slider"), std::string::npos) << recorded();
}

// Playback stores what the record holds: a friction of 0 lies below the slider's range and is
// kept all the same.
TEST_F(BrushMemberControls, APlayedValueIsNotClampedToTheSlidersRange) {
  start_from(kDeformable);
  ASSERT_TRUE(play("friction_slider 0\n"));
  EXPECT_EQ(current_brush_variant.dm_friction, 0.0f);
  ASSERT_TRUE(play("friction_slider 0.5\n"));
  EXPECT_EQ(current_brush_variant.dm_friction, 0.5f);
}

TEST_F(BrushMemberControls, TheStrokeTypeSwitchesPlayBackToTheirStrokeTypes) {
  start_from(kCircular);
  session_.bytes.clear();
  ASSERT_TRUE(play("new_brush_model checked\n"));
  EXPECT_EQ(current_brush_variant.stroke_type, 2);
  // The rake switch is never recorded again; the bristles' switch is.
  EXPECT_EQ(recorded(), "");
  ASSERT_TRUE(play("new_brush_model unchecked\n"));
  EXPECT_EQ(current_brush_variant.stroke_type, 0);
  ASSERT_TRUE(play("multiple_bristles checked\n"));
  EXPECT_EQ(current_brush_variant.stroke_type, 1);
  ASSERT_TRUE(play("multiple_bristles unchecked\n"));
  EXPECT_EQ(current_brush_variant.stroke_type, 0);
  EXPECT_NE(recorded().find("multiple_bristles unchecked"), std::string::npos) << recorded();
}

// What a pop-up hands the command it performs: its 0-based choice.
class ChosenItem : public palette_obj {
 public:
  int16_t choice = 0;
  bool QueryB() override { return true; }
  int16_t GetShortValue() override { return choice; }
};

void choose(const char* command, int16_t choice) {
  ChosenItem item;
  item.choice = choice;
  plugintest::perform_palette_command(command, &item);
}

// Each expression pop-up stores its choice + 1 in its controller field and records that; the
// record played back gives the brush the same controller again.
TEST_F(BrushMemberControls, AnExpressionChoiceIsStoredOneHigherRecordedAndPlayedBack) {
  struct Chosen {
    const char* command;
    const char* keyword;
    int8_t BrushVariantRecord::*field;
  };
  const Chosen kChosen[] = {
      {"Set Expression Opacity", "expression_palette_concentration", &BrushVariantRecord::opacity_animator},
      {"Set Expression Color", "expression_palette_color", &BrushVariantRecord::graduation_animator},
      {"Set Expression Volume", "expression_palette_volume", &BrushVariantRecord::volume_animator},
      {"Set Nozzle Rank 2", "rank_2", &BrushVariantRecord::rank2_animator},
  };
  start_from(kCircular);
  for (const Chosen& c : kChosen) {
    SCOPED_TRACE(c.command);
    session_.bytes.clear();
    choose(c.command, 2);
    EXPECT_EQ(current_brush_variant.*c.field, 3);
    const std::string text = recorded();
    const size_t at = text.find(c.keyword);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string line = text.substr(at, text.find('\n', at) - at + 1);
    EXPECT_NE(line.find(" 3"), std::string::npos) << line;
    current_brush_variant.*c.field = 1;
    ASSERT_TRUE(play(line)) << line;
    EXPECT_EQ(current_brush_variant.*c.field, 3) << line;
  }
}

// The angle's expression chosen on its card reaches the dab: with the stroke's direction driving
// it, a squeezed dab turns with a diagonal stroke; with Random, the angle range scatters the dabs.
TEST_F(BrushMemberControls, TheAngleExpressionChosenTurnsTheDabsOfTheStroke) {
  start_from(kCircular);
  current_brush_variant.radius = 8.0f;
  current_brush_variant.advance = 0.5f;
  choose("Set Expression Angle", 0);
  ASSERT_EQ(current_brush_variant.angle_animator, 1);
  const std::vector<uint32_t> none = stroke(10, 5, 80, 45);

  choose("Set Expression Angle", 2);
  ASSERT_EQ(current_brush_variant.angle_animator, 3);
  EXPECT_NE(stroke(10, 5, 80, 45), none) << "the stroke's direction did not turn the dabs";

  // Without an expression every dab turns by the same part of the range; a random one scatters
  // them through it.
  choose("Set Expression Angle", 0);
  perform(Case{"Set Brush Angle Range", "", "delta-angle", kCircular, 0x1921F});
  const std::vector<uint32_t> steady = stroke(10, 5, 80, 45);
  choose("Set Expression Angle", 9);
  ASSERT_EQ(current_brush_variant.angle_animator, 10);
  EXPECT_NE(stroke(10, 5, 80, 45), steady) << "a random angle in the range did not turn the dabs";
}

// The dryout slider moves on the log of the distance: 3.0 tapers the well over e^3 pixels, the
// right end (10.0) stops the taper and keeps the distance; the value is recorded as the slider
// holds it and plays back to the same brush.
TEST_F(BrushMemberControls, TheDryoutSliderSetsTheTaperOnItsLogScale) {
  start_from(kCircular);
  BrushVariantRecord& b = current_brush_variant;
  b.tapering_resat = 0;
  session_.bytes.clear();
  perform(Case{"Set Brush Dryout", "", "resat-taper-dist", kCircular, 0x30000});
  EXPECT_EQ(b.tapering_resat, 1);
  EXPECT_NEAR(b.resat_taper_dist, 20.0855, 1e-3);
  const std::string text = recorded();
  const size_t at = text.find("resat_taper_slider");
  ASSERT_NE(at, std::string::npos) << text;
  const std::string line = text.substr(at, text.find('\n', at) - at + 1);
  EXPECT_NE(line.find("3.0"), std::string::npos) << line;

  perform(Case{"Set Brush Dryout", "", "resat-taper-dist", kCircular, 0xA0000});
  EXPECT_EQ(b.tapering_resat, 0);
  EXPECT_NEAR(b.resat_taper_dist, 20.0855, 1e-3);

  b.resat_taper_dist = 5.0f;
  ASSERT_TRUE(play(line)) << line;
  EXPECT_EQ(b.tapering_resat, 1);
  EXPECT_NEAR(b.resat_taper_dist, 20.0855, 1e-3);
}

// The switches and sliders that go with the expressions, the colour variability, the clone
// randomness, hard media, impasto and digital watercolour: each command sets its field of the
// brush and records it.
TEST_F(BrushMemberControls, TheBrushControlPalettesCommandsSetTheirFields) {
  struct Moved {
    const char* command;
    int32_t value;
    bool is_flag;
    const char* attribute;
    double field;
  };
  const Moved kMoved[] = {
      {"Toggle Expression Color Invert", 1, true, "behavior-flags", 0x400},
      {"Toggle Nozzle Rank 3 Invert", 1, true, "behavior-flags", 0x80000},
      {"Toggle Random Clone Source", 1, true, "behavior-flags", 0x10},
      {"Toggle Two-Dimensional Well", 1, true, "behavior-flags", 0x40},
      {"Set Direction Color", 0x4000, false, "direction-color", 0.25},
      {"Set Direction Rank", 0xC000, false, "direction-rank", 0.75},
      {"Set Color Variability Hue", 0x2000, false, "h-jitter", 0.125},
      {"Set Color Variability Value", 0x4000, false, "v-jitter", 0.25},
      // The clone randomness keeps the nearest whole number.
      {"Set Clone Location Randomness", 0xC8000, false, "clone-jitter-amount", 13},
      {"Set Clone Time Randomness", 0x38000, false, "clone-jitter-time-threshold", 4},
      {"Set VMin Squeeze", 0x8000, false, "max-y-squeeze", 0.5},
      {"Set HMSqueeze Step", 0x30000, false, "squeeze-log", 3.0},
      {"Set Transition Finish", 0x8000, false, "transition-finish", 0.5},
      {"Set Impasto Depth", 0x18000, false, "depth", 1.5},
      {"Set Impasto Plow", 0x4000, false, "plow", 0.25},
      {"Toggle Impasto Invert", 1, true, "z-drawing-mask", 0x4},
      {"Toggle Impasto Negative Depth", 1, true, "z-drawing-mask", 0x8},
      {"Set Wet Brush Diffusion", 0x38000, false, "post-diffuse", 4},
      {"Set Wet Brush Fringe", 0x4000, false, "wet-fringe", 0.25},
      {"Set Dab Min Spacing", 0x20000, false, "min-advance", 2.0},
      // The mouse's tilt and bearing, given in radians, are kept as parts of a right angle and a turn.
      {"Set Mouse Tilt", 0x1921F / 2, false, "mouse-tilt", 0.5},
      {"Set Mouse Bearing", 0x3243F, false, "mouse-bearing", 0.5},
  };
  start_from(kCircular);
  for (const Moved& m : kMoved) {
    SCOPED_TRACE(m.command);
    current_brush_variant.behavior_flags = 0;
    current_brush_variant.z_drawing_mask = 0;
    session_.bytes.clear();
    perform(Case{m.command, "", m.attribute, kCircular, m.value, m.is_flag});
    const double v = field(m.attribute);
    if (m.is_flag) EXPECT_EQ(static_cast<uint32_t>(v), static_cast<uint32_t>(m.field));
    else EXPECT_NEAR(v, m.field, 1e-4);
    EXPECT_NE(recorded(), "");
  }
}

// The wet fringe is how wet paint shows: its slider and its recorded line set the fringe the
// display and the drying use, and a digital watercolour or marker variant brings its own when it
// is loaded; any other variant leaves the one in use.
TEST_F(BrushMemberControls, TheWetFringeSetsHowWetPaintShowsAndAWetVariantBringsItsOwn) {
  const int32_t kept = wet_fringe_value;
  start_from(kCircular);
  wet_fringe_value = 0x10000;
  apply_brush_member(16, 0x4000);
  EXPECT_EQ(wet_fringe_value, 0x4000);
  EXPECT_FLOAT_EQ(current_brush_variant.wet_fringe, 0.25f);
  live_brush_member(16, 0x6000);
  commit_brush_member(16);
  EXPECT_EQ(wet_fringe_value, 0x6000);
  ASSERT_TRUE(play("wet_fringe_slider 0.5\n"));
  EXPECT_EQ(wet_fringe_value, 0x8000);
  EXPECT_FLOAT_EQ(current_brush_variant.wet_fringe, 0.5f);
  struct Loaded {
    int16_t method;
    float fringe;
    int32_t shown;
  };
  for (const Loaded& l : {Loaded{35, 0.75f, 0xC000}, Loaded{2, 0.1f, 0xC000}, Loaded{39, 0.0f, 0},
                          Loaded{34, 1.0f, 0}, Loaded{37, 1.0f, 0x10000}}) {
    SCOPED_TRACE(l.method);
    current_brush_variant.pen_type = l.method;
    current_brush_variant.wet_fringe = l.fringe;
    load_brush_control_values();
    EXPECT_EQ(wet_fringe_value, l.shown);
  }
  wet_fringe_value = kept;
}

// The transition's ends stay in order: a finish set below the start brings the start down with
// it, and only the finish is recorded.
TEST_F(BrushMemberControls, AFinishBelowTheStartBringsTheStartDown) {
  start_from(kCircular);
  current_brush_variant.transition_start = 1.0f;
  current_brush_variant.transition_finish = 1.5f;
  session_.bytes.clear();
  perform(Case{"Set Transition Finish", "", "transition-finish", kCircular, 0x8000});
  EXPECT_FLOAT_EQ(current_brush_variant.transition_finish, 0.5f);
  EXPECT_FLOAT_EQ(current_brush_variant.transition_start, 0.5f);
  const std::string text = recorded();
  EXPECT_NE(text.find("transition_finish"), std::string::npos) << text;
  EXPECT_EQ(text.find("transition_start"), std::string::npos) << text;
}

// Where the impasto paint goes: each choice sets the colour and depth bits, keeps the sign bits
// and records the whole flag word.
TEST_F(BrushMemberControls, TheDrawToChoiceSetsTheDepthBitsAndRecordsTheWord) {
  struct Drawn {
    int16_t choice;
    uint16_t mask;
  };
  constexpr Drawn kDrawn[] = {{0, 0x1 | 0x4}, {1, 0x2 | 0x4}, {2, 0x1 | 0x2 | 0x4}, {7, 0x1 | 0x2 | 0x4}};
  start_from(kCircular);
  current_brush_variant.z_drawing_mask = 0x2 | 0x4;
  for (const Drawn& d : kDrawn) {
    SCOPED_TRACE(d.choice);
    session_.bytes.clear();
    choose("Set Impasto Draw To", d.choice);
    EXPECT_EQ(current_brush_variant.z_drawing_mask, d.mask);
    const std::string text = recorded();
    EXPECT_NE(text.find("impasto_draw_to"), std::string::npos) << text;
  }
}

// The depth method is stored one higher and recorded so.
TEST_F(BrushMemberControls, TheDepthMethodIsStoredOneHigherAndRecorded) {
  start_from(kCircular);
  session_.bytes.clear();
  choose("Set Impasto Depth Method", 2);
  EXPECT_EQ(current_brush_variant.z_drawing_type, 3);
  EXPECT_NE(recorded().find("impasto_depth_method"), std::string::npos) << recorded();
}

// The liquid-ink type pop-up gives the brush the chosen type (stored one higher) and records the
// choice once; played back, the record gives the same type. A choice past the last type is refused.
TEST_F(BrushMemberControls, TheLiquidInkTypeIsStoredOneHigherRecordedOnceAndPlayedBack) {
  constexpr int16_t kResist = 6;
  start_from(kCircular);
  current_brush_variant.liquid_ink_type = 1;
  session_.bytes.clear();
  choose("Set Brush Liquid Ink Type", kResist);
  EXPECT_EQ(current_brush_variant.liquid_ink_type, kResist + 1);
  const std::string text = recorded();
  const size_t at = text.find("liquid_ink_type 6\n");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find("liquid_ink_type", at + 1), std::string::npos) << text;
  current_brush_variant.liquid_ink_type = 1;
  ASSERT_TRUE(play(text.substr(at, text.find('\n', at) - at + 1)));
  EXPECT_EQ(current_brush_variant.liquid_ink_type, kResist + 1);
  session_.bytes.clear();
  choose("Set Brush Liquid Ink Type", 9);
  EXPECT_EQ(current_brush_variant.liquid_ink_type, kResist + 1);
  EXPECT_EQ(recorded().find("liquid_ink_type"), std::string::npos);
  current_brush_variant.liquid_ink_type = 1;
}

// The variability type is stored, shown and recorded once; its playback applies it again.
TEST_F(BrushMemberControls, TheColourVariabilityTypeIsRecordedOnceAndPlaysBack) {
  start_from(kCircular);
  session_.bytes.clear();
  choose("Set Color Variability Type", 2);
  EXPECT_EQ(current_brush_variant.color_variability_type, 2);
  const std::string text = recorded();
  const size_t at = text.find("color_variability_type");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find("color_variability_type", at + 1), std::string::npos) << text;
  current_brush_variant.color_variability_type = 0;
  ASSERT_TRUE(play(text.substr(at, text.find('\n', at) - at + 1)));
  EXPECT_EQ(current_brush_variant.color_variability_type, 2);
}

}  // namespace
