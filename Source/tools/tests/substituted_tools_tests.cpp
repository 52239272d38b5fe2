#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "app/values/fixed_math.h"
#include "brushes/brush_controls.h"
#include "brushes/brush_opacity.h"
#include "brushes/brush_size.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "brushes/sessions/variant_commands.h"
#include "content/contents_manager.h"
#include "commands/document_menus.h"
#include "content/contents_resource_file.h"
#include "document/tree/ListNode.h"
#include "document/tree/canvas_creation.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "paint/brush_substitution.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "palettes/bars_list.h"
#include "program_alerts.h"
#include "shipped_brush_library.h"
#include "tool_fixture.h"
#include "tools/brush/cloner_tool.h"
#include "tools/brush/substituted_brush_tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_scripts.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/document_lifecycle.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using Vantyr::Brisal::Tools::DocMousePoint;

// The program's strings and its shipped brush library for one test, the library stopped at the
// test's end however the test ends.
struct ShippedBrushes {
  testkit::ProgramAlerts resources;
  testkit::ShippedBrushLibrary library;
  bool library_started = false;
  bool start() {
    if (!resources.open()) return false;
    library_started = true;  // stopped even when it could not start whole
    return library.start();
  }
  ~ShippedBrushes() {
    if (library_started) library.stop();
  }
};

class SubstitutedTools : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    palette_setup();
  }
  void TearDown() override {
    select_tool(T::kBrushTool);
    the_brush_substitution().clear_substitute();
    ToolTest::TearDown();
  }
  template <class Tool>
  Tool& current() {
    auto* tool = dynamic_cast<Tool*>(tool_stack().current());
    EXPECT_NE(tool, nullptr);
    return *tool;
  }
  // The variant strokes paint with while the tool is current.
  static const BrushVariantRecord& substitute() { return the_brush_substitution().variant(); }
};

TEST_F(SubstitutedTools, AltAloneGivesTheEraserItsOtherVariantWhileItIsHeld) {
  select_tool(T::kEraserTool);
  auto& eraser = current<T::CEraserTool>();
  eraser.SetEraserMode(false);
  EXPECT_EQ(eraser.VariantInUse(), T::kEraserOffVariant);
  EXPECT_EQ(eraser.substituted_variant_id, T::kEraserOffVariant);

  DocMousePoint alt = at(50, 50, T::kAlt);
  eraser.AdjustCursor(alt);
  EXPECT_EQ(eraser.VariantInUse(), T::kEraserOnVariant);
  EXPECT_EQ(eraser.substituted_variant_id, T::kEraserOnVariant);
  // Alt with another key is not Alt held.
  DocMousePoint alt_shift = at(50, 50, T::kAlt | T::kShift);
  eraser.AdjustCursor(alt_shift);
  EXPECT_EQ(eraser.substituted_variant_id, T::kEraserOffVariant);
  DocMousePoint plain = at(50, 50);
  eraser.AdjustCursor(plain);
  EXPECT_EQ(eraser.substituted_variant_id, T::kEraserOffVariant);

  // The mode itself: on gives variant 3, and setting it again changes nothing.
  eraser.SetEraserMode(true);
  EXPECT_EQ(eraser.substituted_variant_id, T::kEraserOnVariant);
  eraser.variant.radius = 33.0f;
  eraser.SetEraserMode(true);
  EXPECT_EQ(eraser.variant.radius, 33.0f);  // not loaded again
  eraser.SetEraserMode(false);
}

TEST_F(SubstitutedTools, TheBuiltInVariantsAreWhatResetGivesWithoutAShippedOne) {
  select_tool(T::kBurnTool);
  auto& burn = current<T::CBurnTool>();
  BrushVariantRecord built_in{};
  T::fill_burn_variant(built_in);
  burn.variant.radius = 3.0f;
  burn.ResetTool();
  EXPECT_EQ(burn.variant.radius, built_in.radius);
  EXPECT_EQ(substitute().radius, built_in.radius);
  // The table's angles are in degrees; the record holds radians.
  EXPECT_NEAR(built_in.base_angle, 24.9 * std::numbers::pi / 180, 1e-5);
  // A stored layout version of 0 is taken as 8.
  EXPECT_EQ(burn.variant.version_number, T::kSubstitutedVariantVersion);

  select_tool(T::kRubberStampTool);
  auto& stamp = current<T::CRubberStampTool>();
  set_rubber_stamp_mode(false);
  EXPECT_EQ(stamp.VariantInUse(), T::kRubberStampOffVariant);
  set_rubber_stamp_mode(true);
  EXPECT_EQ(stamp.substituted_variant_id, T::kRubberStampOnVariant);
  BrushVariantRecord stamp_variant{};
  T::fill_rubber_stamp_variant(stamp_variant);
  EXPECT_EQ(substitute().radius, stamp_variant.radius);
}

