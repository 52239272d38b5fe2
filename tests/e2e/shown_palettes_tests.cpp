// The palettes of Window > Palettes and of the brush controls through the whole program: each
// shows and hides as its card through its Window menu row, a pop-up's choice changes its
// setting, and a setting changed by its command shows in its control.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/main_window_handlers.h"
#include "app/frame/run_loop.h"
#include "command_rows.h"
#include "commands/control_binding.h"
#include "commands/command_table.h"
#include "commands/menu_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_options.h"
#include "effects/working_colours_gradient.h"
#include "effects/weaves/current_weave.h"
#include "content/pattern_selector.h"
#include "effects/underpainting.h"
#include "effects/underpainting_commands.h"
#include "input_script.h"
#include "tbx_dialog_answers.h"
#include "app/dialogs/legacy_slider.h"
#include "paint/brush_host.h"
#include "brushes/brush_controls.h"
#include "palettes/palette_commands.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_windows.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/objects/slider_object.h"
#include "palettes/popup_object.h"
#include "palettes/score_card_object.h"
#include "kept_brush.h"
#include "program_run.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool_modes.h"
#include "tools/toolbox/tool_selection.h"
#include "view/current_grid.h"
#include "view/golden_grid.h"
#include "view/grid_presets.h"
#include "view/layout_grid.h"
#include "windows/document_lifecycle.h"
#include "win32_user.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

constexpr int16_t kGradientsCard = 4;
constexpr int16_t kUnderpaintingCard = 40;
constexpr int16_t kDivineProportionCard = 44;
constexpr int16_t kLayoutGridCard = 45;
constexpr int16_t kGoldenGridCheckControl = 448;
constexpr int16_t kLayoutVerticalCheckControl = 464;

// Pairs the text of a Window menu command with the index that score_card_at takes for the card it
// turns over.
struct PaletteRow {
  const char* row;
  int16_t card;
};
constexpr PaletteRow kRows[] = {
    {"MenuWindow|ShowHide_Gradients", kGradientsCard},
    {"MenuWindow|ShowHide_Underpainting", kUnderpaintingCard},
    {"MenuWindow|SHDivProp", kDivineProportionCard},
    {"MenuWindow|SHLayout_Grid", kLayoutGridCard},
    {"MenuWindow|S_H_Color_Variability", 10},
    {"MenuWindow|ShowHide_Color_Expression", 11},
    {"MenuWindow|ShowHide_Spacing", 13},
    {"MenuWindow|ShowHide_Bristle", 14},
    {"MenuWindow|ShowHide_Mouse", 17},
    {"MenuWindow|ShowHide_Rake", 18},
    {"MenuWindow|ShowHide_Water", 21},
    {"MenuWindow|ShowHide_Cloning", 22},
    {"MenuWindow|ShowHide_Angle", 25},
    {"MenuWindow|ShowHide_Impasto", 26},
    {"MenuWindow|ShowHide_Image_Hose", 28},
    {"MenuWindow|S_H_Digital_Watercolor", 38},
    {"MenuWindow|ShowHide_Artists'_Oils", 39},
    {"MenuWindow|ShowHide_Setaform", 43},
    {"MenuWindow|ShowHide_HardMedia", 46},
};

// A card counts as shown when it is not hidden and the window of its palette is visible too. A
// missing card, palette or window gives false, so callers need no null checks of their own.
bool card_shows(int16_t index) {
  const score_card_object* card = score_card_at(index);
  return card && !card->Hidden() && card->palette && card->palette->window && card->palette->window->visible;
}

// Several objects can be bound to one control number, such as a pop-up and the label that names
// it. The walk passes over those that are not pop-ups and gives null when none is found.
popup_object* bound_popup(int16_t control) {
  for (palette_obj* o = next_bound_control(nullptr, control); o; o = next_bound_control(o, control))
    if (auto* popup = dynamic_cast<popup_object*>(o)) return popup;
  return nullptr;
}

// As the pop-up does when a menu item is chosen: its value, then its command.
void choose(popup_object* popup, int16_t choice) {
  popup->SetShortValue(choice, false);
  perform_menu_command_by_text(popup->command_name, popup, 0, 0);
}

