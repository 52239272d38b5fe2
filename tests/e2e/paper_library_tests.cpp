// The papers in a running program: it starts with the shipped paper library, its first paper
// current with its grain installed for the brushes, and a preview promised for every paper;
// Window > Show Papers shows the paper's controls, which follow its grain settings. The shipped
// pencil and charcoals show its grain.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/current_paper.h"
#include "content/papers/paper_grain.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "content/papers/paper_library.h"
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
#include "brush_save_pnt.h"
#include "palettes/CSelectorWindow.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "input_script.h"
#include <algorithm>
#include "brushes/library/brush_library_state.h"
#include "paint/stroke_loop.h"
#include "PicDB/picture_database.h"
#include "brushes/brush_building.h"
#include "brushes/library/variant_choice.h"
#include "paint/captured_dab.h"
#include "paint/dab_rebuild.h"
#include "tbx_file_sandbox.h"
#include "files/file_paths.h"
#include "QZStringUTF8.h"

namespace {

using e2e::ProgramRun;

std::string cell_text(const unsigned char* name) {
  return name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : "";
}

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
  std::string after_first, after_second, listed_first, listed_second;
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
    listed_first = cell_text(paper_selector()->GetCellName(paper_selector()->selected_index));
    grain_rows_first = brush_host_globals.grain_height;
    first_row.assign(installed_grain_bytes(), installed_grain_bytes() + 128);
    set_current_document(on_fine);
    after_second = current_paper_name();
    listed_second = cell_text(paper_selector()->GetCellName(paper_selector()->selected_index));
    close_all_documents(false);
  });
  EXPECT_EQ(after_first, "Basic Paper");
  // The Papers palette's list shows the paper of the document in front.
  EXPECT_EQ(listed_first, "Basic Paper");
  EXPECT_EQ(listed_second, "Fine Grain");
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
    // The settings go back afterwards: the next run in this process would keep them, where a new
    // process starts on the defaults.
    const PaperGrainSettings kept = current_grain_settings();
    set_paper_scale(0x20000);
    set_paper_contrast(0x18000);
    if (palette_obj* slider = find_bound_slider(kPaperScaleControl)) scale_on_slider = slider->GetFixedValue();
    if (palette_obj* slider = find_bound_slider(kPaperContrastControl)) contrast_on_slider = slider->GetFixedValue();
    set_paper_scale(kept.scale);
    set_paper_contrast(kept.contrast);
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

namespace {

// A mouse stroke straight across the document at row y (a mouse gives no pressure or time).
void paint_mouse_line(int32_t y, int32_t from, int32_t to) {
  for (int32_t x = from; x <= to; x += 2) {
    BrushSavePnt p{x * 65536, y * 65536, -1, 0, 0, 0, 0, 0};
    if (x == from)
      stroke_first_point(&p);
    else
      stroke_next_point(&p);
  }
  finish_stroke();
}

// A mouse line at row y on the paper made flat (contrast 0 makes every texel mid-grey), the
// paper's own contrast put back afterwards.
void paint_mouse_line_on_flat_paper(const unsigned char* paper, int32_t y, int32_t from, int32_t to) {
  select_paper_by_name(paper);
  current_grain_settings().contrast = 0;
  install_paper_texture(paper);
  paint_mouse_line(y, from, to);
  current_grain_settings().contrast = 0x10000;
  install_paper_texture(paper);
}

struct LineCoverage {
  double untouched = 0;  // the share of pixels along the line's middle the paper shows through whole
  double faint = 0;      // the share of them with less than half the darkness of the paint
  int32_t longest_gap = 0;  // the longest run of such pixels along the middle row: a break in the line
  double darkness = 0;   // their mean darkness, 0 (paper white) to 255
};

LineCoverage line_coverage(canvas* c, int32_t y, int32_t from, int32_t to) {
  LineCoverage out;
  std::vector<uint32_t> row(static_cast<size_t>(to - from));
  int32_t count = 0, untouched = 0, faint = 0, gap = 0;
  double dark = 0;
  // The darkness the paint colour itself has (on white paper a stroke can reach no further).
  const uint32_t paint = brush_host_globals.painting_colour[0];
  const int paint_dark = 255 - static_cast<int>(((paint >> 16) & 0xFF) * 3 + ((paint >> 8) & 0xFF) * 6 + (paint & 0xFF)) / 10;
  for (int32_t r = y - 1; r <= y + 1; ++r) {
    c->plane_database(plane_colour)->pb_get(static_cast<int16_t>(r), static_cast<int16_t>(from), to - from, row.data());
    for (uint32_t px : row) {
      const int lum = static_cast<int>(((px >> 16) & 0xFF) * 3 + ((px >> 8) & 0xFF) * 6 + (px & 0xFF)) / 10;
      if (lum >= 250) ++untouched;
      const bool light = 2 * (255 - lum) < paint_dark;
      if (light) ++faint;
      if (r == y) {
        gap = light ? gap + 1 : 0;
        out.longest_gap = std::max(out.longest_gap, gap);
      }
      dark += 255 - lum;
      ++count;
    }
  }
  out.untouched = static_cast<double>(untouched) / count;
  out.faint = static_cast<double>(faint) / count;
  out.darkness = dark / count;
  return out;
}

}  // namespace

