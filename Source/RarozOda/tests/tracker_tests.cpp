// The tracker lists: recording with its duplicate test and limit, the locked items first, the
// edits and their notifications, and the list file read back as it was written.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "app/text/pstring_helpers.h"
#include "brush_parameters.h"
#include "content/contents_manager.h"
#include "Framework/DataSource.h"
#include "paint/brush_host.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "RarozOda/tracker/captured_dab_text.h"
#include "program_strings.h"
#include "tbx_file_sandbox.h"
#include "tbx_menu.h"

namespace {

using Vantyr::Brisal::Framework::IDataListener;
using Vantyr::Brisal::Framework::IDataSource;

class Changes : public IDataListener {
 public:
  void DataChanged(IDataSource*) override { ++count; }
  int count = 0;
};

BrushVariantRecord record_named(const std::string& name, float opacity = 1.0f) {
  BrushVariantRecord r = default_brush_record();
  pstr_from_bytes(name, r.variant_name, 63);
  r.opacity = opacity;
  return r;
}

// The tests never delete what this returns; the list it is handed to owns it from then on.
BLTrackerItem* item(const std::string& category, const std::string& name, float opacity = 1.0f) {
  PStr255 c = {}, n = {};
  pstr_from_bytes(category, c);
  pstr_from_bytes(name, n);
  return new BLTrackerItem(c, n, n, record_named(name, opacity));
}

// A null item becomes "(none)", so a failed lookup ends as a failed comparison and not as a crash.
std::string name_of(const BLTrackerItem* i) { return i ? pstr_bytes(i->name) : std::string("(none)"); }

class TrackerList : public ::testing::Test {
 protected:
  void SetUp() override {
    tbxtest::sandbox();
    folder = tbxtest::test_folder("tracker-");
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    // The contents manager is a singleton that may already have been built for another folder.
    // Dropping it after the variable is set makes the next Instance call build it for this test's
    // folder.
    delete_contents_manager();
    const std::string user = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
    // mkdir makes one level at a time, so the path is cut at each slash, outermost first. With the
    // folder /t and the user path /t/a/b/ this tries /t/, /t/a and /t/a/b. A folder that already
    // exists just makes its call fail, which is ignored.
    for (size_t p = folder.size() + 1; p != std::string::npos; p = user.find('/', p + 1))
      mkdir(user.substr(0, p).c_str(), 0700);
  }
  void TearDown() override { delete_contents_manager(); }
  std::string folder;
};

TEST_F(TrackerList, RecordingKeepsOneEntryPerVariantWhateverItsSizeOrColoursAndAtMost25) {
  BLTrackerBuddy list("", nullptr);
  const BrushVariantRecord kept = current_brush_variant;
  current_brush_variant = record_named("Soft Round");
  list.RecordCurrentVariant();
  // These three fields take no part in the duplicate test, so the second recording adds nothing.
  // Opacity does take part, and changing it below gives a second entry.
  current_brush_variant.radius += 7.0f;
  current_brush_variant.foreground_color = 0x123456;
  current_brush_variant.clone_sample = 1;
  list.RecordCurrentVariant();
  EXPECT_EQ(list.Count(), 1u);
  current_brush_variant.opacity = 0.25f;
  list.RecordCurrentVariant();
  EXPECT_EQ(list.Count(), 2u);

  BLTrackerBuddy favorites("", nullptr);
  favorites.favorites = true;
  favorites.RecordCurrentVariant();
  favorites.RecordCurrentVariant();
  EXPECT_EQ(favorites.Count(), 2u);  // no duplicate test for the favourites
  current_brush_variant = kept;

  BLTrackerBuddy full("", nullptr);
  // These items go to the end, v0 first. The new one goes to the front, which pushes v24 past the
  // limit and leaves v23 in place 25.
  for (int i = 0; i < 25; ++i) full.AddItem(item("C", "v" + std::to_string(i)), false, false, false);
  full.AddItem(item("C", "new"), true, true, true);
  EXPECT_EQ(full.Count(), 25u);
  EXPECT_EQ(name_of(full.ItemAt(1)), "new");
  EXPECT_EQ(name_of(full.ItemAt(25)), "v23");  // the oldest went
}

TEST_F(TrackerList, LockedItemsComeFirstAndEveryEditTellsTheListeners) {
  BLTrackerBuddy list("test-tracker-changes", nullptr);
  Changes changes;
  list.ChangeSource().AddListener(&changes, false);
  // Adding with the last three arguments false is silent, while the locking, unlocking and
  // inserting below notify once per call.
  for (int i = 1; i <= 8; ++i) list.AddItem(item("C", "v" + std::to_string(i)), false, false, false);
  EXPECT_EQ(changes.count, 0);
  // A newly locked item goes to the very front, ahead of those locked earlier. The order is now
  // v5, v1, v2, v3, v4, v6, v7, v8.
  list.LockItem(5);
  EXPECT_EQ(name_of(list.ItemAt(1)), "v5");
  EXPECT_EQ(list.LockedCount(), 1);
  list.LockItem(4);  // v3, behind v5, v1 and v2
  EXPECT_EQ(name_of(list.ItemAt(1)), "v3");
  EXPECT_EQ(list.LockedCount(), 2);
  list.UnlockItem(1);  // to the first place after the locked one that remains
  EXPECT_EQ(name_of(list.ItemAt(1)), "v5");
  EXPECT_EQ(name_of(list.ItemAt(2)), "v3");
  EXPECT_EQ(changes.count, 3);
  list.LockItem(1);  // already locked: nothing, not even a notification
  // Places run from 1 to the count, so 0 and 99 are outside and are ignored without a
  // notification.
  list.DeleteItemAt(0);
  list.DeleteItemAt(99);
  EXPECT_EQ(changes.count, 3);

  // Inserting, unlike deleting, accepts a place out of range: 99 becomes the end and 0 the front,
  // even ahead of the locked v5.
  list.InsertItemAt(item("C", "end"), 99);
  EXPECT_EQ(name_of(list.ItemAt(list.Count())), "end");
  list.InsertItemAt(item("C", "front"), 0);
  EXPECT_EQ(name_of(list.ItemAt(1)), "front");
  list.InsertItemAt(item("C", "third"), 3);
  EXPECT_EQ(name_of(list.ItemAt(3)), "third");
  EXPECT_EQ(changes.count, 6);

  // The list holds 8 + 3 = 11 items. Deleting the selected last one must bring the selection back
  // to 10, not leave it past the end.
  ASSERT_TRUE(list.SelectItem(list.Count()));
  list.DeleteSelected();
  EXPECT_EQ(list.Selected(), list.Count());  // the new last item
  // Only the unbroken run of locked items at the start is kept. The unlocked "front" in place 1
  // makes that run empty, so the locked v5 behind it goes as well.
  list.Clear(false);
  EXPECT_EQ(list.Count(), 0u);  // "front" came before the locked items
  EXPECT_EQ(list.Selected(), 0u);
  EXPECT_FALSE(list.SelectItem(1));
}

TEST_F(TrackerList, ClearingKeepsTheLockedPrefix) {
  BLTrackerBuddy list("", nullptr);
  for (int i = 1; i <= 4; ++i) list.AddItem(item("C", "v" + std::to_string(i)), false, false, false);
  list.LockItem(2);
  // The first lock gave v2, v1, v3, v4, so place 4 is still v4. Locking it gives v4, v2, v1, v3,
  // and clearing keeps the first two.
  list.LockItem(4);
  list.Clear(false);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(name_of(list.ItemAt(1)), "v4");
  EXPECT_EQ(name_of(list.ItemAt(2)), "v2");
}

TEST_F(TrackerList, TheFileReadsBackInOrderWithLockedStatesNamesAndRecords) {
  const TQZStringUTF8 file("Tracker Test.xml");
  BLTrackerBuddy list("", &file);
  // Ampersands, quotes and angle brackets have a meaning in XML, so these names only come back if
  // writing escapes them.
  list.AddItem(item("Pens & \"Inks\"", "Fine <Point>", 0.5f), false, false, false);
  list.AddItem(item("Oils", "Round", 0.75f), false, false, false);
  // This moves "Round" to the front before the save, which is why it is read back as item 1.
  list.LockItem(2);
  list.Save();

  BLTrackerBuddy read("", &file);
  Changes changes;
  read.ChangeSource().AddListener(&changes, false);
  read.Load(true);
  ASSERT_EQ(read.Count(), 2u);
  EXPECT_EQ(name_of(read.ItemAt(1)), "Round");
  EXPECT_TRUE(read.ItemAt(1)->locked);
  EXPECT_EQ(pstr_bytes(read.ItemAt(2)->category), "Pens & \"Inks\"");
  EXPECT_EQ(name_of(read.ItemAt(2)), "Fine <Point>");
  EXPECT_FALSE(read.ItemAt(2)->locked);
  // The settings come back through the brush definition the file embeds.
  EXPECT_FLOAT_EQ(read.ItemAt(2)->record.opacity, 0.5f);
  EXPECT_FLOAT_EQ(read.ItemAt(1)->record.opacity, 0.75f);
  EXPECT_EQ(pstr_bytes(read.ItemAt(1)->record.variant_name), "Round");
  EXPECT_EQ(changes.count, 1);

  // The end of a list file is told to the list in the main slot, whichever list read it.
  BLTrackerBuddy** slot = tracker_buddy_slot("main");
  // The slot outlives this test but the list named read does not, so the slot's former content has
  // to be put back below.
  BLTrackerBuddy* kept = *slot;
  *slot = &read;
  BLTrackerBuddy other("", &file);
  other.Load(false);
  EXPECT_EQ(changes.count, 2);
  *slot = kept;

  // A list without its file is empty, and listeners still hear of it.
  const TQZStringUTF8 missing("No Such Tracker.xml");
  BLTrackerBuddy none("", &missing);
  // This item shows that loading without a file empties the list and does not leave the old
  // content standing.
  none.AddItem(item("C", "v"), false, false, false);
  none.Load(false);
  EXPECT_EQ(none.Count(), 0u);
}

TEST_F(TrackerList, AnItemWithoutADefinitionIsSkippedAndAFileOf30ItemsGives25) {
  const TQZStringUTF8 file("Tracker Many.xml");
  BLTrackerBuddy list("", &file);
  for (int i = 0; i < 25; ++i) list.AddItem(item("C", "v" + std::to_string(i)), false, false, false);
  list.Save();
  std::string text = tbxtest::read_file(list.FilePath().Bytes());
  const size_t first_item = text.find("<!-- Brisal 9 Tracker Item -->");
  // The text from one marker to the next is one whole item, here v0. The search starts one
  // character further on, or it would find the first marker again.
  const size_t second_item = text.find("<!-- Brisal 9 Tracker Item -->", first_item + 1);
  const std::string one = text.substr(first_item, second_item - first_item);
  std::string extra;
  for (int i = 0; i < 5; ++i) extra += one;
  const std::string bare =
      "<brisal-tracker-item>\n\t<item-parameters brush-style=\"C\" variant-name=\"bare\" locked=\"false\"/>\n"
      "</brisal-tracker-item>\n";
  // The file now holds 5 + 25 = 30 items with a definition, and the bare one ahead of them all.
  // Were the bare one read, it would take the first place from v0.
  text.insert(first_item, bare + extra);
  tbxtest::write_file(list.FilePath().Bytes(), text);
  BLTrackerBuddy read("", &file);
  read.Load(false);
  ASSERT_EQ(read.Count(), 25u);
  EXPECT_EQ(name_of(read.ItemAt(1)), "v0");
  for (size_t i = 1; i <= read.Count(); ++i) EXPECT_NE(name_of(read.ItemAt(i)), "bare");
}

TEST(VariantRecords, DifferWhenANameOrAParameterDiffersAndFloatsWithinTheirTolerance) {
  const BrushVariantRecord a = record_named("Round", 0.5f);
  BrushVariantRecord b = a;
  EXPECT_FALSE(a.Differs(b));
  // The two changes of opacity lie on either side of the tolerance: 0.000004 counts as equal,
  // 0.0001 does not.
  b.opacity = 0.5f + 0.000004f;
  EXPECT_FALSE(a.Differs(b));
  b.opacity = 0.5001f;
  EXPECT_TRUE(a.Differs(b));
  // Without this reset the changed opacity would still make the records differ, and the name would
  // not be tested.
  b = a;
  pstr_from_bytes("Square", b.variant_name, 63);
  EXPECT_TRUE(a.Differs(b));
  b = a;
  b.dab_type += 1;
  EXPECT_TRUE(a.Differs(b));
}

TEST(TrackerSlots, EachNameHasASlotOfItsOwn) {
  EXPECT_NE(tracker_buddy_slot("main"), tracker_buddy_slot("favorites"));
  EXPECT_EQ(tracker_buddy_slot("main"), tracker_buddy_slot("main"));
}

// The Lock Variant item says Unlock while the selected variant is locked, and its own text again
// once it is not.
TEST_F(TrackerList, TheLockItemNamesWhatChoosingItWillDo) {
  testkit::ProgramStrings strings({{"Str#", "400_233", "Unlock Variant"}});
  tbx_init_menus();
  static const unsigned char kTitle[] = "\x07" "Tracker";
  TbxMenuHandle menu = tbx_create_menu(3911, kTitle);
  // The first byte is the length, 12. It has a literal of its own so that the hex escape ends
  // there and cannot run on into the text.
  tbx_append_literal_menu_item(menu, reinterpret_cast<const unsigned char*>("\x0C" "Lock Variant"));
  BLTrackerBuddy list("", nullptr);
  list.AddItem(item("Pens", "Ink"), false, false, false);
  list.AddItem(item("Pens", "Nib"), false, false, false);
  auto text = [&] {
    unsigned char t[256] = {};
    tbx_get_menu_item_text(menu, 1, t);
    return pstr_bytes(t);
  };
  list.UpdateLockMenuText(menu, 1);
  EXPECT_EQ(text(), "Lock Variant");
  // The selection is asked for again before each edit because locking and unlocking can move the
  // item. The test relies on adding items to have set a selection.
  list.LockItem(list.Selected());
  list.UpdateLockMenuText(menu, 1);
  EXPECT_EQ(text(), "Unlock Variant");
  list.UnlockItem(list.Selected());
  // The menu now holds the Unlock text, so its first wording must have been remembered to come
  // back here.
  list.UpdateLockMenuText(menu, 1);
  EXPECT_EQ(text(), "Lock Variant");
  tbx_free_menu(menu);
}

}  // namespace

