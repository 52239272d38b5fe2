// When the dab is rebuilt, what a rebuild records, the "build" script command and the size drag.
#include <algorithm>
#include "described_rows.h"
#include <cmath>
#include <limits>

#include "app/values/fixed_math.h"
#include "brushes/brush_size.h"
#include "dab_fixture.h"
#include "desktop.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxBitMap.h"
#include "TbxCGrafPort.h"
#include "win32_user.h"

namespace {

using Field = void (*)(BrushVariantRecord&);
using plat::test::ms;
// One row of the table below. `change` edits a record that equals the last built one, and
// `rebuilds` is the answer expected afterwards. The lambdas capture nothing, which is what lets
// them convert to a plain function pointer.
struct ShapeCase {
  const char* name;
  Field change;
  bool rebuilds;
};

// The rows marked false are the counterproof: they change how the dab paints but not its shape.
// The dab-type row swaps 0 and 4 and so keeps clear of type 5, which never asks for a rebuild
// whatever else changed.
const ShapeCase kShapeCases[] = {
    {"min-radius-fraction", [](BrushVariantRecord& b) { b.min_radius_fraction += 0.1f; }, true},
    {"radius", [](BrushVariantRecord& b) { b.radius += 1.0f; }, true},
    {"radius-log", [](BrushVariantRecord& b) { b.radius_log += 0.1f; }, true},
    {"base-angle", [](BrushVariantRecord& b) { b.base_angle += 0.1f; }, true},
    {"delta-angle", [](BrushVariantRecord& b) { b.delta_angle += 0.1f; }, true},
    {"min-angle", [](BrushVariantRecord& b) { b.min_angle += 0.1f; }, true},
    {"thinness", [](BrushVariantRecord& b) { b.thinness -= 0.1f; }, true},
    {"profile", [](BrushVariantRecord& b) { b.profile += 1; }, true},
    {"dab-type", [](BrushVariantRecord& b) { b.dab_type = b.dab_type == 0 ? 4 : 0; }, true},
    {"factor", [](BrushVariantRecord& b) { b.factor += 0.1f; }, true},
    {"rand-rad", [](BrushVariantRecord& b) { b.rand_rad += 0.1f; }, true},
    {"speckle-scale", [](BrushVariantRecord& b) { b.speckle_scale += 0.1f; }, true},
    {"scale-size", [](BrushVariantRecord& b) { b.scale_size += 0.1f; }, true},
    {"min-x-squeeze", [](BrushVariantRecord& b) { b.min_x_squeeze += 0.1f; }, true},
    {"min-y-squeeze", [](BrushVariantRecord& b) { b.min_y_squeeze += 0.1f; }, true},
    {"max-x-squeeze", [](BrushVariantRecord& b) { b.max_x_squeeze += 0.1f; }, true},
    {"max-y-squeeze", [](BrushVariantRecord& b) { b.max_y_squeeze += 0.1f; }, true},
    {"squeeze-log", [](BrushVariantRecord& b) { b.squeeze_log += 0.1f; }, true},
    {"NaN radius on both sides", [](BrushVariantRecord& b) { b.radius = std::numeric_limits<float>::quiet_NaN(); }, true},
    {"colour", [](BrushVariantRecord& b) { b.foreground_color ^= 0x00FF0000; }, false},
    {"opacity", [](BrushVariantRecord& b) { b.opacity *= 0.5f; }, false},
    {"grain", [](BrushVariantRecord& b) { b.grain *= 0.5f; }, false},
    {"method", [](BrushVariantRecord& b) { b.pen_type = brush::kMethodCloneOpacity; }, false},
};

class DabRebuildTest : public DabTest {};

TEST_F(DabRebuildTest, OnlyTheDabShapeParametersAskForARebuild) {
  for (const ShapeCase& c : kShapeCases) {
    // Both records start afresh for each row, so a change made by one row cannot make the next one
    // pass.
    current_brush_variant = default_brush_record();
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
    EXPECT_FALSE(dab_needs_rebuild()) << c.name;
    c.change(current_brush_variant);
    // Only the NaN row gets here. NaN compares unequal even to itself, so with the same NaN on
    // both sides the answer must still be to rebuild.
    if (std::isnan(current_brush_variant.radius)) last_built_variant.radius = current_brush_variant.radius;
    EXPECT_EQ(dab_needs_rebuild(), c.rebuilds) << c.name;
  }
}

TEST_F(DabRebuildTest, ModelDabTypesAndImageHoseStrokesNeverRebuildHere) {
  // This change stays in place for the whole test. Each refusal below therefore comes from the dab
  // type or stroke type, and the true answer for type 4 in between proves that there was something
  // to rebuild.
  current_brush_variant.radius += 5.0f;
  current_brush_variant.dab_type = 5;
  EXPECT_FALSE(dab_needs_rebuild());
  current_brush_variant.dab_type = 4;
  EXPECT_TRUE(dab_needs_rebuild());
  current_brush_variant.stroke_type = brush::kStrokeImageHose;
  EXPECT_FALSE(dab_needs_rebuild());
}

TEST_F(DabRebuildTest, RebuildingOffAnswersOneAndTouchesNothing) {
  current_brush_variant.radius += 1.0f;
  set_dab_rebuild_enabled(false);
  // The result 1 sets this case apart from 0, which stands for both a successful rebuild and
  // nothing to do. Even the "disable 19" call of the no-change path must be absent.
  EXPECT_EQ(rebuild_brush_if_dab_changed(true), 1);
  EXPECT_TRUE(logged_calls().empty());
  EXPECT_TRUE(recorded().empty());
  set_dab_rebuild_enabled(true);
  EXPECT_EQ(dab_rebuild_enabled, 1);
}

TEST_F(DabRebuildTest, ASuccessfulRebuildRecordsBuildAndDisablesTheBuildControls) {
  current_brush_variant.radius += 1.0f;
  EXPECT_EQ(rebuild_brush_if_dab_changed(true), 0);
  // The order counts as well as the content. Passing true gives the "build progress" entry, where
  // the failing case below passes false and gets a plain "build".
  EXPECT_EQ(logged_calls(), (std::vector<std::string>{"build progress", "cursor -1", "disable 19"}));
  EXPECT_EQ(recorded(), short_setting_bytes(kSettingBuildBrush, 0));
}

TEST_F(DabRebuildTest, AFailedRebuildRecordsNothingAndReturnsTheEngineResult) {
  current_brush_variant.radius += 1.0f;
  // Makes the recorded build report a failure. The code must come back unchanged and no script
  // record may be written, yet the build controls are still disabled.
  dab_calls.build_result = kBuildUnsupportedMethod;
  EXPECT_EQ(rebuild_brush_if_dab_changed(false), kBuildUnsupportedMethod);
  EXPECT_EQ(logged_calls(), (std::vector<std::string>{"build", "disable 19"}));
  EXPECT_TRUE(recorded().empty());
}

TEST_F(DabRebuildTest, NoChangeOnlyDisablesTheBuildControls) {
  // A colour is not part of the dab's shape, so no build is logged although the two records now
  // differ.
  current_brush_variant.foreground_color ^= 0x00123456;
  EXPECT_EQ(rebuild_brush_if_dab_changed(true), 0);
  EXPECT_EQ(logged_calls(), (std::vector<std::string>{"disable 19"}));
}

TEST_F(DabRebuildTest, BuildBrushStopsWhenTheBuildDidNotTake) {
  current_brush_variant.radius += 1.0f;
  build_brush_command();  // the recorder does not bring last_built_variant up to date
  // The dab still counts as changed after the build, so the command ends before "disable 19" and
  // before it records anything. The next test shows both happening once the build takes.
  EXPECT_EQ(logged_calls(), (std::vector<std::string>{"build progress", "cursor -1"}));
  EXPECT_TRUE(recorded().empty());
}

TEST_F(DabRebuildTest, BuildBrushWithTheRealEngineBuildsAndRecordsOnce) {
  init_brush_engine();
  // Lets go of the fixture's build recorder so that the command reaches the real engine. That is
  // why the log below has no "build progress" entry.
  build_.reset();
  current_brush_variant.radius = 7.0f;
  build_brush_command();
  EXPECT_FALSE(dab_needs_rebuild());
  EXPECT_NE(brush_host_globals.built_dab_handle, nullptr);
  EXPECT_EQ(recorded(), short_setting_bytes(kSettingBuildBrush, 0));
  EXPECT_EQ(logged_calls(), (std::vector<std::string>{"cursor -1", "disable 19"}));
  dispose_brush();
}

// The "build" command through the script registry, as compiled, printed, played and described.
class BuildSettingTest : public DabTest {
 protected:
  // Runs once, ahead of the suite's first test, because the word "build" must be registered before
  // any script text using it can compile.
  static void SetUpTestSuite() { ASSERT_TRUE(build_setting(kScriptRegister, nullptr, nullptr, nullptr)); }
};

TEST_F(BuildSettingTest, TheBareWordCompilesToSettingThirtyThreeAndPrintsBack) {
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("build\n", &script));
  EXPECT_EQ(script.bytes, short_setting_bytes(kSettingBuildBrush, 0));
  std::string text;
  ASSERT_TRUE(print_session(&script, &text));
  EXPECT_EQ(text, "build\n");
  // The command takes no argument in its text, even though its record carries a 16-bit value,
  // which is 0.
  ScriptSession extra;
  EXPECT_FALSE(compile_script_string("build now\n", &extra));
}

