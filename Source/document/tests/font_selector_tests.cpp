// The font selector on a text layer: what it shows when it opens, family and style choices that
// reach the layer at once as undo steps, Cancel giving the opening font back, and the font menu
// opening it from its item after the fonts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "desktop.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_redo.h"
#include "program_alerts.h"
#include "program_strings.h"
#include "question_keys.h"
#include "QZFont.h"
#include "tbx_dialog.h"
#include "tbx_list.h"
#include "tbx_menu.h"
#include "tbx_text.h"
#include "TbxEventRecord.h"
#include "TbxInitRecord.h"
#include "text/TextRecord.h"
#include "text/font_names.h"
#include "text/font_selector.h"
#include "text/text_record.h"
#include "undo_fixture.h"

namespace {

constexpr int16_t kTextUndoKind = 30;
constexpr int16_t kTextAttributeOperation = 314;

std::vector<TQZFont*> usable_fonts() {
  std::vector<TQZFont*> fonts;
  TFontList* list = TFontList::GetFontList();
  for (size_t i = 0; list && i < list->Count(); ++i) {
    TQZFont* f = list->At(i);
    if ((f->FontType() == TQZFont::kTrueType || f->FontType() == TQZFont::kType1) &&
        font_supports_script(f, kTbxScriptRoman))
      fonts.push_back(f);
  }
  return fonts;
}

// The usable fonts of each family, one per style name, in the collection's order: the styles the
// selector offers.
std::map<std::wstring, std::vector<TQZFont*>> families() {
  std::map<std::wstring, std::vector<TQZFont*>> by_family;
  for (TQZFont* f : usable_fonts()) {
    std::vector<TQZFont*>& styles = by_family[f->FamilyName().Wide()];
    bool listed = false;
    for (const TQZFont* g : styles) listed = listed || g->StyleName().Wide() == f->StyleName().Wide();
    if (!listed) styles.push_back(f);
  }
  return by_family;
}

std::wstring cell_text(TbxListHandle list, int16_t row) {
  unsigned char text[256] = {};
  int16_t length = 255;
  tbx_list_get_cell(text + 1, &length, ShortPoint{row, 0}, list);
  text[0] = static_cast<unsigned char>(length);
  TQZString s;
  s.FromPPtr(text);
  return s.Wide();
}

int16_t selected_row(TbxListHandle list) {
  ShortPoint cell{0, 0};
  return tbx_list_next_selected(&cell, list) ? cell.v : -1;
}

class FontSelector : public undotest::UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    tbxtest::install_hand_over(&record_);
    ASSERT_TRUE(alerts_.open());
    c = make_canvas(300, 200);
    text = create_text_layer(20 * 65536, 60 * 65536, c, nullptr);
    ASSERT_NE(text, nullptr);
    text->selected = 1;
    c->append_child(text);
    c->current_layer = text;
    current_canvas = c;
    r = text->text_record;
    for (char ch : std::string("Abc")) r->insert_character(static_cast<uint8_t>(ch), false);
    for (auto& [family, fonts] : families())
      if (fonts.size() >= 3) styled_ = fonts;
  }
  void TearDown() override {
    close_font_selector(selector_);
    selector_ = nullptr;
    UndoFixture::TearDown();
  }
  // A mouse-down on the list's row, as the dialog passes it to the selector; the row is
  // scrolled into view first.
  void click_row(int16_t row) {
    TbxListHandle list = selector_->family_list;
    const int16_t height = list->cellSize.v;
    if (row < list->visible.top || row >= list->visible.bottom) {
      const int16_t was = selected_row(list);
      if (was >= 0) tbx_list_select_cell(false, ShortPoint{was, 0}, list);
      tbx_list_select_cell(true, ShortPoint{row, 0}, list);
      tbx_list_scroll_to_selection(list);
      tbx_list_select_cell(false, ShortPoint{row, 0}, list);
      if (was >= 0) tbx_list_select_cell(true, ShortPoint{was, 0}, list);
    }
    TbxEventRecord down{};
    down.what = kTbxMouseDown;
    down.where = ShortPoint{static_cast<int16_t>(list->rView.top + (row - list->visible.top) * height + height / 2 +
                                                 selector_->dialog->port.globalOriginV),
                            static_cast<int16_t>(list->rView.left + 10 + selector_->dialog->port.globalOriginH)};
    selector_->ItemHit(3, &down);
  }
  int16_t row_of(const std::wstring& family) const {
    TbxListHandle list = selector_->family_list;
    for (int16_t row = 0; row < list->dataBounds.bottom; ++row)
      if (cell_text(list, row) == family) return row;
    return -1;
  }

  plat::test::Desktop desktop;
  // The layer goes on using the record after the test, so it outlives the fixture.
  static inline TbxInitRecord record_;
  testkit::ProgramAlerts alerts_;
  canvas* c = nullptr;
  text_cruiser* text = nullptr;
  TextRecord* r = nullptr;
  std::vector<TQZFont*> styled_;  // a family with at least three styles, when one is installed
  CFontSelector* selector_ = nullptr;
};

