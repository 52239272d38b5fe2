// The Info palette's readouts as drawn into a palette window: each readout against the lines its
// values should make, drawn with the interface labels in the readouts' columns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TbxPixMap.h"
#include "TbxWindowRecord.h"
#include "bound_control_spy.h"
#include "app/dialogs/unit_fields.h"
#include "app/files/preferences.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "app/text/pstring_helpers.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/bars_list.h"
#include "palettes/info_palette.h"
#include "commands/control_binding.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_windows.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_list.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/score_card_object.h"
#include "program_alerts.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

namespace T = Vantyr::Brisal::Tools;

constexpr ShortRect kArea{10, 10, 60, 110};
constexpr int16_t kShift = 120;  // the expected drawing lies this far right of the readout

class InfoReadouts : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.open());
    init_palette_list();
    register_info_palette_areas();
    saved_canvas = current_canvas;
    current_canvas = nullptr;
    saved_colours = current_colours();
    saved_hls = colour_hls_values();
    saved_tool = current_tool_id();
    saved_mode = info_rgb_mode();
    const ShortRect place{100, 100, 180, 360};
    window = tbx_new_window(&place, reinterpret_cast<const unsigned char*>("\x01I"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    if (window) tbx_dispose_window(window);
    current_canvas = saved_canvas;
    current_colours() = saved_colours;
    colour_hls_values() = saved_hls;
    tool_stack().select(saved_tool);
    set_info_rgb_format(saved_mode);
  }

  // Draws the readout of the control into the area, on a white ground.
  void DrawReadout(int16_t control) {
    tbx_set_current_port(&window->port);
    Clear();
    quickdraw_rect_object area(-1, control, kArea, kArea);
    area.port = &window->port;
    AreaDrawProc draw = area_draw_proc(&area);
    ASSERT_NE(draw, nullptr);
    tbx_set_current_port(&window->port);
    draw(&area);
  }
  void Clear() {
    const ShortRect all = window->port.portRect;
    set_fore_color_packed(0xFFFFFF);
    tbx_fill_rect(&all);
    set_fore_color_packed(0);
  }
  // The lines expected, each a label and a value (empty: none), drawn beside the readout.
  void DrawExpected(const std::vector<std::pair<std::string, std::string>>& lines) {
    static const unsigned char kW[] = {1, 'W'};
    const int32_t cell = measure_ui_label(kW, 6);
    const int16_t w = static_cast<int16_t>(cell >> 16), line = static_cast<int16_t>((cell & 0xFFFF) - 3);
    const int32_t spare = (kArea.bottom - kArea.top) - static_cast<int32_t>(lines.size()) * line;
    int16_t top = static_cast<int16_t>(kArea.top + (spare > 0 ? spare / 2 : 0));
    const int16_t left = kArea.left + kShift, right = kArea.right + kShift;
    tbx_set_current_port(&window->port);
    for (const auto& [label, value] : lines) {
      const auto bottom = static_cast<int16_t>(top + line);
      auto text = [&](const std::string& s, int16_t l, int16_t r) {
        unsigned char p[256];
        pstr_from_bytes(s, p);
        const ShortRect rect{top, l, bottom, r};
        draw_ui_label(p, &rect, 6, kLabelAlignLeft, 0);
      };
      text(label, left, static_cast<int16_t>(left + w + 1));
      text(":", static_cast<int16_t>(left + w + 2), static_cast<int16_t>(left + w + 7));
      if (!value.empty()) text(value, static_cast<int16_t>(left + w + 8), right);
      top = bottom;
    }
  }
  uint32_t Pixel(int16_t h, int16_t v) const {
    const TbxPixMap* map = *window->port.portPixMap;
    const ShortRect b = map->bounds;
    const auto* row = reinterpret_cast<const uint8_t*>(map->baseAddr) + static_cast<ptrdiff_t>(v - b.top) * (map->rowBytes & 0x3FFF);
    return reinterpret_cast<const uint32_t*>(row)[h - b.left] & 0x00FFFFFF;
  }
  // The readout shows exactly what was drawn beside it, and draws something.
  void ExpectSameAsExpected(const std::string& what) {
    int inked = 0, different = 0;
    for (int16_t v = kArea.top; v < kArea.bottom; ++v)
      for (int16_t h = kArea.left; h < kArea.right; ++h) {
        const uint32_t shown = Pixel(h, v);
        if (shown != 0xFFFFFF) ++inked;
        if (shown != Pixel(static_cast<int16_t>(h + kShift), v)) ++different;
      }
    EXPECT_GT(inked, 0) << what;
    EXPECT_EQ(different, 0) << what;
  }

  plat::test::Desktop desktop;
  testkit::ProgramAlerts program;
  TbxWindowRecord* window = nullptr;
  canvas* saved_canvas = nullptr;
  CurrentColours saved_colours;
  ColourHlsValues saved_hls;
  int16_t saved_tool = 0;
  int16_t saved_mode = 0;
};

TEST_F(InfoReadouts, WithoutADocumentThePreviewIsAGreyFramedWellAndTheDocumentFactsDrawNothing) {
  DrawReadout(kInfoPreviewControl);
  EXPECT_EQ(Pixel(kArea.left, kArea.top), 0u);
  EXPECT_EQ(Pixel(kArea.right - 1, kArea.bottom - 1), 0u);
  EXPECT_EQ(Pixel(50, 30), 0xAAAAAAu);
  DrawReadout(kInfoDocinfoControl);
  for (int16_t v = kArea.top; v < kArea.bottom; ++v)
    for (int16_t h = kArea.left; h < kArea.right; ++h) ASSERT_EQ(Pixel(h, v), 0xFFFFFFu);
}

