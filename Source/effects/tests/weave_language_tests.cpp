// The weave pattern language and the weave draft: what texts evaluate to, which errors they
// give, the drawdown a draft makes, its stored form, and the pixels the renderer draws.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "effects/weaves/pattern_language.h"
#include "effects/weaves/weave_draft.h"
#include "effects/weaves/weave_render.h"
#include "tbx_memory.h"

namespace {

// Evaluates pattern texts and draws weaves built from them, comparing elements, errors, threads
// and pixels with values worked out by hand. Language tests go through one helper that starts an
// evaluation, picks the alphabet and gathers result, error and overflow. Draft tests share a
// fixture that owns a default weave: they change its texts or sizes, have it evaluated again, then
// build the drawdown or render into a buffer. The last test reads damaged stored records and draws
// from them.
struct Evaluated {
  bool ok = false;
  std::string text;
  int16_t error = 0;
  int16_t overflow = 0;
};

// The evaluator returns a block that the caller must free, or null on an error. The text is copied
// out before the block is freed, and the error and overflow codes are taken for both outcomes,
// since an overflow can come with a result.
Evaluated evaluate(const char* text, const char* alphabet = kPatternDigitAlphabet) {
  begin_pattern_evaluation();
  set_pattern_alphabet(alphabet);
  Evaluated e;
  uint8_t* result = evaluate_pattern(text);
  e.error = last_pattern_error();
  e.overflow = last_pattern_overflow();
  if (result) {
    e.ok = true;
    e.text = reinterpret_cast<char*>(result);
    tbx_free_block(result);
  }
  return e;
}

std::string repeated(const std::string& unit, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i) s += unit;
  return s;
}

TEST(PatternLanguage, TextsEvaluateToTheirSequences) {
  struct Case {
    const char* text;
    std::string expected;
  };
  // Some results traced: 1234| adds the inner elements backwards, 1234 then 32, so 12| has nothing
  // to add. 1234#1 turns the sequence right by one, giving 4123. 12~345 alternates and starts the
  // shorter side again: 1 3, 2 4, 1 5. [12 3, 4 2] writes 1 and 2 three times each and 4 twice.
  // The comma in 12*3,4 joins the digits of the count, which makes 34 repeats. Runs go round 1 to
  // 8, so 1 downto 1 passes through all eight before it ends.
  const Case cases[] = {
      {"1-8 -> 400", repeated("12345678", 50)},
      {"8-1", "87654321"},
      {"ABC", "abc"},
      {"A-C", "aBc"},
      {"[12 3]", "111222"},
      {"(12 [] {3}{3})", "111222"},
      {"[12 3, 4 2]", "11122244"},
      {"12*3,4", repeated("12", 34)},
      {"1234|", "123432"},
      {"12|", "12"},
      {"1|", "1"},
      {"1234#1", "4123"},
      {"1-'4", "123456781234"},
      {"1 downto 1", "187654321"},
      {"1234`", "4321"},
      {"12~345", "132415"},
      {"12:12", "1223"},
      {"1234 perm 21", "2143"},
      {"21 pbox abc", "ba"},
      {"123 ext 7", "1231231"},
      {"14 <> 2", "12187654567812"},
      {"1 repeat 3 , 2", repeated("1", 32)},
  };
  for (const Case& c : cases) {
    const Evaluated e = evaluate(c.text);
    EXPECT_TRUE(e.ok) << c.text << " error " << e.error;
    EXPECT_EQ(e.text, c.expected) << c.text;
  }
}

TEST(PatternLanguage, BadTextsGiveTheirErrorAndNoResult) {
  struct Case {
    const char* text;
    int16_t error;
  };
  // Spaces matter: 1-8 is a run, but 1 - 8 is refused with an error of its own. The cases also
  // tell near neighbours apart, such as a text that is empty from one with empty parentheses, and
  // two patterns side by side from two crowded inside parentheses.
  const Case cases[] = {
      {"1 - 8", kPatternDashBetweenEquals},     {"12 34", kPatternTwoPatterns},
      {"(12", kPatternUnclosedParenthesis},     {"12)", kPatternUnmatchedClose},
      {",12", kPatternOperatorFirst},           {"12,,34", kPatternMissingLeftOperand},
      {"", kPatternEmpty},                      {"()", kPatternEmptyParentheses},
      {"(12 34)", kPatternCrowdedParentheses},  {"1234 # {1}", kPatternBadCount},
      {"12 rep 0", kPatternRepeatOutOfRange},   {"12 * 3x", kPatternBadRepeatText},
      {"12 ext 1024", kPatternBadCount},        {"12 [] ab", kPatternBadBlockCount},
      {"[12 200]", kPatternBlockListCountTooLarge}, {"[12]", kPatternBlockListWithoutCount},
      {"[12 $ 3]", kPatternBadBlockListCharacter},  {"[12 3", kPatternBadBlockListCharacter},
      {"1$2", kPatternInvalidCharacter},
  };
  for (const Case& c : cases) {
    const Evaluated e = evaluate(c.text);
    EXPECT_FALSE(e.ok) << c.text;
    EXPECT_EQ(e.error, c.error) << c.text;
  }
}

