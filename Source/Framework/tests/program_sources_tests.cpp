/*
 * Checks the data sources that the program itself defines: the merge mode text, the palette
 * visibility flags, the preferences dialog's values and a table of published names. Tests look
 * sources up by name and type, change them, then read the result from the source, from the current
 * layer or from the preferences file. The sources and the palettes' saved states outlive a single
 * test, so a test that changes them has to put them back. The tests on StartUpSources play a whole
 * run in a folder of their own: load the sources, change them or run the initializers, then shut
 * down, which writes the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layers/composite_method_choice.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/GeneralInitializer.h"
#include "Framework/MergeModeDataSource.h"
#include "Framework/PaletteVisibilitySources.h"
#include "Framework/SharedNames.h"
#include "prefs/PrefsDialogData.h"
#include "prefs_folder.h"

using namespace Vantyr::Brisal::Framework;

// Setting the text has two visible effects: the number goes into the current canvas's current
// layer and into composite_method_choice(). Matching is exact, so "alg_multiply" gives 11, while
// the same word in capitals or with a trailing space gives 0, as the empty text does.
TEST(MergeMode, EachTextGivesItsCompositeMethodAndAnyOtherTextTheFirst) {
  auto* source = find_data_source<std::wstring>(kCurrentMergeModeSource);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source, &merge_mode_data_source().Source());
  EXPECT_EQ(source->GetValue(), L"alg_opacity");
  EXPECT_FALSE(source->IsPersistent());
  canvas document;
  layer image;
  document.current_layer = &image;
  // The source reaches the layer through this global, so it has to point at the local canvas
  // before the first SetValue.
  current_canvas = &document;
  struct Case {
    const wchar_t* text;
    int16_t method;
  };
  const Case cases[] = {
      {L"alg_multiply", 11},
      {L"alg_dissolve", 9},
      {L"alg_difference", 19},
      {L"alg_dye_absorption", 1},
      {L"alg_screen", 12},
      {L"alg_overlay", 13},
      {L"alg_soft_light", 14},
      {L"alg_hard_light", 15},
      {L"alg_darken", 17},
      {L"alg_lighten", 18},
      {L"ALG_MULTIPLY", 0},
      {L"alg_multiply ", 0},
      {L"", 0},
      {L"alg_opacity", 0},
  };
  for (const Case& c : cases) {
    // An unlisted text first, so that the case's own text is a change and is notified. It writes 0
    // to the layer itself, which is why the -1 is set after it: otherwise the cases that expect 0
    // would pass without their own notification.
    source->SetValue(L"different");
    image.composite_method = -1;
    source->SetValue(c.text);
    EXPECT_EQ(image.composite_method, c.method) << c.text;
    EXPECT_EQ(composite_method_choice(), c.method) << c.text;
  }
  // The same text twice notifies once.
  image.composite_method = -1;
  source->SetValue(L"alg_opacity");
  // The last case left "alg_opacity" in the source, so setting it again is no change and the -1
  // stays.
  EXPECT_EQ(image.composite_method, -1);
  // The canvas and the layer are locals of this test; the global must let go of them before they
  // are destroyed.
  current_canvas = nullptr;
  set_composite_method_choice(0);
}

// The lookup by name and the lookup by palette number must give the same object. The visible state
// expected here also relies on the other tests leaving these seven palettes shown.
TEST(PaletteVisibility, SevenPersistentSourcesStartVisible) {
  PaletteVisibilitySources& palettes = PaletteVisibilitySources::Instance();
  const std::vector<std::pair<int16_t, const char*>> expected = {
      {130, "media-controls-visible"},
      {0, "standard-visible"},
      {126, "color-visible"},
      {131, "tools-visible"},
      {132, "brushes-visible"},
      {133, "layers-palette-visible"},
      {134, "sketch-pad-palette-visible"}};
  for (const auto& [palette, name] : expected) {
    auto* source = find_data_source<bool>(name);
    ASSERT_NE(source, nullptr) << name;
    EXPECT_EQ(palettes.Source(palette), source);
    EXPECT_TRUE(source->IsPersistent());
    EXPECT_TRUE(palettes.IsVisible(palette));
  }
  // Palette 125 has no source: it reads as hidden, and setting or toggling it changes nothing.
  EXPECT_FALSE(palettes.IsVisible(125));
  palettes.SetVisible(125, true);
  palettes.Toggle(125);
  EXPECT_FALSE(palettes.IsVisible(125));
}

// Hiding a palette keeps the saved states, while showing one drops them all, whichever palette it
// is. The listener's count tells real changes from calls that set the value already held.
TEST(PaletteVisibility, ToggleNotifiesAndShowingForgetsTheSavedStates) {
  PaletteVisibilitySources& palettes = PaletteVisibilitySources::Instance();
  Changes heard;
  palettes.Source(134)->AddListener(&heard, false);
  palettes.Toggle(134);
  palettes.Toggle(134);
  EXPECT_TRUE(palettes.IsVisible(134));
  EXPECT_EQ(heard.count, 2);
  palettes.SetVisible(134, true);  // the value it has: nobody hears it
  EXPECT_EQ(heard.count, 2);
  // Saved states come back at quit...
  palettes.SaveState(134);
  palettes.SaveState(125);  // no source: nothing to save
  palettes.SetVisible(134, false);
  palettes.RestoreSavedStates();
  EXPECT_TRUE(palettes.IsVisible(134));
  // Two more than before: one for hiding the palette, one for the restore that shows it again.
  EXPECT_EQ(heard.count, 4);
  // ...unless a palette is shown in between, even one that was shown already.
  palettes.SaveState(134);
  palettes.SetVisible(134, false);
  // Palette 131 is visible already, yet this call still discards the state saved for 134, so the
  // restore below leaves 134 hidden.
  palettes.SetVisible(131, true);
  palettes.RestoreSavedStates();
  EXPECT_FALSE(palettes.IsVisible(134));
  palettes.SetVisible(134, true);
  // The listener is a local, so it has to leave the source before the test returns.
  palettes.Source(134)->RemoveListener(&heard);
}

// A start and its quit: the program's sources are back, as a new process has them, when the test
// ends.
class StartUpSources : public PrefsFolder {
 protected:
  void TearDown() override {
    // Shutting down comes before the base class's TearDown because it writes the preferences, and
    // the test's user folder must still be in use then. Reopening follows, so that later tests
    // find the sources again.
    DataSourceRegistry::Instance()->ShutdownAll();
    DataSourceRegistry::Instance()->ReopenClosed();
    PrefsFolder::TearDown();
  }
};

TEST_F(StartUpSources, TheValuesWrittenAtQuitAreThoseAfterTheSavedStatesAreBack) {
  PaletteVisibilitySources& palettes = PaletteVisibilitySources::Instance();
  DataSourceRegistry::Instance()->LoadAll();
  EXPECT_TRUE(palettes.IsVisible(133));  // a first run: the defaults
  palettes.SaveState(133);
  palettes.SetVisible(133, false);
  // Palette 132 was never saved, so the restore passes it by and the file gets 0 for it, while 133
  // returns to its saved 1.
  palettes.SetVisible(132, false);
  palettes.RestoreSavedStates();  // at quit, before the sources shut down
  DataSourceRegistry::Instance()->ShutdownAll();
  const std::string file = read_prefs();
  EXPECT_NE(file.find("<datasource name=\"layers-palette-visible\">1</datasource>"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find("<datasource name=\"brushes-visible\">0</datasource>"), std::string::npos)
      << file;
}

TEST_F(StartUpSources, ThePreferencesDialogDataGivesAFirstRunItsFiveEntries) {
  DataSourceRegistry::Instance()->LoadAll();
  run_general_initializers();
  DataSourceRegistry::Instance()->ShutdownAll();
  const std::string file = read_prefs();
  for (const char* entry : {"<datasource name=\"Dialog-Prefs-AtLaunch\">1</datasource>",
                            "<datasource name=\"Dialog-Prefs-ShowScrolls\">0</datasource>",
                            "<datasource name=\"Dialog-Prefs-Cursor\">0</datasource>",
                            "<datasource name=\"Dialog-Prefs-Mac-Client\">0</datasource>",
                            "<datasource name=\"Dialog-Prefs-Update\">1</datasource>"})
    EXPECT_NE(file.find(entry), std::string::npos) << entry << "\n" << file;
}

TEST_F(StartUpSources, StoredPreferencesDialogValuesSurviveAndAreReadAgain) {
  // Both entries hold 0 where a first run gives 1, so a default written over a stored value would
  // show.
  write_prefs(
      "<preferences><datasource name=\"Dialog-Prefs-AtLaunch\">0</datasource>"
      "<datasource name=\"Dialog-Prefs-Update\">0</datasource></preferences>");
  DataSourceRegistry::Instance()->LoadAll();
  run_general_initializers();
  // Made after LoadAll and the initializers, it still takes the stored values; the cursor, which
  // the file lacks, has its first-run 0.
  PrefsDialogData again;  // the e-mail dialog's
  EXPECT_EQ(again.atLaunch.GetValue(), 0);
  EXPECT_FALSE(again.update.GetValue());
  EXPECT_EQ(again.cursor.GetValue(), 0);
}

TEST(PublishedSources, EverySourceTheProgramDefinesIsFoundUnderItsNameWithItsType) {
  // Gives two answers, whether the source was found and whether its persistence is the expected
  // one. A null source makes both false, since the && stops before the call.
  auto of = [](auto* source, bool persistent_expected) {
    return std::make_pair(source != nullptr,
                          source && source->IsPersistent() == persistent_expected);
  };
  const std::vector<std::pair<const char*, std::pair<bool, bool>>> published = {
      {kEraserModeSource, of(find_data_source<bool>(kEraserModeSource), false)},
      {kRubberStampModeSource, of(find_data_source<bool>(kRubberStampModeSource), false)},
      {kAnyBrushToolActiveSource, of(find_data_source<bool>(kAnyBrushToolActiveSource), true)},
      {kAnyBrushToolUsingGrainActiveSource,
       of(find_data_source<bool>(kAnyBrushToolUsingGrainActiveSource), true)},
      {kDropperToolActiveSource, of(find_data_source<bool>(kDropperToolActiveSource), true)},
      {kBrushSubstitutionRadiusSource,
       of(find_data_source<long>(kBrushSubstitutionRadiusSource), false)},
      {kBrushSubstitutionOpacitySource,
       of(find_data_source<long>(kBrushSubstitutionOpacitySource), false)},
      {kCurrentVariantPictureSource,
       of(find_data_source<NativePicture*>(kCurrentVariantPictureSource), false)},
      {kCurrentVariantNameSource,
       of(find_data_source<std::wstring>(kCurrentVariantNameSource), false)},
      {kCurrentTexturePreviewSource,
       of(find_data_source<TQZStringUTF8>(kCurrentTexturePreviewSource), false)},
      {kCurrentGrainBrushSource, of(find_data_source<bool>(kCurrentGrainBrushSource), false)},
      {kCurrentNozzleBrushSource, of(find_data_source<bool>(kCurrentNozzleBrushSource), false)},
      {kCurrentPatternBrushSource, of(find_data_source<bool>(kCurrentPatternBrushSource), false)},
      {kCurrentFillColorSource, of(find_data_source<bool>(kCurrentFillColorSource), false)},
      {kCurrentFillGradientSource, of(find_data_source<bool>(kCurrentFillGradientSource), false)},
      {kDockedPalettesWidthSource, of(find_data_source<long>(kDockedPalettesWidthSource), false)},
      {kDrawerOpenCloseButtonTooltipSource,
       of(find_data_source<std::wstring>(kDrawerOpenCloseButtonTooltipSource), false)},
      {kPalettesOpenCloseButtonTooltipSource,
       of(find_data_source<std::wstring>(kPalettesOpenCloseButtonTooltipSource), false)},
      {kEnableUndoSource, of(find_data_source<bool>(kEnableUndoSource), false)},
      {kEnableRedoSource, of(find_data_source<bool>(kEnableRedoSource), false)},
      {kCurrentColorSource, of(find_data_source<unsigned long>(kCurrentColorSource), false)},
      {kEnableCutSource, of(find_data_source<bool>(kEnableCutSource), false)},
      {kEnableCopySource, of(find_data_source<bool>(kEnableCopySource), false)},
      {kEnablePasteSource, of(find_data_source<bool>(kEnablePasteSource), false)},
      {kCurrentMergeModeSource, of(find_data_source<std::wstring>(kCurrentMergeModeSource), false)},
  };
  for (const auto& [name, answer] : published) {
    EXPECT_TRUE(answer.first) << name;
    EXPECT_TRUE(answer.second) << name;
  }
  EXPECT_EQ(find_data_source<long>(kDockedPalettesWidthSource)->GetValue(), 219);
  EXPECT_EQ(find_data_source<unsigned long>(kCurrentColorSource)->GetValue(), 0x55FF8000UL);
  EXPECT_TRUE(find_data_source<bool>(kDropperToolActiveSource)->GetValue());
  // A name that holds another type is treated as missing.
  EXPECT_EQ(find_data_source<long>(kEraserModeSource), nullptr);
}