// The shipped 2B pencil on the paper the program starts with draws a continuous line, the grain
// showing through as lighter and darker grey: against the same stroke on a flat paper (contrast 0
// makes every texel mid-grey) it keeps most of its darkness and leaves no run of bare paper.
TEST_F(ProgramRun, APencilLineOnTheDefaultPaperStaysWholeWithTheGrainShowingThrough) {
  static const unsigned char kBasic[] = "\x0b" "Basic Paper";
  std::string variant;
  LineCoverage flat, grained;
  run_until_up([&](HWND) {
    variant.assign(reinterpret_cast<const char*>(current_variant_name + 1), current_variant_name[0]);
    ASSERT_TRUE(new_document(260, 120, 72.0, 1, 1, 1, 0x00FFFFFF, 0, "Pencil"));
    paint_mouse_line_on_flat_paper(kBasic, 30, 20, 240);
    flat = line_coverage(current_canvas, 30, 40, 220);
    // Lines over several rows of the paper, so that their middles cross its valleys too.
    for (int32_t y = 56; y <= 104; y += 12) paint_mouse_line(y, 20, 240);
    for (int32_t y = 56; y <= 104; y += 12) {
      const LineCoverage line = line_coverage(current_canvas, y, 40, 220);
      grained.untouched += line.untouched / 5;
      grained.faint += line.faint / 5;
      grained.darkness += line.darkness / 5;
      grained.longest_gap = std::max(grained.longest_gap, line.longest_gap);
    }
    close_all_documents(false);
  });
  EXPECT_EQ(variant, "2B Pencil");
  // On the flat paper the line is whole and even.
  EXPECT_EQ(flat.untouched, 0.0);
  EXPECT_EQ(flat.faint, 0.0);
  EXPECT_GT(flat.darkness, 150.0);
  // On the grained one no pixel along the middles is left bare and nothing longer than a speck
  // of the tooth stays light (a paper of broad clouds broke such lines for 17 pixels and left 6 %
  // of them bare), while the tooth still lightens the line here and there.
  EXPECT_EQ(grained.untouched, 0.0);
  EXPECT_LE(grained.longest_gap, 4);
  EXPECT_LT(grained.faint, 0.06);
  EXPECT_GT(grained.faint, 0.0);
  EXPECT_GT(grained.darkness, 0.9 * flat.darkness);
  EXPECT_LT(grained.darkness, flat.darkness);
}