// The clone point count is the current tool's: the stamp's own type gives it from the first time
// the stamp comes in a run, and the user's brush's type gives it again once the stamp is left.
TEST_F(SubstitutedTools, TheRubberStampClonesThroughThePointsOfItsOwnType) {
  const BrushVariantRecord saved_brush = current_brush_variant;
  clone_reset_flag = 0;  // as at start-up: no stamp was left before
  select_tool(T::kBrushTool);
  set_clone_type(8, false, true);  // the user's brush: perspective, four points
  ASSERT_EQ(clone_points.point_count, 4);

  for (int entry = 0; entry < 2; ++entry) {
    select_tool(T::kRubberStampTool);
    const int16_t type = substitute().clone_type;
    ASSERT_LT(type, kCloneTypeCount);
    ASSERT_NE(kClonePointCounts[type], 4) << "the stamp's variant must differ from the user's brush";
    EXPECT_EQ(clone_points.point_count, kClonePointCounts[type]) << "entry " << entry;
    EXPECT_EQ(clone_points.source_index, 0) << "entry " << entry;
    EXPECT_EQ(clone_points.dest_remaining, kClonePointCounts[type]) << "entry " << entry;
    EXPECT_EQ(current_brush_variant.clone_type, 8);
    EXPECT_EQ(clone_reset_flag, 0);

    select_tool(T::kBrushTool);
    EXPECT_EQ(clone_points.point_count, 4) << "entry " << entry;
  }
  current_brush_variant = saved_brush;
  set_clone_type(current_brush_variant.clone_type, false, true);
  clone_reset_flag = 0;
}

// A brush chosen by name (a custom palette's brush command, a session's "variant") selects no
// tool: it becomes the user's brush under the stamp, and the stamp goes on cloning through its
// own type's points, on the card and in its strokes.
TEST_F(SubstitutedTools, ABrushChosenUnderTheRubberStampLeavesTheStampsPointCount) {
  const BrushVariantRecord saved_brush = current_brush_variant;
  select_tool(T::kRubberStampTool);
  const int16_t type = substitute().clone_type;
  ASSERT_LT(type, kCloneTypeCount);
  ASSERT_NE(kClonePointCounts[type], 4) << "the stamp's variant must differ from the chosen brush";

  current_brush_variant.clone_type = 8;  // the chosen brush: perspective, four points
  settle_named_variant_choice(false);
  EXPECT_EQ(clone_points.point_count, kClonePointCounts[type]);
  EXPECT_EQ(current_brush_variant.clone_type, 8) << "the user's brush keeps the chosen type";
  EXPECT_EQ(substitute().clone_type, type);

  BrushSubstitution& substitution = the_brush_substitution();
  substitution.swap_in();  // as a stroke does
  EXPECT_EQ(clone_points.point_count, kClonePointCounts[type]);
  substitution.swap_out();

  select_tool(T::kBrushTool);
  EXPECT_EQ(clone_points.point_count, 4) << "the chosen brush clones through its own points once the stamp is left";
  current_brush_variant = saved_brush;
  set_clone_type(current_brush_variant.clone_type, false, true);
  clone_reset_flag = 0;
}

