// Huespeak: the row interpreter's operations and stores, the sentence compiler's clauses and
// messages, a pass over a real canvas, the history of sentences and the saved-sentence record.
#include <gtest/gtest.h>

#include "program_alerts.h"
#include "shown_document.h"

#include <vector>

#include "app/graphics/pixmaps.h"
#include "color/huespeak/CHuespeakPreviewCtrl.h"
#include "color/huespeak/HuespeakRowContext.h"
#include "color/huespeak/huespeak_compiler.h"
#include "color/huespeak/huespeak_dialog.h"
#include "color/huespeak/huespeak_interpreter.h"
#include "color/huespeak/huespeak_pass.h"
#include "color/huespeak/huespeak_saved.h"
#include "color/huespeak/huespeak_words.h"
#include "color/packed_hls.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "tile_engine_run.h"

namespace {

// A constant carries a register number as well as its value, so two constants in one clause need
// different scratch numbers.
HuespeakTerm constant(int16_t v, uint8_t scratch) { return HuespeakTerm{kHuespeakConstantKind, scratch, 0, v}; }
HuespeakTerm reg(uint8_t n) { return HuespeakTerm{kHuespeakRegisterKind, n, 0, 0}; }
HuespeakTerm red() { return HuespeakTerm{1, 0, kHuespeakTargetSource, 0}; }

// A row context over one row of pixels with eight register rows.
struct Row {
  // Rows have room for one value at least, so that a width of 0 still has rows to point at.
  explicit Row(int16_t width) : pixels(static_cast<size_t>(width)), registers(8, std::vector<int16_t>(static_cast<size_t>(width) + 1)),
                                ramp(static_cast<size_t>(width)), noise(static_cast<size_t>(width)) {
    // The context holds raw pointers into this object's vectors: a copied Row would still point at
    // the first one's rows, and resizing a vector would leave its pointer stale.
    c.width = width;
    c.target_row = pixels.data();
    c.horizontal_ramp = ramp.data();
    c.column_noise = noise.data();
    for (int i = 0; i < 8; ++i) c.register_rows[i] = registers[static_cast<size_t>(i)].data();
    fill_huespeak_byte_table(c.byte_table);
  }
  // Runs one operation on constants and returns column 0 of the result. Operand i gets scratch
  // register i and the result goes to register 7, so the short operand lists used here stay clear
  // of the destination.
  int16_t run(int16_t op, std::initializer_list<int16_t> values) {
    HuespeakClause clause;
    clause.op = op;
    clause.destination = reg(7);
    for (int16_t v : values) {
      clause.operands[clause.count] = constant(v, static_cast<uint8_t>(clause.count));
      ++clause.count;
    }
    // An ASSERT cannot stand here, because it returns without a value and this method returns the
    // result.
    EXPECT_TRUE(run_huespeak_clause(c, clause));
    return registers[7][0];
  }
  HuespeakRowContext c;
  std::vector<uint32_t> pixels;
  std::vector<std::vector<int16_t>> registers;
  std::vector<int16_t> ramp, noise;
};

// Values are fixed point with 4096 as 1.0: op 5 on 4096 and 4096 gives 4096, and 32767 times
// itself is held at 32767. Op 6 by zero gives the limit of the dividend's sign, with 0 over 0
// counted as positive. Angles take 4096 for a whole turn, so op 18 peaks at 1024, a quarter turn,
// and op 20 of (4096, 0) gives 1024.
TEST(HuespeakInterpreter, OperationsSaturateAndTruncateAsTheRowAsks) {
  struct Case {
    int16_t op;
    std::initializer_list<int16_t> operands;
    int16_t result;
  } cases[] = {
      {3, {30000, 30000}, 32767},  {4, {-30000, 30000}, -32768}, {5, {4096, 4096}, 4096},
      {5, {32767, 32767}, 32767},  {6, {4096, 0}, 32767},        {6, {-4096, 0}, -32768},
      {6, {0, 0}, 32767},          {6, {4096, 8192}, 2048},      {7, {4096, 0, 2048}, 2048},
      {8, {5, -3}, -3},            {9, {5, -3}, 5},              {11, {-1}, 0},
      {11, {16384}, 8192},         {12, {-4096, 2048}, 0},       {12, {8192, 8192}, 16384},
      {13, {0}, 0},                {13, {-5}, 0},                {13, {4096}, 0},
      {14, {32767}, 32767},        {14, {0}, 4096},              {18, {0}, 2048},
      {18, {1024}, 4096},          {18, {3072}, 0},              {19, {0}, 4096},
      {20, {0, 4096}, 0},          {20, {4096, 0}, 1024},        {20, {0, -4096}, 2048},
      {20, {-4096, 0}, 3072},      {25, {1, 2}, 0},              {25, {2, 2}, 4096},
      {26, {5000}, 4096},          {26, {-1}, 0},                {28, {-32768}, -32768},
      {28, {-7}, 7},               {29, {4096 + 5}, 5},          {29, {-1}, 4095},
  };
  for (const Case& k : cases) {
    // A new row for each case keeps registers and written marks of the previous operation out of
    // this one.
    Row row(1);
    // The message reads the first operand, so a case in the table needs at least one.
    EXPECT_EQ(row.run(k.op, k.operands), k.result) << "op " << k.op << " of " << *k.operands.begin();
  }
}

// A value is scaled by 255/4096 to a byte. Kind 1 clamps, so 5000 gives 255, while the hue of kind
// 8 wraps: 4112 scales to about 256 and becomes 0, and -16 scales to about -1 and becomes 255.
// Kind 10 takes the same 4112 and clamps it to 255.
TEST(HuespeakInterpreter, StoresRoundToBytesAndTheHueWraps) {
  struct Case {
    uint8_t kind;
    int16_t value;
    uint32_t byte;  // the stored channel byte, or the HLS byte written for kinds 8 and 10
  } cases[] = {
      {1, 4096, 255}, {1, 2047, 127}, {1, -5, 0}, {1, 5000, 255}, {5, 4096, 0},
      {8, 4096, 255}, {8, 4112, 0},   {8, -16, 255}, {10, 4112, 255},
  };
  for (const Case& k : cases) {
    Row row(1);
    row.pixels[0] = 0xFF408020;
    const int16_t values[1] = {k.value};
    store_huespeak_row(row.c, HuespeakTerm{k.kind, 0, kHuespeakTargetSource, 0}, values);
    const uint32_t p = row.pixels[0];
    // For kinds 8 and 10 the expected pixel takes the same trip through HLS with one byte
    // replaced, the top one (hue) or the one at bit 8 (lightness), so rounding in the conversions
    // cannot make the comparison fail.
    const uint32_t hls = rgb_to_hls(0xFF408020);
    if (k.kind == 1)
      EXPECT_EQ(p >> 16 & 0xFF, k.byte) << k.value;
    else if (k.kind == 5)
      EXPECT_EQ(p & 0xFF, k.byte) << k.value;
    else if (k.kind == 8)
      EXPECT_EQ(p, hls_to_rgb((hls & 0x00FFFFFFu) | k.byte << 24)) << k.value;
    else
      EXPECT_EQ(p, hls_to_rgb((hls & 0xFFFF00FFu) | k.byte << 8)) << k.value;
    EXPECT_EQ(p >> 24, 0xFFu) << "the mask byte stays";
  }
}

// Register 1 holds 0, 100, 200 and so on, and both ends of the sampled span are the same position.
// 2048 of 4096 across 8 columns is column 4, hence 400 wherever the result is read.
TEST(HuespeakInterpreter, BoxSampleAtOnePositionTakesThatColumn) {
  Row row(8);
  for (int16_t x = 0; x < 8; ++x) row.registers[1][static_cast<size_t>(x)] = static_cast<int16_t>(x * 100);
  // The registers are filled by hand rather than by a clause, so they must be marked as written,
  // or the clause would stop at reading an unset variable.
  row.c.written[1] = row.c.written[2] = 1;
  for (int16_t x = 0; x < 8; ++x) row.registers[2][static_cast<size_t>(x)] = 2048;  // the middle
  HuespeakClause clause;
  clause.op = 27;
  clause.count = 2;
  clause.destination = reg(7);
  clause.operands[0] = reg(1);
  clause.operands[1] = reg(2);
  ASSERT_TRUE(run_huespeak_clause(row.c, clause));
  for (int x = 0; x < 7; ++x) EXPECT_EQ(row.registers[7][static_cast<size_t>(x)], 400) << x;
}

TEST(HuespeakInterpreter, AVariableReadBeforeItIsSetStopsTheClauseWithMessage14) {
  // The alert takes its answer from this queue, so the answer has to be there before the clause
  // runs.
  testkit::ProgramAlerts alerts({1});
  Row row(4);
  HuespeakClause clause;
  clause.op = kHuespeakCopyOp;
  clause.count = 1;
  // The destination is the pixel row, so a clause that wrote anything before stopping would show
  // in the pixels.
  clause.destination = red();
  clause.operands[0] = reg(3);
  // Four values into a vector that already holds four do not reallocate it, so the context's
  // target_row still points at these pixels.
  row.pixels.assign(4, 0x00112233);
  EXPECT_FALSE(run_huespeak_clause(row.c, clause));
  EXPECT_EQ(row.pixels[0], 0x00112233u);
  EXPECT_EQ(alerts.shown(), std::vector<int16_t>{kMessageAlertId});
  EXPECT_EQ(alerts.unanswered(), 0u);
}

// An empty row counts as success, not as a failure that would stop the rest of a program.
TEST(HuespeakInterpreter, AWidthOfZeroRunsNothing) {
  Row row(0);
  HuespeakClause clause;
  clause.op = 3;
  clause.count = 2;
  clause.destination = reg(2);
  clause.operands[0] = constant(1, 0);
  clause.operands[1] = constant(1, 1);
  EXPECT_TRUE(run_huespeak_clause(row.c, clause));
}

// Sentences from codes, numbers as (6, value).
class HuespeakSentence : public ::testing::Test {
 protected:
  void SetUp() override { free_words(sentence_); }
  void TearDown() override { free_words(sentence_); }
  // Appends to the sentence, so a test that compiles a second one must free the first. Code 5 is a
  // variable and gets the length-prefixed name "x"; every variable in these sentences is therefore
  // the same one.
  void words(std::initializer_list<std::pair<int16_t, int16_t>> codes) {
    for (const auto& [code, value] : codes) {
      const unsigned char text[] = "\x01x";
      append_word(sentence_, new_huespeak_word(0, code, value, code == 5 ? text : nullptr));
    }
  }
  // The tests do not free program_, and they read it before the next compile replaces it.
  bool compile() { return compile_huespeak_sentence(sentence_, &program_, &count_); }
  // An empty list is a head linked to itself; null links would not do.
  ListHead sentence_{&sentence_, &sentence_};
  const HuespeakClause* program_ = nullptr;
  int16_t count_ = 0;
};

// The sentence is red = red * 0.5, with 2048 as the half. The operands carry registers 0 and 1,
// the product goes to register 2, and a separate copy then stores it in the red channel.
TEST_F(HuespeakSentence, RedTimesAHalfMultipliesIntoARegisterThenCopiesIntoRed) {
  words({{16, 0}, {7, 0}, {16, 0}, {10, 0}, {6, 2048}});
  ASSERT_TRUE(compile());
  ASSERT_EQ(count_, 2);
  EXPECT_EQ(program_[0].op, 5);
  EXPECT_EQ(program_[0].operands[0].kind, 1);
  EXPECT_EQ(program_[0].operands[0].register_number, 0);
  EXPECT_EQ(program_[0].operands[1].value, 2048);
  EXPECT_EQ(program_[0].operands[1].register_number, 1);
  EXPECT_EQ(program_[0].destination.register_number, 2);
  EXPECT_EQ(program_[1].op, kHuespeakCopyOp);
  EXPECT_EQ(program_[1].operands[0].kind, kHuespeakRegisterKind);
  EXPECT_EQ(program_[1].operands[0].register_number, 2);
  EXPECT_EQ(program_[1].destination.kind, 1);
  EXPECT_EQ(program_[1].destination.source, kHuespeakTargetSource);
}

// Clauses come out in the order they must run, so the multiplication precedes the addition written
// before it.
TEST_F(HuespeakSentence, PrecedenceAndTheCompoundForms) {
  words({{16, 0}, {8, 0}, {17, 0}, {10, 0}, {18, 0}});  // red + green * blue
  ASSERT_TRUE(compile());
  ASSERT_EQ(count_, 2);
  EXPECT_EQ(program_[0].op, 5);
  EXPECT_EQ(program_[1].op, 3);
  free_words(sentence_);
  words({{16, 0}, {9, 0}, {17, 0}, {9, 0}, {18, 0}});  // (red - green) - blue
  ASSERT_TRUE(compile());
  ASSERT_EQ(count_, 2);
  // Left to right grouping: the second subtraction takes the first one's result on its left and
  // blue, kind 3, on its right. Grouping from the right would give red - (green - blue).
  EXPECT_EQ(program_[1].operands[0].register_number, program_[0].destination.register_number);
  EXPECT_EQ(program_[1].operands[1].kind, 3);
  free_words(sentence_);
  words({{16, 0}, {12, 0}, {6, 1024}});  // red += 1/4
  ASSERT_TRUE(compile());
  ASSERT_EQ(count_, 2);
  // The compound form reads red, adds into a register and then copies back, the same two steps as
  // writing red = red + 1/4.
  EXPECT_EQ(program_[0].op, 3);
  EXPECT_EQ(program_[1].op, kHuespeakCopyOp);
  EXPECT_EQ(program_[1].destination.kind, 1);
}

// A function that is assigned to nothing compiles to its own clause, with no copy after it.
TEST_F(HuespeakSentence, FunctionsEndSentencesAndVariables) {
  words({{66, 0}, {16, 0}, {17, 0}, {4, 0}});  // min( red green )
  ASSERT_TRUE(compile());
  ASSERT_EQ(count_, 1);
  EXPECT_EQ(program_[0].op, 8);
  EXPECT_EQ(program_[0].operands[0].kind, 1);
  EXPECT_EQ(program_[0].operands[1].kind, 2);
  free_words(sentence_);
  // Code 0 ends the sentence at once, so the unfinished assignment behind it is not compiled and
  // raises no message.
  words({{0, 0}, {16, 0}, {7, 0}});
  ASSERT_TRUE(compile());
  EXPECT_EQ(count_, 0) << "only the end word counts";
  free_words(sentence_);
  words({{5, 0}, {7, 0}, {16, 0}, {1, 0}, {200, 0}, {17, 0}, {7, 0}, {5, 0}});  // x = red ; green = x
  ASSERT_TRUE(compile());
  ASSERT_EQ(count_, 2);
  // Both uses of x must resolve to one register, or the second statement would read a variable
  // that was not set.
  EXPECT_EQ(program_[0].destination.register_number, program_[1].operands[0].register_number);
  ListHead empty{&empty, &empty};
  EXPECT_TRUE(compile_huespeak_sentence(empty, &program_, &count_));
  EXPECT_EQ(count_, 0);
}

// Two answers are queued, one for each sentence below. These messages do not make the compile
// fail, unlike the limits in the next test.
TEST_F(HuespeakSentence, MessagesAfterTheDialogAreAlertsAndTheProgramStillComes) {
  testkit::ProgramAlerts alerts({1, 1});
  // The operation takes two operands, so of red, green and blue the last two, kinds 2 and 3, are
  // used.
  words({{66, 0}, {16, 0}, {17, 0}, {18, 0}, {4, 0}});  // min( of three values
  EXPECT_TRUE(compile());
  ASSERT_EQ(count_, 1);
  EXPECT_EQ(program_[0].operands[0].kind, 2) << "the top two";
  EXPECT_EQ(program_[0].operands[1].kind, 3);
  free_words(sentence_);
  // Eleven numbers with no operator between them bring up the second alert.
  for (int i = 0; i < 11; ++i) words({{6, 1}});
  EXPECT_TRUE(compile());
  EXPECT_EQ(alerts.shown().size(), 2u);
}

TEST_F(HuespeakSentence, ASentenceLongerThanAProgramIsRefused) {
  testkit::ProgramAlerts alerts({1});
  // Each round is one more statement, red = green, and so one more copy clause; seventy of them
  // exceed what a program holds.
  for (int i = 0; i < 70; ++i) words({{16, 0}, {7, 0}, {17, 0}, {1, 0}});
  EXPECT_FALSE(compile());
  // Even a refused sentence leaves a count within the program's bounds.
  EXPECT_LE(count_, kHuespeakMaxClauses);
  free_words(sentence_);
  alerts.answer({1, 1});  // too deep, then the innermost group left empty
  // Code 3 opens a group and none is closed here, so the nesting grows with every word.
  for (int i = 0; i < 40; ++i) words({{3, 0}});
  EXPECT_FALSE(compile()) << "nesting deeper than the frame stack";
  EXPECT_EQ(alerts.unanswered(), 0u);
}

// Runs compiled sentences against a real canvas of 10 rows by 20 columns, filled with one colour
// so that a changed pixel stands out. The tile engine must run before the canvas is made and stop
// after it is closed.
class HuespeakCanvas : public ::testing::Test {
 protected:
  testkit::ShownDocument shown_;
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("huespeak", 0, 50));
    c = create_canvas(10, 20, "/tmp/huespeak.rif", 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(shown_.show(c));
    current_canvas = c;
    std::vector<uint32_t> row(20, 0xFF804020);
    for (int16_t y = 0; y < 10; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 20, row.data());
  }
  void TearDown() override {
    free_words(sentence_);
    // The global is cleared before the document closes, so it does not point at a closed canvas.
    current_canvas = nullptr;
    shown_.close();
    tiles_.stop();
  }
  // Takes the column first, whereas GetPixel takes the row first.
  uint32_t at(int16_t x, int16_t y) const { return c->plane_database(plane_colour)->GetPixel(y, x); }
  // Compiles the sentence and applies it to the rectangle. A compile failure is reported here, so
  // a false result means that the program itself stopped. The words get no text, so sentences with
  // variables do not belong here.
  bool run(std::initializer_list<std::pair<int16_t, int16_t>> codes, const ShortRect& r) {
    free_words(sentence_);
    for (const auto& [code, value] : codes) append_word(sentence_, new_huespeak_word(0, code, value, nullptr));
    const HuespeakClause* program = nullptr;
    int16_t count = 0;
    EXPECT_TRUE(compile_huespeak_sentence(sentence_, &program, &count));
    const HuespeakTarget t = huespeak_target(c, r);
    return apply_huespeak_program(&t, nullptr, program, count);
  }
  ListHead sentence_{&sentence_, &sentence_};
  canvas* c = nullptr;
  riptest::TileEngineRun tiles_;
};

