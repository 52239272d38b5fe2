// The stored palette layout: its bytes at their places, read back whole, and records that are
// not one refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/files/preferences.h"
#include "app/frame/host_globals.h"
#include "desktop.h"
#include "win32_user.h"
#include "files/movies/frame_stack_window.h"
#include "palettes/palette_layout_record.h"
#include "preferences_file.h"

namespace {

// Two entries that differ in kind: a bar without cards and a card window with two. The tests below
// check bytes and fields against these exact numbers, so a value changed here has to be changed in
// their expectations too.
PaletteLayoutRecord sample() {
  PaletteLayoutRecord record;
  record.main_window = ShortRect{100, 50, 60, 850};  // maximised: bottom above top
  record.palettes_hidden = 1;
  PaletteLayoutEntry tools;
  tools.id = 1;
  tools.visible = 1;
  tools.current_page = 2;
  tools.content = ShortRect{129, 8, 385, 68};
  tools.edge_flags = kLayoutLeftEdge;
  PaletteLayoutEntry custom;
  custom.id = 1000;
  custom.card_window = 1;
  custom.content = ShortRect{410, 520, 490, 720};
  custom.cards = {CardStateEntry{47, 1, 1, -1, 64}, CardStateEntry{52, 0, 1, 228, 30}};
  custom.scroll_offset = 12;
  record.entries = {tools, custom};
  return record;
}

// Copies the two bytes out instead of casting the pointer, so neither alignment nor aliasing
// matters. There is no bounds check: the caller first makes sure that offset + 2 lies within the
// bytes.
int16_t at16(const std::vector<uint8_t>& b, size_t offset) {
  int16_t v = 0;
  std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

// The header takes 34 bytes and each entry 492, so two entries make 1018 bytes and the second
// starts at 526. In the header the version is at 0, the entry count at 2 and the main window's
// rectangle from 4, which puts its bottom at 8. Within an entry the content rectangle is at 10,
// the cards start at 18 in steps of 10 bytes, and the scroll offset is at 488. Stored records
// depend on these places, so a moved field fails here even if writing and reading still agree.
TEST(PaletteLayoutRecord, FieldsLieAtTheirOffsetsAndReadBackWhole) {
  const std::vector<uint8_t> bytes = palette_layout_bytes(sample());
  ASSERT_EQ(bytes.size(), 34u + 2 * 492u);
  EXPECT_EQ(at16(bytes, 0), 7);
  EXPECT_EQ(at16(bytes, 2), 2);
  EXPECT_EQ(at16(bytes, 8), 60);  // the main window's bottom
  EXPECT_EQ(bytes[30], 1);
  const size_t second = 34 + 492;
  EXPECT_EQ(at16(bytes, second), 1000);
  EXPECT_EQ(at16(bytes, second + 10), 410);
  EXPECT_EQ(at16(bytes, second + 18), 47);       // the first card's number (32-bit, low half)
  EXPECT_EQ(bytes[second + 18 + 10 + 4], 0);     // the second card is closed
  EXPECT_EQ(at16(bytes, second + 18 + 10 + 6), 228);
  EXPECT_EQ(at16(bytes, second + 18 + 20), 0);   // a zero number ends the list
  EXPECT_EQ(at16(bytes, second + 488), 12);

  PaletteLayoutRecord back;
  ASSERT_TRUE(read_palette_layout_bytes(bytes, &back));
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.main_window.bottom, 60);
  EXPECT_EQ(back.entries[0].current_page, 2);
  EXPECT_EQ(back.entries[0].edge_flags, kLayoutLeftEdge);
  // An entry stored without cards must come back with an empty list, not with cards made from the
  // zeros in its unused slots.
  EXPECT_TRUE(back.entries[0].cards.empty());
  const PaletteLayoutEntry& custom = back.entries[1];
  EXPECT_EQ(custom.content.right, 720);
  ASSERT_EQ(custom.cards.size(), 2u);
  EXPECT_EQ(custom.cards[1].palette_index, 52);
  EXPECT_EQ(custom.cards[1].content_height, 30);
  EXPECT_EQ(custom.cards[0].open, 1);
}

// The refused inputs are no bytes at all, 20 bytes where the header alone needs 34, version 6
// instead of 7, a last entry one byte short, and an entry count of 0xFFFF, which reads as -1 in a
// signed 16-bit field.
TEST(PaletteLayoutRecord, RecordsThatAreNotOneAreRefusedAndNothingIsRead) {
  const std::vector<uint8_t> good = palette_layout_bytes(sample());
  std::vector<uint8_t> old_version = good;
  old_version[0] = 6;
  std::vector<uint8_t> short_of_entries(good.begin(), good.end() - 1);
  std::vector<uint8_t> negative = good;
  negative[2] = 0xFF;
  negative[3] = 0xFF;
  const std::vector<uint8_t> cases[] = {{}, std::vector<uint8_t>(good.begin(), good.begin() + 20), old_version,
                                        short_of_entries, negative};
  for (const std::vector<uint8_t>& bytes : cases) {
    PaletteLayoutRecord record;
    // A value that the good bytes do not hold (they store 1), so a reader that filled the record
    // before refusing it would be noticed.
    record.palettes_hidden = 9;
    EXPECT_FALSE(read_palette_layout_bytes(bytes, &record));
    EXPECT_EQ(record.palettes_hidden, 9);
  }
}

// The builder remembers between calls where its cascade ended, so positions are compared with the
// first bar of the first record and never with fixed coordinates. Entries 0 to 2 are the bars, and
// card group n lies at index n + 2: group 3 is entry 5 and group 8 is entry 10.
TEST(DefaultPaletteLayout, ThreeBarsThenACardWindowPerGroupCascadingFromRecordToRecord) {
  ASSERT_EQ(default_card_group_count(), 12);
  const PaletteLayoutRecord first = build_default_palette_layout();
  EXPECT_TRUE(palette_layout_version_ok(&first));
  EXPECT_TRUE(palette_layout_version_ok(nullptr));
  ASSERT_EQ(first.entries.size(), 15u);
  const int16_t expected_ids[] = {1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  // The ids skip 4 and 5. The size asserted above also keeps this loop inside the fifteen expected
  // ids.
  for (size_t i = 0; i < first.entries.size(); ++i) EXPECT_EQ(first.entries[i].id, expected_ids[i]);
  const ShortRect& tools = first.entries[0].content;
  // Each bar a little lower and further left than the one before.
  EXPECT_EQ(first.entries[1].content.top, tools.top + 18);
  EXPECT_EQ(first.entries[1].content.left, tools.left - 6);
  EXPECT_EQ(first.entries[2].content.top, tools.top + 36);
  EXPECT_EQ(first.entries[2].content.right, tools.left - 12 + 100);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(first.entries[i].visible, 1);
    EXPECT_EQ(first.entries[i].current_page, 1);
    EXPECT_EQ(first.entries[i].card_window, 0);
  }
  const PaletteLayoutEntry& colours = first.entries[3];
  EXPECT_EQ(colours.card_window, 1);
  EXPECT_EQ(colours.visible, 1);
  EXPECT_EQ(colours.content.bottom, colours.content.top);  // placed by the arrangement
  ASSERT_EQ(colours.cards.size(), 5u);
  EXPECT_EQ(colours.cards[1].palette_index, 2);
  EXPECT_EQ(colours.cards[1].menu_id, 35);
  EXPECT_EQ(first.entries[5].visible, 0);  // group 3: none of its cards shown
  EXPECT_EQ(first.entries[10].visible, 0);  // group 8: open but not shown
  EXPECT_EQ(first.entries[12].cards.size(), 19u);
  EXPECT_EQ(first.entries[14].cards.back().palette_index, 41);
  // The next record starts where this one's cascade ended.
  const PaletteLayoutRecord second = build_default_palette_layout();
  // Three bars and twelve card windows make fifteen steps of 18 down and 6 left, so the second
  // record begins 270 lower and 90 further left than the first.
  EXPECT_EQ(second.entries[0].content.top, tools.top + 54 + 12 * 18);
  EXPECT_EQ(second.entries[0].content.left, tools.left - 18 - 12 * 6);
  // Stored and read back, the card lists and flags come back whole.
  PaletteLayoutRecord back;
  ASSERT_TRUE(read_palette_layout_bytes(palette_layout_bytes(first), &back));
  ASSERT_EQ(back.entries.size(), 15u);
  EXPECT_EQ(back.entries[12].cards.size(), 19u);
  EXPECT_EQ(back.entries[3].cards[0].open, 1);
}

// The preferences' resource file of the contents manager, new for each test.
class StoredPaletteLayout : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(prefs_.ref(), 0); }
  // The current record and the frame-stack window's position outlive a test, so both are put back
  // here; otherwise the next test would start from the places this one loaded.
  void TearDown() override {
    forget_palette_layout_record();
    frame_stack_window_state().position = ShortPoint{40, 100};
  }
  void store(const std::vector<uint8_t>& bytes) {
    store_preference_resource(kPaletteLayoutType, kPaletteLayoutId, bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  PreferencesFile prefs_{"layout-"};
};

// The load hands the stored places on: the top left corner of the frame-stack rectangle, 220 and
// 330, becomes that window's position, and the colour set's rectangle and flag can be asked for.
// An id without an entry, such as 5, is answered with false.
TEST_F(StoredPaletteLayout, ARecordOfThisVersionIsTakenWithItsPlaces) {
  PaletteLayoutRecord record = sample();
  record.frame_stack = ShortRect{220, 330, 320, 430};
  record.colour_set = ShortRect{50, 60, 250, 260};
  record.colour_set_visible = 1;
  store(palette_layout_bytes(record));
  EXPECT_TRUE(load_palette_layout());
  EXPECT_FALSE(palette_layout_was_defaulted());
  PaletteLayoutEntry entry;
  ASSERT_TRUE(layout_entry_for_palette(1000, &entry));
  EXPECT_EQ(entry.cards.size(), 2u);
  EXPECT_FALSE(layout_entry_for_palette(5, &entry));
  ShortRect colours{};
  int16_t shown = 0;
  layout_colour_set_rect(&colours, &shown);
  EXPECT_EQ(colours.left, 60);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(frame_stack_window_state().position.v, 220);
  EXPECT_EQ(frame_stack_window_state().position.h, 330);
}

TEST_F(StoredPaletteLayout, AnOlderRecordIsRemovedAndTheDefaultOneTakesItsPlace) {
  std::vector<uint8_t> old = palette_layout_bytes(sample());
  old[0] = 6;
  store(old);
  // A position that neither the stored record nor the default gives, so the check for 40 and 100
  // below proves that the load wrote it.
  frame_stack_window_state().position = ShortPoint{1, 2};
  EXPECT_TRUE(load_palette_layout());
  EXPECT_TRUE(palette_layout_was_defaulted());
  EXPECT_TRUE(read_preference_resource(kPaletteLayoutType, kPaletteLayoutId).empty());
  ASSERT_NE(current_palette_layout_record(), nullptr);
  EXPECT_EQ(current_palette_layout_record()->entries.size(), 15u);
  // The default record has no place for the frame-stack window: it takes its own.
  EXPECT_EQ(frame_stack_window_state().position.v, 40);
  EXPECT_EQ(frame_stack_window_state().position.h, 100);
  // Without any record the same default is taken.
  forget_palette_layout_record();
  // The first load removed the outdated resource, so this one finds nothing stored and reaches the
  // default by the other way.
  EXPECT_TRUE(load_palette_layout());
  EXPECT_TRUE(palette_layout_was_defaulted());
  ShortRect ignored{1, 1, 1, 1};
  forget_palette_layout_record();
  layout_frame_stack_rect(&ignored);
  EXPECT_EQ(ignored.top, 1);  // nothing written without a record
}

// The main window is placed from the record before it is shown: restored where it was, or
// maximised over its restored place; without a stored size it is maximised unless the program
// was started minimised.
class MainWindowFromLayout : public StoredPaletteLayout {
 protected:
  // The window is created without being shown, so a test that finds it visible knows that the load
  // did it. The show command is saved because the load may change it for the whole program.
  void SetUp() override {
    StoredPaletteLayout::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "LayoutMainTest";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "LayoutMainTest", "main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    HostGlobals& host = host_globals();
    saved_show_ = host.showCommand;
    host.mainWindow = window_;
  }
  // The window goes before its class, since a class cannot be unregistered while a window of it
  // exists. The base class comes last, in the reverse order of the set-up.
  void TearDown() override {
    HostGlobals& host = host_globals();
    if (IsWindow(window_)) DestroyWindow(window_);
    host.mainWindow = nullptr;
    host.showCommand = saved_show_;
    UnregisterClassA("LayoutMainTest", nullptr);
    StoredPaletteLayout::TearDown();
  }
  // The normal rectangle is reported even while the window is maximised or minimised, when its
  // current frame would say nothing about the restored place. The length has to be set before the
  // call.
  RECT restored() const {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window_, &placement);
    return placement.rcNormalPosition;
  }
  void store_main(const ShortRect& main) {
    PaletteLayoutRecord record = sample();
    record.main_window = main;
    store(palette_layout_bytes(record));
  }
  // As a member it is made before SetUp and destroyed after TearDown, so the window lives wholly
  // within its lifetime.
  plat::test::Desktop desktop_;
  HWND window_ = nullptr;
  int saved_show_ = 0;
};