// A session recorded while the rubber stamp works, with the engine painting for real.
class RubberStampSessions : public SubstitutedTools {
 protected:
  void SetUp() override {
    SubstitutedTools::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
    stroke_engine() = dabworks_stroke_engine();
    saved_brush = current_brush_variant;
    brush_host_globals.painting_colour[0] = 0x00102030;
    clone_points = ClonePoints{};
    clone_source = nullptr;
  }
  void TearDown() override {
    detach_recording_session(&recording);
    SubstitutedTools::TearDown();
    current_brush_variant = saved_brush;
    set_clone_type(current_brush_variant.clone_type, false, true);
    clone_points = ClonePoints{};
    clone_source = nullptr;
    clone_reset_flag = 0;
    clear_script_tables();
  }
  void start_recording() {
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
  }
  // Played as this program's own recording: its tool numbers are this version's.
  bool play_recording(PlaybackState state = {}) {
    state.has_script_version = 1;
    state.script_version = script_version_major();
    recording.read_position = 0;
    return play_session(&recording, &state);
  }
  // The property bar's size (1.75 times the stamp's), opacity (half) and grain (a quarter), set
  // for the stamp as an artist sets them.
  void widen_and_fade_stamp() {
    const float radius = substitute().radius * 1.75f;
    set_brush_size_from_slider(static_cast<int32_t>(std::log(radius) * 65536.0 + 0.5), true);
    commit_brush_size_from_slider();
    set_brush_opacity(0x8000, true);
    commit_brush_opacity();
    set_brush_grain(0x4000, true);
    commit_brush_grain();
    ASSERT_NEAR(substitute().radius, radius, 0.01f);
    ASSERT_FLOAT_EQ(substitute().opacity, 0.5f);
    ASSERT_FLOAT_EQ(substitute().grain, 0.25f);
  }
  std::vector<uint32_t> picture() const {
    std::vector<uint32_t> out;
    for (int16_t v = 0; v < tooltest::kH; ++v)
      for (int16_t h = 0; h < tooltest::kW; ++h) out.push_back(doc->plane_database(plane_colour)->GetPixel(v, h));
    return out;
  }
  // A straight mouse stroke: the press, ten moves, the release.
  void stroke(T::CTool& tool, POINT from, POINT to) {
    DocMousePoint down = at(from.x, from.y);
    tool.MouseDown(down);
    for (int i = 1; i <= 10; ++i) {
      DocMousePoint move = at(from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10);
      tool.MouseMove(move);
    }
    DocMousePoint up = at(to.x, to.y);
    tool.MouseUp(up);
  }
  void click(T::CTool& tool, int32_t h, int32_t v, uint32_t modifiers) {
    DocMousePoint p = at(h, v, modifiers);
    tool.MouseDown(p);
    tool.MouseUp(p);
  }

  void replays_as_live(const std::function<void(T::CRubberStampTool&)>& work);

  BrushVariantRecord saved_brush{};
  ScriptSession recording;
};

// What the stamp's work leaves: its variant's cloning, the user's, the points and the picture.
struct StampOutcome {
  int16_t stamp_type = 0, user_type = 0;
  uint8_t stamp_flags = 0, user_flags = 0;
  float stamp_radius = 0, user_radius = 0, stamp_opacity = 0, user_opacity = 0, stamp_grain = 0, user_grain = 0;
  ClonePoints points{};
  std::vector<uint32_t> picture;
};

// Played back into the picture as it was, a recording of the stamp's work must leave what the
// live work left: the played clone type, switches, points, size and opacity go to the stamp's own
// variant, as the live clicks, card choices and property-bar changes put them, and its strokes
// paint the same pixels.
void RubberStampSessions::replays_as_live(const std::function<void(T::CRubberStampTool&)>& work) {
  set_clone_type(8, false, true);  // the user's brush: perspective, four points
  current_brush_variant.clone_flags = 0;
  // The size controls hold the user's size as a loaded brush leaves them.
  brush_size_state().size_log = fixed_log(static_cast<int32_t>(current_brush_variant.radius * 65536.0f + 0.5f));
  stroke(current<T::CBrushTool>(), {40, 60}, {140, 60});  // a bar to clone
  void* before = newest_undo_record_or_canvas(doc);
  const std::vector<uint32_t> start = picture();
  const auto outcome = [this] {
    const BrushVariantRecord &stamp = substitute(), &user = current_brush_variant;
    return StampOutcome{stamp.clone_type, user.clone_type, stamp.clone_flags, user.clone_flags, stamp.radius,
                        user.radius, stamp.opacity, user.opacity, stamp.grain, user.grain, clone_points, picture()};
  };
  const BrushVariantRecord user = current_brush_variant;

  start_recording();
  select_tool(T::kRubberStampTool);
  ASSERT_EQ(substitute().clone_type, 0) << "the built-in stamp clones without an offset";
  const BrushVariantRecord fresh_stamp = substitute();
  work(current<T::CRubberStampTool>());
  const StampOutcome live = outcome();
  detach_recording_session(&recording);
  ASSERT_NE(live.stamp_type, 0);
  ASSERT_EQ(live.user_type, 8);
  ASSERT_NE(live.picture, start) << "the stamp painted the bar again";

  // The stamp as it comes in a fresh run, the clone points as at start-up.
  ASSERT_TRUE(undo_to_record(doc, before));
  ASSERT_EQ(picture(), start);
  current<T::CRubberStampTool>().variant = fresh_stamp;
  select_tool(T::kBrushTool);
  clone_points = ClonePoints{};
  ASSERT_TRUE(play_recording()) << script_error_code;
  ASSERT_EQ(current_tool_id(), T::kRubberStampTool);
  const StampOutcome played = outcome();
  EXPECT_EQ(played.stamp_type, live.stamp_type);
  EXPECT_EQ(played.stamp_flags, live.stamp_flags);
  EXPECT_EQ(played.user_type, 8) << "the user's brush is not the stamp's";
  EXPECT_EQ(played.user_flags, 0);
  EXPECT_FLOAT_EQ(played.stamp_radius, live.stamp_radius);
  EXPECT_FLOAT_EQ(played.stamp_opacity, live.stamp_opacity);
  EXPECT_FLOAT_EQ(played.stamp_grain, live.stamp_grain);
  EXPECT_NEAR(played.user_radius, user.radius, 0.01f) << "the user's size is not the stamp's";
  EXPECT_FLOAT_EQ(played.user_opacity, user.opacity);
  EXPECT_FLOAT_EQ(played.user_grain, user.grain);
  const ClonePoints &p = played.points, &l = live.points;
  EXPECT_EQ(p.point_count, l.point_count);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.source_h[i], l.source_h[i]) << "source " << i;
    EXPECT_EQ(p.source_v[i], l.source_v[i]) << "source " << i;
    EXPECT_EQ(p.dest_h[i], l.dest_h[i]) << "destination " << i;
    EXPECT_EQ(p.dest_v[i], l.dest_v[i]) << "destination " << i;
  }
  EXPECT_EQ(p.offset_h, l.offset_h);
  EXPECT_EQ(p.offset_v, l.offset_v);
  size_t differing = 0;
  for (size_t i = 0; i < live.picture.size(); ++i) differing += played.picture[i] != live.picture[i];
  EXPECT_EQ(differing, 0u);
}