// The rectangle is top, left, bottom, right, with the last two outside it: rows 2 to 5, columns 3
// to 8. Red 0x80 halves to 0x40 at column 4, and column 9 is the first one left alone.
TEST_F(HuespeakCanvas, RedTimesAHalfChangesOnlyTheRectangle) {
  ASSERT_TRUE(run({{16, 0}, {7, 0}, {16, 0}, {10, 0}, {6, 2048}}, ShortRect{2, 3, 6, 9}));
  EXPECT_EQ(at(4, 3), 0xFF404020u);
  EXPECT_EQ(at(0, 0), 0xFF804020u);
  EXPECT_EQ(at(9, 3), 0xFF804020u);
}

TEST_F(HuespeakCanvas, PositionsRampsAndDistances) {
  // blue = horizontal ramp, red = distance, green = vertical position
  ASSERT_TRUE(run({{18, 0}, {7, 0}, {64, 0}, {1, 0}, {16, 0}, {7, 0}, {88, 0}, {1, 0}, {17, 0}, {7, 0}, {65, 0}},
                  ShortRect{0, 0, 1, 20}));
  EXPECT_EQ(at(0, 0) & 0xFF, 0u);
  // Column 10 of 20 is 2048 on the ramp, and 2048 * 255 / 4096 = 127.5 rounds up to 128.
  EXPECT_EQ(at(10, 0) & 0xFF, 128u);
  EXPECT_EQ(at(0, 0) >> 16 & 0xFF, 255u) << "half the width from the centre is one radius";
  EXPECT_EQ(at(10, 0) >> 16 & 0xFF, 0u) << "the centre";
  EXPECT_EQ(at(5, 0) >> 8 & 0xFF, 0u) << "a one-row rectangle is at position 0";
}