TEST_F(BuildSettingTest, PlayingBackRebuildsAndRecordsBuildAgain) {
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("build\n", &script));
  PlaybackState state{};
  ASSERT_TRUE(play_session(&script, &state));
  // Nothing about the dab was changed here, and still a build is logged: playback does not depend
  // on a difference from the last built brush.
  EXPECT_EQ(logged_calls(), (std::vector<std::string>{"build progress"}));
  EXPECT_EQ(recorded(), short_setting_bytes(kSettingBuildBrush, 0));
}

TEST_F(BuildSettingTest, ATruncatedRecordFailsPrintPlayAndDescribe) {
  // The header announces 10 bytes, 8 for itself and 2 for the value, but the session handed over
  // with it is empty. Every mode that reads the value has to notice.
  ScriptRecordHeader header{kOpcodeShortSetting, kSettingBuildBrush, 10};
  for (int16_t mode : {kScriptPrint, kScriptPlay, kScriptDescribe}) {
    ScriptSession cut;  // the value is missing
    EXPECT_FALSE(build_setting(mode, &cut, &header, nullptr)) << mode;
  }
  EXPECT_EQ(dab_calls.builds, 0);
  EXPECT_TRUE(recorded().empty());
}

TEST_F(BuildSettingTest, DescribingReportsOneSixteenBitParameterWithoutLimits) {
  DescribedRows described;
  ScriptSession s;
  session_put_short_setting(&s, kSettingBuildBrush, 0);
  // Skips the 8-byte header just written, leaving the handler at the value. Reading its two bytes
  // moves the position to 10, as checked at the end.
  s.read_position = 8;
  ScriptRecordHeader header{kOpcodeShortSetting, kSettingBuildBrush, 10};
  EXPECT_TRUE(build_setting(kScriptDescribe, &s, &header, nullptr));
  ASSERT_EQ(described.rows.size(), 1u);
  EXPECT_EQ(described.rows[0].kind, kParamShort);
  EXPECT_EQ(described.rows[0].position, 8);
  // An upper bound below the lower one is an empty range, which marks the parameter as unlimited.
  // The cast makes the comparison signed, so 0xFFFF would count as -1.
  EXPECT_LT(static_cast<int16_t>(described.rows[0].word_b), described.rows[0].word_a);
  EXPECT_EQ(s.read_position, 10u);
}

