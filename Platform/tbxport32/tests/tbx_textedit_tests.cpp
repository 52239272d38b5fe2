#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tbx_dialog_fixture.h"
#include "tbx_scrap.h"
#include "tbx_textedit.h"

namespace {

class TextEditTest : public TbxDialogTest {
 protected:
  void SetUp() override {
    TbxDialogTest::SetUp();
    if (IsSkipped()) return;
    w_ = window(100, 100, 300, 100);
    tbx_set_current_port(&w_->port);
    ShortRect r{10, 10, 30, 290};
    te_ = tbx_text_new(&r, &r);
    ASSERT_NE(te_, nullptr);
  }
  void TearDown() override {
    tbx_text_dispose(te_);
    TbxDialogTest::TearDown();
  }
  std::string text() const { return std::string(*te_->hText, static_cast<size_t>(te_->teLength)); }
  void type(const std::string& keys) {
    for (char c : keys) tbx_text_key(static_cast<uint8_t>(c), te_);
  }
  TbxWindowRecord* w_ = nullptr;
  TbxTextEditHandle te_ = nullptr;
};

struct KeyCase {
  const char* start;
  int16_t sel_start, sel_end;
  std::vector<uint8_t> keys;
  const char* text;
  int16_t caret;
};

class TextKeys : public TextEditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TextKeys, EditTheLine) {
  const KeyCase& c = GetParam();
  tbx_text_set_text(c.start, static_cast<int32_t>(std::strlen(c.start)), te_);
  tbx_text_set_selection(c.sel_start, c.sel_end, te_);
  for (uint8_t k : c.keys) tbx_text_key(k, te_);
  EXPECT_EQ(text(), c.text);
  EXPECT_EQ(te_->selStart, c.caret);
  EXPECT_EQ(te_->selEnd, c.caret);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TextKeys,
    ::testing::Values(KeyCase{"abc", 3, 3, {'d'}, "abcd", 4},
                      KeyCase{"abc", 0, 3, {'x'}, "x", 1},                 // typing replaces the selection
                      KeyCase{"abc", 3, 3, {8, 8}, "a", 1},               // backspace
                      KeyCase{"abc", 0, 0, {8}, "abc", 0},                // nothing before the start
                      KeyCase{"abc", 1, 1, {127}, "ac", 1},               // forward delete
                      KeyCase{"abc", 1, 2, {8}, "ac", 1},                 // deletes the selection only
                      KeyCase{"abc", 3, 3, {28, 28, 'x'}, "axbc", 2},     // left arrow
                      KeyCase{"abc", 0, 0, {29, 29, 29, 29}, "abc", 3},   // right arrow stops at the end
                      KeyCase{"abc", 0, 2, {29}, "abc", 2},               // an arrow collapses a selection
                      KeyCase{"abc", 2, 2, {1, 'x', 4, 'y'}, "xabcy", 5}, // start and end
                      KeyCase{"abc", 3, 3, {13, 9, 27}, "abc", 3}));      // not text on one line

TEST_F(TextEditTest, ClicksPlaceTheCaretAndShiftExtends) {
  type("wwwwwwww");
  int16_t w = tbx_text_width("ww", 2);
  tbx_text_click(ShortPoint{15, static_cast<int16_t>(11 + w)}, false, te_);
  EXPECT_EQ(te_->selStart, 2);
  EXPECT_EQ(te_->selEnd, 2);
  tbx_text_click(ShortPoint{15, static_cast<int16_t>(11 + 2 * w)}, true, te_);
  EXPECT_EQ(te_->selStart, 2);
  EXPECT_EQ(te_->selEnd, 4);
  tbx_text_click(ShortPoint{15, 0}, true, te_);  // before the line: back past the anchor
  EXPECT_EQ(te_->selStart, 0);
  EXPECT_EQ(te_->selEnd, 2);
  tbx_text_click(ShortPoint{15, 280}, false, te_);
  EXPECT_EQ(te_->selStart, 8);
}

struct ClickCase {
  int clicks;
  int gap_ms;  // between one click and the next
  int16_t sel_start, sel_end;
};

class TextClicks : public TextEditTest, public ::testing::WithParamInterface<ClickCase> {};