TEST_F(HuespeakCanvas, ReadingTheUnderneathWithoutALayerChangesNothing) {
  testkit::ProgramAlerts alerts({1});
  // The sentence compiles; it is the pass that finds no layer to look beneath and stops before any
  // pixel changes.
  EXPECT_FALSE(run({{16, 0}, {7, 0}, {30, 0}}, ShortRect{0, 0, 10, 20}));
  EXPECT_EQ(at(5, 5), 0xFF804020u);
  EXPECT_EQ(alerts.shown(), std::vector<int16_t>{kMessageAlertId});
}

TEST_F(HuespeakCanvas, ThePreviewPutsTheProcessedRowsIntoItsMapAndLeavesTheCanvas) {
  for (const auto& [code, value] : std::initializer_list<std::pair<int16_t, int16_t>>{{16, 0}, {7, 0}, {6, 0}})
    append_word(sentence_, new_huespeak_word(0, code, value, nullptr));
  const HuespeakClause* program = nullptr;
  int16_t count = 0;
  ASSERT_TRUE(compile_huespeak_sentence(sentence_, &program, &count));
  CHuespeakPreviewCtrl preview;
  preview.preview_map = new_pixmap32(10, 20);
  ASSERT_NE(preview.preview_map, nullptr);
  auto* map = static_cast<uint32_t*>((*preview.preview_map)->baseAddr);
  // This filler appears nowhere on the canvas, so rows that the preview does not touch can be told
  // from rows it copied.
  std::fill(map, map + 200, 0x00123456u);
  // The rectangle covers rows 2 and 3 over the full width, so map row 2 must change and row 5 must
  // not.
  preview.target = huespeak_target(c, ShortRect{2, 0, 4, 20});
  preview.program = program;
  preview.clause_count = count;
  preview.RenderPreview();
  // Green 0x40 and blue 0x20 come from the canvas pixel; the sentence sets red alone. The top byte
  // is left out of the comparison.
  EXPECT_EQ(map[2 * 20 + 5] & 0x00FFFFFFu, 0x00004020u) << "red 0 in the processed rows";
  EXPECT_EQ(map[5 * 20 + 5], 0x00123456u) << "other rows stay";
  EXPECT_EQ(at(5, 2), 0xFF804020u) << "the canvas is not written";
}