namespace {

class PaperCells : public ProgramRun {};

POINT on_screen_of(PaletteRecord* palette, int16_t h, int16_t v) {
  ShortRect content{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
  return POINT{content.left + h, content.top + v};
}

}  // namespace

// With the mouse the artist opens the paper cells under "Current Paper" in the Papers palette and
// clicks the third: that paper becomes current and the choice is recorded; played back later,
// the recorded choice makes it current again by its name, the palette's cell following.
TEST_F(PaperCells, APaperCellChosenInThePapersPaletteIsRecordedAndPlaysBackByName) {
  int step = 0;
  bool shown = false, popup_open = false, played = false;
  std::string chosen, before_playback, after_playback;
  int32_t chosen_cell = -1, cell_before_playback = -1, cell_after_playback = -1;
  ScriptSession session;
  e2e::Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    PaletteRecord* papers = palette_at_index(kPapersPaletteNumber);
    CPaperSelector* selector = paper_selector();
    switch (step++) {
      case 0:
        return;
      case 1:
        testkit::run_command_row("MenuWindow|ShowHide_Papers");
        return;
      case 2: {
        auto* area = find_bound_quickdraw_rect(kCurrentPaperControl);
        shown = papers && papers->window && papers->window->visible && area;
        if (!shown) break;
        session.flags = kSessionOpen | kSessionRecording;
        attach_recording_session(&session);
        const ShortRect& b = area->bounds;
        desktop->input().at(plat::test::ms(10)).move_to(on_screen_of(papers, (b.left + b.right) / 2, (b.top + b.bottom) / 2)).click();
        return;
      }
      case 3: {
        TbxWindowRecord* popup = selector_popup_window();
        popup_open = selector->list && popup && popup->visible;
        if (!popup_open) break;
        ShortRect shown_at{};
        tbx_window_screen_rect(popup, kTbxContentRect, &shown_at);
        const int16_t columns = std::max<int16_t>(selector->data_bounds.right, 1);
        const int16_t cell = 2;
        const POINT at{shown_at.left + selector->view.left + selector->cell_size.h * (cell % columns) + selector->cell_size.h / 2,
                       shown_at.top + selector->view.top + selector->cell_size.v * (cell / columns) + selector->cell_size.v / 2};
        desktop->input().at(plat::test::ms(10)).move_to(at).click();
        return;
      }
      case 4:
        return;
      case 5: {
        chosen = current_paper_name();
        chosen_cell = selector->selected_index;
        detach_recording_session(&session);
        select_paper_cell(0);
        before_playback = current_paper_name();
        cell_before_playback = selector->selected_index;
        PlaybackState state;
        session.read_position = 0;
        played = play_session(&session, &state);
        after_playback = current_paper_name();
        cell_after_playback = selector->selected_index;
        break;
      }
      default:
        break;
    }
    step = 100;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  ASSERT_TRUE(shown);
  ASSERT_TRUE(popup_open);
  EXPECT_EQ(chosen, "Coarse Cotton");
  EXPECT_EQ(chosen_cell, 2);
  EXPECT_EQ(before_playback, "Basic Paper");
  EXPECT_EQ(cell_before_playback, 0);
  EXPECT_TRUE(played);
  EXPECT_EQ(after_playback, "Coarse Cotton");
  EXPECT_EQ(cell_after_playback, 2);
}

// A cell index beyond the list changes neither the selection nor the paper; an empty name
// chooses nothing; a name chooses its cell.
TEST_F(ProgramRun, PaperCellsAreChosenByPlaceAndByName) {
  static const unsigned char kFine[] = "\x0a" "Fine Grain";
  static const unsigned char kEmpty[] = "";
  std::string after_beyond, after_empty, after_name;
  int32_t cell_after_beyond = -1, cell_after_name = -1;
  run_until_up([&](HWND) {
    CPaperSelector* selector = paper_selector();
    select_paper_cell(1);
    select_paper_cell(3);
    after_beyond = current_paper_name();
    cell_after_beyond = selector->selected_index;
    select_paper_cell_by_name(kEmpty);
    select_paper_cell_by_name(nullptr);
    after_empty = current_paper_name();
    select_paper_cell(0);
    select_paper_cell_by_name(kFine);
    after_name = current_paper_name();
    cell_after_name = selector->selected_index;
  });
  EXPECT_EQ(after_beyond, "Fine Grain");
  EXPECT_EQ(cell_after_beyond, 1);
  EXPECT_EQ(after_empty, "Fine Grain");
  EXPECT_EQ(after_name, "Fine Grain");
  EXPECT_EQ(cell_after_name, 1);
}

namespace {

// How much the paint changes from pixel to pixel over a band of rows of the document: the
// paper's tooth breaks a grainy medium's stroke up, where a stroke that ignores it runs smooth.
double roughness(canvas* c, int32_t top, int32_t bottom, int32_t from, int32_t to) {
  std::vector<uint32_t> row(static_cast<size_t>(to - from));
  const auto lum = [](uint32_t px) { return static_cast<int>(((px >> 16) & 0xFF) * 3 + ((px >> 8) & 0xFF) * 6 + (px & 0xFF)) / 10; };
  double change = 0;
  int32_t count = 0;
  for (int32_t r = top; r <= bottom; ++r) {
    c->plane_database(plane_colour)->pb_get(static_cast<int16_t>(r), static_cast<int16_t>(from), to - from, row.data());
    for (size_t x = 1; x < row.size(); ++x, ++count) change += std::abs(lum(row[x]) - lum(row[x - 1]));
  }
  return change / count;
}

// The shipped charcoal variant in a dark grey, its dab built: false when it cannot be chosen.
bool choose_charcoal(const char* variant) {
  brush_host_globals.painting_colour[0] = 0x00202020;
  if (!select_brush_variant_by_names(current_brush_library_name, tbxtest::PStr("Charcoal").bytes,
                                     tbxtest::PStr(variant).bytes, true))
    return false;
  if (dab_needs_rebuild()) build_brush_with_name(the_captured_dab.handle, true);
  return true;
}

}  // namespace

// Charcoal on paper catches on its tooth: each shipped charcoal's stroke on the paper the program
// starts with is broken up by the grain, where on a flat paper (contrast 0) it runs smooth.
TEST_F(ProgramRun, TheShippedCharcoalsCatchOnThePapersGrain) {
  static const unsigned char kBasic[] = "\x0b" "Basic Paper";
  const char* const kCharcoals[] = {"Charcoal Stick", "Soft Charcoal"};
  double flat[2] = {}, grained[2] = {};
  run_until_up([&](HWND) {
    for (int k = 0; k < 2; ++k) {
      ASSERT_TRUE(new_document(260, 120, 72.0, 1, 1, 1, 0x00FFFFFF, 0, "Charcoal"));
      ASSERT_TRUE(choose_charcoal(kCharcoals[k]));
      paint_mouse_line_on_flat_paper(kBasic, 30, 20, 240);
      paint_mouse_line(85, 20, 240);
      flat[k] = roughness(current_canvas, 27, 33, 40, 220);
      grained[k] = roughness(current_canvas, 82, 88, 40, 220);
      close_all_documents(false);
    }
  });
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(kCharcoals[k]);
    EXPECT_GT(grained[k], flat[k] * 2 + 2);
  }
}

