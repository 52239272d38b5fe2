// Quick Warp: the five mappings' numbers, the resampling of the canvas and of a layer with its
// undo and record, the script line's round trip and the dialog driven through its row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <cmath>
#include <string>
#include <vector>

#include "command_rows.h"
#include "app/files/preferences.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/quick_warp/quick_warp.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"

namespace {

// Copies the program-wide warp settings when built and writes them back when destroyed, so a test
// may change them freely, even if an assertion ends it early.
class KeptWarpSettings {
 public:
  KeptWarpSettings() : kept_(quick_warp_settings()) {}
  ~KeptWarpSettings() { quick_warp_settings() = kept_; }
  // Writes to the shared settings, not to the kept copy. The refresh comes last because it works
  // from the fields just set; a caller that changes them directly has to refresh too.
  static void set(int16_t type, double power, double angle_factor) {
    QuickWarpSettings& s = quick_warp_settings();
    s.type = type;
    s.power = power;
    s.angle_factor = angle_factor;
    refresh_quick_warp_inverse(s);
  }

 private:
  QuickWarpSettings kept_;
};

// One point through the mapping: (fx, fy) is the place in the result, (sx, sy) the place in the
// source its pixel is taken from, both as fractions of the area with the centre at 0.5.
struct MapCase {
  const char* what;
  int16_t type;
  double power, angle_factor, fx, fy, sx, sy;
};

// 0.5 * (1 - 0.70711) = 0.14645, the distance from the corner along each axis.
const double kRim = 0.5 * (1.0 - std::sqrt(0.5));                 // the ellipse on the diagonal
const double kRippleAtCentre = 0.1, kRippleHalfway = 0.1 * std::cos(0.5 * 3.1416);

TEST(QuickWarpMap, EachTypeMovesPointsAsItsFormulaSays) {
  KeptWarpSettings kept;
  // Offsets are measured from the centre in half-widths. For the lens at 0.5, fx 0.75 is an offset
  // of 0.5; asin gives 30 degrees, half of that 15, and its sine 0.2588, so sx is 0.6294: the
  // result takes from nearer the centre, which enlarges it. With the 1-norm, (0.75, 0.75) gives
  // 0.5 + 0.5 = 1, exactly on the rim. The swirl by pi makes a quarter turn at half the radius.
  const MapCase cases[] = {
      {"lens at 1 keeps the inside", kWarpLens, 2.0, 1.0, 0.25, 0.5, 0.25, 0.5},
      {"lens at 1 pulls a corner onto the ellipse", kWarpLens, 2.0, 1.0, 0.0, 0.0, kRim, kRim},
      {"lens at 0.5 magnifies the middle", kWarpLens, 2.0, 0.5, 0.75, 0.5, 0.5 * (1 + std::sin(0.5 * std::asin(0.5))),
       0.5},
      {"lens with a 1-norm", kWarpLens, 1.0, 1.0, 0.75, 0.75, 0.75, 0.75},
      {"lens with power 0 scales the whole area", kWarpLens, 0.0, 0.5, 1.0, 0.5, 0.5 * (1 + std::sin(M_PI / 4)), 0.5},
      {"bulge pulls towards the centre", kWarpBulge, 0.0, 1.0, 0.75, 0.5, 0.625, 0.5},
      {"bulge takes the centre itself", kWarpBulge, 0.0, 1.0, 0.5, 0.5, 0.5, 0.5},
      {"pinch pushes outwards", kWarpPinch, 0.0, 1.0, 0.75, 0.5, 0.875, 0.5},
      {"swirl turns by its angle", kWarpSwirl, 0.0, M_PI, 0.75, 0.5, 0.5, 0.75},
      {"swirl at 0 changes nothing", kWarpSwirl, 0.0, 0.0, 0.6, 0.7, 0.6, 0.7},
      {"bulge leaves the outside", kWarpBulge, 0.0, 1.0, 0.05, 0.1, 0.05, 0.1},
      {"pinch leaves the rim", kWarpPinch, 0.0, 1.0, 0.0, 0.5, 0.0, 0.5},
      {"ripple at 0 still moves the centre", kWarpRipple, 0.0, 0.0, 0.5, 0.5, 0.5 - 0.25 * kRippleAtCentre,
       0.5 + 0.5 * kRippleAtCentre},
      {"ripple uses 3.1416", kWarpRipple, 0.0, 0.0, 0.75, 0.5, 0.5 * (1.5 - kRippleHalfway / 2), 0.5 * (1 + kRippleHalfway)},
      {"an unknown type is the identity", 9, 2.0, 2.0, 0.3, 0.8, 0.3, 0.8},
  };
  for (const MapCase& m : cases) {
    SCOPED_TRACE(m.what);
    // The mapping takes only a position; type, power and angle reach it through the shared
    // settings.
    KeptWarpSettings::set(m.type, m.power, m.angle_factor);
    // No case expects a negative result, so an output the mapping failed to write shows up.
    double sx = -1.0, sy = -1.0;
    quick_warp_map(m.fx, m.fy, &sx, &sy);
    EXPECT_NEAR(sx, m.sx, 1e-12);
    EXPECT_NEAR(sy, m.sy, 1e-12);
  }
  // The value is about -3.7e-7, far above the 1e-12 tolerance, so the last ripple case can tell
  // 3.1416 from a fuller pi.
  EXPECT_NE(kRippleHalfway, 0.0) << "with pi in full the cosine would vanish";
}

TEST(QuickWarpMap, PositionsAreThePixelsCornerInSixteenSixteen) {
  // Start plus size times fraction, in 65536ths: 2 + 10 * 0.5 = 7.
  EXPECT_EQ(quick_warp_position(2, 10, 0.5), 7 * 65536);
  // 1 + 4 * 0.3 = 2.2, and 2.2 * 65536 = 144179.2 becomes 144179.
  EXPECT_EQ(quick_warp_position(1, 4, 0.3), 65536 + 78643) << "truncated, not rounded";
  EXPECT_EQ(quick_warp_position(0, 10, -0.05), -32768) << "toward zero";
}

// Serves as the canvas colour and also as the mask that drops the top byte from a comparison.
constexpr uint32_t kWhite = 0x00FFFFFF;

class QuickWarp : public effectstest::DocumentWindowTest {
 protected:
  QuickWarp() : DocumentWindowTest(40, 40, kWhite) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // Red rises by 4 a column: where a pixel's value came from can be read off it.
    for (int16_t x = 0; x < 40; ++x)
      paint(c, ShortRect{0, x, 40, static_cast<int16_t>(x + 1)}, static_cast<uint32_t>(x * 4) << 16);
  }
  static int red(uint32_t v) { return static_cast<int>(v >> 16 & 0xFF); }
  // All four bytes, the top one included.
  static void put_whole(picture* p, ShortRect r, uint32_t value) {
    std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left), value);
    for (int16_t y = r.top; y < r.bottom; ++y) p->plane_database(plane_colour)->pb_put(y, r.left, r.right - r.left, row.data());
  }
  // Restores the settings after each test of this fixture, so the tests don't depend on their
  // order.
  KeptWarpSettings kept_;
};