// A source click turns the stamp to offset cloning; the stroke's first sample fixes the offset.
TEST_F(RubberStampSessions, AnOffsetCloneReplaysThroughTheStampsVariant) {
  replays_as_live([this](T::CRubberStampTool& stamp) {
    click(stamp, 90, 60, T::kAlt);
    stroke(stamp, {90, 140}, {150, 140});
  });
}

// The size, opacity and grain set on the property bar are the stamp's: the stroke paints wider
// and fainter than the stamp came.
TEST_F(RubberStampSessions, ASizeOpacityAndGrainSetForTheStampReplayOntoTheStamp) {
  replays_as_live([this](T::CRubberStampTool& stamp) {
    click(stamp, 90, 60, T::kAlt);
    widen_and_fade_stamp();
    stroke(stamp, {90, 140}, {150, 140});
  });
}

// The stamp's size control keeps the stamp's size through a stroke: putting the user's brush back
// afterwards does not show the user's size there, and a later change of the user's size leaves
// the stamp's as it was.
TEST_F(RubberStampSessions, TheStampsSizeOutlastsItsStrokes) {
  const auto log_of = [](float radius) { return static_cast<int32_t>(std::log(radius) * 65536.0 + 0.5); };
  brush_size_state().size_log = log_of(current_brush_variant.radius);
  select_tool(T::kRubberStampTool);
  auto& stamp = current<T::CRubberStampTool>();
  set_brush_size_from_slider(log_of(30.0f), true);
  ASSERT_NEAR(substitute().radius, 30.0f, 0.01f);
  click(stamp, 90, 60, T::kAlt);
  stroke(stamp, {90, 140}, {150, 140});
  EXPECT_EQ(brush_size_state().substitution_radius_log, log_of(30.0f)) << "the size control shows the stamp's size";
  set_brush_size_from_slider(log_of(10.0f), false);  // the Brush Controls' own size: the user's
  EXPECT_NEAR(current_brush_variant.radius, 10.0f, 0.01f);
  EXPECT_NEAR(substitute().radius, 30.0f, 0.01f);
}

// A type and a switch chosen on the Cloning card, two source and two destination points: the bar
// turned a quarter turn.
TEST_F(RubberStampSessions, ARotatedCloneChosenOnTheCardReplaysThroughTheStampsVariant) {
  replays_as_live([this](T::CRubberStampTool& stamp) {
    choose_clone_type(4);  // Rotate, two points
    set_copy_source_selection(true);
    click(stamp, 60, 60, T::kAlt);
    click(stamp, 120, 60, T::kAlt);
    click(stamp, 200, 80, T::kShift | T::kAlt);
    click(stamp, 200, 140, T::kShift | T::kAlt);
    stroke(stamp, {200, 70}, {200, 170});
  });
}