TEST(PatternLanguage, AnOverflowKeepsWhatWasWrittenAndSucceeds) {
  // Runs go round 1 to 8, so one that starts at 1 never meets 9 and goes on until the limit stops
  // it at 1020 elements. The result is still given; only the overflow code tells that it was cut.
  const Evaluated run = evaluate("1-9");
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.text.size(), 1020u);
  EXPECT_EQ(run.overflow, kPatternUpRunTooLong);
  // 127 ones taken twenty times would be 2540 elements, so this too stops at 1020, with the code
  // of the repeat and not of a run.
  const Evaluated block = evaluate("1 [] {127} * 20");
  ASSERT_TRUE(block.ok);
  EXPECT_EQ(block.overflow, kPatternRepeatTooLong);
  EXPECT_EQ(block.text.size(), 1020u);
  // A colour run round the cycle stays short.
  const Evaluated colours = evaluate("K>W", kDefaultColourAlphabet);
  // K and W have the values 0 and 1, yet the run from one to the other passes six more colours.
  // Its two ends come out in lower case and the colours between them in upper case.
  ASSERT_TRUE(colours.ok);
  EXPECT_EQ(colours.text, "kCGLYORw");
  EXPECT_EQ(colours.overflow, 0);
}

TEST(PatternLanguage, ABlockListClosedByABarMirrorsBothHalves) {
  // With the bar, 123 becomes 1232 and the counts 2 2 2 become 2 2 2 2. Each of the four elements
  // is then written twice: 11 22 33 22.
  EXPECT_EQ(evaluate("[123 2|]").text, evaluate("((123|) [] ({2}{2}{2}|))").text);
  EXPECT_EQ(evaluate("[123 2|]").text, "11223322");
}

TEST(PatternLanguage, ValuesComeFromTheAlphabetCaseBlind) {
  begin_pattern_evaluation();
  set_pattern_alphabet(kPatternDigitAlphabet);
  uint8_t digits[] = "1890aZ.";
  // The values replace the characters in place, so the buffer must be writable, and the count
  // leaves out its NUL. In the digit alphabet 0 follows 9 and has the value 9, the letters start
  // at 10, and a character it lacks gives 255.
  pattern_symbols_to_values(digits, 7);
  const uint8_t expected[] = {0, 7, 8, 9, 10, 35, 255};
  EXPECT_EQ(std::memcmp(digits, expected, 7), 0);
  // The alphabet is state kept between calls: the same conversion now gives the places of colour
  // letters.
  set_pattern_alphabet(kDefaultColourAlphabet);
  uint8_t colours[] = "kwX";
  pattern_symbols_to_values(colours, 3);
  EXPECT_EQ(colours[0], 0);
  EXPECT_EQ(colours[1], 1);
  EXPECT_EQ(colours[2], 255);
}

TEST(PatternLanguage, DeepNestingRunsOutOfWorkingStorageCleanly) {
  // Storage can run out in two ways: through 300 levels of nesting here, and through 600 elements
  // joined by commas at a single level below. Both must end in an error and leave the next
  // evaluation unharmed.
  std::string deep(300, '(');
  deep += "1";
  deep += std::string(300, ')');
  EXPECT_EQ(evaluate(deep.c_str()).error, kPatternStorageFull);
  std::string wide;
  for (int i = 0; i < 600; ++i) wide += i ? ",1" : "1";
  EXPECT_EQ(evaluate(wide.c_str()).error, kPatternStorageFull);
  // The next evaluation starts afresh.
  EXPECT_EQ(evaluate("12").text, "12");
}