class ShownPalettesRun : public ProgramRun {
 protected:
  // Each run registers the program's window classes afresh.
  void run_once() {
    // This returns when the program has closed, so a test starts its ticker beforehand and does
    // its work inside the ticks. The ticker is stopped next because its callback refers to the
    // test's local variables.
    run_afresh();
    Ticker::stop();
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
  }
};

TEST_F(ShownPalettesRun, EachPaletteShowsAndHidesThroughItsWindowMenuRow) {
  bool up = false;
  std::vector<std::string> flipped, flipped_back;
  // The callback does nothing until the main window exists, and `up` keeps its body to a single
  // pass even if more ticks come before the window closes.
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    // Whether the default layout shows a palette at start or not, its row turns it over and back.
    for (const PaletteRow& row : kRows) {
      const score_card_object* card = score_card_at(row.card);
      // A skipped card leaves its row out of both lists, so the comparison with the full list at
      // the end still fails and shows which row is missing.
      if (!card) continue;
      const bool at_start = card_shows(row.card);
      testkit::run_command_row(row.row);
      // Both signs must turn over. For a card shown at the start, card_shows must become false and
      // Hidden() true; for one not shown, the reverse. A card no longer hidden whose window stays
      // invisible is therefore not counted.
      if (card_shows(row.card) != at_start && card->Hidden() == at_start) flipped.push_back(row.row);
      testkit::run_command_row(row.row);
      if (card_shows(row.card) == at_start) flipped_back.push_back(row.row);
    }
    // The close is posted, not sent, so it is handled after this tick has returned.
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_once();
  ASSERT_TRUE(up);
  std::vector<std::string> all;
  for (const PaletteRow& row : kRows) all.push_back(row.row);
  EXPECT_EQ(flipped, all);
  EXPECT_EQ(flipped_back, all);
}

// The gradient, pattern and weave are chosen at start-up, before their palettes are first shown:
// shown, each palette names its own under its selector.
TEST_F(ShownPalettesRun, TheContentPalettesNameTheirCurrentItemWhenShown) {
  // The current name is fetched through a function, not stored here, because the table is built
  // before the run and the name has to be read while the program is up.
  struct NamedPalette {
    const char* row;
    int16_t card;
    int16_t name_control;
    const unsigned char* (*current)();
  };
  const NamedPalette palettes[] = {
      {"MenuWindow|ShowHide_Gradients", kGradientsCard, kGradNameControl, [] { return static_cast<const unsigned char*>(current_gradient_name()); }},
      {"MenuWindow|ShowHide_Patterns", 5, kPatternNameControl, [] { return static_cast<const unsigned char*>(current_pattern_state().name); }},
      {"MenuWindow|ShowHide_Weaves", 6, kWeaveNameControl, [] { return static_cast<const unsigned char*>(current_weave_state().name); }},
  };
  // These names carry their length in the first byte and the text after it: the bytes 3, 'O', 'i',
  // 'l' give "Oil".
  const auto text_of = [](const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); };
  bool up = false;
  std::vector<std::string> named, current;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    for (const NamedPalette& palette : palettes) {
      // The row turns the palette over, so it is run just for a hidden one; on a palette already
      // shown it would hide it.
      if (!card_shows(palette.card)) testkit::run_command_row(palette.row);
      palette_obj* label = next_bound_control(nullptr, palette.name_control);
      // The kind is checked before the cast, since the first object bound to the control need not
      // be a label. A wrong or missing one leaves "(no label)", which then differs from the
      // current name.
      named.push_back(label && label->kind == kTextLabelKind ? text_of(static_cast<text_object*>(label)->control_name) : "(no label)");
      current.push_back(text_of(palette.current()));
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_once();
  ASSERT_TRUE(up);
  // Without this check, an empty label beside an empty current name would compare as equal and
  // pass.
  for (const std::string& name : current) EXPECT_FALSE(name.empty());
  EXPECT_EQ(named, current);

  // Left shown, they come back shown at the next start, named from the start.
  named.clear();
  current.clear();
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        for (const NamedPalette& palette : palettes) {
          if (!card_shows(palette.card)) {
            // A palette that did not come back gets a placeholder beside its real name. The two
            // lists stay in step and the comparison fails at that palette.
            named.push_back("(hidden)");
            current.push_back(text_of(palette.current()));
            continue;
          }
          palette_obj* label = next_bound_control(nullptr, palette.name_control);
          named.push_back(label && label->kind == kTextLabelKind ? text_of(static_cast<text_object*>(label)->control_name) : "(no label)");
          current.push_back(text_of(palette.current()));
        }
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_EQ(named, current);
}

