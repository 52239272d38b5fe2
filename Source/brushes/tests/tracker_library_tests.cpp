// Tracker entries against a real library: choosing one brings its variant back with the settings
// it was recorded with, saving one makes a variant of it, a captured dab's image travels in the
// list file, and a favourite read back from its file is the brush it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/dialogs/dialog_items.h"
#include "app/text/pstring_helpers.h"
#include "brushes/commands/variant_file_commands.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "brushes/library/variant_files.h"
#include "brushes/selectors/variant_lists.h"
#include "content/contents_manager.h"
#include "library_fixture.h"
#include "paint/brush_host.h"
#include "palettes/small_pixmap.h"
#include "RarozOda/StrokePreview.h"
#include "RarozOda/brush_creator_views.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace {

using brushtest::LibraryTest;
using tbxtest::PStr;
namespace fs = std::filesystem;

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class TrackerEntries : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    use_test_library();
    forget_alerts();
    fs::create_directories(ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes());
  }
  // An entry of a variant of the test library with the record its definition gives.
  BLTrackerItem* entry(const std::string& category, const std::string& variant) {
    TQZStringUTF8 path;
    variant_definition_path(PStr(category).bytes, PStr(variant).bytes, path, kApplicationBase);
    BrushVariantRecord r{};
    EXPECT_TRUE(read_variant_definition_file(path, PStr(variant).bytes, r));
    return new BLTrackerItem(PStr(category).bytes, PStr(variant).bytes, PStr(variant).bytes, r);
  }
};

TEST_F(TrackerEntries, ChoosingAnEntryBringsBackItsVariantWithItsSettingsAndTheCommonTabFollows) {
  BLTrackerBuddy list("", nullptr);
  BLTrackerItem* ink = entry("Pens", "Ink Pen");
  ink->record.opacity = 0.42f;
  list.AddItem(ink, false, false, false);
  list.AddItem(entry("Pencils", "2B Pencil"), false, false, false);

  ASSERT_TRUE(list.SelectItem(1));
  EXPECT_EQ(text_of(get_current_category_name()), "Pens");
  EXPECT_EQ(text_of(get_current_variant_name()), "Ink Pen");
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, 0.42f);  // the entry's, not the library's 0.8
  EXPECT_FALSE(brush_creator_last_refresh_flag());

  // Choosing it again moves nothing in the library, so the common tab is left alone.
  const int32_t refreshes = brush_creator_refresh_count();
  ASSERT_TRUE(list.SelectItem(1));
  EXPECT_EQ(brush_creator_refresh_count(), refreshes);
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, 0.42f);
}

TEST_F(TrackerEntries, SavingTheSelectedEntryMakesAVariantOfItsSettingsAndKeepsTheCurrentBrush) {
  BLTrackerBuddy list("", nullptr);
  BLTrackerItem* pencil = entry("Pencils", "HB Pencil");
  pencil->record.opacity = 0.375f;
  list.AddItem(pencil, false, false, false);
  const BrushVariantRecord before = current_brush_variant;

  // Without a selection nothing is asked.
  list.Clear(false);
  list.AddItem(entry("Pencils", "HB Pencil"), false, false, false);
  list.SaveSelectedVariant();
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());

  BLTrackerBuddy chosen("", nullptr);
  BLTrackerItem* kept = entry("Pencils", "HB Pencil");
  kept->record.opacity = 0.375f;
  chosen.AddItem(kept, false, false, false);
  tbxtest_push_text_answer(1, "Kept Pencil");
  chosen.SaveSelectedVariant();
  const std::string definition = read(category_folder("Test Brushes", "Pencils", true) + "Kept Pencil.xml");
  EXPECT_NE(definition.find("opacity=\"0.375\""), std::string::npos) << definition;
  EXPECT_FALSE(before.Differs(current_brush_variant));
}