// Gives each test a default weave of its own and frees it afterwards, so tests may change its
// fields freely. Fields that feed the colours must be set before the texts are evaluated again.
class Draft : public ::testing::Test {
 protected:
  void SetUp() override {
    weave = new_default_weave();
    ASSERT_NE(weave, nullptr);
  }
  void TearDown() override { free_weave(weave); }
  // The four texts are stored first and evaluated together at the end, because lengths and colours
  // are worked out from the texts and do not follow a changed text by themselves.
  void set_texts(const char* warp, const char* weft, const char* warp_colours, const char* weft_colours) {
    set_weave_text(&weave->warp_text, warp);
    set_weave_text(&weave->weft_text, weft);
    set_weave_text(&weave->warp_colour_text, warp_colours);
    set_weave_text(&weave->weft_colour_text, weft_colours);
    reevaluate_weave(weave);
  }
  std::vector<uint32_t> render(int16_t rows, int16_t columns) {
    // The buffer starts at a value no test expects, so a pixel left undrawn fails its comparison.
    // Its rows are exactly as long as the area is wide.
    std::vector<uint32_t> pixels(static_cast<size_t>(rows * columns), 0xDEADBEEF);
    const ShortRect area{0, 0, rows, columns};
    EXPECT_TRUE(render_weave(weave, area, pixels.data(), columns, area));
    return pixels;
  }
  WeaveDraft* weave = nullptr;
};

TEST_F(Draft, TheDefaultIsATwillOfBlackEndsAndWhitePicks) {
  // Treadle t raises shafts t, t + 1 and t + 3, counted round 8: treadle 5 raises 5, 6 and 0. The
  // count of three below makes sure that no other shaft is raised.
  const int raised[8][3] = {{0, 1, 3}, {1, 2, 4}, {2, 3, 5}, {3, 4, 6}, {4, 5, 7}, {5, 6, 0}, {6, 7, 1}, {7, 0, 2}};
  for (int t = 0; t < 8; ++t) {
    int count = 0;
    for (int s = 0; s < kWeaveTieupSize; ++s) count += weave->tieup[t][s];
    EXPECT_EQ(count, 3);
    for (int s : raised[t]) EXPECT_EQ(weave->tieup[t][s], 1) << t << " " << s;
  }
  EXPECT_EQ(weave->threading_length, 400);
  EXPECT_EQ(weave->treadling_length, 400);
  EXPECT_EQ(weave->warp_colours[0], 0x000000u);
  EXPECT_EQ(weave->weft_colours[7], 0xFFFFFFu);
  // The diagonal moves one end per pick.
  build_drawdown(weave);
  // Each treadle raises the shafts of the one before it moved up by one, so an end up on one pick
  // means the next end is up on the next pick.
  for (int pick = 0; pick < 8; ++pick)
    for (int end = 0; end < 8; ++end)
      EXPECT_EQ(drawdown_warp_up(weave, pick, end), drawdown_warp_up(weave, pick + 1, (end + 1) % 400)) << pick << end;
}

TEST_F(Draft, ColourTextsPickTableEntriesAndUnknownSymbolsTakeTheLast) {
  // The entry is set before the texts, since evaluating them copies table colours into the warp
  // and weft lists.
  weave->colour_table[255] = 0x123456;
  // "." is no character of the language: a symbol the alphabet lacks stands for entry 255.
  set_texts("12345678", "12345678", "KXW", "KW");
  // X is the symbol the colour alphabet lacks. It still takes up a place in the sequence, so three
  // symbols give three colours.
  ASSERT_EQ(weave->warp_colour_count, 3);
  EXPECT_EQ(weave->warp_colours[0], 0x000000u);
  EXPECT_EQ(weave->warp_colours[1], 0x123456u);
  EXPECT_EQ(weave->warp_colours[2], 0xFFFFFFu);
}

TEST_F(Draft, TheStoredFormKeepsEveryFieldAndTextsStopAtTheirNul) {
  set_texts("1-4", "4-1", "KW", "RW");
  weave->fiber_type = kShadedFiber;
  weave->warp_width = 5;
  weave->colour_table[3] = 0x00ABCDEF;
  // The handle belongs to the test. It is freed below before the weave read from it is looked at,
  // so that weave must hold its own copies.
  TbxHandle data = weave_to_resource(weave);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(tbx_get_handle_size(data), kWeaveResourceSize);
  auto* bytes = reinterpret_cast<uint8_t*>(*data);
  EXPECT_STREQ(reinterpret_cast<char*>(bytes + kWeaveWarpTextAt), "1-4");
  // A field filled to its last byte reads as far as the field goes.
  std::memset(bytes + kWeaveWeftColourTextAt, 'K', kWeaveTextField);
  // The name starts with its length, 4, so comparing five bytes covers the length and all the
  // letters.
  const unsigned char name[] = "\x04Twil";
  WeaveDraft* back = weave_from_resource_data(bytes, kWeaveResourceSize, name);
  tbx_free_handle(data);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->fiber_type, kShadedFiber);
  EXPECT_EQ(back->warp_width, 5);
  EXPECT_EQ(back->reserved, 3);
  EXPECT_EQ(back->colour_table[3], 0x00ABCDEFu);
  EXPECT_STREQ(back->weft_text, "4-1");
  // The field was filled without a NUL, so the text read back ends one character short of the
  // field, leaving room for its own.
  EXPECT_EQ(std::strlen(back->weft_colour_text), static_cast<size_t>(kWeaveTextField - 1));
  EXPECT_EQ(std::memcmp(back->name, name, 5), 0);
  EXPECT_EQ(std::memcmp(back->tieup, weave->tieup, sizeof weave->tieup), 0);
  free_weave(back);
}