// The size drag over a headless port: the mouse follows a script of points and a release.
struct MouseStep {
  // Where the mouse goes next, in screen coordinates. With `released` set, the button comes up 20
  // ms after that move.
  int16_t h, v;
  bool released;
};
// The timer callback is a plain function and cannot be given the fixture, so it finds the pixels
// through this pointer. Null means that no test is running and the tick does nothing.
std::vector<uint32_t>* screen = nullptr;
size_t most_inked = 0;  // the most pixels the drag had drawn while it waited

// Runs with the timers that the mouse waits dispatch: what the drag shows meanwhile.
void CALLBACK sample_screen(HWND, UINT, UINT_PTR, DWORD) {
  // Keeps the largest count and not the latest, since a tick after the circle has been erased
  // finds nothing drawn.
  if (screen)
    most_inked = std::max<size_t>(most_inked, static_cast<size_t>(std::count_if(
        screen->begin(), screen->end(), [](uint32_t p) { return p != 0x00FFFFFF; })));
}

// The button is pressed at (32, 32) over a window of the layer in the screen's top-left corner,
// where screen and port coordinates agree; the script then moves and releases it.
class SizeDragTest : public DabTest {
 protected:
  void SetUp() override {
    DabTest::SetUp();
    ShortRect r{0, 0, 200, 200};
    // The title is a Pascal string: a length byte of 1, then the letter.
    window_ = tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01W"), true, kTbxPopupProc, kTbxInFront,
                             false, 0);
    ASSERT_NE(window_, nullptr);
    // Ticks every 5 ms against mouse steps 20 ms apart, so the screen is sampled several times
    // between moves.
    timer_ = SetTimer(nullptr, 0, 5, sample_screen);
    // Sized before the pixmap takes its address. The pixmap only borrows this storage, 64 rows of
    // 256 bytes, so resizing the vector while the port is open would leave the port drawing into
    // freed memory.
    pixels_.assign(64 * 64, 0x00FFFFFF);
    map_ = tbx_new_pixmap();
    ASSERT_NE(map_, nullptr);
    (*map_)->baseAddr = pixels_.data();
    (*map_)->rowBytes = kTbxPixMapFlag | (64 * 4);
    (*map_)->bounds = ShortRect{0, 0, 64, 64};
    tbx_open_offscreen_port(&port_, map_);
    doc_.view.zoom = 0x10000;
    area_.doc = &doc_;
    screen = &pixels_;
    most_inked = 0;
  }
  void TearDown() override {
    // Cleared first so that a late tick finds no pixels to read. After that the port is closed
    // before the pixmap it draws into is freed.
    screen = nullptr;
    KillTimer(nullptr, timer_);
    tbx_close_port(&port_);
    tbx_free_pixmap(map_);
    tbx_set_current_port(nullptr);
    tbx_dispose_window(window_);
    DabTest::TearDown();
  }
  // Queues the whole script before calling drag_brush_size, because that call returns only when
  // the drag is over. The last step must release the button, since the release is what ends the
  // drag.
  void drag(int32_t zoom, std::vector<MouseStep> steps) {
    doc_.view.zoom = zoom;
    plat::test::InputScript& input = desktop_.input();
    input.at(ms(0)).move_to({32, 32}).press(plat::test::Button::Left);
    // Delivers the press now, so the button is already down when the drag starts.
    desktop_.run_until_idle();
    // Each step a moment after the one before, from now on.
    input.at(ms(0));
    for (const MouseStep& step : steps) {
      input.after(ms(20)).move_to({step.h, step.v});
      if (step.released) input.after(ms(20)).release(plat::test::Button::Left);
    }
    BrushSizeDragEvent e;
    e.port = &port_;
    e.area = &area_;
    e.where = ShortPoint{32, 32};
    drag_brush_size(e);
  }
  // Compares all 32 bits, so a pixel put back as white with a different top byte also counts as a
  // leftover.
  bool screen_clean() const {
    for (uint32_t p : pixels_)
      if (p != 0x00FFFFFF) return false;
    return true;
  }

  plat::test::Desktop desktop_;
  TbxWindowRecord* window_ = nullptr;
  UINT_PTR timer_ = 0;
  std::vector<uint32_t> pixels_;
  TbxPixMapHandle map_ = nullptr;
  TbxCGrafPort port_{};
  canvas doc_;
  EditAreaView area_;
};