namespace {

// The mean darkness of the paint over a band of rows at the pixels whose grain (as the grain
// row reader gives it now) holds the given value, and at the others.
struct StripeDarkness {
  double on = 0, off = 0;
};

StripeDarkness darkness_by_grain(canvas* c, int32_t top, int32_t bottom, int32_t from, int32_t to,
                                 uint8_t value) {
  std::vector<uint32_t> row(static_cast<size_t>(to - from));
  std::vector<uint8_t> grain(static_cast<size_t>(to - from));
  StripeDarkness out;
  int32_t on = 0, off = 0;
  for (int32_t r = top; r <= bottom; ++r) {
    c->plane_database(plane_colour)
        ->pb_get(static_cast<int16_t>(r), static_cast<int16_t>(from), to - from, row.data());
    read_paper_grain_row(static_cast<int16_t>(r), static_cast<int16_t>(from),
                         static_cast<int16_t>(to - from), grain.data());
    for (size_t x = 0; x < row.size(); ++x) {
      const uint32_t px = row[x];
      const int lum =
          static_cast<int>(((px >> 16) & 0xFF) * 3 + ((px >> 8) & 0xFF) * 6 + (px & 0xFF)) / 10;
      if (grain[x] == value)
        out.on += 255 - lum, ++on;
      else
        out.off += 255 - lum, ++off;
    }
  }
  if (on) out.on /= on;
  if (off) out.off /= off;
  return out;
}

// Black and white stripes four pixels wide, down the whole document.
void paint_stripes(canvas* c) {
  for (int16_t v = 0; v < c->height; ++v)
    for (int16_t h = 0; h < c->width; ++h) {
      const uint32_t px = 0xFF000000u | ((h / 4) % 2 ? 0xFFFFFFu : 0u);
      c->plane_database(plane_colour)->pb_put(v, h, 1, &px);
    }
}

// A document of those stripes, all selected and captured as the paper "Stripes" with the capture
// dialog's cross-fade: false when a step could not be taken.
bool capture_stripes_paper(const std::string& folder) {
  canvas* c = e2e::shown_white_document(80, 120, folder + "/stripes.rif");
  if (!c) return false;
  paint_stripes(c);
  if (!testkit::run_command_row("MenuSelect|All")) return false;
  tbxtest_push_text_answer(1, "Stripes");
  return testkit::run_command_row("MenuPapersPal|Capture_Paper");
}

}  // namespace

