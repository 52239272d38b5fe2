#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TbxEventRecord.h"
#include "app/frame/dispatcher_services.h"
#include "commands/CommandBarManager.h"
#include "commands/main_dispatcher.h"
#include "commands/shortcut_keys.h"
#include "palettes/palette_text_entry.h"
#include "selection/draw_mode.h"
#include "tbx_memory.h"
#include "tbx_scrap.h"
#include "tbx_textedit.h"
#include "tools/brush/brush_stroke_state.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/controls/BrslDocScaleSlider.h"
#include "windows/edit_area_registry.h"
#include "windows/view_zoom.h"
#include "windows_fixture.h"

namespace {

using windowstest::WindowsTest;

// Keys as the run loop hands them to the main dispatcher, in front of an open document.
class DocumentKeyDispatch : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    doc = open(400, 300, "Keyed");
    area = doc->window->GetEditArea();
    set_current_edit_area(area);
    // The keys reach the brush, whatever tool a test before left current.
    switch_to_tool(Vantyr::Brisal::Tools::kBrushTool);
  }
  void press(uint8_t character, uint8_t key_code, uint16_t modifiers = 0) {
    TbxEventRecord e;
    e.what = kTbxKeyDown;
    e.message = static_cast<int32_t>(key_code << 8 | character);
    e.modifiers = modifiers;
    MainDispatcher::Instance()->Dispatch(e, &idle, false);
  }
  // The zoom box's field as a click on its label leaves it: the percentage shown, all selected.
  BrslDocSlider* open_zoom_field(const std::string& shown) {
    BrslDocSlider* slider = area->GetScaleSlider()->slider;
    ShortRect r{0, 0, 14, 40};
    slider->textField = tbx_text_new(&r, &r);
    tbx_text_set_text(shown.data(), static_cast<int32_t>(shown.size()), slider->textField);
    tbx_text_set_selection(0, static_cast<int32_t>(shown.size()), slider->textField);
    tbx_text_activate(slider->textField);
    slider->typedFrom = shown;
    return slider;
  }

  canvas* doc = nullptr;
  BrslEditArea* area = nullptr;
  EventLoopIdleState idle;
};

TEST_F(DocumentKeyDispatch, APercentageTypedIntoTheZoomBoxZoomsTheView) {
  set_view_zoom(0x20000, area, false, nullptr);
  BrslDocSlider* slider = open_zoom_field("200");
  press('2', 19);
  press('5', 23);
  press('0', 29);
  ASSERT_NE(slider->textField, nullptr);  // the digits went into the field, not to the shortcuts
  EXPECT_EQ(slider->textField->teLength, 3);
  press('\r', 36);
  EXPECT_EQ(slider->textField, nullptr);
  EXPECT_NEAR(doc->view.zoom / 65536.0, 2.5, 0.001);
}

// Shift with the 1, 2 and 3 keys of the main keyboard chooses where painting goes.
TEST_F(DocumentKeyDispatch, ShiftedDigitKeysSetTheDrawMode) {
  struct Case {
    uint8_t character, key_code;
    int16_t mode;
  };
  for (const Case& c : {Case{'@', 19, 1}, Case{'#', 20, 2}, Case{'!', 18, 0}}) {
    press(c.character, c.key_code, kTbxShiftKey);
    EXPECT_EQ(selection_draw_mode(), c.mode) << c.character;
  }
}

// Return that no shortcut takes commits the current tool's work: the brush's open polyline ends.
TEST_F(DocumentKeyDispatch, ReturnReachesTheCurrentTool) {
  brush_stroke_state.straight_line_mode = 1;
  brush_stroke_state.polyline_active = 1;
  press('\r', 36);
  EXPECT_EQ(brush_stroke_state.polyline_active, 0);
  brush_stroke_state.straight_line_mode = 0;
}

