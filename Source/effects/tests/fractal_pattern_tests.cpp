// Fractal patterns: the transforms against the sum they stand for, the synthesis (its random
// draws, its outputs, a band that keeps nothing, a size that is no power of two), the script
// command in both record lengths and the command through its dialog and by playback.
#include <gtest/gtest.h>

#include "app/dialogs/alerts.h"
#include "dialog_answer.h"
#include "document_window_test.h"

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/interface_fonts.h"
#include "app/values/random_numbers.h"
#include "brushes/commands/small_routines.h"
#include "tbx_dialog_answers.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "command_rows.h"
#include "document/tree/document_globals.h"
#include "document/tree/canvas_creation.h"
#include "document/undo/tile_loss_watch.h"
#include "effects/fractal/fractal_texture.h"
#include "exhausted_tiles.h"
#include "program_alerts.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "windows/document_lifecycle.h"

namespace {

using Complex = std::complex<float>;

// Direct O(n²) sum that serves as the reference for the fast transform. It scales by 1/sqrt(n), so
// applying it keeps the total energy: for n = 4 an impulse of 1 at index 0 comes out as 0.5 at
// every k. Sums run in double so that the reference's own rounding stays far below the 1e-4
// tolerance used against it.
std::vector<Complex> naive_transform(const std::vector<Complex>& x) {
  const size_t n = x.size();
  std::vector<Complex> out(n);
  for (size_t k = 0; k < n; ++k) {
    std::complex<double> sum = 0;
    for (size_t j = 0; j < n; ++j)
      sum += std::complex<double>(x[j]) * std::polar(1.0, 2 * M_PI * double(j * k) / double(n));
    out[k] = Complex(sum / std::sqrt(double(n)));
  }
  return out;
}

TEST(FractalTransform, IsTheUnitarySumWithThePositiveExponentAtAnyLength) {
  for (int32_t n : {8, 16, 8, 4}) {  // a new length rebuilds the kept cosines, the old one again
    SCOPED_TRACE(n);
    std::vector<Complex> x(static_cast<size_t>(n));
    // Real and imaginary parts both vary and have no symmetry, so a transform with the opposite
    // exponent sign, which returns the same values in mirrored order, would not match.
    for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = Complex(std::sin(1.0f + i), 0.5f * i - 1.0f);
    const std::vector<Complex> want = naive_transform(x);
    // fft_1d overwrites its input, which is why the reference is computed from x beforehand.
    ASSERT_TRUE(fft_1d(x.data(), n));
    for (int32_t k = 0; k < n; ++k) {
      EXPECT_NEAR(x[static_cast<size_t>(k)].real(), want[static_cast<size_t>(k)].real(), 1e-4) << k;
      EXPECT_NEAR(x[static_cast<size_t>(k)].imag(), want[static_cast<size_t>(k)].imag(), 1e-4) << k;
    }
  }
  // Two dimensions scale by 1 / n overall: an impulse becomes a flat field of 1 / n.
  std::vector<Complex> field(16 * 16, Complex(0, 0));
  // With the impulse at the origin each exponential factor is 1, so this checks the scale, 1/16
  // here, and says nothing about the direction flag.
  field[0] = Complex(1, 0);
  ASSERT_TRUE(fft_2d(field.data(), 16, true));
  for (const Complex& z : field) EXPECT_NEAR(z.real(), 1.0f / 16, 1e-6);
}

class FractalTexture : public effectstest::DocumentWindowTest {
 protected:
  FractalTexture() : DocumentWindowTest(20, 20, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // The settings and the random state are globals that outlive a test. Starting from defaults
    // and a fixed state makes the draws repeatable, and TearDown resets the settings again so that
    // an edge or angle set here does not reach later tests.
    fractal_texture_settings() = FractalTextureSettings{};
    g_random_state = 0x1234567;
    g_random_seeded = 1;
  }
  void TearDown() override {
    fractal_texture_settings() = FractalTextureSettings{};
    DocumentWindowTest::TearDown();
  }
  // Runs the synthesis at edge 128 into a zeroed buffer. It advances g_random_state, which the
  // tests use to count draws. EXPECT is used because gtest's ASSERT macros cannot appear in a
  // function that returns a value.
  std::vector<uint32_t> preview(double power, float feature, float angle, float thinness, float softness,
                                int16_t mode) {
    std::vector<uint32_t> pixels(128 * 128, 0);
    EXPECT_TRUE(synthesize_fractal_texture(128, nullptr, true, power, feature, angle, thinness, softness,
                                           pixels.data(), mode));
    return pixels;
  }
  // Counts draws by replaying the generator from one state until it reaches the other. The state
  // is left at `to`, so passing the current state as `to` leaves the generator where it was. Equal
  // states give 0, and the limit of 100000, well above the 16384 draws of a full field, ends the
  // loop if `to` is never reached.
  static int32_t draws_between(int32_t from, int32_t to) {
    int32_t n = 0;
    g_random_state = from;
    while (g_random_state != to && n < 100000) {
      advance_random_seed();
      ++n;
    }
    return n;
  }
};

TEST_F(FractalTexture, WithoutTheBandEveryFrequencyDrawsOncePaintingAFullRangeOfGreys) {
  const int32_t start = g_random_state;
  const std::vector<uint32_t> grey = preview(-1.5, 1.0f, 0.0f, 1.0f, 0.0f, 1);
  EXPECT_EQ(draws_between(start, g_random_state), 128 * 128);
  // The bounds start at the opposite ends, so the first pixel replaces both. Reaching exactly 0
  // and 255 shows that the values are stretched over the full range.
  uint32_t lo = 255, hi = 0;
  for (uint32_t v : grey) {
    ASSERT_EQ(v >> 24, 0xFFu);
    ASSERT_EQ(v & 0xFF, v >> 8 & 0xFF);
    ASSERT_EQ(v & 0xFF, v >> 16 & 0xFF);
    lo = std::min(lo, v & 0xFF);
    hi = std::max(hi, v & 0xFF);
  }
  EXPECT_EQ(lo, 0u);
  EXPECT_EQ(hi, 255u);
  // The same draws give the same texture; mode 2 keeps the grey and adds the direction in red.
  g_random_state = start;
  const std::vector<uint32_t> directions = preview(-1.5, 1.0f, 0.0f, 1.0f, 0.0f, 2);
  int32_t red_differs = 0;
  for (size_t i = 0; i < grey.size(); ++i) {
    // The mask covers green and blue only, since red is where the two modes may differ.
    ASSERT_EQ(directions[i] & 0xFFFF, grey[i] & 0xFFFF);
    red_differs += (directions[i] >> 16 & 0xFF) != (grey[i] >> 16 & 0xFF);
  }
  EXPECT_GT(red_differs, 1000);
}

TEST_F(FractalTexture, ABandDrawsOnlyInsideItAndAnEmptyBandGivesAFlatField) {
  const int32_t start = g_random_state;
  // The pixels are dropped; this call matters only for how far it moves the random state.
  preview(-1.5, 0.25f, 0.0f, 1.0f, 0.5f, 3);
  const int32_t band = draws_between(start, g_random_state);
  EXPECT_GT(band, 0);
  EXPECT_LT(band, 128 * 128);
  // The buffer starts as zeros, so the 0xFF alpha proves that the pixels were written even though
  // no frequency passed the band.
  for (uint32_t v : preview(-1.5, 0.001f, 0.0f, 1.0f, 0.0f, 3)) ASSERT_EQ(v, 0xFF000000u);
}

TEST_F(FractalTexture, AnEdgeThatIsNoPowerOfTwoFails) {
  // The value 7 marks the buffer, so the last check can tell that a failed call left the first
  // pixel alone.
  std::vector<uint32_t> pixels(100 * 100, 7);
  tbxtest_clear_shown_dialogs();
  // The answer is queued before the call because the failure puts up a message that needs one;
  // clearing the queue afterwards keeps an unused answer from reaching another test.
  tbxtest_push_answer(1);
  EXPECT_FALSE(synthesize_fractal_texture(100, nullptr, true, -1.5, 1.0f, 0.0f, 1.0f, 0.0f, pixels.data(), 1));
  EXPECT_EQ(tbxtest_shown_dialogs().size(), 1u) << "the memory message";
  tbxtest_clear_answers();
  EXPECT_EQ(pixels[0], 7u);
}

// Reads from a rewound copy, so the caller's session can be used again. The header is taken off
// first because the handler receives it separately and reads on from the body. The print target
// points at a local string and must be reset before returning.
std::string printed_line(const ScriptSession& from) {
  ScriptSession read = from;
  read.read_position = 0;
  ScriptRecordHeader h;
  if (session_get_bytes(&read, &h, sizeof h, kScriptHeader) != kSessionDelivered) return "no header";
  std::string text;
  set_script_print_target(&text);
  EXPECT_TRUE(fractal_texture_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  return text;
}

TEST_F(FractalTexture, TheScriptLineClampsAndAnOldRecordKeepsTheAngleAndThinness) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  // Edge 5000 is limited to 2048 and power 0.5 to 0, while the other values pass through
  // unchanged. They are fractions that binary holds exactly, so the printed digits are exact too.
  ASSERT_TRUE(compile_script_string(
      "make_fractal_texture edge 5000 power 0.5 feature_size 0.5 softness 0.25 angle 1 thinness 0.5\n", &parsed));
  EXPECT_EQ(printed_line(parsed),
            "make_fractal_texture edge 2048 power  0.00000 feature_size  0.50000 softness  0.25000 angle 1.00000 "
            "thinness  0.50000\n");
  // The older record ends after the softness.
  ScriptSession old;
  const ScriptRecordHeader h{kFractalTextureOpcode, 0, kOldFractalTextureRecordLength};
  const int16_t edge = 64;
  const double power = -1.0, feature = 1.0, softness = 0.0;
  ASSERT_TRUE(session_put_bytes(&old, &h, sizeof h, kScriptHeader));
  // The body must follow in the order it is read: the edge as two bytes, then three doubles of
  // eight bytes each.
  ASSERT_TRUE(session_put_bytes(&old, &edge, 2, kScriptWords));
  for (const double* v : {&power, &feature, &softness}) ASSERT_TRUE(session_put_bytes(&old, v, 8, kScriptExtended));
  EXPECT_EQ(printed_line(old),
            "make_fractal_texture edge 64 power -1.00000 feature_size  1.00000 softness  0.00000 angle 0.00000 "
            "thinness  0.00000\n");
  // Printing the old record shows zeros for these two fields, so nonzero values set beforehand
  // reveal whether playing it overwrites them.
  fractal_texture_settings().angle = 0.5;
  fractal_texture_settings().thinness = 0.75;
  ScriptSession read = old;
  read.read_position = 0;
  ScriptRecordHeader got;
  ASSERT_EQ(session_get_bytes(&read, &got, sizeof got, kScriptHeader), kSessionDelivered);
  const size_t documents = window_menu_documents().size();
  EXPECT_TRUE(fractal_texture_script_handler(kScriptPlay, &read, &got, nullptr));
  EXPECT_DOUBLE_EQ(fractal_texture_settings().angle, 0.5);
  EXPECT_DOUBLE_EQ(fractal_texture_settings().thinness, 0.75);
  ASSERT_EQ(window_menu_documents().size(), documents + 1);
  canvas* made = current_canvas;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->width, 64);
  EXPECT_EQ(made->height, 64);
  EXPECT_EQ(made->wrap_around, 1);
  EXPECT_EQ(recorded_words(kFractalTextureOpcode).size(), 1u);
}