// The entry's settings make the new variant only: the variant in use when the entry was saved
// keeps its own settings, also once it is read back from its files.
TEST_F(TrackerEntries, SavingAnEntryLeavesTheSettingsOfTheVariantInUseAsTheyWere) {
  ASSERT_TRUE(select_brush_category(PStr("Pencils").bytes, PStr("2B Pencil").bytes));
  const float own_opacity = current_brush_variant.opacity;
  const std::string pencils = category_folder("Test Brushes", "Pencils", true);
  BLTrackerBuddy list("", nullptr);
  BLTrackerItem* pen = entry("Pens", "Ink Pen");
  pen->record.opacity = 0.125f;
  ASSERT_NE(pen->record.opacity, own_opacity);
  list.AddItem(pen, false, false, false);
  tbxtest_push_text_answer(1, "From Tracker");
  list.SaveSelectedVariant();
  EXPECT_NE(read(pencils + "From Tracker.xml").find("opacity=\"0.125\""), std::string::npos);
  // Unchanged, the variant in use needs no settings file; a copy of it now would carry the entry.
  EXPECT_FALSE(exists(pencils + "c_2B Pencil.xml")) << read(pencils + "c_2B Pencil.xml");
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, own_opacity);
  unsigned char remembered[256] = {};
  ASSERT_TRUE(category_remembered_variant(remembered));
  EXPECT_EQ(text_of(remembered), "2B Pencil");
  ASSERT_TRUE(select_brush_category(PStr("Pencils").bytes, PStr("HB Pencil").bytes));
  ASSERT_TRUE(select_brush_category(PStr("Pencils").bytes, PStr("2B Pencil").bytes));
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, own_opacity);
}

// The name dialog starts on the entry's name, not on the variant in use's; OK on a name of one of
// the category's variants asks before the entry takes that variant's place.
TEST_F(TrackerEntries, SavingAnEntryProposesItsOwnNameAndAsksBeforeReplacingAVariant) {
  ASSERT_TRUE(select_brush_category(PStr("Pencils").bytes, PStr("2B Pencil").bytes));
  const std::string pencils = category_folder("Test Brushes", "Pencils", true);
  BLTrackerBuddy list("", nullptr);
  BLTrackerItem* hb = entry("Pencils", "HB Pencil");
  hb->record.opacity = 0.25f;
  list.AddItem(hb, false, false, false);
  std::vector<std::string> proposed;
  tbxtest_set_answer_watch([&](const TbxShownDialog& shown) {
    if (shown.id != kVariantNameDialog) return;
    PStr255 typed = {};
    tbx_get_item_text(dialog_item_handle(tbx_front_window(), 3), typed);
    proposed.push_back(text_of(typed));
  });
  tbxtest_push_answer(1);  // OK on the name proposed
  answer({2});             // keep the variant
  list.SaveSelectedVariant();
  EXPECT_EQ(proposed, std::vector<std::string>{"HB Pencil"});
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kReplaceDefinitionAlert}));
  EXPECT_FALSE(exists(pencils + "HB Pencil.xml"));
  EXPECT_FALSE(exists(pencils + "2B Pencil.xml"));

  forget_alerts();
  tbxtest_push_answer(1);
  answer({1});  // replace it
  list.SaveSelectedVariant();
  tbxtest_set_answer_watch({});
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kReplaceDefinitionAlert}));
  EXPECT_NE(read(pencils + "HB Pencil.xml").find("opacity=\"0.25\""), std::string::npos);
  EXPECT_FALSE(exists(pencils + "2B Pencil.xml"));

  // A new name is no variant's: nothing to ask.
  forget_alerts();
  tbxtest_push_text_answer(1, "Fresh Pencil");
  list.SaveSelectedVariant();
  EXPECT_EQ(shown_alerts(), std::vector<int16_t>{});
  EXPECT_TRUE(exists(pencils + "Fresh Pencil.xml"));
}

// The category's folder takes a name in other letter cases for the same file: such a name is a
// variant's own and is asked about like it, and keeping the variant writes no file in any case.
TEST_F(TrackerEntries, ANameDifferingOnlyInCaseIsAskedAboutAsTheVariantsOwn) {
  ASSERT_TRUE(select_brush_category(PStr("Pencils").bytes, PStr("2B Pencil").bytes));
  const std::string pencils = category_folder("Test Brushes", "Pencils", true);
  BLTrackerBuddy list("", nullptr);
  list.AddItem(entry("Pencils", "HB Pencil"), false, false, false);
  for (const char* typed : {"hb pencil", "HB PENCIL", "2b pencil"}) {
    SCOPED_TRACE(typed);
    forget_alerts();
    tbxtest_push_text_answer(1, typed);
    answer({2});  // keep the variant
    list.SaveSelectedVariant();
    EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kReplaceDefinitionAlert}));
    EXPECT_FALSE(exists(pencils + typed + ".xml"));
  }
}

