// The image list on the headless desktop: its grid of entries from a bound picture list, the
// scroll window with its arrows, following the selection, replacing the entries when the list
// changes (the old ones deleted only after the event), and what its attributes set.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "Framework/Controls/ImageListControl.h"
#include "Framework/DataSource.h"
#include "Framework/Win/Button.h"

namespace fwtest {
namespace {

using PictureList = ImageListControl::PictureList;

// The keys run from k0 to k(count - 1), and the tests select, drag and compare entries by them.
// All entries share one keeper, so the key is what tells them apart.
PictureList pictures(int count) {
  PictureList list;
  for (int i = 0; i < count; ++i)
    list.emplace_back(L"k" + std::to_wstring(i), &empty_native_picture_promise_keeper());
  return list;
}

// Each test gets fresh sources and a fresh responder, under the names that make_list() puts in the
// attributes. The members are made before the test body runs, so a list finds them at its creation
// unless the test names another source.
class ImageLists : public WinControlTest {
 protected:
  // emplace() leaves a key that is already there, so what a test passes wins over these defaults,
  // such as an onClick of "0" or another content-source. The result can be null, which is why the
  // tests assert on it first.
  ImageListControl* make_list(AttributeMap attributes) {
    attributes.emplace("content-source", "imagelist-tests-pictures");
    attributes.emplace("data-source", "imagelist-tests-selection");
    attributes.emplace("onClick", "event-responder:imagelist-tests-click");
    attributes.emplace("width", "300");
    attributes.emplace("height", "400");
    ImageListControl* list = make<ImageListControl>("imagelist", std::move(attributes));
    if (list) list->SetBounds(0, 0, 300, 400);
    return list;
  }
  // Indices into entryButtons of the entries in the scroll window; the entries outside it exist
  // too, but hidden.
  std::vector<int> shown(ImageListControl* list) {
    std::vector<int> indices;
    for (size_t i = 0; i < list->entryButtons.size(); ++i)
      if (list->entryButtons[i]->IsShown()) indices.push_back(static_cast<int>(i));
    return indices;
  }