TEST_F(FontSelector, OpeningOnTheThirdStyleOfAFamilySelectsItsRowAndItsThirdStyle) {
  if (styled_.empty()) GTEST_SKIP() << "no installed family has three styles";
  ASSERT_EQ(r->set_font(styled_[2]), 1);
  selector_ = open_font_selector(nullptr, text);
  ASSERT_NE(selector_, nullptr);
  EXPECT_EQ(selector_->style_index, 3);
  EXPECT_EQ(tbx_count_menu_items(selector_->style_menu), static_cast<int16_t>(styled_.size()));
  EXPECT_EQ(selector_->SelectedFamily(), styled_[2]->FamilyName().Wide());
  EXPECT_EQ(selector_->SelectedFont(), styled_[2]);
  EXPECT_EQ(selector_->opening_font, styled_[2]);
  // Every family is listed once.
  TbxListHandle list = selector_->family_list;
  EXPECT_EQ(list->dataBounds.bottom, static_cast<int16_t>(families().size()));
  for (int16_t a = 0; a < list->dataBounds.bottom; ++a)
    for (int16_t b = static_cast<int16_t>(a + 1); b < list->dataBounds.bottom; ++b) EXPECT_NE(cell_text(list, a), cell_text(list, b));
  // Opening applied the selection once: an undo step that leaves the font as it was.
  EXPECT_TRUE(is_newest_undo_operation(kTextUndoKind, kTextAttributeOperation));
  EXPECT_EQ(r->font, styled_[2]);
}

TEST_F(FontSelector, AnotherFamilyStartsAtItsFirstStyleAndCancelGivesTheOpeningFontBack) {
  const auto by_family = families();
  if (by_family.size() < 2 || styled_.empty()) GTEST_SKIP() << "too few installed families";
  ASSERT_EQ(r->set_font(styled_[1]), 1);
  selector_ = open_font_selector(nullptr, text);
  ASSERT_NE(selector_, nullptr);
  ASSERT_EQ(selector_->style_index, 2);
  // The first family listed that is not the opening font's.
  int16_t other = -1;
  for (int16_t row = 0; row < selector_->family_list->dataBounds.bottom && other < 0; ++row)
    if (cell_text(selector_->family_list, row) != styled_[1]->FamilyName().Wide()) other = row;
  ASSERT_GE(other, 0);
  const std::wstring family = cell_text(selector_->family_list, other);
  click_row(other);
  ASSERT_EQ(selected_row(selector_->family_list), other);
  EXPECT_EQ(selector_->style_index, 1);
  TQZFont* first_style = by_family.at(family).front();
  EXPECT_EQ(r->font, first_style);
  EXPECT_EQ(tbx_count_menu_items(selector_->style_menu), static_cast<int16_t>(by_family.at(family).size()));
  EXPECT_TRUE(is_newest_undo_operation(kTextUndoKind, kTextAttributeOperation));
  // The step keeps the font the layer had before it.
  undo_last_operation(false);
  EXPECT_EQ(r->font, styled_[1]);
  redo_last_operation();
  EXPECT_EQ(r->font, first_style);
  selector_->Cancel();
  EXPECT_EQ(r->font, styled_[1]);
  EXPECT_TRUE(alerts_.messages().empty());
}

TEST_F(FontSelector, WithoutATargetItShowsTheFirstFontAndChangesNothing) {
  const std::vector<TQZFont*> fonts = usable_fonts();
  if (fonts.empty()) GTEST_SKIP() << "no installed font";
  TQZFont* before = r->font;
  selector_ = open_font_selector(nullptr, nullptr);
  ASSERT_NE(selector_, nullptr);
  EXPECT_EQ(selector_->target, nullptr);
  EXPECT_EQ(selector_->SelectedFamily(), TFontList::GetFontList()->At(0)->FamilyName().Wide());
  const int16_t rows = selector_->family_list->dataBounds.bottom;
  if (rows > 1) click_row(1);
  selector_->Cancel();
  EXPECT_EQ(r->font, before);
  EXPECT_FALSE(is_newest_undo_operation(kTextUndoKind, kTextAttributeOperation));
}

TEST_F(FontSelector, AStyleNamingNoFontChangesNothing) {
  if (styled_.empty()) GTEST_SKIP() << "no installed family has three styles";
  ASSERT_EQ(r->set_font(styled_[0]), 1);
  selector_ = open_font_selector(nullptr, text);
  ASSERT_NE(selector_, nullptr);
  undo_last_operation(true);
  selector_->style_index = static_cast<int16_t>(tbx_count_menu_items(selector_->style_menu) + 1);
  EXPECT_EQ(selector_->SelectedFont(), nullptr);
  selector_->ApplySelection();
  EXPECT_EQ(r->font, styled_[0]);
  EXPECT_FALSE(is_newest_undo_operation(kTextUndoKind, kTextAttributeOperation));
}