TEST_F(ShownPalettesRun, ControlsChangeTheirSettingsAndShowSettingsChangedElsewhere) {
  // Counts the ticks, one step to a tick, so the program can handle its messages between steps. A
  // case that returns waits for the next tick; one that breaks sets the count to 100, which ends
  // the steps, and closes the program.
  int step = 0;
  bool ready = false;
  // The starting values differ from the expected ones, so a step that was never reached cannot
  // pass the checks at the end.
  int16_t type_after_choice = -1, type_item_shown = -1, orientation_after_choice = -1;
  int32_t edge_after_choice = -1, saturation_shown = -1;
  bool golden_check_cleared = false, layout_check_cleared = false;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;  // the start-up finishes
      case 1: {
        canvas* c = create_canvas(120, 160, e2e::scratch_document("shown_palettes"), 0x00FFFFFF, false);
        // On failure the run closes early with `ready` still false, and the assertion after the
        // run reports it.
        if (!c || !open_document_window(c, false, "")) break;
        for (const PaletteRow& row : kRows)
          if (!card_shows(row.card)) testkit::run_command_row(row.row);
        // The grids' cards come closed: opened, as a click on their titles opens them.
        for (const PaletteRow& row : kRows) set_palette_shown(row.card, true, true);
        return;
      }
      case 2: {
        ready = card_shows(kGradientsCard) && card_shows(kUnderpaintingCard) && card_shows(kDivineProportionCard) &&
                card_shows(kLayoutGridCard);
        popup_object* type = bound_popup(kGradTypeControl);
        popup_object* edge = bound_popup(kEdgeTypeControl);
        popup_object* orientation = bound_popup(kGoldenOrientationControl);
        // If a pop-up is missing while the cards are shown, `ready` is true but the results keep
        // their starting values, and the later expectations fail.
        if (!ready || !type || !edge || !orientation) break;
        // Each pop-up's choice sets its setting.
        choose(type, 2);
        type_after_choice = static_cast<int16_t>(gradient_state().type);
        choose(edge, 2);
        edge_after_choice = underpainting_state().edge_type;
        choose(orientation, 3);
        orientation_after_choice = current_golden_grid_param().orientation;
        // Settings changed by their commands show in the controls.
        up_set_saturation(0x8000);
        // The slider object reaches its number through a pointer to the value, so both links are
        // checked before the value is read.
        if (auto* saturation = static_cast<slider_object*>(find_bound_slider(kSaturationControl)))
          if (saturation->slider && saturation->slider->value_ptr) saturation_shown = *saturation->slider->value_ptr;
        // The pop-up's item number is not the same as the type: type 3 must show as item 4, while
        // item 2 chosen above gives type 2. Comparing the item with the type directly would be
        // wrong here.
        set_gradient_type(3);
        type_item_shown = type->item_value;
        enable_golden_grid(false);
        if (auto* check = static_cast<check_box_object*>(find_bound_check_box(kGoldenGridCheckControl)))
          golden_check_cleared = check->value == 0;
        enable_layout_grid_vertical(false);
        if (auto* check = static_cast<check_box_object*>(find_bound_check_box(kLayoutVerticalCheckControl)))
          layout_check_cleared = check->value == 0;
        // The answer has to be waiting before the close is posted, because the question about the
        // changed document comes up while the program closes.
        tbxtest_push_answer(3);  // the changed document: Don't Save
        break;
      }
      default:
        break;
    }
    step = 100;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_once();
  ASSERT_TRUE(ready);
  EXPECT_EQ(type_after_choice, 2);
  EXPECT_EQ(edge_after_choice, 2);
  EXPECT_EQ(orientation_after_choice, 3);
  EXPECT_EQ(saturation_shown, 0x8000);
  EXPECT_EQ(type_item_shown, 4);
  EXPECT_TRUE(golden_check_cleared);
  EXPECT_TRUE(layout_check_cleared);
}