  CountingResponder clicks{"imagelist-tests-click"};
  DataSource<TQZStringUTF8> selection{"imagelist-tests-selection", TQZStringUTF8(""), false};
  DataSource<PictureList> list_source{"imagelist-tests-pictures", pictures(7), false};
};

// Seven pictures in three columns need three rows, the last with a single entry. Three entries of
// 90 and four gaps of 7.5 add up to the width of 300.
TEST_F(ImageLists, SevenPicturesInThreeColumnsFillTheWidthWithTruncatedSpacing) {
  ImageListControl* list = make_list({{"numCols", "3"}});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->entryCount, 7);
  EXPECT_EQ(list->totalRows, 3);
  EXPECT_EQ(list->rowCount, 3);
  ASSERT_EQ(list->entryButtons.size(), 7u);
  EXPECT_EQ(shown(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(list->scrollUpButton, nullptr);
  EXPECT_FLOAT_EQ(list->GetSpacing(), 7.5f);
  EXPECT_FLOAT_EQ(list->GetButtonSize(), 90.0f);
  // The gap is cut to 7 before the positions are summed, so the step is 90 + 7 = 97, which gives
  // 7, 104 and 201. With the exact 7.5 the second column would start at 105.
  const int32_t expected_x[] = {7, 104, 201};
  for (int i = 0; i < 7; ++i) {
    ObjectRect r;
    list->entryButtons[i]->GetBounds(r);
    EXPECT_EQ(r.x, expected_x[i % 3]) << i;
    EXPECT_EQ(r.y, 7 + 97 * (i / 3)) << i;
    EXPECT_EQ(r.width, 90);
    EXPECT_EQ(list->entryButtons[i]->GetItem()->key, L"k" + std::to_wstring(i));
  }
  // The frame is a sibling of the list, and the entries are children of the frame, so a walk over
  // the list's own children does not meet them.
  ASSERT_NE(list->entryFrame, nullptr);
  EXPECT_EQ(list->entryFrame->GetParent(), list->GetParent());
  EXPECT_EQ(list->entryButtons[0]->GetParent(), list->entryFrame);
  list->entryButtons[2]->clickEvent.Fire(list->entryButtons[2]);
  ASSERT_EQ(clicks.clicks.size(), 1u);
  EXPECT_EQ(clicks.clicks[0], static_cast<IEventSender*>(list->entryButtons[2]));
}

// With 7 rows and 3 in view the window can start anywhere from 0 to 7 - 3 = 4, so four steps down
// reach the end.
TEST_F(ImageLists, TheArrowsMoveTheWindowAndAreDisabledAtItsEnds) {
  ImageListControl* list = make_list({{"numCols", "1"}, {"scrolling", "top"}, {"numInView", "3"}});
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->scrollUpButton, nullptr);
  ASSERT_NE(list->scrollDownButton, nullptr);
  EXPECT_EQ(shown(list), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(list->scrollUpButton->IsEnabled());
  EXPECT_TRUE(list->scrollDownButton->IsEnabled());
  EXPECT_EQ(list->scrollUpButton->imageFile, L"IMScrollArrow_Up.png");
  ObjectRect up, down, first;
  list->scrollUpButton->GetBounds(up);
  list->scrollDownButton->GetBounds(down);
  list->entryButtons[0]->GetBounds(first);
  EXPECT_LT(up.y, down.y);
  // The upper arrow takes a strip of arrowHeight above the first row; the spacing is cut to whole
  // pixels before it is added.
  EXPECT_EQ(first.y, static_cast<int32_t>(list->GetSpacing()) + list->arrowHeight);
  for (int i = 0; i < 4; ++i) list->scrollDownButton->clickEvent.Fire(list->scrollDownButton);
  EXPECT_EQ(list->firstVisible, 4);
  EXPECT_EQ(shown(list), (std::vector<int>{4, 5, 6}));
  EXPECT_FALSE(list->scrollDownButton->IsEnabled());
  EXPECT_TRUE(list->scrollUpButton->IsEnabled());
  // A hold event scrolls by one row, as a click does: 4 becomes 3.
  list->scrollUpButton->holdEvent.Fire(list->scrollUpButton);
  EXPECT_EQ(list->firstVisible, 3);
}

// The value "yes" anchors the list at the bottom, unlike "top". Entry 0 is then the lowest row, so
// scrollUpButton sits below scrollDownButton and carries the down picture.
TEST_F(ImageLists, ABottomAnchoredListSwapsTheArrowsAndAShortListDisablesBoth) {
  // Set before the list is made, so it is built from four pictures. That is fewer than the five in
  // view, which leaves nothing to scroll either way.
  list_source.SetValue(pictures(4));
  ImageListControl* list = make_list({{"numCols", "1"}, {"scrolling", "yes"}, {"numInView", "5"}});
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->anchorTop);
  EXPECT_EQ(list->scrollUpButton->imageFile, L"IMScrollArrow_Down.png");
  ObjectRect up, down, first, second;
  list->scrollUpButton->GetBounds(up);
  list->scrollDownButton->GetBounds(down);
  list->entryButtons[0]->GetBounds(first);
  list->entryButtons[1]->GetBounds(second);
  EXPECT_GT(up.y, down.y);
  EXPECT_GT(first.y, second.y);  // rows stack upward from the bottom
  EXPECT_EQ(shown(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(list->scrollUpButton->IsEnabled());
  EXPECT_FALSE(list->scrollDownButton->IsEnabled());
}

// The window moves only as far as it must. For k5 it starts at 5 - 3 + 1 = 3, with the entry last
// in view; k1 lies above that and becomes the first; k2 is already inside 1 to 3, so nothing
// moves.
TEST_F(ImageLists, TheSelectedEntryIsScrolledIntoView) {
  ImageListControl* list = make_list({{"numCols", "1"}, {"scrolling", "top"}, {"numInView", "3"}});
  ASSERT_NE(list, nullptr);
  selection.SetValue(TQZStringUTF8("k5"));
  EXPECT_EQ(list->firstVisible, 3);
  selection.SetValue(TQZStringUTF8("k1"));
  EXPECT_EQ(list->firstVisible, 1);
  selection.SetValue(TQZStringUTF8("k2"));
  EXPECT_EQ(list->firstVisible, 1);
  // A key that no entry has leaves the window where it was.
  selection.SetValue(TQZStringUTF8("nothing"));
  EXPECT_EQ(list->firstVisible, 1);
  // During a drag the selection does not scroll the list; otherwise k6 would move the window to 6
  // - 3 + 1 = 4.
  list->dragInProgress = true;
  selection.SetValue(TQZStringUTF8("k6"));
  EXPECT_EQ(list->firstVisible, 1);
}

// A shorter list does not pull firstVisible back. The window stays at 4 while only entries 0 and 1
// exist, so nothing shows until it is scrolled up again.
TEST_F(ImageLists, AReplacedListKeepsTheWindowAndTheOldEntriesGoAfterTheEvent) {
  ImageListControl* list = make_list({{"numCols", "1"}, {"scrolling", "top"}, {"numInView", "3"}});
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 4; ++i) list->ScrollDown();
  const std::vector<Button*> old = list->entryButtons;
  list_source.SetValue(pictures(2));
  // The old buttons are hidden and out of the frame at once, but not yet deleted. These pointers
  // may be read only before run_until_idle() below, which lets the deletion happen.
  for (Button* button : old) {
    EXPECT_FALSE(button->IsShown());
    EXPECT_EQ(std::count(list->entryFrame->GetChildren().begin(), list->entryFrame->GetChildren().end(), button), 0);
  }
  desktop.run_until_idle();
  EXPECT_EQ(list->firstVisible, 4);
  EXPECT_EQ(list->entryButtons.size(), 2u);
  EXPECT_TRUE(shown(list).empty());
  EXPECT_TRUE(list->scrollUpButton->IsEnabled());
  EXPECT_FALSE(list->scrollDownButton->IsEnabled());
  // Three steps take the window from 4 to 1, where entry 1 comes into sight. The fourth takes it
  // to 0, and as two entries fit in a window of three, both arrows are then disabled.
  for (int i = 0; i < 3; ++i) list->ScrollUp();
  EXPECT_EQ(shown(list), (std::vector<int>{1}));
  list->ScrollUp();
  EXPECT_EQ(shown(list), (std::vector<int>{0, 1}));
  EXPECT_FALSE(list->scrollUpButton->IsEnabled());
  EXPECT_FALSE(list->scrollDownButton->IsEnabled());
}

// The label is a sibling of the list, as the frame is. It spans the full width, and the frame
// starts exactly where the strip ends.
TEST_F(ImageLists, ACaptionTakesAStripAboveTheFrameBesideTheList) {
  ImageListControl* list = make_list({{"numCols", "3"}, {"caption", "Pictures"}});
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->captionLabel, nullptr);
  EXPECT_EQ(list->captionLabel->GetParent(), list->GetParent());
  EXPECT_GT(list->captionHeight, 0);
  ObjectRect strip, frame;
  list->captionLabel->GetBounds(strip);
  list->entryFrame->GetBounds(frame);
  EXPECT_EQ(strip.y, 0);
  EXPECT_EQ(strip.width, 300);
  EXPECT_EQ(strip.height, list->captionHeight);
  EXPECT_EQ(frame.y, list->captionHeight);
  EXPECT_EQ(frame.height, 300);  // 7.5 + 3 rows of 97.5
}

// entryCount counts the pictures and not the buttons, so it is 7 while entryButtons is empty. A
// loop over the buttons must go by entryButtons.size().
TEST_F(ImageLists, WithoutAClickResponderTheFrameIsMadeButNoEntries) {
  ImageListControl* list = make_list({{"numCols", "2"}, {"onClick", "0"}});
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->entryFrame, nullptr);
  EXPECT_TRUE(list->entryButtons.empty());
  EXPECT_EQ(list->entryCount, 7);
}

// The selection is k4 before there is any picture, so it has to be applied when the entries
// arrive. With two in view the window then starts at 4 - 2 + 1 = 3.
TEST_F(ImageLists, APictureListRegisteredLaterFillsTheListAndShowsTheSelection) {
  selection.SetValue(TQZStringUTF8("k4"));
  AttributeMap attributes = {{"numCols", "1"}, {"scrolling", "top"}, {"numInView", "2"},
                             {"content-source", "imagelist-tests-later"}};
  ImageListControl* list = make_list(attributes);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->entryButtons.empty());
  // Constructing a source under the awaited name fills the list at once, without a run of the
  // event loop.
  DataSource<PictureList> later("imagelist-tests-later", pictures(6), false);
  EXPECT_EQ(list->entryButtons.size(), 6u);
  EXPECT_EQ(list->firstVisible, 3);
  EXPECT_EQ(shown(list), (std::vector<int>{3, 4}));
}

