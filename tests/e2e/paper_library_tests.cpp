// The papers in a running program: it starts with the shipped paper library, its first paper
// current with its grain installed for the brushes, and a preview promised for every paper;
// Window > Show Papers shows the paper's controls, which follow its grain settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/current_paper.h"
#include "content/papers/paper_grain.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "content/papers/paper_selector.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/SharedNames.h"
#include "paint/brush_host.h"
#include "palettes/score_card_object.h"
#include "palettes/applied_texture_previews.h"
#include "command_rows.h"
#include "commands/control_binding.h"
#include "content/papers/paper_commands.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_obj.h"
#include "program_run.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;

TEST_F(ProgramRun, ItStartsWithTheShippedPapersAndTheirPreviews) {
  int32_t cells = 0;
  std::string current;
  int16_t grain_width = 0;
  std::vector<std::wstring> keys;
  bool published = false;
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        cells = paper_selector()->cell_count;
        current = current_paper_name();
        grain_width = brush_host_globals.grain_width;
        if (AppliedTexturePreviews* previews = AppliedTexturePreviews::Instance())
          for (const NativePicturePromise& promise : previews->Previews().GetValue()) keys.push_back(promise.Key());
        published = Vantyr::Brisal::Framework::find_data_source<std::vector<NativePicturePromise>>(
                        Vantyr::Brisal::Framework::kTextureImageSource) != nullptr;
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_EQ(cells, 3);
  EXPECT_EQ(current, "Basic Paper");
  EXPECT_EQ(grain_width, 128);
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"Basic Paper", L"Fine Grain", L"Coarse Cotton"}));
  EXPECT_TRUE(published);
}

// A paper's grain settings are kept in the user's paper library: after a restart the paper comes
// back as it was left, and a paper never adjusted with the defaults.
TEST_F(ProgramRun, APapersGrainSettingsComeBackInTheNextRun) {
  static const unsigned char kFine[] = "\x0a" "Fine Grain";
  static const unsigned char kCoarse[] = "\x0d" "Coarse Cotton";
  run_until_up([&](HWND) {
    select_paper_by_name(kFine);
    current_grain_settings().contrast = 0x18000;
    current_grain_settings().inverted = 1;
  });
  PaperGrainSettings fine, coarse;
  run_until_up([&](HWND) {
    select_paper_by_name(kCoarse);
    coarse = current_grain_settings();
    select_paper_by_name(kFine);
    fine = current_grain_settings();
  });
  EXPECT_EQ(fine.contrast, 0x18000);
  EXPECT_EQ(fine.inverted, 1);
  EXPECT_EQ(fine.scale, 0x10000);
  EXPECT_EQ(coarse.contrast, 0x10000);
  EXPECT_EQ(coarse.inverted, 0);
}

// Each document keeps the paper it was made on: making it current makes its paper current again.
TEST_F(ProgramRun, MakingADocumentCurrentMakesItsPaperCurrent) {
  static const unsigned char kFine[] = "\x0a" "Fine Grain";
  std::string after_first, after_second;
  int16_t grain_rows_first = 0;
  std::vector<uint8_t> first_row, basic_row;
  run_until_up([&](HWND) {
    ASSERT_TRUE(new_document(120, 80, 72.0, 1, 1, 1, 0x00FFFFFF, 0, "On Basic"));
    canvas* on_basic = current_canvas;
    basic_row.assign(installed_grain_bytes(), installed_grain_bytes() + 128);
    select_paper_by_name(kFine);
    ASSERT_TRUE(new_document(120, 80, 72.0, 1, 1, 1, 0x00FFFFFF, 0, "On Fine"));
    canvas* on_fine = current_canvas;
    set_current_document(on_basic);
    after_first = current_paper_name();
    grain_rows_first = brush_host_globals.grain_height;
    first_row.assign(installed_grain_bytes(), installed_grain_bytes() + 128);
    set_current_document(on_fine);
    after_second = current_paper_name();
    close_all_documents(false);
  });
  EXPECT_EQ(after_first, "Basic Paper");
  EXPECT_EQ(grain_rows_first, 128);
  EXPECT_EQ(first_row, basic_row);
  EXPECT_EQ(after_second, "Fine Grain");
}

TEST_F(ProgramRun, ShowPapersShowsThePapersControlsFollowingTheGrainSettings) {
  bool hidden_at_start = false, shown = false, hidden_again = false;
  bool card_open = false;
  int32_t scale_on_slider = 0, contrast_on_slider = 0;
  bool every_control_bound = true;
  run_until_up([&](HWND) {
    hidden_at_start = !palette_is_visible(palette_at_index(kPapersPaletteNumber));
    testkit::run_command_row("MenuWindow|ShowHide_Papers");
    PaletteRecord* palette = palette_at_index(kPapersPaletteNumber);
    const score_card_object* card = score_card_at(kPapersPaletteNumber);
    shown = palette_is_visible(palette);
    card_open = card && card->palette == palette && !card->Hidden() && !card->closed;
    for (int16_t control : {kCurrentPaperControl, kPaperNameControl, kPaperPreviewControl, kPaperScaleControl,
                            kPaperContrastControl, kPaperBrightnessControl, kPaperInvertGrainControl,
                            kPaperDirectionalGrainControl})
      if (!next_bound_control(nullptr, control)) every_control_bound = false;
    set_paper_scale(0x20000);
    set_paper_contrast(0x18000);
    if (palette_obj* slider = find_bound_slider(kPaperScaleControl)) scale_on_slider = slider->GetFixedValue();
    if (palette_obj* slider = find_bound_slider(kPaperContrastControl)) contrast_on_slider = slider->GetFixedValue();
    testkit::run_command_row("MenuWindow|ShowHide_Papers");
    hidden_again = !palette_is_visible(palette_at_index(kPapersPaletteNumber));
  });
  EXPECT_TRUE(hidden_at_start);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(card_open);
  EXPECT_TRUE(every_control_bound);
  EXPECT_EQ(scale_on_slider, 0x20000);
  EXPECT_EQ(contrast_on_slider, 0x18000);
  EXPECT_TRUE(hidden_again);
}

}  // namespace