// Fonts tried one after another and then cancelled leave no step behind: the first Undo after
// Cancel does not give the text one of them back.
TEST_F(FontSelector, CancelLeavesNoStepOfTheFontsTried) {
  TQZFont* opening = r->font;
  ASSERT_NE(opening, nullptr);
  selector_ = open_font_selector(nullptr, text);
  ASSERT_NE(selector_, nullptr);
  std::vector<int16_t> others;
  for (int16_t row = 0; row < selector_->family_list->dataBounds.bottom && others.size() < 2; ++row)
    if (cell_text(selector_->family_list, row) != opening->FamilyName().Wide()) others.push_back(row);
  if (others.size() < 2) GTEST_SKIP() << "too few installed families";
  click_row(others[0]);
  click_row(others[1]);
  ASSERT_NE(r->font, opening);
  selector_->Cancel();
  EXPECT_EQ(r->font, opening);
  EXPECT_FALSE(is_newest_undo_operation(kTextUndoKind, kTextAttributeOperation));
  undo_last_operation(false);
  EXPECT_EQ(r->font, opening);
  EXPECT_TRUE(alerts_.messages().empty());
}

// The font menu's item after its fonts opens the selector; Escape leaves the check and the layer
// as they were, OK after a choice makes the chosen font the menu's current one.
class FontMenuSelector : public FontSelector {
 protected:
  void SetUp() override {
    FontSelector::SetUp();
    font_menu_state() = FontMenuState{};
    font_name_record().source.SetValue({});
    tbx_set_keyboard_script(kTbxScriptRoman);
    rebuild_font_menu();
    ASSERT_NE(font_menu_state().menu, nullptr);
  }
  void TearDown() override {
    if (TbxMenuHandle menu = font_menu_state().menu) {
      tbx_uninstall_menu(kFontMenuId);
      tbx_free_menu(menu);
    }
    font_menu_state() = FontMenuState{};
    font_name_record().source.SetValue({});
    FontSelector::TearDown();
  }
  // The selector is up while its style menu is installed.
  static bool selector_up() { return tbx_find_menu(kFontStyleMenu) != nullptr; }
  // The selector's item: after the 25 fonts and the line, or just past the fonts the menu lists.
  static int16_t selector_item() {
    const FontMenuState& state = font_menu_state();
    return static_cast<int16_t>(state.fonts.size() >= 25 ? 27 : state.fonts.size() + 1);
  }
  testkit::ProgramStrings strings_{{{"Str#", "3002_1", "More Fonts..."}}};
};

TEST_F(FontMenuSelector, EscapeInTheSelectorLeavesTheCheckAndTheLayer) {
  if (usable_fonts().empty()) GTEST_SKIP() << "no installed font";
  FontMenuState& state = font_menu_state();
  const int16_t checked = state.checked_item;
  TQZFont* before = r->font;
  testkit::QuestionKeys cancelling(selector_up, VK_ESCAPE, testkit::QuestionKeys::kToFocus);
  ASSERT_TRUE(cancelling.hooked());
  set_font_menu_index(selector_item());
  apply_font_menu_choice();
  EXPECT_EQ(state.current_item, checked);
  EXPECT_EQ(state.checked_item, checked);
  EXPECT_NE(tbx_get_menu_item_mark(state.menu, checked), 0);
  EXPECT_EQ(r->font, before);
  EXPECT_EQ(tbx_find_menu(kFontStyleMenu), nullptr);  // the selector's style menu went with it
  EXPECT_EQ(cancelling.answered(), 1);
  EXPECT_TRUE(alerts_.messages().empty());
}

TEST_F(FontMenuSelector, OkMakesTheSelectorsFontTheCurrentItem) {
  if (styled_.empty()) GTEST_SKIP() << "no installed family has three styles";
  FontMenuState& state = font_menu_state();
  ASSERT_EQ(r->set_font(styled_[2]), 1);
  testkit::QuestionKeys confirming(selector_up, VK_RETURN, testkit::QuestionKeys::kToFocus);
  ASSERT_TRUE(confirming.hooked());
  set_font_menu_index(selector_item());
  apply_font_menu_choice();
  ASSERT_GE(state.current_item, 1);
  EXPECT_EQ(state.checked_item, state.current_item);
  EXPECT_EQ(current_font_menu_font(), styled_[2]);
  EXPECT_EQ(r->font, styled_[2]);
  EXPECT_EQ(confirming.answered(), 1);
}

}  // namespace