TEST_F(SizeDragTest, TheDragSetsTheSizeInDocumentPixelsWithinOneAndSevenHundredFifty) {
  struct Case {
    int32_t zoom;
    int16_t dh, dv;
    float size;
  };
  // The size is the distance from the press point divided by the zoom, a 16.16 number. 100 pixels
  // at 0x20000 (2.0) give 50, and a move of (3, 4) at 1.0 gives 5. Half a pixel is raised to 1,
  // and 2000 is cut to 750.
  const Case cases[] = {
      {0x20000, 1, 0, 1.0f},     // half a document pixel
      {0x10000, 2000, 0, 750.0f},
      {0x20000, 100, 0, 50.0f},
      {0x10000, 3, 4, 5.0f},
  };
  for (const Case& c : cases) {
    current_brush_variant.radius = 12.0f;
    // The first move goes 8 pixels out, so a circle is drawn even in the case that ends one pixel
    // from the press. The casts are needed because the sums are int, and braces do not allow
    // narrowing to int16_t.
    drag(c.zoom, {{40, 32, false}, {static_cast<int16_t>(32 + c.dh), static_cast<int16_t>(32 + c.dv), false},
                  {static_cast<int16_t>(32 + c.dh), static_cast<int16_t>(32 + c.dv), true}});
    // Kept to two decimals on the log scale, within the precision of the fixed-point exponent.
    EXPECT_NEAR(current_brush_variant.radius, c.size, 1e-3 * c.size) << c.dh << " at " << c.zoom;
    EXPECT_TRUE(screen_clean()) << "the last circle stays on the screen";
  }
  // The maximum runs over all four cases, as only SetUp resets it.
  EXPECT_GT(most_inked, 20u) << "the circle is shown while the mouse moves";
}