TEST_F(TrackerEntries, ACapturedDabsImageTravelsInTheListFileAndIsRestoredInTheUsersLibrary) {
  const std::string image_path = category_folder("Test Brushes", "Pencils", false) + "2B Pencil.jpg";
  std::string image;
  for (int i = 0; i < 58; ++i) image += static_cast<char>(i * 37 + 11);
  write(image_path, image);
  const TQZStringUTF8 file("Captured Tracker.xml");
  {
    BLTrackerBuddy list("", &file);
    BLTrackerItem* captured = entry("Pencils", "2B Pencil");
    captured->record.dab_type = brush::kDabCaptured;
    list.AddItem(captured, false, false, false);
    list.AddItem(entry("Pencils", "HB Pencil"), false, false, false);  // not captured: no image
    list.Save();
    const std::string text = read(list.FilePath().Bytes());
    const size_t at = text.find("<captured-dab size=\"58\" data=\"\n\t\t");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find("<captured-dab", at + 1), std::string::npos);
    // One full line of 76 characters, then the last byte as two characters and two fills.
    const std::string data = text.substr(at + 33, 76 + 2 + 4 + 2);
    EXPECT_EQ(data.substr(76), "\r\n" + data.substr(78, 2) + "==\t\n");
  }
  fs::remove(image_path);
  BLTrackerBuddy read_back("", &file);
  read_back.Load(false);
  ASSERT_EQ(read_back.Count(), 2u);
  EXPECT_EQ(read(category_folder("Test Brushes", "Pencils", true) + "2B Pencil.jpg"), image);
  EXPECT_FALSE(exists(category_folder("Test Brushes", "Pencils", true) + "HB Pencil.jpg"));
}

// Pixels of a small pixmap darker than the given grey in every channel.
int dark_pixels(TbxHandle pixmap, int count, uint32_t grey) {
  int dark = 0;
  const uint32_t* p = small_pixmap_pixels(pixmap);
  for (int i = 0; p && i < count; ++i)
    if (((p[i] >> 16) & 0xFF) < grey && ((p[i] >> 8) & 0xFF) < grey && (p[i] & 0xFF) < grey) ++dark;
  return dark;
}

TEST_F(TrackerEntries, AnEntrysPicturesAreDrawnWithItsOwnSettingsAndTheCurrentBrushStays) {
  BLTrackerBuddy list("", nullptr);
  BLTrackerItem* wide = entry("Pens", "Ink Pen");
  wide->record.radius = 40.0f;
  list.AddItem(wide, false, false, false);
  const BrushVariantRecord before = current_brush_variant;
  EXPECT_EQ(wide->DabPreview(), nullptr);

  list.PictureAt(1);
  ASSERT_NE(wide->DabPreview(), nullptr);
  ASSERT_NE(wide->GetStrokePreview(), nullptr);
  EXPECT_GT(dark_pixels(wide->DabPreview(), 24 * 24, 200), 0);
  EXPECT_GT(wide->GetStrokePreview()->PointCount(), 0);
  EXPECT_GT(dark_pixels(wide->GetStrokePreview()->Picture(), 135 * 24, 128), 0);
  EXPECT_FLOAT_EQ(wide->record.radius, 40.0f);
  // The library's current brush and names are as they were.
  EXPECT_FALSE(before.Differs(current_brush_variant));
  EXPECT_EQ(text_of(get_current_category_name()), "Pencils");
  EXPECT_EQ(text_of(get_current_variant_name()), "2B Pencil");

  // Built once: asking again draws nothing new.
  TbxHandle dab = wide->DabPreview();
  list.PictureAt(1);
  EXPECT_EQ(wide->DabPreview(), dab);
}

TEST_F(TrackerEntries, AFavouriteReadBackFromItsFileIsTheBrushItWas) {
  const TQZStringUTF8 file("Favorites Test.xml");
  BLTrackerBuddy favorites("", &file);
  favorites.favorites = true;
  for (const char* variant : {"2B Pencil", "HB Pencil"}) favorites.AddItem(entry("Pencils", variant), false, false, false);
  favorites.AddItem(entry("Pens", "Ink Pen"), false, false, false);
  favorites.Save();
  BLTrackerBuddy read_back("", &file);
  read_back.Load(false);
  ASSERT_EQ(read_back.Count(), 3u);
  for (size_t i = 1; i <= 3; ++i) {
    EXPECT_TRUE(read_back.Contains(favorites.ItemAt(i)->record)) << i;
    EXPECT_FALSE(read_back.ItemAt(i)->record.Differs(favorites.ItemAt(i)->record)) << i;
  }
}

}  // namespace