TEST_F(ImageLists, ADropMovesTheEntryToTheCellUnderThePointAndItsOwnPlaceChangesNothing) {
  ImageListControl* list = make_list({{"numCols", "3"}, {"drag-drop", "true"}});
  ASSERT_NE(list, nullptr);
  struct Hit {
    LongPoint point;
    int32_t index;
  };
  // Spacing 7.5 and entries of 90: the hit grid starts at 3, 3 with cells 97.33 wide and high.
  const Hit hits[] = {{{1, 10}, 0},    {{299, 10}, 2},  {{50, 1}, -1},
                      {{50, 299}, -1}, {{110, 110}, 4}, {{unset, 10}, -1}};
  // Across, a point outside the grid counts for the nearest column: (299 - 3) / 97.33 is 3.04 and
  // still gives column 2. Down, a point above or below the rows gives -1, as does an unset
  // coordinate. The point 110, 110 is 1.1 cells in both ways, so row 1 and column 1 give 1 * 3 + 1
  // = 4.
  for (const Hit& hit : hits) EXPECT_EQ(list->DropIndexAt(hit.point), hit.index) << hit.point.h << "," << hit.point.v;

  std::unique_ptr<DragDrop::IData> data(list->CreateData());
  auto* entry = dynamic_cast<ImageListControl::ImageListDragDropData*>(data.get());
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(list->CanAccept(entry));
  entry->SetText(L"k0");
  // The entry ends up at the index of the cell, counted after it has left its old place: k0 goes
  // to 4 and k1 to k4 each move one forward. The new order is written to the data source, and the
  // entries are rebuilt from there.
  list->Drop({110, 110}, entry);
  EXPECT_TRUE(entry->IsDropped());
  std::vector<std::wstring> keys;
  for (const NativePicturePromise& promise : list_source.GetValue()) keys.push_back(promise.Key());
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"k1", L"k2", L"k3", L"k4", L"k0", L"k5", L"k6"}));
  desktop.run_until_idle();
  ASSERT_EQ(list->entryButtons.size(), 7u);
  EXPECT_EQ(list->entryButtons[4]->GetItem()->key, L"k0");

  // Copied after the rebuild is done, so that equal pointers after the second drop mean the very
  // same buttons.
  const std::vector<Button*> before = list->entryButtons;
  ImageListControl::ImageListDragDropData same(list->dragDropType);
  same.SetText(L"k0");
  list->Drop({110, 110}, &same);
  EXPECT_EQ(list->entryButtons, before);  // no notification, no rebuild
  ImageListControl::ImageListDragDropData foreign(list->dragDropType + 1);
  EXPECT_FALSE(list->CanAccept(&foreign));
}