// The brush controls' cards: a choice in a pop-up sets the brush and enables or disables the
// sliders it governs, and a change made by a command shows in its slider and check box.
TEST_F(ShownPalettesRun, BrushControlCardsDriveTheBrushAndFollowIt) {
  constexpr int16_t kExpressionColorControl = 160, kDirectionColorControl = 31;
  constexpr int16_t kVariabilityTypeControl = 111, kHueVariabilityControl = 149;
  constexpr int16_t kSpacingControl = 154, kRandomCloneControl = 100;
  bool ready = false, direction_disabled_before = false, direction_enabled_after = false;
  bool hue_disabled = false, random_checked = false;
  std::vector<std::string> menu_texts;
  int animator = -1, variability_type = -1;
  int32_t spacing_shown = -1;
  bool done = false;
  // The choices change the brush: it goes back before the run ends.
  e2e::KeptBrush brush;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    // The brush is kept before the first choice below touches it, and put back outside the `ready`
    // block, so it is restored even when a control is missing.
    brush.take();
    for (int16_t card : {10, 11, 13, 22}) {
      // The toggle brings up a card that is not showing, and the next call runs for all four,
      // including those already on the screen.
      if (!card_shows(card)) toggle_palette(card);
      set_palette_shown(card, true, true);
    }
    popup_object* expression = bound_popup(kExpressionColorControl);
    popup_object* type = bound_popup(kVariabilityTypeControl);
    auto* direction = static_cast<slider_object*>(find_bound_slider(kDirectionColorControl));
    auto* hue = static_cast<slider_object*>(find_bound_slider(kHueVariabilityControl));
    auto* spacing = static_cast<slider_object*>(find_bound_slider(kSpacingControl));
    auto* random = static_cast<check_box_object*>(find_bound_check_box(kRandomCloneControl));
    ready = expression && type && direction && hue && spacing && random;
    // Every pop-up of these palettes finds its menu: the item shown for its first choice.
    for (int16_t control : {kGradTypeControl, static_cast<int16_t>(kEdgeTypeControl), kGoldenOrientationControl,
                            kExpressionColorControl, kVariabilityTypeControl, int16_t{236}}) {
      // This loop does not depend on `ready`. The buffer starts as zeros for each control, so a
      // pop-up that is missing or has no menu adds an empty string, and the list at the end shows
      // which one failed.
      popup_object* popup = bound_popup(control);
      unsigned char text[256] = {};
      if (popup && popup->popup.menu) {
        // Sets the item shown without performing the pop-up's command, unlike choose(), because
        // just the menu text is wanted here.
        popup->SetShortValue(0, false);
        popup->GetText(text);
      }
      menu_texts.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    if (ready) {
      // Item 0 comes first to give a known starting point: the direction slider must be disabled
      // here for its enabling by item 2 to mean anything.
      choose(expression, 0);
      direction_disabled_before = direction->disabled != 0;
      // Item 2, the stroke's direction, is the one that reads the direction slider.
      choose(expression, 2);
      // The brush does not store the item number for this pop-up: item 2 is expected as 3 in
      // graduation_animator. The variability type below is stored as chosen, 2 for item 2.
      animator = current_brush_variant.graduation_animator;
      direction_enabled_after = direction->disabled == 0;
      choose(type, 2);
      variability_type = current_brush_variant.color_variability_type;
      hue_disabled = hue->disabled != 0;
      set_dab_spacing_size(0x8000);
      if (spacing->slider && spacing->slider->value_ptr) spacing_shown = *spacing->slider->value_ptr;
      set_random_clone_source(0, true);
      random_checked = random->value != 0;
    }
    brush.put_back();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_once();
  ASSERT_TRUE(ready);
  EXPECT_TRUE(direction_disabled_before);
  EXPECT_EQ(animator, 3);
  EXPECT_TRUE(direction_enabled_after);
  EXPECT_EQ(variability_type, 2);
  EXPECT_TRUE(hue_disabled);
  EXPECT_EQ(spacing_shown, 0x8000);
  EXPECT_TRUE(random_checked);
  // The texts stand in the order of the control list in the loop: gradient type, edge,
  // orientation, expression, variability type, then control 236.
  EXPECT_EQ(menu_texts, (std::vector<std::string>{"Linear", "None", "Landscape 1", "None", "In HSV", "None"}));
}

// The perspective grid tool's page of the property bar: each direction's switch shows the grid's
// flag and turns it over, and the spacing slider edits the grid's spacing.
TEST_F(ShownPalettesRun, ThePerspectiveGridPageSwitchesItsLinesAndHoldsItsSpacing) {
  constexpr int16_t kShowVerticalControl = 349, kSpacingControl = 383, kPresetsControl = 386;
  constexpr int16_t kPerspectiveGridToolIndex = 24;
  int step = 0;
  // Each flag starts as the opposite of what is expected of it, so if the steps stop early none of
  // the checks passes by default.
  bool ready = false, shown_before = false, shown_after = true, check_after = true, spacing_bound = false;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        canvas* c = create_canvas(120, 160, e2e::scratch_document("shown_palettes_grid"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) break;
        // The tool is selected one tick before its controls are looked up, which leaves the
        // program a turn to bring up the tool's page.
        select_tool_by_index(kPerspectiveGridToolIndex);
        return;
      }
      case 2: {
        auto* vertical = static_cast<check_box_object*>(find_bound_check_box(kShowVerticalControl));
        auto* spacing = static_cast<slider_object*>(find_bound_slider(kSpacingControl));
        // The presets pop-up just has to exist; the test does not use it further.
        ready = vertical && spacing && bound_popup(kPresetsControl);
        if (!ready) break;
        // Writing the flag directly gives the test a known start whatever the grid held before.
        // The refresh then has to carry it into the check box, which is read next.
        current_grid().show_vertical_lines = 1;
        refresh_perspective_grid_controls();
        shown_before = vertical->value != 0;
        // Performs the check box's own command with the check box as its sender. The flag must go
        // from 1 to 0.
        perform_menu_command_by_text(vertical->command_name, vertical, 0, 0);
        shown_after = current_grid().show_vertical_lines != 0;
        // The check box is read after another refresh, so this shows that it follows the flag, not
        // that the command updates it unaided.
        refresh_perspective_grid_controls();
        check_after = vertical->value != 0;
        // Compares addresses, not numbers: the slider must point at the grid's own spacing, so
        // that moving it edits the grid and not a copy that happens to be equal.
        spacing_bound = spacing->slider && spacing->slider->value_ptr == &perspective_spacing_storage();
        tbxtest_push_answer(3);  // the changed document: Don't Save
        break;
      }
      default:
        break;
    }
    step = 100;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_once();
  ASSERT_TRUE(ready);
  EXPECT_TRUE(shown_before);
  EXPECT_FALSE(shown_after);
  EXPECT_FALSE(check_after);
  EXPECT_TRUE(spacing_bound);
}