namespace {

// The text as the list file's XML reader hands it on: each tab and line break a blank.
std::string as_attribute(const std::string& text) {
  // The blanks at both ends check that the decoder also skips blanks outside the text.
  std::string out = "   ";
  for (size_t i = 0; i < text.size(); ++i) {
    // A carriage return and its line feed are one line end to an XML reader, so the pair gives one
    // blank and not two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += (text[i] == '\r' || text[i] == '\n' || text[i] == '\t') ? ' ' : text[i];
  }
  return out + "  ";
}

TEST(CapturedDabText, LinesOf76AndAShortLastGroupAndEverySizeReadsBack) {
  EXPECT_EQ(captured_dab_text({'M', 'a'}), "TWE=");
  EXPECT_EQ(captured_dab_text({'M'}), "TQ==");
  // 57 bytes are 19 groups of three and give 19 * 4 = 76 characters, one full line. With all bits
  // set, each character is the last of the base64 alphabet, a slash. The line break follows even
  // when no more text comes.
  std::vector<uint8_t> bytes(57, 0xFF);
  std::string text = captured_dab_text(bytes);
  EXPECT_EQ(text, std::string(76, '/') + "\r\n");
  bytes.push_back(0);
  text = captured_dab_text(bytes);
  EXPECT_EQ(text.substr(76), "\r\nAA==");
  // The text above has 76 + 2 + 4 = 82 characters, so this result is not its exact length.
  EXPECT_EQ(captured_dab_text_length(58), 84u);

  // The sizes lie around the points where the layout changes: 3 bytes to a group, 57 to a line,
  // 114 to two lines.
  for (int32_t size : {1, 2, 3, 4, 56, 57, 58, 59, 113, 114, 115, 1000, 5001}) {
    std::vector<uint8_t> image(static_cast<size_t>(size));
    // 131 is odd, so the low byte passes through all 256 values before it repeats.
    for (int32_t i = 0; i < size; ++i) image[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 131 + 7);
    std::vector<uint8_t> back;
    EXPECT_TRUE(decode_captured_dab_text(as_attribute(captured_dab_text(image)), size, back)) << size;
    EXPECT_EQ(back, image) << size;
  }
}

TEST(CapturedDabText, MoreBytesThanTheSizeAreRefused) {
  std::vector<uint8_t> back;
  // The nine bytes are well formed; it is the size of 3 that makes the call fail. The same vector
  // is used again next and must then hold just three bytes.
  EXPECT_FALSE(decode_captured_dab_text(captured_dab_text(std::vector<uint8_t>(9, 1)), 3, back));
  EXPECT_TRUE(decode_captured_dab_text(captured_dab_text(std::vector<uint8_t>(3, 1)), 3, back));
  EXPECT_EQ(back.size(), 3u);
}

}  // namespace