TEST_F(FractalTexture, TheRowShowsTheDialogCancelMakesNothingAndOkMakesThePattern) {
  fractal_texture_settings().edge = 128;
  const size_t documents = window_menu_documents().size();
  testkit::DialogAnswer answer(desktop_, 15);
  // Item 2 cancels and item 1 accepts. The cancelled run must leave both the document list and the
  // recording untouched, so the single record counted at the end belongs to the accepted run.
  answer.clicks({2});
  testkit::run_command_row("MenuPatternPal|Make_Fractal_Pattern");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(window_menu_documents().size(), documents);
  EXPECT_TRUE(recorded_words(kFractalTextureOpcode).empty());
  answer.clicks({1});
  testkit::run_command_row("MenuPatternPal|Make_Fractal_Pattern");
  EXPECT_TRUE(answer.seen());
  ASSERT_EQ(window_menu_documents().size(), documents + 1);
  ASSERT_NE(current_canvas, nullptr);
  EXPECT_EQ(current_canvas->width, 128);
  EXPECT_EQ(recorded_words(kFractalTextureOpcode).size(), 1u);
}

// Each slider's value text starts 7 pixels right of its well and must end inside the column the
// buttons end in, also at the widest values the sliders reach (power at -300%, angle at 360).
TEST_F(FractalTexture, TheWidestValueTextsEndInsideTheDialogsRightColumn) {
  TbxDialogPtr d = new_dialog_centered(kFractalPatternDialog, nullptr, nullptr);
  ASSERT_NE(d, nullptr);
  OwnedDialog owned(d);
  // Text is measured in the current port with its current font and size, so the port is set before
  // any width is taken, and the font and size before each slider's measurements.
  tbx_set_current_port(&d->port);
  unsigned char power[32] = {}, angle[32] = {};
  // Both values are 16.16 fixed point: -3 * 65536 is -300%, and 411776 / 65536 is about 6.2832, a
  // full turn in radians. The results are Pascal strings, with the length in byte 0 and the
  // characters after it.
  slider_text_percent(-3 * 65536, power, 1);
  format_slider_angle_value(411776, angle, true);
  const int16_t right_column = dialog_item_rect(d, 1).right;
  for (int16_t item = 4; item <= 8; ++item) {
    SCOPED_TRACE(item);
    const ShortRect well = slider_well_rect(d, item, 2, {113, 114, 115, 8, 9});
    use_ui_font();
    tbx_set_text_size(slider_text_size());
    // Both texts are tried against all five sliders, whichever slider they belong to, so every
    // well has room for the wider one.
    for (const unsigned char* text : {power, angle})
      EXPECT_LE(well.right + 7 + tbx_pstr_width(text), right_column) << std::string(text + 1, text + 1 + text[0]);
  }
}