// Each Window > Palettes row is named after the card it shows and hides, so that its check mark
// points at a palette a person can find on the screen.
TEST_F(ShownPalettesRun, EachPaletteRowIsNamedAfterItsCard) {
  // A copy is extended because these two palettes are wanted for their names alone; the tests that
  // loop over kRows do not turn them over.
  std::vector<PaletteRow> rows(std::begin(kRows), std::end(kRows));
  rows.push_back({"MenuWindow|ShowHide_Swatches", 9});
  rows.push_back({"MenuWindow|ShowHide_Mixer", 2});
  bool up = false;
  std::vector<std::string> items, cards;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    for (const PaletteRow& row : rows) {
      std::wstring text;
      look_up_ui_text_without_ampersand(row.row, text);
      // Each wide character is cut down to one byte, which keeps plain ASCII text intact.
      items.push_back(std::string(text.begin(), text.end()));
      const score_card_object* card = score_card_at(row.card);
      const unsigned char* title = card ? card->control_name : nullptr;
      cards.push_back(title ? std::string(reinterpret_cast<const char*>(title + 1), title[0]) : "(no card)");
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_once();
  // Must stop the test here when the tick never ran: both lists would be empty and the indexing
  // below would read past their ends.
  ASSERT_TRUE(up);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& item = items[i];
    // The row may bear the card's title alone or with "Show " before it: for a card titled
    // "Mixer", both "Mixer" and "Show Mixer" pass.
    EXPECT_TRUE(item == cards[i] || item == "Show " + cards[i]) << rows[i].row << ": \"" << item << "\" for \"" << cards[i] << "\"";
  }
}