std::string clipboard_text() {
  const int32_t n = tbx_get_scrap(nullptr, kTbxScrapText, nullptr);
  if (n <= 0) return {};
  TbxHandle h = tbx_alloc_handle(n);
  const int32_t got = h ? tbx_get_scrap(h, kTbxScrapText, nullptr) : 0;
  std::string text = got > 0 ? std::string(*h, static_cast<size_t>(got)) : std::string();
  if (h) tbx_free_handle(h);
  return text;
}

// What a palette field's owner was left with when its entry ended.
std::string palette_field_committed;
void record_palette_commit(TbxTextEditHandle field, bool commit) {
  palette_field_committed = commit ? tbx::text_edit_text(field) : "(dropped)";
}

// A palette field being typed into takes the digits; the Return that ends the entry goes on to
// the tool, so one key both applies the number and ends the brush's open polyline.
TEST_F(DocumentKeyDispatch, ReturnEndingAPaletteEntryGoesOnToTheTool) {
  ShortRect r{0, 0, 14, 40};
  TbxTextEditHandle field = tbx_text_new(&r, &r);
  tbx_text_set_text("10", 2, field);
  tbx_text_set_selection(0, 2, field);
  palette_field_committed.clear();
  begin_palette_text_entry(field, record_palette_commit);
  brush_stroke_state.straight_line_mode = 1;
  brush_stroke_state.polyline_active = 1;

  press('2', 19);
  press('5', 23);
  EXPECT_EQ(palette_text_entry_active(), field);  // still typing: the digits went nowhere else
  EXPECT_EQ(tbx::text_edit_text(field), "25");
  EXPECT_EQ(brush_stroke_state.polyline_active, 1);
  press('\r', 36);
  EXPECT_EQ(palette_text_entry_active(), nullptr);
  EXPECT_EQ(palette_field_committed, "25");
  EXPECT_EQ(brush_stroke_state.polyline_active, 0);
  brush_stroke_state.straight_line_mode = 0;
  tbx_text_dispose(field);
}

// A bound key runs its command from the table that binds it, named as the command table names it.
TEST_F(DocumentKeyDispatch, AShortcutRunsItsCommand) {
  CommandBarManager& bars = command_bar_manager();
  bars.AddShortcutTable("DocumentKeyDispatchKeys");
  bars.AddShortcut(kShortcutCommand | '=', "MenuWindow|Zoom_In");
  set_view_zoom(0x10000, area, false, nullptr);
  press('=', 24, kTbxCmdKey);
  EXPECT_GT(doc->view.zoom, 0x10000);
  bars.AddShortcutTable("DocumentKeyDispatchNoKeys");
}