// The artist paints stripes, selects them all and captures them as a paper named in the dialog:
// the new paper is listed and current, its grain the stripes less the cross-fade band; charcoal
// catches on one kind of stripe; Invert Paper turns the grain over, so the charcoal catches on the
// other; and in the next run the paper is still in the library, inverted as it was left.
TEST_F(ProgramRun, ACapturedPaperIsCurrentGrainsTheCharcoalAndComesBackInTheNextRun) {
  static const unsigned char kStripes[] = "\x07" "Stripes";
  std::string current, listed, shown;
  int32_t cells = 0;
  int16_t columns = 0, rows = 0;
  std::vector<uint8_t> first_row, inverted_row;
  StripeDarkness before_invert, after_invert;
  run_until_up([&](HWND) {
    tbxtest_clear_shown_dialogs();
    ASSERT_TRUE(capture_stripes_paper(e2e::fresh_folder("capture")));
    for (const TbxShownDialog& d : tbxtest_shown_dialogs())
      shown += d.kind + ":" + std::to_string(d.id) + " ";
    current = current_paper_name();
    cells = paper_selector()->cell_count;
    listed = cell_text(paper_selector()->GetCellName(paper_selector()->selected_index));
    columns = brush_host_globals.grain_width;
    rows = brush_host_globals.grain_height;
    if (installed_grain_bytes())
      first_row.assign(installed_grain_bytes(), installed_grain_bytes() + columns);
    ASSERT_TRUE(new_document(200, 120, 72.0, 1, 1, 1, 0x00FFFFFF, 0, "On Stripes"));
    ASSERT_TRUE(choose_charcoal("Charcoal Stick"));
    paint_mouse_line(30, 20, 180);
    before_invert = darkness_by_grain(current_canvas, 27, 33, 40, 160, 255);
    ASSERT_TRUE(testkit::run_command_row("MenuPapersPal|Invert_Paper"));
    if (installed_grain_bytes())
      inverted_row.assign(installed_grain_bytes(), installed_grain_bytes() + columns);
    paint_mouse_line(80, 20, 180);
    after_invert = darkness_by_grain(current_canvas, 77, 83, 40, 160, 255);
    close_all_documents(false);
  });
  EXPECT_EQ(shown, "dialog:98 ");
  EXPECT_EQ(current, "Stripes");
  EXPECT_EQ(cells, 4);
  EXPECT_EQ(listed, "Stripes");
  EXPECT_EQ(columns, 104);
  EXPECT_EQ(rows, 64);
  ASSERT_EQ(first_row.size(), 104u);
  ASSERT_EQ(inverted_row.size(), 104u);
  for (size_t x = 0; x < first_row.size(); ++x) {
    EXPECT_EQ(first_row[x], (x / 4) % 2 ? 255 : 0) << x;
    EXPECT_EQ(inverted_row[x], 255 - first_row[x]) << x;
  }
  // The charcoal takes to one kind of stripe far more than the other, and to the other kind once
  // the grain is inverted.
  const bool white_catches = before_invert.on > before_invert.off;
  EXPECT_GT(std::abs(before_invert.on - before_invert.off), 20.0);
  EXPECT_GT(std::abs(after_invert.on - after_invert.off), 20.0);
  // darkness_by_grain measures by the grain installed when it runs: after inverting, the grain
  // 255 columns are the ones that held 0 before.
  EXPECT_EQ(after_invert.on > after_invert.off, white_catches);

  std::string again;
  int32_t cells_again = 0;
  uint8_t inverted_again = 0;
  std::vector<uint8_t> row_again;
  run_until_up([&](HWND) {
    cells_again = paper_selector()->cell_count;
    select_paper_cell_by_name(kStripes);
    again = current_paper_name();
    inverted_again = current_grain_settings().inverted;
    if (installed_grain_bytes())
      row_again.assign(installed_grain_bytes(),
                       installed_grain_bytes() + brush_host_globals.grain_width);
    current_grain_settings().inverted = 0;
  });
  EXPECT_EQ(cells_again, 4);
  EXPECT_EQ(again, "Stripes");
  EXPECT_EQ(inverted_again, 1);
  EXPECT_EQ(row_again, inverted_row);
}