TEST_F(QuickWarp, TheCanvasIsResampledUnderOneUndoStepAndRecorded) {
  // Red 80 is what column 20 holds already; only the top byte makes this pixel different from its
  // neighbours.
  put_whole(c, ShortRect{0, 20, 1, 21}, 0x80000000u | (80u << 16));  // a masked pixel on the top row
  KeptWarpSettings::set(9, 2.0, 1.0);  // the identity: only the half-pixel mix is left
  run_quick_warp(true);
  EXPECT_EQ(red(at(c, 0, 10)), 0) << "clamped at the left edge";
  // Column 9 holds 36 and column 10 holds 40, so an even mix gives 38.
  EXPECT_NEAR(red(at(c, 10, 10)), 38, 1) << "the mix of columns 9 and 10";
  EXPECT_EQ(at(c, 20, 0) >> 24, 0x80u) << "the selection mask byte stays";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kQuickWarpOpcode);
  ASSERT_EQ(recorded_words(kQuickWarpOpcode).size(), 1u);
  // The type, then power and angle factor as 16.16 numbers of two words each, high word first: 2.0
  // is 2, 0 and 1.0 is 1, 0.
  EXPECT_EQ(recorded_words(kQuickWarpOpcode)[0], (std::vector<int16_t>{9, 2, 0, 1, 0}));
  undo_last_operation(false);
  EXPECT_EQ(red(at(c, 10, 10)), 40);

  // The lens at 1 fills the corners with the rim's pixels along the diagonal.
  KeptWarpSettings::set(kWarpLens, 2.0, 1.0);
  run_quick_warp(true);
  // The rim lies 0.14645 * 40 = 5.86 columns in, where red is about 23.4; the half-pixel mix takes
  // off half a column's step of 4, leaving about 21.
  EXPECT_NEAR(red(at(c, 0, 0)), static_cast<int>(4 * 40 * kRim - 2), 2);
  EXPECT_NEAR(red(at(c, 15, 20)), 58, 1) << "inside the ellipse the pixel stays";
}

TEST_F(QuickWarp, TheCanvasShapedByASelectionIsLeftAlone) {
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  c->mask_bounds = ShortRect{5, 5, 20, 20};
  // A swirl this strong would move the pixel checked below.
  KeptWarpSettings::set(kWarpSwirl, 0.0, 3.0);
  run_quick_warp(true);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  // Even the identity would leave 38 here through its half-pixel mix, so 40 means that no
  // resampling took place.
  EXPECT_EQ(red(at(c, 10, 10)), 40);
  EXPECT_TRUE(recorded_words(kQuickWarpOpcode).empty());
}