// Without a document the cards' pop-ups are greyed, and the label that names each one greys with
// it; with a document and the grids switched on they are black again.
TEST_F(ShownPalettesRun, ThePopUpLabelsGreyWithTheirPopUps) {
  struct NamedPopUp {
    const char* label;
    int16_t control;
  };
  // Two entries share the label "Preset:", so results are matched by position, and every list
  // built from this table must keep its order.
  constexpr NamedPopUp kPopUps[] = {
      {"Preset:", kGoldenPresetsPopup}, {"Orientation:", kGoldenOrientationControl}, {"Preset:", kLayoutPresetsPopup},
      {"Style:", kStyleControl},        {"Edge:", kEdgeTypeControl},
  };
  // The counterpart of bound_popup for the same control number: it picks the text label by its
  // kind and gives null when there is none.
  const auto label_of = [](int16_t control) -> text_object* {
    for (palette_obj* o = next_bound_control(nullptr, control); o; o = next_bound_control(o, control))
      if (o->kind == kTextLabelKind) return static_cast<text_object*>(o);
    return nullptr;
  };
  const auto text_of = [](const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); };
  // For each pop-up: its label's text, then "label greyed" and "pop-up greyed" as 0 or 1.
  std::vector<std::string> without, with;
  // An entry reads like "Edge: 1 1" when both are greyed and "Edge: 0 0" when neither is. A
  // missing object shows as "-", so it cannot match an expected entry.
  const auto look = [&](std::vector<std::string>& out) {
    for (const NamedPopUp& p : kPopUps) {
      const text_object* label = label_of(p.control);
      const popup_object* popup = bound_popup(p.control);
      out.push_back(std::string(label ? text_of(label->control_name) : "(no label)") + " " +
                    (label ? std::to_string(label->disabled) : "-") + " " + (popup ? std::to_string(popup->disabled) : "-"));
    }
  };
  int step = 0;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;  // the start-up finishes
      case 1: {
        // This look must come before the canvas is created, since it records the state with no
        // document open.
        look(without);
        canvas* c = create_canvas(120, 160, e2e::scratch_document("shown_palettes_labels"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) break;
        // The enabled flags are written directly, so the three update calls after them are what
        // bring the controls into line. The second look waits for the next tick.
        current_golden_grid_param().enabled = 1;
        current_layout_grid_param().enabled = 1;
        update_golden_grid_palette(false);
        update_layout_grid_palette(false);
        underpainting_update_enables();
        return;
      }
      case 2:
        look(with);
        tbxtest_push_answer(3);  // the changed document: Don't Save
        break;
      default:
        break;
    }
    step = 100;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_once();
  // No check that the steps ran is needed: the expected lists have five entries each, so a list
  // left empty by an early end fails the comparison.
  std::vector<std::string> greyed, black;
  for (const NamedPopUp& p : kPopUps) {
    greyed.push_back(std::string(p.label) + " 1 1");
    black.push_back(std::string(p.label) + " 0 0");
  }
  EXPECT_EQ(without, greyed);
  EXPECT_EQ(with, black);
}

}  // namespace