// The block has 4 bytes that are not written, the type at 4, 512 text units of two bytes at 8, the
// flag at 1032 and 3 more unwritten bytes: 4 + 4 + 1024 + 1 + 3 = 1036. Filling it with 0xAB first
// makes the unwritten bytes visible.
TEST(ImageListDragData, TheBlockCarriesTypeKeyAndFlagAndLeavesTheRestAlone) {
  ImageListControl::ImageListDragDropData data(5);
  EXPECT_EQ(data.GetSize(), 1036u);
  EXPECT_EQ(data.GetSourceId(), 5);
  EXPECT_TRUE(data.GetText().empty());
  EXPECT_FALSE(data.IsDropped());
  // Longer than the field, so the text is cut to 511 units and the last of the 512 stays zero.
  data.SetText(std::wstring(600, L'x'));
  data.SetDropped();
  std::vector<uint8_t> block(1036, 0xAB);
  data.WriteTo(block.data());
  for (int i : {0, 1, 2, 3, 1033, 1034, 1035}) EXPECT_EQ(block[i], 0xAB) << i;
  EXPECT_EQ(block[4], 5);
  EXPECT_EQ(block[8], 'x');
  EXPECT_EQ(block[9], 0);
  EXPECT_EQ(block[8 + 2 * 510], 'x');
  EXPECT_EQ(block[8 + 2 * 511], 0);  // the last unit always ends the text
  EXPECT_EQ(block[1032], 1);
  ImageListControl::ImageListDragDropData copy(0);
  copy.ReadFrom(block.data());
  EXPECT_EQ(copy.GetSourceId(), 5);
  EXPECT_EQ(copy.GetText(), std::wstring(511, L'x'));
  EXPECT_TRUE(copy.IsDropped());
  // The text is held in 16-bit units, so a character above U+FFFF takes two. For U+1F600 the first
  // is 0xD800 + (0xF600 >> 10) = 0xD83D, and reading joins the pair again.
  copy.SetText(L"a\U0001F600b");
  EXPECT_EQ(copy.GetText(), L"a\U0001F600b");
  EXPECT_EQ(copy.text[1], 0xD83D);
}