// The box and the history are global, so the test clears the history before and after itself.
TEST(HuespeakHistory, EightSlotsAndTabExchangesTheBoxWithThemInTurn) {
  clear_huespeak_history();
  ListHead& sentence = huespeak_sentence();
  // Replaces the sentence in the box with a single word whose code serves as its label.
  auto say = [&](int16_t code) {
    free_words(sentence);
    append_word(sentence, new_huespeak_word(0, code, 0, nullptr));
  };
  // An empty box reads as -1, since there is no first word to take a code from.
  auto shown = [&] { return list_head_empty(sentence) ? int16_t{-1} : first_word(sentence)->code; };
  for (int16_t code : {16, 17, 18}) {  // A, B, C
    say(code);
    push_huespeak_history();
  }
  say(19);  // S in the box
  // Starts the recalls at the newest sentence again.
  reset_huespeak_history_positions();
  std::vector<int16_t> seen;
  for (int i = 0; i < 4; ++i) {
    recall_history_sentence();
    seen.push_back(shown());
  }
  // Each recall swaps the box with one slot, from newest to oldest. S goes into C's slot on the
  // first swap, so the fourth, back at that slot, returns 19. The slots then hold B, C, A.
  EXPECT_EQ(seen, (std::vector<int16_t>{18, 17, 16, 19}));
  // Three slots are in use, so codes 20 to 24 fill slots 3 to 7, and 25 to 28 go round to slots 0
  // to 3. Slot 3 thus loses 20 to 28, and slot 2 holds 27.
  for (int i = 0; i < 9; ++i) {
    say(static_cast<int16_t>(20 + i));
    push_huespeak_history();
  }
  EXPECT_EQ(huespeak_history_state().count, kHuespeakHistorySlots);
  EXPECT_EQ(first_word(huespeak_history_slot(3))->code, 28) << "the ninth overwrote the first of the eight";
  EXPECT_EQ(first_word(huespeak_history_slot(2))->code, 27);
  free_words(sentence);
  clear_huespeak_history();
}