TEST_F(SizeDragTest, TheDragRecordsTheNewSizeAndRebuilds) {
  current_brush_variant.radius = 12.0f;
  drag(0x10000, {{52, 32, false}, {52, 32, true}});
  ScriptSession expected;
  // A length of 12 is the 8-byte header plus the 4-byte size.
  const ScriptRecordHeader h{kOpcodeLongSetting, kSettingBrushSize, 12};
  session_put_bytes(&expected, &h, sizeof h, kScriptHeader);
  // The painted radius as recorded: 20 rounded through the log scale.
  EXPECT_NEAR(current_brush_variant.radius, 20.0f, 1e-3);
  // Taken from the radius actually set and not from 20, since the log scale may shift it slightly.
  // Adding 0.5 before truncating rounds to the nearest 1/65536; exactly 20 would give 1310720.
  const int32_t size = static_cast<int32_t>(std::trunc(current_brush_variant.radius * 65536.0 + 0.5));
  session_put_bytes(&expected, &size, 4, kScriptLongs);
  std::vector<uint8_t> want = expected.bytes;
  const std::vector<uint8_t> build = short_setting_bytes(kSettingBuildBrush, 0);
  // The size record must come first, followed by the record of the build it caused.
  want.insert(want.end(), build.begin(), build.end());
  EXPECT_EQ(recorded(), want);
  EXPECT_TRUE(logged("build progress"));
}

TEST_F(SizeDragTest, ReleasingWithoutMovingChangesAndRecordsNothing) {
  current_brush_variant.radius = 12.0f;
  drag(0x10000, {{32, 32, true}});
  // Compared exactly on purpose: writing 12 back through the log scale could already shift it a
  // little.
  EXPECT_EQ(current_brush_variant.radius, 12.0f);
  drag(0x10000, {{32, 32, false}, {32, 32, true}});  // moved back onto the press point
  EXPECT_EQ(current_brush_variant.radius, 12.0f);
  EXPECT_TRUE(recorded().empty());
  EXPECT_TRUE(logged_calls().empty());
  EXPECT_TRUE(screen_clean());
}

TEST_F(SizeDragTest, TheSizeGoesToTheToolsVariantWhileOneIsEdited) {
  BrushVariantRecord tool = default_brush_record();
  tool.radius = 3.0f;
  the_brush_substitution().set_substitute(&tool);
  current_brush_variant.radius = 12.0f;
  drag(0x10000, {{42, 32, false}, {42, 32, true}});
  // The substitute's size is kept on the log scale, as its size control shows it.
  EXPECT_EQ(brush_size_state().substitution_radius_log, fixed_log(10 << 16));
  EXPECT_NEAR(tool.radius, 10.0f, 1e-3);
  EXPECT_EQ(current_brush_variant.radius, 12.0f);
  // Recorded as the tool's new size, which its playback gives the tool's variant.
  ScriptSession expected;
  const ScriptRecordHeader h{kOpcodeLongSetting, kSettingBrushSize, 12};
  session_put_bytes(&expected, &h, sizeof h, kScriptHeader);
  const int32_t size = static_cast<int32_t>(std::trunc(tool.radius * 65536.0 + 0.5));
  session_put_bytes(&expected, &size, 4, kScriptLongs);
  const std::vector<uint8_t> got = recorded();
  // Guards the comparison below, which reads as many bytes from `got` as were expected. Only this
  // leading size record is checked; whatever follows it is left open.
  ASSERT_GE(got.size(), expected.bytes.size());
  EXPECT_TRUE(std::equal(expected.bytes.begin(), expected.bytes.end(), got.begin()));
}

TEST_F(SizeDragTest, KeyRepeatPostponesTheRebuild) {
  set_dab_rebuild_enabled(false);
  current_brush_variant.radius = 12.0f;
  drag(0x10000, {{42, 32, false}, {42, 32, true}});
  // The new size is applied even with rebuilding switched off; only the build itself is held back.
  EXPECT_NEAR(current_brush_variant.radius, 10.0f, 1e-3);
  EXPECT_EQ(dab_calls.builds, 0);
}

}  // namespace
