#include <gtest/gtest.h>

#include <string>

#include "TbxEventRecord.h"
#include "app/frame/dispatcher_services.h"
#include "commands/CommandBarManager.h"
#include "commands/main_dispatcher.h"
#include "palettes/palette_text_entry.h"
#include "selection/draw_mode.h"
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

}  // namespace
