// The text tool's controls through the whole program: with the text tool the Property Bar shows
// the font pop-up, the size, tracking and opacity sliders and the text colour; picking a font in
// the pop-up and typing a size into the size slider's box change the text being typed, each as
// an undo step. Window > Show Text shows the rest of the settings, whose shadow pop-up gives the
// text a drop shadow.
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/legacy_popup.h"
#include "commands/control_binding.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_redo.h"
#include "input_script.h"
#include "palettes/score_card_object.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/objects/slider_object.h"
#include "palettes/palette_commands.h"
#include "palettes/popup_object.h"
#include "program_run.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "text/TextRecord.h"
#include "text/font_names.h"
#include "tools/tool.h"
#include "text/text_palette.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
namespace tools = Vantyr::Brisal::Tools;

constexpr int16_t kTextPage = 12;
constexpr int16_t kTextPalette = 35;

// The object bound to the control on the palette, or null.
// The control itself rather than the label beside it that names it and greys with it; a
// control that is a label is found as one.
palette_obj* bound_on(PaletteRecord* palette, int16_t control) {
  palette_obj* label = nullptr;
  for (palette_obj* o = next_bound_control(nullptr, control); o; o = next_bound_control(o, control)) {
    if (o->palette != palette) continue;
    if (o->kind != kTextLabelKind) return o;
    if (!label) label = o;
  }
  return label;
}

POINT screen_point(PaletteRecord* palette, const ShortRect& r, int dh) {
  ShortRect content{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
  return POINT{content.left + (dh < 0 ? (r.left + r.right) / 2 : r.left + dh), content.top + (r.top + r.bottom) / 2};
}

int32_t g_popup_choice = 0;
int32_t choose_item(TbxMenuHandle, int16_t, int16_t, int16_t) { return g_popup_choice; }

class TextPropertyBar : public ProgramRun {
 protected:
  // The Text palette's settings are the next new text's, in this process's later tests too: the
  // size typed here and the shadow chosen go when the test ends.
  void TearDown() override {
    text_palette_state() = palette_kept_;
    ProgramRun::TearDown();
  }
  const TextPaletteState palette_kept_ = text_palette_state();
};

TEST_F(TextPropertyBar, TheBarsControlsChangeTheTextAndTheTextPaletteGivesItAShadow) {
  canvas* c = nullptr;
  text_cruiser* text = nullptr;
  PaletteRecord* property_bar = nullptr;
  std::vector<int16_t> missing;
  bool font_popup_lists_the_menu = false, on_text_page = false, text_palette_shown = false;
  TQZFont* second_font = nullptr;
  TQZFont* picked_font = nullptr;
  TQZFont* font_after_undo = nullptr;
  float typed_size = 0;
  int32_t shadow_method = -1;
  PopupMenuTracker kept = popup_menu_tracker();
  const bool done = run_steps({
      [&] {
        c = create_canvas(160, 240, e2e::scratch_document("text-bar"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) return false;
        set_tool_by_index(tools::kTextTool - 1);
        e2e::queue_click(desktop->input(), e2e::screen_of(current_edit_area(), 30, 80));
        desktop->input().after(plat::test::ms(100)).type(L"Ab");
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        text = dynamic_cast<text_cruiser*>(c->current_layer);
        if (!text || !text->text_record || std::string(text->text_record->laid_out_text).size() < 2) return false;
        property_bar = bar(kPropertyBar);
        on_text_page = property_bar && property_bar->current_page == kTextPage;
        for (int16_t control : {316, 319, 322, 318, 380})
          if (!bound_on(property_bar, control)) missing.push_back(control);
        auto* font = dynamic_cast<popup_object*>(bound_on(property_bar, kTextFontControl));
        const FontMenuState& menu = font_menu_state();
        font_popup_lists_the_menu = font && font->popup.menu == menu.menu && menu.fonts.size() >= 1;
        if (!font || menu.fonts.size() < 2) return true;
        // The second font of the pop-up's menu.
        second_font = menu.fonts[1];
        g_popup_choice = (static_cast<int32_t>(kFontMenuId) << 16) | 2;
        popup_menu_tracker() = choose_item;
        desktop->input().after(plat::test::ms(20)).move_to(screen_point(property_bar, font->bounds, -1)).click();
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        picked_font = text->text_record->font;
        // A size typed into the size slider's box.
        auto* size = dynamic_cast<slider_object*>(bound_on(property_bar, kTextPointSizeControl));
        if (!size) return true;
        auto& typing = desktop->input().after(plat::test::ms(20))
                           .move_to(screen_point(property_bar, size->extra_hit_rect, size->extra_hit_rect.right - size->extra_hit_rect.left - 3))
                           .click();
        for (int i = 0; i < 8; ++i) typing.key(VK_BACK, 8);
        typing.type(L"48").key(VK_RETURN);
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        typed_size = text->text_record->point_size;
        if (typed_size != 48.0f) return false;
        undo_last_operation(false);  // the size
        undo_last_operation(false);  // the font
        font_after_undo = text->text_record->font;
        redo_last_operation();
        redo_last_operation();
        toggle_palette(kTextPalette);
        PaletteRecord* palettes = palette_at_index(kTextPalette);
        const score_card_object* card = score_card_at(kTextPalette);
        text_palette_shown = palettes && palettes->window && palettes->window->visible && card &&
                             card->palette == palettes && !card->Hidden() && !card->closed;
        for (int16_t control : {320, 308, 321, 312, 314, 317, 310, 315, 311, 313, 309})
          if (!bound_on(palettes, control)) missing.push_back(control);
        auto* shadow = dynamic_cast<popup_object*>(bound_on(palettes, 321));
        if (!shadow) return true;
        g_popup_choice = (3013 << 16) | 2;  // "Drop Shadow": the value 1
        desktop->input().after(plat::test::ms(20)).move_to(screen_point(palettes, shadow->popup.box_rect, -1)).click();
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        shadow_method = text->text_record->shadow_method;
        return true;
      },
  });
  popup_menu_tracker() = kept;
  ASSERT_TRUE(done);
  EXPECT_TRUE(on_text_page);
  EXPECT_TRUE(missing.empty()) << "first missing control: " << (missing.empty() ? 0 : missing.front());
  EXPECT_TRUE(font_popup_lists_the_menu);
  if (second_font) {
    EXPECT_EQ(picked_font, second_font);
    EXPECT_NE(font_after_undo, second_font);
  }
  EXPECT_FLOAT_EQ(typed_size, 48.0f);
  EXPECT_TRUE(text_palette_shown);
  EXPECT_EQ(shadow_method, 1);
}

}  // namespace
