// Commands performed by the text of a menu item or of a palette control, with the control's
// value read back from the feature that received it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "color/edited_colour.h"
#include "app/files/preference_fields.h"
#include "brushes/brush_controls.h"
#include "color/color_commands.h"
#include "color/working_colours.h"
#include "commands/menu_commands.h"
#include "document/layers/layer_controls.h"
#include "effects/crop_settings.h"
#include "effects/underpainting.h"
#include "text/text_palette.h"
#include "tools/wand/magic_wand.h"
#include "view/golden_grid.h"
#include "view/layout_grid.h"
#include "commands/menu_state.h"
#include "desktop.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "main_resources.h"
#include "palettes/bars_list.h"
#include "palettes/palette_obj.h"
#include "paint/brush_host.h"
#include "paint/clone_points.h"
#include "tbx_dialog_answers.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"

namespace {

// A palette control holding whichever values a test gives it.
class Control : public palette_obj {
 public:
  Control() = default;
  explicit Control(int16_t value) : small(value) {}
  std::optional<int32_t> fixed;
  std::optional<int16_t> small;
  std::optional<bool> flag;
  std::optional<std::string> text;

  bool QueryA() override { return fixed.has_value(); }
  bool QueryB() override { return small.has_value(); }
  bool QueryC() override { return flag.has_value(); }
  bool QueryD() override { return text.has_value(); }
  int32_t GetFixedValue() override { return fixed.value_or(kPaletteObjNoFixedValue); }
  int16_t GetShortValue() override { return small.value_or(-1); }
  bool GetBoolValue() override { return flag.value_or(false); }
  void GetText(unsigned char* out) override {
    const std::string t = text.value_or("");
    out[0] = static_cast<unsigned char>(t.size());
    t.copy(reinterpret_cast<char*>(out + 1), t.size());
  }
};

std::basic_string<unsigned char> pstr(const std::string& s) {
  std::basic_string<unsigned char> p(1, static_cast<unsigned char>(s.size()));
  p.append(s.begin(), s.end());
  return p;
}

void perform(const std::string& text, palette_obj* control, int32_t choice = 0, int16_t modifiers = 0) {
  perform_menu_command_by_text(pstr(text).c_str(), control, choice, modifiers);
}

class ItemTextCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(resources.ref(), 0);
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
    // Once an earlier test has used the colour wheel, a colour is being edited and the Color Info
    // sliders round what they are given to whole components.
    edited_colour() = EditedColour{};
  }
  void TearDown() override {
    edited_colour() = edited_colour_;
    clone_source = nullptr;
    close_all_documents(false);
    current_canvas = nullptr;
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
    // The bars a test made have their windows on this test's desktop, which goes with it.
    release_palette_bars();
    // The size rows change the brush, which would then ask for a build in the tests after.
    current_brush_variant = brush_;
  }
  canvas* open_document(const char* name) {
    canvas* c = create_canvas(48, 64, name, 0x00FFFFFF, false);
    if (!c) return nullptr;
    c->set_file_name(name);
    return open_document_window(c, false, "") ? c : nullptr;
  }
  plat::test::Desktop desktop;
  MainResources resources;
  const EditedColour edited_colour_ = edited_colour();
  const BrushVariantRecord brush_ = current_brush_variant;
};

TEST_F(ItemTextCommands, TheLogDetailNamesTheNumberAndEveryValueTheControlHolds) {
  Control slider;
  slider.fixed = 0xC8000;  // 12.5
  EXPECT_EQ(command_log_detail(340, &slider), "340 F:819200");
  Control all;
  all.fixed = 0x10000;
  all.flag = true;
  all.small = 7;
  all.text = "Rough";
  EXPECT_EQ(command_log_detail(5, &all), "5 F:65536 B:1 S:7 Rough");
  EXPECT_EQ(command_log_detail(360, nullptr), "360 Null obj parameter");
}

TEST_F(ItemTextCommands, ValueRowsHandTheControlsValueToTheirFeature) {
  Control slider;
  slider.fixed = 0x20000;  // ln 7.39
  perform("Set Brush Size", &slider);
  EXPECT_EQ(brush_controls_state().committed_brush_size_from_slider, 0x20000);

  // The five texts whose numbers no value row names reach their features all the same.
  Control sort(3);
  perform("Set Color Set Sort Type", &sort);
  EXPECT_EQ(color_commands_state().sort_order, 3);
  Control view(2);
  perform("Set Floater Mask View Mode", &view);
  EXPECT_EQ(layer_commands_state().layer_mask_view_mode, 2);

}