TEST(ImageListAttributes, ReadAsALayoutGivesThem) {
  struct Case {
    AttributeMap attributes;
    bool drag;
    uint32_t type;
    bool badge;
    int32_t align;
    int32_t interval;
  };
  // The type stays at its default unless drag-drop gives a number, and a number other than 0 also
  // enables dragging. The badge comes on with "true" or with a badge-click, but not with "yes". An
  // alignment of "left" alone leaves the default, and interval-time counts only together with
  // scrolling.
  const Case cases[] = {
      {{{"drag-drop", "true"}}, true, 0x696C6464, false, 5, 250},
      {{{"drag-drop", "0"}}, false, 0, false, 5, 250},
      {{{"drag-drop", "5"}, {"badge", "yes"}}, true, 5, false, 5, 250},
      {{{"badge", "true"}, {"badge-align", "top-left"}}, false, 0x696C6464, true, 6, 250},
      {{{"badge-click", "event-responder:x"}, {"badge-align", "left"}}, false, 0x696C6464, true, 5, 250},
      {{{"interval-time", "90"}}, false, 0x696C6464, false, 5, 250},
      {{{"scrolling", "yes"}, {"interval-time", "90"}}, false, 0x696C6464, false, 5, 90},
  };
  for (const Case& c : cases) {
    ImageListControl list(nullptr);
    AttributeMap attributes = c.attributes;
    list.ReadAttributes(attributes);
    EXPECT_EQ(list.dragDropEnabled, c.drag);
    EXPECT_EQ(list.dragDropType, c.type);
    EXPECT_EQ(list.showBadge, c.badge);
    EXPECT_EQ(list.badgeAlign, c.align);
    EXPECT_EQ(list.intervalTime, c.interval);
    EXPECT_EQ(list.holdTime, 500);
  }
  // Three columns have four gaps, so an entry gets (300 - 4 * 10) / 3 = 86.67, cut to 86. The
  // width attribute alone is enough for this, as no bounds are set.
  ImageListControl spaced(nullptr);
  AttributeMap attributes = {{"numCols", "3"}, {"spacing", "10"}, {"width", "300"}};
  spaced.ReadAttributes(attributes);
  EXPECT_EQ(static_cast<int32_t>(spaced.GetButtonSize()), 86);
}

}  // namespace
}  // namespace fwtest