// A brush choice recorded with what the user changed in it: its clone settings describe the
// user's brush. Played while the stamp stays current (a cloner chosen from the Cloners category
// that the cloner tool brought), they and its opacity stay the user's; a card choice after
// another record is the stamp's again.
TEST_F(RubberStampSessions, TheCloneSettingsThatComeWithABrushChoiceStayTheUsersUnderTheStamp) {
  ShippedBrushes brushes;
  ASSERT_TRUE(brushes.start());
  select_tool(T::kClonerTool);
  select_tool(T::kRubberStampTool);
  clone_source = doc;  // a cloner is played only with a clone source
  const BrushVariantRecord chosen = current_brush_variant;
  ASSERT_NE(chosen.clone_type, 6);
  current_brush_variant.clone_type = 6;
  current_brush_variant.clone_flags = kCloneObeySourceSelection;
  current_brush_variant.opacity = 0.3f;
  const float stamp_opacity = substitute().opacity;
  ASSERT_NE(stamp_opacity, 0.3f);
  ASSERT_TRUE(record_current_variant_state(&recording));
  write_new_tool_record(&recording, T::kRubberStampTool);
  session_put_short_setting(&recording, kSettingCloneType, 4);
  current_brush_variant = chosen;

  ASSERT_TRUE(play_recording()) << script_error_code;
  ASSERT_EQ(current_tool_id(), T::kRubberStampTool);
  EXPECT_EQ(current_brush_variant.clone_type, 6);
  EXPECT_EQ(current_brush_variant.clone_flags, kCloneObeySourceSelection);
  EXPECT_EQ(substitute().clone_type, 4);
  EXPECT_EQ(substitute().clone_flags, 0);
  EXPECT_NEAR(current_brush_variant.opacity, 0.3f, 1e-4f);
  EXPECT_FLOAT_EQ(substitute().opacity, stamp_opacity);
  select_tool(T::kBrushTool);
}

// A recording begun with the stamp already set up (an offset clone, wider and fainter than the
// stamp comes) opens with the stamp's own settings and its points: played from the stamp and the
// clone points as a fresh run has them, its stroke paints what the live one did. No clone source
// is set: the stamp clones from the document it paints on, and the source click, not yet followed
// by a stroke, leaves the offset to the stroke's start.
TEST_F(RubberStampSessions, ARecordingBegunUnderASetUpStampOpensWithTheStampsSettings) {
  ShippedBrushes brushes;
  ASSERT_TRUE(brushes.start());
  stroke(current<T::CBrushTool>(), {40, 60}, {140, 60});  // a bar to clone
  void* before = newest_undo_record_or_canvas(doc);
  const std::vector<uint32_t> start = picture();
  const BrushVariantRecord user = current_brush_variant;
  select_tool(T::kRubberStampTool);
  auto& stamp = current<T::CRubberStampTool>();
  const BrushVariantRecord fresh_stamp = substitute();
  click(stamp, 90, 60, T::kAlt);
  widen_and_fade_stamp();
  set_copy_source_selection(true);
  const BrushVariantRecord set_up = substitute();
  ASSERT_NE(set_up.clone_type, fresh_stamp.clone_type);
  ASSERT_EQ(clone_source, nullptr);
  ASSERT_EQ(clone_points.dest_remaining, 1) << "the stroke's start fixes the offset";

  start_recording();
  session_put_tool_state(&recording);
  stroke(stamp, {90, 140}, {150, 140});
  const std::vector<uint32_t> live = picture();
  detach_recording_session(&recording);
  ASSERT_NE(live, start) << "the stamp painted the bar again";

  ASSERT_TRUE(undo_to_record(doc, before));
  stamp.variant = fresh_stamp;
  select_tool(T::kBrushTool);
  clone_points = ClonePoints{};
  ASSERT_TRUE(play_recording()) << script_error_code;
  ASSERT_EQ(current_tool_id(), T::kRubberStampTool);
  EXPECT_EQ(substitute().clone_type, set_up.clone_type);
  EXPECT_EQ(substitute().clone_flags, set_up.clone_flags);
  EXPECT_NEAR(substitute().radius, set_up.radius, 1e-4f);
  EXPECT_NEAR(substitute().opacity, set_up.opacity, 1e-4f);
  EXPECT_NEAR(substitute().grain, set_up.grain, 1e-4f);
  EXPECT_EQ(current_brush_variant.clone_type, user.clone_type) << "the stamp's settings are not the user's";
  EXPECT_NEAR(current_brush_variant.radius, user.radius, 0.01f);
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, user.opacity);
  const std::vector<uint32_t> played = picture();
  size_t differing = 0;
  for (size_t i = 0; i < live.size(); ++i) differing += played[i] != live[i];
  EXPECT_EQ(differing, 0u);
  select_tool(T::kBrushTool);
}