TEST_F(QuickWarp, ALayerWarpsItsTransparencyUnlessPreserveTransparencyKeepsIt) {
  // In a layer's top byte 0xFF is fully transparent and 0 opaque.
  layer* l = add_layer(10, 10, 20, 20, 0xFF000000);  // empty
  ASSERT_NE(l, nullptr);
  put_whole(l, ShortRect{0, 0, 20, 10}, 0x00000000);  // opaque black on its left half
  make_layer_current(c, l);
  KeptWarpSettings::set(kWarpBulge, 0.0, 1.0);  // the centre takes the centre's mix
  // The preference belongs to the whole program. It is put back straight after the second run,
  // before the remaining checks.
  const uint8_t kept_preference = preference_record().preserve_transparency;
  preference_record().preserve_transparency = 0;
  run_quick_warp(true);
  EXPECT_NEAR(static_cast<int>(at(l, 10, 10) >> 24), 0x80, 2) << "half of column 9, half of 10";
  EXPECT_EQ(at(c, 30, 10) & kWhite, static_cast<uint32_t>(30 * 4) << 16) << "the canvas is untouched";
  // Brings the first layer content back, so the second run starts from the same hard edge between
  // columns 9 and 10.
  undo_last_operation(false);
  preference_record().preserve_transparency = 1;
  run_quick_warp(true);
  preference_record().preserve_transparency = kept_preference;
  // Column 10 was transparent before the warp and stays so, where the first run gave about 0x80.
  EXPECT_EQ(at(l, 10, 10) >> 24, 0xFFu);
  // One for each run; the undo between them doesn't take back what was recorded.
  EXPECT_EQ(recorded_words(kQuickWarpOpcode).size(), 2u);
}

TEST_F(QuickWarp, TheScriptLineClampsItsRealsAndPlaysBackItsRecord) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("quick_warp type 9 power 2 angle_factor -2\n", &parsed));
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kQuickWarpOpcode);
  EXPECT_EQ(h.length, kQuickWarpRecordLength);
  // The place just after the header. Printing reads the body to its end, so playing the same
  // record needs this position again.
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(quick_warp_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  // Type 9 is held to 4, the highest type, and -2 is raised to 256 / 65536 = 0.00390625, printed
  // as 0.00391.
  EXPECT_EQ(printed, "quick_warp type 4 power    2.00000 angle_factor    0.00391\n");
  read.read_position = body;
  EXPECT_TRUE(quick_warp_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_EQ(quick_warp_settings().type, kWarpRipple);
  EXPECT_DOUBLE_EQ(quick_warp_settings().angle_factor, 256 / 65536.0);
  EXPECT_EQ(recorded_words(kQuickWarpOpcode).size(), 1u);
  ASSERT_NE(newest_undo_record(c), nullptr);

  // A record cut short fails, keeping the type it could read.
  ScriptSession cut;
  // Only the type is in this session, so reading the power fails. The header from the full record
  // is used again.
  cut.flags = kSessionOpen;
  const int16_t type = kWarpSwirl;
  session_put_bytes(&cut, &type, sizeof type, kScriptWords);
  cut.read_position = 0;
  EXPECT_FALSE(quick_warp_script_handler(kScriptPlay, &cut, &h, nullptr));
  EXPECT_EQ(quick_warp_settings().type, kWarpSwirl);
  ScriptSession bad;
  bad.flags = kSessionOpen;
  // The angle factor is left out, and the line is refused instead of being given a default.
  EXPECT_FALSE(compile_script_string("quick_warp type 1 power 2\n", &bad));
}

TEST_F(QuickWarp, TheRowShowsTheDialogCancelKeepsWhatWasPreviewedAndOkWarps) {
  testkit::DialogAnswer answer(desktop_, 10);
  // Starts from the lens so that the click on the ripple has both a type and a power to change.
  KeptWarpSettings::set(kWarpLens, 2.0, 2.0);
  answer.clicks({10, 2});  // the ripple, then Cancel
  testkit::run_command_row("MenuSurfaceControl|Quick_Warp");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr) << "Cancel";
  EXPECT_EQ(quick_warp_settings().type, kWarpRipple) << "as last previewed";
  // Choosing the ripple replaced the power of 2 set above, and Cancel didn't bring it back.
  EXPECT_EQ(quick_warp_settings().power, 0.0);
  answer.clicks({6, 1});  // the lens, with its own values, then OK
  testkit::run_command_row("MenuSurfaceControl|Quick_Warp");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(quick_warp_settings().type, kWarpLens);
  // The settings held power 0 when this dialog opened, so the 2 comes from choosing the lens.
  EXPECT_EQ(quick_warp_settings().power, 2.0);
  EXPECT_EQ(quick_warp_settings().angle_factor, 2.0);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kQuickWarpOpcode);
  // The cancelled dialog added no record; this one is from OK.
  EXPECT_EQ(recorded_words(kQuickWarpOpcode).size(), 1u);
}

}  // namespace