// Short of tiles the pattern's rows go nowhere: no document half made opens.
TEST_F(FractalTexture, APatternWhoseRowsTheTileEngineCannotHoldOpensNoDocument) {
  canvas* wide = create_canvas(40, 400, "/tmp/fractal-wide.rif", 0x00808080, false);
  ASSERT_NE(wide, nullptr);
  std::vector<uint32_t> row(400);
  for (int16_t y = 0; y < 40; ++y) {
    // Values wrap at 256: x = 37 on row 0 gives 259, stored as 3.
    for (int16_t x = 0; x < 400; ++x) row[static_cast<size_t>(x)] = static_cast<uint32_t>(x * 7 + y) & 0xFF;
    wide->plane_database(plane_colour)->pb_put(y, 0, 400, row.data());
  }
  fractal_texture_settings().edge = 256;
  const size_t documents = window_menu_documents().size();
  // Taken after the wide canvas exists, so the later comparison sees only what the failed pattern
  // command changes.
  canvas* before = current_canvas;
  {
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    // Declared after the alerts, so it is destroyed before them, and both are gone before the
    // document checks and the canvas release.
    riptest::ExhaustedTiles exhausted;
    ASSERT_TRUE(exhausted.exhaust_beside(wide->plane_database(plane_colour)));
    // Room for the spectrum, short of the pattern's four tiles.
    exhausted.give_back(3);
    make_fractal_pattern(1);
    // Exactly one alert is expected: the failure is reported once, not once per row.
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
  }
  EXPECT_EQ(window_menu_documents().size(), documents);
  EXPECT_EQ(current_canvas, before);
  release_cruiser(wide);
}

}  // namespace