// Cloning from another document with the cloner: the source clicked there, then a recording
// begun before the stroke. The click leaves the offset to the stroke's start; played from a fresh
// run (the source document open, the clone points as at start-up), the stroke takes its colour
// from the same place as the live one did.
TEST_F(RubberStampSessions, ARecordingBegunAfterASourceClickInAnotherDocumentClonesFromThatClick) {
  ShippedBrushes brushes;
  ASSERT_TRUE(brushes.start());
  canvas* source = create_canvas(tooltest::kH, tooltest::kW, "Sea wall", 0x00FFFFFF, false);
  ASSERT_NE(source, nullptr);
  std::vector<uint32_t> row(tooltest::kW);
  for (int16_t v = 0; v < tooltest::kH; ++v) {
    for (int16_t h = 0; h < tooltest::kW; ++h)
      row[static_cast<size_t>(h)] = 0xFF000000u | (h & 0xFF) << 16 | (v & 0xFF) << 8 | ((h ^ v) & 0xFF);
    source->plane_database(plane_colour)->pb_put(v, 0, tooltest::kW, row.data());
  }
  // Both open, as "change_file" and "set_clone_source" find documents; closed however the test ends.
  struct OpenDocuments {
    canvas *painted, *source;
    ~OpenDocuments() {
      list_unlink(painted->link);
      list_unlink(source->link);
      clone_source = nullptr;
      release_cruiser(source);
    }
  } open{doc, source};
  list_prepend(document_list(), doc->link);
  list_prepend(document_list(), source->link);
  void* before = newest_undo_record_or_canvas(doc);
  const std::vector<uint32_t> start = picture();
  select_tool(T::kClonerTool);
  set_clone_source_document(source);  // File > Clone Source
  {
    const SubstituteInForAction tool_variant;  // an Alt-click in the source's window
    add_clone_source_at(source, 60, 40, false);
  }
  ASSERT_EQ(clone_points.dest_remaining, 1) << "the stroke's start fixes the offset";

  start_recording();
  session_put_tool_state(&recording);
  stroke(current<T::CClonerTool>(), {90, 140}, {150, 140});
  const std::vector<uint32_t> live = picture();
  detach_recording_session(&recording);
  ASSERT_NE(live, start);

  ASSERT_TRUE(undo_to_record(doc, before));
  select_tool(T::kBrushTool);
  clone_points = ClonePoints{};
  ::picture pattern;  // the clone source a fresh run starts with
  pattern.width = 64;
  pattern.height = 16;
  clone_source = &pattern;
  ASSERT_TRUE(play_recording()) << script_error_code;
  EXPECT_EQ(current_canvas, doc);
  EXPECT_EQ(clone_source, source);
  const std::vector<uint32_t> played = picture();
  size_t differing = 0;
  for (size_t i = 0; i < live.size(); ++i) differing += played[i] != live[i];
  EXPECT_EQ(differing, 0u);
  select_tool(T::kBrushTool);
}

// A recording begun while the stamp's variant is swapped in (a stamp stroke under way, its size
// and opacity changed meanwhile) records the user's brush as the user's and the stamp's variant as
// it stands then, each played back onto its own record.
TEST_F(RubberStampSessions, ARecordingBegunWhileTheStampsVariantIsSwappedInKeepsEachBrushItsOwn) {
  ShippedBrushes brushes;
  ASSERT_TRUE(brushes.start());
  const BrushVariantRecord user = current_brush_variant;
  select_tool(T::kRubberStampTool);
  auto& stamp = current<T::CRubberStampTool>();
  const BrushVariantRecord fresh_stamp = substitute();
  BrushVariantRecord set_up{};
  {
    const SubstituteInForAction swapped_in;
    ASSERT_TRUE(the_brush_substitution().swapped);
    widen_and_fade_stamp();
    set_up = current_brush_variant;
    start_recording();
    session_put_tool_state(&recording);
  }
  detach_recording_session(&recording);
  ASSERT_NEAR(current_brush_variant.radius, user.radius, 0.01f);

  stamp.variant = fresh_stamp;
  select_tool(T::kBrushTool);
  ASSERT_TRUE(play_recording()) << script_error_code;
  ASSERT_EQ(current_tool_id(), T::kRubberStampTool);
  EXPECT_NEAR(substitute().radius, set_up.radius, 1e-4f);
  EXPECT_NEAR(substitute().opacity, set_up.opacity, 1e-4f);
  EXPECT_NEAR(current_brush_variant.radius, user.radius, 0.01f) << "the stamp's size is not the user's";
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, user.opacity);
  EXPECT_EQ(current_brush_variant.pen_type, user.pen_type);
  select_tool(T::kBrushTool);
}