// Each value row hands the control's value to the area that owns the setting; what that area
// keeps is read back. Two values each, so a row that kept a constant would show.
TEST_F(ItemTextCommands, EachValueRowSetsTheValueOfTheAreaThatOwnsIt) {
  struct Row {
    const char* text;
    std::function<int32_t()> kept;
  };
  const std::vector<Row> fixed_rows = {
      {"Set Text Point Size", [] { return text_palette_state().point_size; }},
      {"Set Text Leading", [] { return text_palette_state().leading; }},
      {"Set Floater Feather", [] { return feather_choice; }},
      {"Set Red", [] { return *bind_red_slider_value(); }},
      {"Set Green", [] { return *bind_green_slider_value(); }},
      {"Set Blue", [] { return *bind_blue_slider_value(); }},
      {"Set Wand Tolerance", [] { return magic_wand_state().tolerance; }},
      {"Set Golden Size", [] { return golden_slider_storages().size; }},
      {"Set Layout Grid Opacity", [] { return layout_slider_storages().opacity; }},
      {"UP Set Hue", [] { return underpainting_state().hue_fixed; }},
      {"Set Crop Ratio Width", [] { return static_cast<int32_t>(crop_settings().ratio_width * 65536.0 + 0.5); }},
  };
  for (const Row& row : fixed_rows) {
    for (int32_t value : {0x30000, 0x48000}) {
      Control slider;
      slider.fixed = value;
      perform(row.text, &slider);
      EXPECT_EQ(row.kept(), value) << row.text;
    }
  }
  for (bool on : {true, false}) {
    Control box;
    box.flag = on;
    perform("Toggle Crop Aspect Ratio", &box);
    EXPECT_EQ(crop_settings().keep_ratio, on ? 1 : 0);
  }
  // The crop tool's reset puts back the square ratio and lets it go free.
  perform("Reset Crop", nullptr);
  EXPECT_EQ(crop_settings().ratio_width, 1.0);
  EXPECT_EQ(crop_settings().ratio_height, 1.0);
  EXPECT_EQ(crop_settings().keep_ratio, 0);
  // The text tool's reset: the point size back at 24 and the leading at 1.
  Control size;
  size.fixed = 0x90000;
  perform("Set Text Point Size", &size);
  perform("Reset Text Tool", nullptr);
  EXPECT_EQ(text_palette_state().point_size, 24 << 16);
  EXPECT_EQ(text_palette_state().leading, 0x10000);
}

TEST_F(ItemTextCommands, AValueRowWithoutItsKindOfValueDoesNothing) {
  color_commands_state().sort_order = 1;
  perform("Set Color Set Sort Type", nullptr);
  EXPECT_EQ(color_commands_state().sort_order, 1);
  Control only_text;
  only_text.text = "3";
  perform("Set Color Set Sort Type", &only_text);
  EXPECT_EQ(color_commands_state().sort_order, 1);
  // A palette control's choice is 0, as the id of a plug-ins menu that was never built: the
  // text is still its own command, not the plug-in layer's.
  Control sort(2);
  perform("Set Color Set Sort Type", &sort, 0);
  EXPECT_EQ(color_commands_state().sort_order, 2);
}

TEST_F(ItemTextCommands, ToolChoicesSelectTheirToolsAndOtherChoicesNone) {
  palette_setup();  // the bars the tool change shows its page on
  struct Case {
    const char* text;
    int16_t choice;
    int16_t tool;  // -1: the tool before stays
  };
  const Case cases[] = {
      {"Set Shape Edit Tool", 0, 20}, {"Set Shape Edit Tool", 1, 19}, {"Set Shape Edit Tool", 2, 18},
      {"Set Shape Edit Tool", 3, 17}, {"Set Shape Edit Tool", 4, 16}, {"Set Shape Edit Tool", 5, -1},
      {"Set Shape Edit Tool", -1, -1}, {"Set Selection Tool", 0, 7},  {"Set Selection Tool", 3, 4},
      {"Set Selection Tool", 4, -1},   {"Set Shape Design Tool", 0, 12}, {"Set Shape Design Tool", 3, 13},
      {"Set Shape Design Tool", 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.choice));
    select_tool(1);
    ASSERT_EQ(current_tool_id(), 1);
    const int16_t before = current_tool_id();
    Control control(c.choice);
    perform(c.text, &control);
    EXPECT_EQ(current_tool_id(), c.tool < 0 ? before : c.tool);
  }
  select_tool(1);
}

TEST_F(ItemTextCommands, CloneSourceItemsNameTheOpenDocumentsAndTheTracingPaperFollowsIt) {
  canvas* a = open_document("Alpha");
  canvas* b = open_document("Beta");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(window_menu_documents().size(), 2u);
  const int32_t menu = int32_t{311} << 16;
  // Item 2 is the first open document; item 4 lies past the last one.
  perform("Set Clone Source", nullptr, menu | 4);
  EXPECT_EQ(clone_source, nullptr);
  perform("Set Clone Source", nullptr, 0);  // only from a menu
  EXPECT_EQ(clone_source, nullptr);
  perform("Set Clone Source", nullptr, menu | 2);
  ASSERT_EQ(clone_source, window_menu_documents()[0]->GetCanvas());
  if (clone_source == b) {
    // The documents list puts the front document first: paint on the other one.
    set_current_document(window_menu_documents()[1]->GetCanvas());
  }
  ASSERT_NE(current_canvas, clone_source);

  struct Case {
    int16_t steps;
    double opacity;
  };
  for (const Case& c : {Case{0, 1.0}, Case{4, 0.6}, Case{12, 0.0}, Case{-3, 1.0}}) {
    Control steps(c.steps);
    perform("CS Tracing Paper Opacity", &steps);
    EXPECT_NEAR(tracing_paper_opacity_preference(), c.opacity, 1e-6) << c.steps;
  }
}

TEST_F(ItemTextCommands, TheTracingPaperOpacityStaysWithoutACloneSource) {
  ASSERT_NE(open_document("Alone"), nullptr);
  set_tracing_paper_opacity_preference(0.5);
  Control steps(4);
  perform("CS Tracing Paper Opacity", &steps);
  EXPECT_NEAR(tracing_paper_opacity_preference(), 0.5, 1e-6);
}

TEST_F(ItemTextCommands, ATextThatIsNoItemTextRunsTheCommandOfThatName) {
  // File > New by its command name asks for the new document's size: answered OK, it opens.
  tbxtest_push_answer(1);
  perform("MenuFile|New", nullptr);
  ASSERT_NE(current_canvas, nullptr);
  EXPECT_EQ(window_menu_documents().size(), 1u);
  // An unknown name runs nothing and shows nothing.
  tbxtest_clear_shown_dialogs();
  perform("MenuFile|No Such Command", nullptr);
  perform("", nullptr);
  perform_menu_command_by_text(nullptr, nullptr, 0, 0);
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());
}

}  // namespace