TEST_F(Draft, FlatCellsAreTheUpperThreadWholeGapsIncluded) {
  set_texts("12345678", "12345678", "R", "G");
  const std::vector<uint32_t> p = render(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      // A default thread of 2 pixels and its gap of 1 make cells of 3, so dividing by 3 gives the
      // end and the pick. The 6 x 6 picture therefore shows two of each.
      const bool up = drawdown_warp_up(weave, y / 3, x / 3);
      EXPECT_EQ(p[static_cast<size_t>(y * 6 + x)], up ? 0xFF0000u : 0x00FF00u) << x << "," << y;
    }
  // A 64 x 64 corner covers 22 ends and 22 picks.
  render(64, 64);
  // 21 cells of 3 reach only 63 pixels, so the 64th needs one more end and one more pick in the
  // drawdown kept by the weave.
  EXPECT_GE(weave->drawdown_ends, 22);
  EXPECT_GE(weave->drawdown_picks, 22);
}

TEST_F(Draft, ShadedCellsOfThreadTwoGapOneHaveNoRoomForShadows) {
  weave->fiber_type = kShadedFiber;
  weave->background = 0x000000FF;
  // End 0 is raised on pick 0 and lowered on pick 2 of the default twill.
  set_texts("1", "1-8", "R", "G");
  // One end of 3 pixels and three picks of 3 fill the picture. The blue background differs from
  // both threads, so a bare gap can be told from a thread.
  const std::vector<uint32_t> p = render(9, 3);
  ASSERT_TRUE(drawdown_warp_up(weave, 0, 0));
  const auto at = [&](int x, int y) { return p[static_cast<size_t>(y * 3 + x)]; };
  EXPECT_EQ(at(0, 0), 0xFF0000u);
  EXPECT_EQ(at(1, 1), 0xFF0000u);
  // Column 2 is the gap beside the raised end, where the weft passes. Row 2 is the gap below the
  // pick, so the corner where both gaps meet shows the background.
  EXPECT_EQ(at(2, 0), 0x00FF00u);
  EXPECT_EQ(at(2, 2), 0x0000FFu);
  ASSERT_FALSE(drawdown_warp_up(weave, 2, 0));
  // Row 6 is the first of pick 2, where the weft lies on top. In that pick's gap, row 8, the
  // lowered warp shows again.
  EXPECT_EQ(at(0, 6), 0x00FF00u);
  EXPECT_EQ(at(2, 7), 0x00FF00u);
  EXPECT_EQ(at(0, 8), 0xFF0000u);
  EXPECT_EQ(at(2, 8), 0x0000FFu);
}

TEST_F(Draft, AWideGapShowsTheShadeOfTheWeftThenTheWeftBesideARaisedThread) {
  weave->fiber_type = kShadedFiber;
  weave->background = 0x00000090;
  weave->warp_width = 3;
  weave->warp_gap = 3;
  weave->weft_height = 2;
  weave->weft_gap = 3;
  set_texts("1", "1", "R", "G");
  // Thread and gap add up to 6 across and 5 down, so the picture is exactly one cell: the raised
  // end in columns 0 to 2, the weft in rows 0 and 1.
  const std::vector<uint32_t> p = render(5, 6);
  ASSERT_TRUE(drawdown_warp_up(weave, 0, 0));
  const auto at = [&](int x, int y) { return p[static_cast<size_t>(y * 6 + x)]; };
  const uint32_t shade_weft = weave_shade(0x00FF00), shadow = weave_shade(0x90);
  EXPECT_EQ(at(3, 0), shade_weft);
  EXPECT_EQ(at(4, 0), 0x00FF00u);
  EXPECT_EQ(at(5, 1), 0x00FF00u);
  // ys = min(3, 3) = 3, yb = min(4, 4) = 4: rows 2 and 3 are shadow, row 4 shadow then background.
  EXPECT_EQ(at(3, 2), shadow);
  EXPECT_EQ(at(5, 3), shadow);
  EXPECT_EQ(at(4, 4), shadow);
  EXPECT_EQ(at(5, 4), 0x90u);
  // The raised end runs on through the weft's gap in its full colour.
  EXPECT_EQ(at(1, 4), 0xFF0000u);
}