TEST(HuespeakSavedSentence, TheRecordKeepsEveryWordAndRefusesTruncatedOnes) {
  ListHead words{&words, &words};
  const unsigned char name[] = "\x05" "Light";
  append_word(words, new_huespeak_word(0, 16, 0, nullptr));
  append_word(words, new_huespeak_word(3, 6, 2048, name));
  const std::vector<uint8_t> bytes = saved_sentence_bytes(words);
  // The record is a two-byte count followed by one fixed-size entry per word; the size is asserted
  // because the lines below index into it.
  ASSERT_EQ(bytes.size(), 2u + 2 * kSavedWordBytes);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[2 + kSavedWordBytes + 10], 0);  // code 6, big-endian
  EXPECT_EQ(bytes[2 + kSavedWordBytes + 11], 6);
  ListHead back{&back, &back};
  ASSERT_TRUE(words_of_saved_sentence(bytes.data(), static_cast<int32_t>(bytes.size()), back));
  ASSERT_EQ(word_count(back), 2);
  // The head is not a word itself, so the second word is two links on.
  const HuespeakWord* second = word_of(back.next->next);
  EXPECT_EQ(second->value, 2048);
  EXPECT_EQ(second->list, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second->text + 1), second->text[0]), "Light");
  free_words(back);
  // One byte short cuts off the second word. The call fails yet leaves the first word in the list,
  // so a caller has to free the list after a failure too.
  EXPECT_FALSE(words_of_saved_sentence(bytes.data(), static_cast<int32_t>(bytes.size() - 1), back));
  EXPECT_EQ(word_count(back), 1) << "the whole words only";
  free_words(back);
  free_words(words);
}

}  // namespace