TEST_F(MainWindowFromLayout, AStoredPlaceRestoresTheWindowNormalOrMaximised) {
  // Top 100, left 50, bottom 60 above the top: maximised, restored 40 high and 800 wide.
  store_main(ShortRect{100, 50, 60, 850});
  host_globals().showCommand = SW_SHOWNORMAL;
  ASSERT_TRUE(load_palette_layout());
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_TRUE(IsZoomed(window_));
  EXPECT_EQ(host_globals().showCommand, SW_SHOWMAXIMIZED);
  const RECT normal = restored();
  EXPECT_EQ(normal.left, 50);
  EXPECT_EQ(normal.top, 100);
  EXPECT_EQ(normal.right - normal.left, 800);
  EXPECT_EQ(normal.bottom - normal.top, 40);
  // A restored place: shown normally at it.
  ShowWindow(window_, SW_RESTORE);
  store_main(ShortRect{120, 80, 520, 680});
  forget_palette_layout_record();
  ASSERT_TRUE(load_palette_layout());
  EXPECT_FALSE(IsZoomed(window_));
  EXPECT_EQ(host_globals().showCommand, SW_SHOWNORMAL);
  RECT frame{};
  GetWindowRect(window_, &frame);
  EXPECT_EQ(frame.left, 80);
  EXPECT_EQ(frame.top, 120);
  EXPECT_EQ(frame.right, 680);
  EXPECT_EQ(frame.bottom, 520);
}