TEST_F(Draft, ThreadingValuesBeyondTheTieupLowerTheWarp) {
  // 9 and A have the values 8 and 10, while the tie-up has only shafts 0 to 7. Such ends must
  // count as lowered and not be looked up.
  set_texts("9A", "1", "R", "G");
  build_drawdown(weave);
  EXPECT_FALSE(drawdown_warp_up(weave, 0, 0));
  EXPECT_FALSE(drawdown_warp_up(weave, 0, 1));
}

}  // namespace

namespace {

// Stored weaves as a damaged library holds them: short records are refused; records of full
// length with sizes, counts and texts at their extremes read into a weave that draws without
// reaching outside what it holds.
TEST_F(Draft, DamagedStoredWeavesAreRefusedOrDrawWithinTheirOwnData) {
  TbxHandle data = weave_to_resource(weave);
  ASSERT_NE(data, nullptr);
  const std::vector<uint8_t> good(reinterpret_cast<uint8_t*>(*data), reinterpret_cast<uint8_t*>(*data) + kWeaveResourceSize);
  tbx_free_handle(data);
  const unsigned char name[] = "\x04Twil";
  // The cuts leave nothing, a single byte, a record ending where a field would begin, and one that
  // lacks just its last byte.
  for (const int32_t size : std::vector<int32_t>{0, 1, kWeaveWarpTextAt, kWeaveColourTableAt, kWeaveResourceSize - 1}) {
    SCOPED_TRACE("cut to " + std::to_string(size));
    // The copy ends exactly at the cut, so it holds no bytes beyond the size passed.
    std::vector<uint8_t> cut(good.begin(), good.begin() + size);
    EXPECT_EQ(weave_from_resource_data(cut.data(), size, name), nullptr);
  }
  auto put16 = [](std::vector<uint8_t>& b, int32_t at, int16_t v) { std::memcpy(&b[size_t(at)], &v, 2); };
  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  // Each entry changes a full-length record in one respect, so a failure points to one kind of
  // damage.
  const Damage kDamages[] = {
      {"sizes at their most", [&](auto& b) { for (int32_t at : {4, 6, 8, 10}) put16(b, at, INT16_MAX); }},
      {"sizes below zero", [&](auto& b) { for (int32_t at : {4, 6, 8, 10}) put16(b, at, INT16_MIN); }},
      {"no sizes at all", [&](auto& b) { for (int32_t at : {4, 6, 8, 10}) put16(b, at, 0); }},
      {"shaft and treadle counts past the tie-up", [&](auto& b) { put16(b, kWeaveShaftsAt, INT16_MAX); put16(b, kWeaveTreadlesAt, INT16_MAX); }},
      {"counts below zero", [&](auto& b) { put16(b, kWeaveShaftsAt, -5); put16(b, kWeaveTreadlesAt, INT16_MIN); }},
      {"an unknown fibre", [&](auto& b) { put16(b, kWeaveFiberAt, INT16_MIN); }},
      {"texts without their end", [&](auto& b) {
         for (int32_t at : {kWeaveWarpTextAt, kWeaveWarpColourTextAt, kWeaveWeftTextAt, kWeaveWeftColourTextAt})
           std::memset(&b[size_t(at)], '9', kWeaveTextField);
       }},
      {"texts of nonsense", [&](auto& b) {
         for (int32_t at : {kWeaveWarpTextAt, kWeaveWarpColourTextAt, kWeaveWeftTextAt, kWeaveWeftColourTextAt})
           for (int32_t i = 0; i < kWeaveTextField; ++i) b[size_t(at + i)] = uint8_t(1 + (i * 37) % 255);
       }},
      {"an alphabet without its end", [&](auto& b) { std::memset(&b[kWeaveAlphabetAt], 'A', 256); }},
  };
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    // Damage is done to a fresh copy, so that it does not add up from case to case.
    std::vector<uint8_t> b = good;
    d.apply(b);
    WeaveDraft* back = weave_from_resource_data(b.data(), kWeaveResourceSize, name);
    // A record of full length must be read whatever its fields hold; only a short one gives null.
    ASSERT_NE(back, nullptr);
    build_drawdown(back);
    std::vector<uint32_t> pixels(16 * 24, 0);
    const ShortRect area{0, 0, 16, 24};
    render_weave(back, area, pixels.data(), 24, area);  // drawn or refused: never outside its data
    free_weave(back);
  }
}

}  // namespace