// The keys a text field being typed into keeps for itself, whichever field it is: each is bound
// here to a command that would show (Zoom In) had the key got past the field, as Select All, the
// clipboard commands, Undo and the selection moves are in the program's own table. Every row
// starts from "150" typed into a field that opened with "100".
TEST_F(DocumentKeyDispatch, ATextFieldKeepsItsEditingKeysFromTheShortcuts) {
  struct Key {
    const char* name;
    uint8_t character, key_code;
    uint16_t modifiers;
    int16_t from_start, from_end;
    std::string text;
    int16_t start, end;
  };
  const Key keys[] = {
      {"Control+A", 'a', 0x00, kTbxCmdKey, 1, 1, "150", 0, 3},
      {"Control+X", 'x', 0x07, kTbxCmdKey, 0, 1, "50", 0, 0},
      {"Control+C", 'c', 0x08, kTbxCmdKey, 1, 3, "150", 1, 3},
      {"Control+V", 'v', 0x09, kTbxCmdKey, 3, 3, "150", 3, 3},  // and what the clipboard holds
      {"Control+Z", 'z', 0x06, kTbxCmdKey, 3, 3, "100", 0, 3},
      {"Left", 28, 0x7B, 0, 1, 1, "150", 0, 0},
      {"Right", 29, 0x7C, 0, 1, 1, "150", 2, 2},
      {"Shift+Left", 28, 0x7B, kTbxShiftKey, 1, 1, "150", 0, 0},
      {"Up", 30, 0x7E, 0, 2, 2, "150", 0, 0},
      {"Home", 1, 0x73, 0, 2, 2, "150", 0, 0},
      {"End", 4, 0x77, 0, 1, 1, "150", 3, 3},
      {"Delete", 127, 0x75, 0, 1, 1, "10", 1, 1},
      {"Backspace", 8, 0x33, 0, 1, 1, "50", 0, 0},
  };
  CommandBarManager& bars = command_bar_manager();
  bars.AddShortcutTable("TextFieldKeys");
  for (const Key& k : keys) bars.AddShortcut(shortcut_key_word(k.character, k.key_code, k.modifiers), "MenuWindow|Zoom_In");
  ShortRect r{0, 0, 14, 40};
  TbxTextEditHandle palette_field = tbx_text_new(&r, &r);
  BrslDocSlider* slider = area->GetScaleSlider()->slider;
  // Each field opened with "100" as a click leaves it, then typed into.
  const struct {
    const char* name;
    std::function<TbxTextEditHandle()> open;
    std::function<void()> close;
  } fields[] = {
      {"zoom field", [&] { return open_zoom_field("100")->textField; }, [&] { slider->EndTextEntry(area, false); }},
      {"palette field",
       [&] {
         tbx_text_set_text("100", 3, palette_field);
         begin_palette_text_entry(palette_field, record_palette_commit);
         return palette_field;
       },
       [] { cancel_palette_text_entry(); }},
  };
  for (const auto& field : fields) {
    for (const Key& k : keys) {
      SCOPED_TRACE(std::string(field.name) + ", " + k.name);
      set_view_zoom(0x10000, area, false, nullptr);
      TbxTextEditHandle typed = field.open();
      tbx_text_set_text("150", 3, typed);
      tbx_text_set_selection(k.from_start, k.from_end, typed);
      // The clipboard as this machine gives it: empty where the tests have no system clipboard.
      const std::string pasted = k.key_code == 0x09 ? clipboard_text() : std::string();
      press(k.character, k.key_code, k.modifiers);
      EXPECT_EQ(doc->view.zoom, 0x10000);  // the shortcut never ran
      EXPECT_EQ(tbx::text_edit_text(typed), k.text + pasted);
      EXPECT_EQ(typed->selStart, k.start + static_cast<int16_t>(pasted.size()));
      EXPECT_EQ(typed->selEnd, k.end + static_cast<int16_t>(pasted.size()));
      field.close();
    }
  }
  // A key with Control that no field edits with is still the menus'.
  open_zoom_field("100");
  bars.AddShortcut(kShortcutCommand | '=', "MenuWindow|Zoom_In");
  press('=', 24, kTbxCmdKey);
  EXPECT_GT(doc->view.zoom, 0x10000);
  slider->EndTextEntry(area, false);
  tbx_text_dispose(palette_field);
  bars.AddShortcutTable("DocumentKeyDispatchNoKeys");
}

// One field takes the keys at a time: a palette field clicked into while a percentage is still
// open in the zoom field gets what is typed next, and the zoom field's typing ends.
TEST_F(DocumentKeyDispatch, APaletteFieldOpenedAfterTheZoomFieldGetsTheKeys) {
  BrslDocSlider* slider = open_zoom_field("100");
  ShortRect r{0, 0, 14, 40};
  TbxTextEditHandle field = tbx_text_new(&r, &r);
  tbx_text_set_text("10", 2, field);
  tbx_text_set_selection(0, 2, field);
  begin_palette_text_entry(field, record_palette_commit);
  EXPECT_EQ(slider->textField, nullptr);
  press('5', 23);
  EXPECT_EQ(tbx::text_edit_text(field), "5");
  cancel_palette_text_entry();
  tbx_text_dispose(field);
}

}  // namespace