// A captured paper is kept in the library it went into: the artist opens another paper library
// (the program asks first, the library having changed) and then the first one again, and the
// captured paper is listed there and can be chosen.
TEST_F(ProgramRun, ACapturedPaperIsInItsLibraryWhenTheLibraryIsOpenedAgain) {
  static const unsigned char kStripes[] = "\x07" "Stripes";
  std::string other_name, back_name, chosen;
  int32_t other_cells = 0, back_cells = 0;
  int16_t columns = 0;
  std::string shown;
  // A file the open dialog refuses throws out of the run, which would then never end.
  run_until_up([&](HWND) {
    try {
      const std::string folder = e2e::fresh_folder("papers-open");
      ASSERT_TRUE(capture_stripes_paper(folder));
      const std::string user_library = std::string(paper_library_item().Location().Bytes()) +
                                       cell_text(current_paper_library_name());
      std::filesystem::copy_file(std::string(BRISAL_PROGRAM_FOLDER) + "Resources/Brisal Papers",
                                 folder + "/Other Papers");
      tbxtest_clear_shown_dialogs();
      tbxtest_push_answer(1);
      tbxtest_push_file_answer(1, (folder + "/Other Papers").c_str());
      ASSERT_TRUE(testkit::run_command_row("MenuGradientsPal|Open_Paper_Library"));
      other_name = cell_text(current_paper_library_name());
      other_cells = paper_selector()->cell_count;
      tbxtest_push_file_answer(1, user_library.c_str());
      ASSERT_TRUE(testkit::run_command_row("MenuGradientsPal|Open_Paper_Library"));
      for (const TbxShownDialog& d : tbxtest_shown_dialogs())
        shown += d.kind + ":" + std::to_string(d.id) + " ";
      back_name = cell_text(current_paper_library_name());
      back_cells = paper_selector()->cell_count;
      select_paper_cell_by_name(kStripes);
      chosen = current_paper_name();
      columns = brush_host_globals.grain_width;
      close_all_documents(false);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  });
  EXPECT_EQ(other_name, "Other Papers");
  EXPECT_EQ(other_cells, 3);
  EXPECT_EQ(back_name, "Brisal Papers");
  EXPECT_EQ(back_cells, 4);
  EXPECT_EQ(chosen, "Stripes");
  EXPECT_EQ(columns, 104);
  EXPECT_EQ(shown, "alert:545 open:1623 open:1623 ");
}

// A script's grain_position moves the paper under the brushes as under the effects: charcoal on
// the stripes paper, moved by four columns, catches on the stripes it left bare before.
TEST_F(ProgramRun, APlayedGrainPositionMovesTheGrainTheCharcoalCatchesOn) {
  StripeDarkness still, moved;
  run_until_up([&](HWND) {
    ASSERT_TRUE(capture_stripes_paper(e2e::fresh_folder("grain-position")));
    ASSERT_TRUE(new_document(200, 120, 72.0, 1, 1, 1, 0x00FFFFFF, 0, "On Stripes"));
    ASSERT_TRUE(choose_charcoal("Charcoal Stick"));
    paint_mouse_line(30, 20, 180);
    // Measured against the grain where it lay for the stroke: unmoved.
    still = darkness_by_grain(current_canvas, 27, 33, 40, 160, 255);
    ScriptSession compiled;
    ASSERT_TRUE(compile_script_string("grain_position oper 0 row 0 column 4\n", &compiled));
    PlaybackState state;
    ASSERT_TRUE(play_session(&compiled, &state));
    paint_mouse_line(80, 20, 180);
    // The reader shifts by the moved origin too, so a brush that keeps to the paper measures as
    // the first stroke did.
    moved = darkness_by_grain(current_canvas, 77, 83, 40, 160, 255);
    installed_grain_origin() = PaperGrainOrigin{};
    close_all_documents(false);
  });
  EXPECT_GT(std::abs(still.on - still.off), 20.0);
  EXPECT_EQ(moved.on > moved.off, still.on > still.off);
  EXPECT_GT(std::abs(moved.on - moved.off), 20.0);
}

// A paper library the artist opens from a folder of their own is the one the next run starts
// with, found there by its whole path; once that file is gone, the run after starts with the
// shipped library, its papers all there, without a word.
TEST_F(ProgramRun, APaperLibraryOpenedFromAnotherFolderIsOpenAgainInTheNextRun) {
  const std::string folder = e2e::fresh_folder("papers-elsewhere");
  const std::string library = folder + "/Studio Papers";
  std::filesystem::copy_file(std::string(BRISAL_PROGRAM_FOLDER) + "Resources/Brisal Papers", library);
  std::string opened_name;
  run_until_up([&](HWND) {
    try {
      tbxtest_push_file_answer(1, library.c_str());
      ASSERT_TRUE(testkit::run_command_row("MenuGradientsPal|Open_Paper_Library"));
      opened_name = cell_text(current_paper_library_name());
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  });
  ASSERT_EQ(opened_name, "Studio Papers");

  std::string name_again, place_again;
  int32_t cells_again = 0;
  run_until_up([&](HWND) {
    name_again = cell_text(current_paper_library_name());
    TQZStringUTF8 path;
    if (path_from_folder_and_name(path, paper_library_volume(), paper_library_folder_id(), current_paper_library_name()))
      place_again = path.Bytes();
    cells_again = paper_selector()->cell_count;
  });
  EXPECT_EQ(name_again, "Studio Papers");
  EXPECT_EQ(std::filesystem::weakly_canonical(place_again), std::filesystem::weakly_canonical(library));
  EXPECT_EQ(cells_again, 3);

  std::filesystem::remove(library);
  tbxtest_clear_shown_dialogs();
  std::string name_after, current_after;
  int32_t cells_after = 0;
  size_t shown_after = 1;
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        shown_after = tbxtest_shown_dialogs().size();
        name_after = cell_text(current_paper_library_name());
        current_after = current_paper_name();
        cells_after = paper_selector()->cell_count;
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_EQ(shown_after, 0u);
  EXPECT_EQ(name_after, "Brisal Papers");
  EXPECT_EQ(current_after, "Basic Paper");
  EXPECT_EQ(cells_after, 3);
}