// Clicks on the second word of "ab cd ef".
TEST_P(TextClicks, SelectByClickCount) {
  const ClickCase& c = GetParam();
  type("ab cd ef");
  const ShortPoint on_cd{15, static_cast<int16_t>(11 + tbx_text_width("ab c", 4))};
  for (int i = 0; i < c.clicks; ++i) {
    if (i) desktop.clock().advance(std::chrono::milliseconds(c.gap_ms));
    tbx_text_click(on_cd, false, te_);
  }
  EXPECT_EQ(te_->selStart, c.sel_start);
  EXPECT_EQ(te_->selEnd, c.sel_end);
  // What is typed next replaces the selection.
  type("9");
  EXPECT_EQ(text().size(), 8u - static_cast<size_t>(c.sel_end - c.sel_start) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TextClicks,
    ::testing::Values(ClickCase{1, 0, 4, 4},       // the caret
                      ClickCase{2, 100, 3, 5},     // the word
                      ClickCase{3, 100, 0, 8},     // the whole line
                      ClickCase{4, 100, 0, 8},     // more clicks keep the line
                      ClickCase{3, 1000, 4, 4}));  // too slow: each is a single click

TEST_F(TextEditTest, ClicksAwayFromTheLastOneStartAgain) {
  type("ab cd ef");
  tbx_text_click(ShortPoint{15, static_cast<int16_t>(11 + tbx_text_width("ab c", 4))}, false, te_);
  tbx_text_click(ShortPoint{15, static_cast<int16_t>(11 + tbx_text_width("ab cd e", 7))}, false, te_);
  EXPECT_EQ(te_->selStart, 7);
  EXPECT_EQ(te_->selEnd, 7);
}

// A record in a window that is not the current port (a palette field typed into while a
// document is in front) still shows each key on the screen.
TEST_F(TextEditTest, TypingShowsWithAnotherPortCurrent) {
  TbxWindowRecord* other = window(500, 400, 200, 100);
  tbx_text_activate(te_);
  const auto inked = [&] {
    int dark = 0;
    for (LONG x = 110; x < 200; ++x)
      for (LONG y = 110; y < 130; ++y) dark += (desktop.screen_pixel({x, y}) & 0xFF) < 0x80;
    return dark;
  };
  const int before = inked();
  tbx_set_current_port(&other->port);
  type("WWWW");
  EXPECT_GT(inked(), before + 20);
}

TEST_F(TextEditTest, SelectionIsKeptInsideTheText) {
  type("hello");
  tbx_text_set_selection(3, 32767, te_);
  EXPECT_EQ(te_->selStart, 3);
  EXPECT_EQ(te_->selEnd, 5);
  tbx_text_set_selection(4, 1, te_);
  EXPECT_EQ(te_->selStart, 1);
  EXPECT_EQ(te_->selEnd, 4);
}

TEST_F(TextEditTest, CutCopyAndPasteGoThroughTheClipboard) {
  type("hello world");
  tbx_text_set_selection(0, 5, te_);
  tbx_text_copy(te_);
  EXPECT_EQ(tbxtest::clipboard().data[kTbxScrapText], "hello");
  tbx_text_set_selection(6, 11, te_);
  tbx_text_cut(te_);
  EXPECT_EQ(text(), "hello ");
  EXPECT_EQ(tbxtest::clipboard().data[kTbxScrapText], "world");
  tbx_text_set_selection(0, 0, te_);
  tbx_text_paste(te_);
  EXPECT_EQ(text(), "worldhello ");
  EXPECT_EQ(te_->selStart, 5);
  // A pasted text ends at its first line break.
  tbxtest::clipboard().data[kTbxScrapText] = "one\r\ntwo";
  tbx_text_set_selection(0, 32767, te_);
  tbx_text_paste(te_);
  EXPECT_EQ(text(), "one");
}

TEST_F(TextEditTest, CaretBlinksOnlyWhileActive) {
  tbx_text_idle(te_);
  EXPECT_EQ(te_->caretOn, 0);
  tbx_text_activate(te_);
  EXPECT_EQ(te_->caretOn, 1);
  te_->caretTime -= 100;  // as if the blink time had passed
  tbx_text_idle(te_);
  EXPECT_EQ(te_->caretOn, 0);
  tbx_text_deactivate(te_);
  EXPECT_EQ(te_->active, 0);
}

TEST_F(TextEditTest, StyleChangesOnlyWhatTheModeNames) {
  TbxTextStyle style;
  style.font = 4;
  style.size = 18;
  tbx_text_set_style(kTbxStyleSize, &style, false, te_);
  TbxTextStyle out;
  int16_t line = 0, ascent = 0;
  tbx_text_get_style(0, &out, &line, &ascent, te_);
  EXPECT_EQ(out.size, 18);
  EXPECT_NE(out.font, 4);
  EXPECT_GT(line, 0);
  EXPECT_GT(ascent, 0);
}

}  // namespace