// Tracing paper lines up with what the next stroke paints: under the rubber stamp that is the
// stamp's own clone type, whatever type the user's brush has meanwhile.
TEST_F(SubstitutedTools, TracingPaperFollowsTheCloneTypeOfTheVariantThatPaints) {
  const BrushVariantRecord saved_brush = current_brush_variant;
  canvas* source = create_canvas(tooltest::kH, tooltest::kW, "source", 0x00FFFFFF, false);
  clone_points = ClonePoints{};
  clone_source = source;
  set_clone_type(8, false, true);  // the user's brush: perspective, which cannot trace
  EXPECT_FALSE(tracing_paper_available(doc));

  select_tool(T::kRubberStampTool);
  ASSERT_EQ(substitute().clone_type, 0);
  EXPECT_TRUE(tracing_paper_available(doc));
  EXPECT_TRUE(clone_brush_traces());
  tracing_paper_shown = 1;
  current_brush_variant.clone_type = 7;  // a bilinear brush chosen by name under the stamp
  settle_named_variant_choice(false);
  EXPECT_EQ(tracing_paper_shown, 1) << "the stamp still traces";
  EXPECT_TRUE(tracing_paper_available(doc));
  BrushSubstitution& substitution = the_brush_substitution();
  substitution.swap_in();  // a stroke, which readies the user's brush again at its end
  substitution.swap_out();
  EXPECT_EQ(tracing_paper_shown, 1) << "a stroke of the stamp leaves tracing paper on";

  choose_clone_type(7);  // now the stamp's own type: bilinear
  EXPECT_EQ(tracing_paper_shown, 0);
  EXPECT_FALSE(tracing_paper_available(doc));
  EXPECT_FALSE(clone_brush_traces());
  choose_clone_type(0);
  EXPECT_TRUE(tracing_paper_available(doc));

  select_tool(T::kBrushTool);
  EXPECT_FALSE(tracing_paper_available(doc)) << "the user's bilinear brush paints again";
  tracing_paper_shown = 0;
  clone_source = nullptr;
  release_cruiser(source);
  current_brush_variant = saved_brush;
  set_clone_type(current_brush_variant.clone_type, false, true);
  clone_points = ClonePoints{};
  clone_reset_flag = 0;
}

// The opacity keys and the grain keys change the tool's variant behind the property bar: the bar
// shows what that variant took, and the user's brush again once the brush tool is back.
TEST_F(SubstitutedTools, TheBarShowsTheToolsOpacityAndGrainAndTheUsersBrushsOnceLeft) {
  const auto shown = [](int16_t control) { return brush_control_value(control) / 65536.0; };
  constexpr int16_t kOpacity = 75, kGrain = 49;
  current_brush_variant.opacity = 0.55f;
  current_brush_variant.grain = 0.6f;
  for (const int16_t tool : {T::kEraserTool, T::kDodgeTool, T::kRubberStampTool}) {
    SCOPED_TRACE(tool);
    select_tool(tool);
    set_brush_opacity(0xB333, true);
    commit_brush_opacity();
    set_brush_grain(0x4000, true);
    commit_brush_grain();
    EXPECT_NEAR(shown(kOpacity), 0.7, 0.001);
    EXPECT_NEAR(shown(kGrain), 0.25, 0.001);
    EXPECT_FLOAT_EQ(current_brush_variant.opacity, 0.55f) << "the user's brush keeps its opacity";
    select_tool(T::kBrushTool);
    EXPECT_NEAR(shown(kOpacity), 0.55, 0.001);
    EXPECT_NEAR(shown(kGrain), 0.6, 0.001);
  }
}

TEST_F(SubstitutedTools, TheUsersBrushComesBackWhenTheToolIsLeft) {
  current_brush_variant.radius = 6.0f;
  select_tool(T::kDodgeTool);
  EXPECT_NE(substitute().radius, 6.0f);
  select_tool(T::kBrushTool);
  EXPECT_EQ(substitute().radius, 6.0f);
  EXPECT_EQ(current_brush_variant.radius, 6.0f);
}

