// Drop-down lists and lists on the headless desktop: where their entries come from, the selection
// both ways by index or by text through real notifications, separators, and their events.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "Framework/DataSource.h"
#include "Framework/Win/Lists.h"
#include "Framework/Win/WinElement.h"

namespace fwtest {
namespace {

using Texts = std::vector<std::wstring>;

// The tests act as the user would on the native control inside each element. A selection message
// changes the control, and the notification that a real click would raise is then sent to the
// element's own window by hand.
class Lists : public WinControlTest {
 protected:
  // The user picks native item `item` as the list's notification tells it.
  static void pick(Win::ComboBox* combo, int item) {
    // CB_SETCURSEL moves the selection without raising CBN_SELCHANGE, so on its own the element
    // would never hear of the choice.
    SendMessageW(combo->GetControlHandle(), CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    // The low word carries the control id, the high word the notification code and lParam the
    // control's handle, which is how a native control reports to its parent.
    SendMessageW(combo->GetHandle(), WM_COMMAND, MAKEWPARAM(Win::ComboBox::kControlId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo->GetControlHandle()));
  }
  static void pick(Win::ListBox* list, int item) {
    // LB_SETCURSEL is just as silent as its combo box counterpart, so the LBN_SELCHANGE below is
    // needed too.
    SendMessageW(list->GetControlHandle(), LB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageW(list->GetHandle(), WM_COMMAND, MAKEWPARAM(Win::ListBox::kControlId, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list->GetControlHandle()));
  }
  // Counts what the native control holds, which is less than `entries.size()` when there are
  // separators.
  static LRESULT native_count(Win::ComboBox* combo) { return SendMessageW(combo->GetControlHandle(), CB_GETCOUNT, 0, 0); }
};

TEST_F(Lists, FixedEntriesEndAtTheFirstGapAndAListSourceReplacesThem) {
  // There is no item_2, so reading stops after "Two" and item_3 is never reached.
  auto* fixed = make<Win::ComboBox>("combo", {{"item_0", "One"}, {"item_1", "Two"}, {"item_3", "Four"}});
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->entries, (Texts{L"One", L"Two"}));
  EXPECT_EQ(native_count(fixed), 2);
  // Without width and height attributes the element takes its default size.
  EXPECT_EQ(fixed->width, 150);
  EXPECT_EQ(fixed->height, 35);
  DataSource<Texts> names("list-tests-names", Texts{L"a", L"b", L"c"}, false);
  DataSource<short> index("list-tests-index", 1, false);
  // "items" needs the "data-source:" prefix to be taken as a reference, while "data-source" takes
  // the bare name. The bound value is a number, so it selects by index: 1 gives "b".
  auto* dynamic = make<Win::ComboBox>("combo", {{"items", "data-source:list-tests-names"}, {"data-source", "list-tests-index"}});
  EXPECT_EQ(dynamic->entries, (Texts{L"a", L"b", L"c"}));
  EXPECT_EQ(dynamic->GetSelectedText(), L"b");
  // A new list refills the native control. The bound index is still 1, which now stands for "y".
  names.SetValue(Texts{L"x", L"y", L"z", L"w"});
  EXPECT_EQ(native_count(dynamic), 4);
  EXPECT_EQ(dynamic->GetSelectedText(), L"y");  // the index is kept
  // No source has this name, so the combo is still made but has no entries.
  auto* missing = make<Win::ComboBox>("combo", {{"items", "data-source:list-tests-none"}, {"data-source", "list-tests-names"}});
  EXPECT_TRUE(missing->entries.empty());
}

TEST_F(Lists, ATextSourceSelectsByTextAndTakesTheUsersChoice) {
  DataSource<std::wstring> choice("list-tests-choice", L"Two", false);
  // Entries 1 and 2 have the same text. The bound value is a text, so the first match, index 1, is
  // selected.
  auto* combo = make<Win::ComboBox>(
      "combo", {{"caption", "Pick"}, {"item_0", "One"}, {"item_1", "Two"}, {"item_2", "Two"}, {"data-source", "list-tests-choice"}});
  EXPECT_EQ(combo->GetSelectedIndex(), 1);
  ASSERT_NE(combo->captionLabel, nullptr);
  EXPECT_EQ(combo->captionLabel->caption, L"Pick");
  EXPECT_EQ(combo->children.size(), 1u);
  pick(combo, 2);
  EXPECT_EQ(choice.GetValue(), L"Two");  // the same text: nothing written
  pick(combo, 0);
  EXPECT_EQ(choice.GetValue(), L"One");
  // A text that is none of the entries clears the selection, and the cleared selection is not
  // written back over the source.
  choice.SetValue(L"Nine");
  EXPECT_EQ(combo->GetSelectedIndex(), -1);
  EXPECT_EQ(choice.GetValue(), L"Nine");
  pick(combo, -1);  // no selection is no choice: the value stays
  EXPECT_EQ(choice.GetValue(), L"Nine");
}

// Opening and closing a list that shows no selection (an empty list, or a stored value that is
// none of its entries) chooses nothing: the bound value and whoever watches it are left alone.
TEST_F(Lists, OpeningAndClosingAListWithoutASelectionChangesNothing) {
  // Counting the calls also catches a write that is later undone, which comparing the values at
  // the end would miss.
  struct Watcher : IDataListener {
    void DataChanged(IDataSource*) override { ++changes; }
    int changes = 0;
  };
  // These are the notifications of a list that takes the focus, opens, closes by cancelling and
  // loses the focus. CBN_SELCHANGE is not among them, so nothing was chosen.
  auto open_and_close = [](Win::ComboBox* combo) {
    for (WORD code : {CBN_SETFOCUS, CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDCANCEL, CBN_KILLFOCUS})
      SendMessageW(combo->GetHandle(), WM_COMMAND, MAKEWPARAM(Win::ComboBox::kControlId, code),
                   reinterpret_cast<LPARAM>(combo->GetControlHandle()));
  };
  DataSource<Texts> none("list-tests-no-profiles", Texts{}, false);
  DataSource<std::wstring> profile("list-tests-profile", L"Stored profile", false);
  // With no entries the stored text has nothing to match, so the combo shows no selection.
  auto* empty = make<Win::ComboBox>("combo", {{"items", "data-source:list-tests-no-profiles"}, {"data-source", "list-tests-profile"}});
  DataSource<short> index("list-tests-far-index", 7, false);
  // Index 7 lies past the two entries, so this combo shows no selection either.
  auto* short_list = make<Win::ComboBox>("combo", {{"item_0", "One"}, {"item_1", "Two"}, {"data-source", "list-tests-far-index"}});
  Watcher text_watcher, index_watcher;
  // The watchers join after both combos are made, so the counts cover the opening and closing
  // alone.
  profile.AddListener(&text_watcher, false);
  index.AddListener(&index_watcher, false);
  open_and_close(empty);
  open_and_close(short_list);
  EXPECT_EQ(profile.GetValue(), L"Stored profile");
  EXPECT_EQ(index.GetValue(), 7);
  EXPECT_EQ(text_watcher.changes, 0);
  EXPECT_EQ(index_watcher.changes, 0);
  // This also proves that the index watcher is connected, so its zero count above means something.
  pick(short_list, 1);  // a real choice still goes through
  EXPECT_EQ(index.GetValue(), 1);
  EXPECT_EQ(index_watcher.changes, 1);
}

TEST_F(Lists, SeparatorsAreLeftOutOfTheNativeListAndIndicesCountAroundThem) {
  DataSource<short> index("list-tests-separated", 2, false);
  // The entries are A, separator, B. The bound index counts all three, but the native list holds A
  // and B, so entry 2 is native item 1.
  auto* combo = make<Win::ComboBox>("combo", {{"item_0", "A"}, {"item_1", "-"}, {"item_2", "B"}, {"data-source", "list-tests-separated"}});
  EXPECT_EQ(native_count(combo), 2);
  EXPECT_EQ(SendMessageW(combo->GetControlHandle(), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(combo->GetSelectedText(), L"B");
  pick(combo, 0);
  EXPECT_EQ(index.GetValue(), 0);
  // With a separator in front as well, entry 3 has one real entry before it and becomes item 1.
  // Entry 2 is a separator and has no item. Going back, item 1 is entry 3, and item 2 does not
  // exist because there are two real entries.
  const Texts entries{L"-", L"a", L"-", L"b"};
  EXPECT_EQ(Win::list_item_of_entry(entries, 3), 1);
  EXPECT_EQ(Win::list_item_of_entry(entries, 2), -1);
  EXPECT_EQ(Win::list_entry_of_item(entries, 1), 3);
  EXPECT_EQ(Win::list_entry_of_item(entries, 2), -1);
}

TEST_F(Lists, AListSplitsItsItemsAndTiesItsSelectionToASource) {
  DataSource<long> chosen("list-tests-selected", 2L, false);
  // Semicolon, comma and colon all split the text. Empty pieces are dropped, as between the two
  // commas and at both ends, but the blank before "Blue" is kept.
  auto* list = make<Win::ListBox>("list", {{"items", ";Red,,Green: Blue;"}, {"selected", "data-source:list-tests-selected"}});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->items, (Texts{L"Red", L"Green", L" Blue"}));
  EXPECT_EQ(list->width, 150);
  EXPECT_EQ(list->height, 150);
  EXPECT_EQ(list->GetSelection(), 2);
  pick(list, 0);
  EXPECT_EQ(chosen.GetValue(), 0);
  // The other direction: a change of the source moves the selection.
  chosen.SetValue(1);
  EXPECT_EQ(list->GetSelection(), 1);
  // The index is read from the leading digits, so "1x" counts as 1.
  auto* plain = make<Win::ListBox>("list", {{"items", "a;b"}, {"selected", "1x"}});
  EXPECT_EQ(plain->selected, 1);
  EXPECT_EQ(plain->GetSelection(), 1);
  pick(plain, 0);
  EXPECT_EQ(plain->selected, 1);  // no reference: the attribute's index stays
}

TEST_F(Lists, AListSourcesEntriesAndTheListsClickEvents) {
  DataSource<Texts> names("list-tests-list-names", Texts{L"p", L"q"}, false);
  CountingResponder responder("list-tests-responder");
  auto* list = make<Win::ListBox>("list", {{"items", "data-source:list-tests-list-names"},
                                           {"onDoubleClick", "event-responder:list-tests-responder"}});
  EXPECT_EQ(list->items, (Texts{L"p", L"q"}));
  EXPECT_EQ(SendMessageW(list->GetControlHandle(), LB_GETCOUNT, 0, 0), 2);
  // The new list replaces the old items, so the count is 1 and not 3.
  names.SetValue(Texts{L"r"});
  EXPECT_EQ(SendMessageW(list->GetControlHandle(), LB_GETCOUNT, 0, 0), 1);
  // The double click goes to the native control itself, at a point inside it, and must reach the
  // responder from there.
  SendMessageW(list->GetControlHandle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(responder.doubleClicks, 1);
}

TEST_F(Lists, AComboSelectedByTextPicksTheFirstEqualEntryAndItsListSitsBelowItsCaption) {
  auto* combo = make<Win::ComboBox>("combo", {{"caption", "Size"}, {"item_0", "Small"}, {"item_1", "-"},
                                              {"item_2", "Large"}, {"item_3", "Large"}, {"width", "120"}});
  ASSERT_NE(combo, nullptr);
  // Entries 2 and 3 are equal and the first one wins. Skipping the separator makes it native item
  // 1.
  combo->SelectByText(L"Large");
  EXPECT_EQ(combo->GetSelectedIndex(), 2);
  EXPECT_EQ(SendMessageW(combo->GetControlHandle(), CB_GETCURSEL, 0, 0), 1);  // the separator is not in the list
  EXPECT_EQ(combo->GetSelectedText(), L"Large");
  combo->SelectByText(L"Small");
  EXPECT_EQ(combo->GetSelectedIndex(), 0);
  combo->SelectByText(L"large");  // compared exactly
  EXPECT_EQ(combo->GetSelectedIndex(), -1);
  EXPECT_EQ(combo->GetSelectedText(), L"");

  ObjectRect list;
  // The caption takes the top 14 of the combo's 35, which leaves 21 for the list. Without a
  // caption, as below, the list gets the full height.
  combo->GetListRect(list);
  EXPECT_EQ(list.y, 14);
  EXPECT_EQ(list.width, 120);
  EXPECT_EQ(list.height, 35 - 14);
  auto* bare = make<Win::ComboBox>("combo", {{"item_0", "One"}});
  bare->GetListRect(list);
  EXPECT_EQ(list.y, 0);
  EXPECT_EQ(list.height, 35);
  // Entries given again reach the native list, separators left out.
  bare->entries = {L"A", L"-", L"B", L"C"};
  // The test assigns the field directly, so the native list is brought up to date by this call.
  bare->ReloadEntries();
  EXPECT_EQ(native_count(bare), 3);
  // "C" is entry 3, and one separator before it makes it native item 2.
  bare->SelectByText(L"C");
  EXPECT_EQ(SendMessageW(bare->GetControlHandle(), CB_GETCURSEL, 0, 0), 2);
}

}  // namespace
}  // namespace fwtest