// With no size to restore, the start command alone decides how the window appears: normal,
// maximised or minimised, with the command itself left unchanged. The normal rectangle stays at
// 30, 40 in all three cases.
TEST_F(MainWindowFromLayout, WithoutAStoredSizeTheWindowKeepsItsPlaceAndTheStartCommand) {
  const struct {
    bool stored;
    int start;
  } cases[] = {{false, SW_SHOWNORMAL}, {true, SW_SHOWMAXIMIZED}, {false, SW_SHOWMINIMIZED}};
  for (const auto& c : cases) {
    // Equal edges mean neither form of a stored place: a bottom below the top is a normal window,
    // a bottom above it a maximised one.
    if (c.stored) store_main(ShortRect{100, 50, 100, 850});  // top equal to bottom: no size
    else remove_preference_resource(kPaletteLayoutType, kPaletteLayoutId);
    forget_palette_layout_record();
    // Each round starts from the same place, whatever the round before did to the window.
    SetWindowPos(window_, nullptr, 30, 40, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    host_globals().showCommand = c.start;
    ASSERT_TRUE(load_palette_layout());
    EXPECT_EQ(host_globals().showCommand, c.start);
    EXPECT_TRUE(IsWindowVisible(window_) || c.start == SW_SHOWMINIMIZED);
    EXPECT_EQ(IsIconic(window_) != 0, c.start == SW_SHOWMINIMIZED) << c.start;
    EXPECT_EQ(IsZoomed(window_) != 0, c.start == SW_SHOWMAXIMIZED) << c.start;
    const RECT normal = restored();
    EXPECT_EQ(normal.left, 30) << c.start;
    EXPECT_EQ(normal.top, 40) << c.start;
    // Undoes the maximised or minimised state, so the next round's placement applies to a normal
    // window.
    ShowWindow(window_, SW_RESTORE);
  }
}

}  // namespace