// The Dropper's readouts: the edited colour by colour mode; the hue in 256ths of a turn.
TEST_F(InfoReadouts, TheDropperShowsTheEditedColourInTheColourMode) {
  ASSERT_EQ(tool_stack().select(T::kDropperTool), T::kDropperTool);
  edit_current_colour();
  *edited_colour().rgb = 0xFF0000;
  *edited_colour().hls = 0xFFFF8000;
  struct Case {
    int16_t mode;
    std::vector<std::string> values;
  };
  const Case cases[] = {{0, {"255", "0", "0"}}, {1, {"100%", "0%", "0%"}}, {2, {"FF", "0", "0"}}};
  for (const Case& c : cases) {
    set_info_rgb_format(c.mode);
    DrawReadout(kInfoBRControl);
    DrawExpected({{"R", c.values[0]}, {"G", c.values[1]}, {"B", c.values[2]}});
    ExpectSameAsExpected("mode " + std::to_string(c.mode));
  }
  DrawReadout(kInfoTLControl);
  DrawExpected({{"H", "99%"}, {"S", "100%"}, {"L", "50%"}});
  ExpectSameAsExpected("hue, saturation and lightness");
}

// The corner readouts show the corners, or with the Dropper the colour, as the pictures beside
// them say; their tags say the same.
TEST_F(InfoReadouts, TheCornerReadoutsAreTaggedAsThePictureBesideThem) {
  clear_control_bindings();
  PaletteRecord* store = read_palette_resource(kPaletteListResource);
  ASSERT_NE(store, nullptr);
  std::vector<score_card_object*> kept = score_card_list();
  score_card_object card(1, nullptr, 0);
  score_card_list().assign(kInfoPaletteCard + 1, nullptr);
  score_card_list()[kInfoPaletteCard] = &card;
  const auto tag = [](int16_t control) {
    palette_obj* o = next_bound_control(nullptr, control);
    unsigned char text[256] = {};
    if (o) palette_object_help_text(o, text, ShortPoint{o->bounds.top, o->bounds.left});
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  };
  struct Case {
    int16_t tool;
    const char* top_left;
    const char* bottom_right;
  };
  for (const Case& c : {Case{T::kDropperTool, "Hue, Saturation and Lightness", "Red, Green and Blue"},
                        Case{T::kBrushTool, "Top and Left", "Bottom and Right"}}) {
    tool_stack().select(c.tool);
    refresh_info_palette();
    EXPECT_EQ(tag(kInfoTLControl), c.top_left);
    EXPECT_EQ(tag(kInfoBRControl), c.bottom_right);
  }
  score_card_list() = kept;
  dispose_palette(store);
  clear_control_bindings();
}

// Without a canvas, or with a tool that drags no rectangle, the corner readouts show their
// labels only; the pointer readout shows its values except with the perspective grid.
TEST_F(InfoReadouts, ValuesShowOnlyForTheToolsThatReportThem) {
  publish_info_position(12, 34);
  set_info_geometry(ShortPoint{5, 6}, ShortPoint{25, 46});
  ASSERT_EQ(tool_stack().select(T::kRectSelectionTool), T::kRectSelectionTool);
  DrawReadout(kInfoXYControl);
  DrawExpected({{"X", "12"}, {"Y", "34"}});
  ExpectSameAsExpected("pointer");
  DrawReadout(kInfoWHControl);
  DrawExpected({{"W", ""}, {"H", ""}});
  ExpectSameAsExpected("no canvas: labels only");
  // With a canvas the rectangle's size shows, in pixels or in the measurement unit.
  canvas document;
  document.width = 200;
  document.height = 100;
  document.resolution = 72.0f;
  current_canvas = &document;
  const int16_t kept_unit = preference_record().default_units;
  preference_record().default_units = kUnitPixels;
  DrawReadout(kInfoWHControl);
  DrawExpected({{"W", "40"}, {"H", "20"}});
  ExpectSameAsExpected("size in pixels");
  preference_record().default_units = kUnitInches;
  set_decimal_separator('.');
  DrawReadout(kInfoBRControl);
  DrawExpected({{"B", "0.35"}, {"R", "0.64"}});
  ExpectSameAsExpected("corner in inches");
  preference_record().default_units = kept_unit;
  current_canvas = nullptr;
  ASSERT_EQ(tool_stack().select(T::kPerspectiveGridTool), T::kPerspectiveGridTool);
  DrawReadout(kInfoXYControl);
  DrawExpected({{"X", ""}, {"Y", ""}});
  ExpectSameAsExpected("perspective grid: labels only");
}

// The front document changing redraws the whole open palette: its preview and its size and
// resolution facts as well as the pointer and corner readouts.
TEST_F(InfoReadouts, ANewFrontDocumentRedrawsEveryReadoutOfTheOpenPalette) {
  std::vector<std::unique_ptr<testkit::BoundControlSpy>> readouts;
  for (int16_t id = kInfoPreviewControl; id <= kInfoBRControl; ++id)
    readouts.push_back(std::make_unique<testkit::BoundControlSpy>(id));
  refresh_info_document_preview();
  for (const auto& r : readouts) EXPECT_TRUE(r->redraws.empty()) << "no Info palette, control " << r->id();
  score_card_object card(1, nullptr, 40);
  std::vector<score_card_object*>& cards = score_card_list();
  if (cards.size() <= kInfoPaletteCard) cards.resize(kInfoPaletteCard + 1);
  cards[kInfoPaletteCard] = &card;
  card.card_index = kInfoPaletteCard;
  refresh_info_document_preview();
  cards[kInfoPaletteCard] = nullptr;
  for (const auto& r : readouts) EXPECT_EQ(r->redraws.size(), 1u) << "control " << r->id();
}

}  // namespace