TEST_F(SubstitutedTools, TheClonerShowsTheClonersCategoryUntilTheBrushToolComesBack) {
  // The category's name is in the program's strings; the categories are the shipped library's,
  // as its selector lists them.
  ShippedBrushes brushes;
  ASSERT_TRUE(brushes.start());
  auto category = [] {
    const unsigned char* p = get_current_category_name();
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
  };
  ASSERT_TRUE(select_category_by_name(tbxtest::PStr("Pencils").bytes, false));
  select_tool(T::kClonerTool);
  EXPECT_EQ(category(), "Cloners");
  select_tool(T::kHandTool);
  select_tool(T::kClonerTool);  // again, through another tool: the first category is kept
  select_tool(T::kBrushTool);
  EXPECT_EQ(category(), "Pencils");

  // A category the user chose meanwhile is left alone.
  select_tool(T::kClonerTool);
  ASSERT_TRUE(select_category_by_name(tbxtest::PStr("Pens").bytes, false));
  select_tool(T::kBrushTool);
  EXPECT_EQ(category(), "Pens");
}

// With the user's content open: what the tools keep of their variants in its resource file.
class SubstitutedToolFiles : public SubstitutedTools {
 protected:
  void SetUp() override {
    SubstitutedTools::SetUp();
    tbxtest::remove_tree(preference_file_path());  // each test starts without a user's variant
    ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
    ASSERT_GE(contents_main_resource_file(), 0);
  }
  void TearDown() override {
    SubstitutedTools::TearDown();
    delete_contents_manager();
  }
  // The text of the user's copy of a variant, empty when there is none.
  static std::string stored_text(int32_t id) {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(contents_main_resource_file());
    std::string text;
    if (TbxHandle h = tbx_find_resource_in_current_file(T::kUserVariantType, static_cast<int16_t>(id))) {
      tbx_load_resource_data(h);
      const int32_t size = tbx_resource_data_size(h);
      if (*h && size > 0) text.assign(*h, static_cast<size_t>(size));
      tbx_release_resource_memory(h);
    }
    tbx_select_resource_file(saved);
    return text;
  }
  static bool holds(const std::string& text, const std::string& attribute) {
    return text.find(attribute) != std::string::npos;
  }
};

TEST_F(SubstitutedToolFiles, LeavingAToolWritesItsVariantAndTheNextVisitReadsItBack) {
  EXPECT_EQ(stored_text(T::kDodgeVariant), "");
  select_tool(T::kDodgeTool);
  current<T::CDodgeTool>().variant.radius = 12.5f;
  select_tool(T::kBrushTool);
  const std::string text = stored_text(T::kDodgeVariant);
  EXPECT_TRUE(holds(text, "<brisal-brush-definition>")) << text;
  EXPECT_TRUE(holds(text, "radius=\"12.5\"")) << text;

  // Read back through the definition reader, which keeps the radius on its logarithmic steps.
  select_tool(T::kDodgeTool);
  EXPECT_NEAR(current<T::CDodgeTool>().variant.radius, 12.5f, 1e-3);
  EXPECT_NEAR(substitute().radius, 12.5f, 1e-3);

  // Reset: the built-in variant (no shipped one is open), written over the user's at once.
  current<T::CDodgeTool>().ResetTool();
  EXPECT_TRUE(holds(stored_text(T::kDodgeVariant), "radius=\"44.96\"")) << stored_text(T::kDodgeVariant);
}

TEST_F(SubstitutedToolFiles, ChangingTheStampsModeWritesTheOldModesVariantBeforeTheNewOneComes) {
  set_rubber_stamp_mode(false);
  select_tool(T::kRubberStampTool);
  auto& stamp = current<T::CRubberStampTool>();
  ASSERT_EQ(stamp.substituted_variant_id, T::kRubberStampOffVariant);
  stamp.variant.radius = 7.0f;
  set_rubber_stamp_mode(false);  // the mode it has: nothing is written
  EXPECT_EQ(stored_text(T::kRubberStampOffVariant), "");
  set_rubber_stamp_mode(true);
  EXPECT_TRUE(holds(stored_text(T::kRubberStampOffVariant), "radius=\"7.0\"")) << stored_text(T::kRubberStampOffVariant);
  EXPECT_EQ(stamp.substituted_variant_id, T::kRubberStampOnVariant);
  EXPECT_NEAR(substitute().radius, 25.0f, 1e-3);  // the built-in stamp
  set_rubber_stamp_mode(false);
  EXPECT_NEAR(substitute().radius, 7.0f, 1e-3);
}

}  // namespace
