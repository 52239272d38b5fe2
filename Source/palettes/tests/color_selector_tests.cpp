// The colour selectors: the pop-up's cells drawn from the current colour set (swatches in the
// grid, names in the list, empty cells erased), a choice stored in the target and applied to what
// each class stands for, a damaged colour-set entry changing nothing, and the whole gesture: a
// click on the palette area opens the shared pop-up below it and a click on a swatch chooses.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/port_scopes.h"
#include "app/graphics/screen_geometry.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/sets/color_set.h"
#include "commands/control_binding.h"
#include "desktop.h"
#include "palettes/CSelectorWindow.h"
#include "palettes/color_selectors/color_selectors.h"
#include "palettes/palette_list.h"
#include "palettes/palette_windows.h"
#include "port_pixels.h"
#include "selector_popup_window.h"
#include "app/frame/dispatcher_services.h"
#include "app/frame/main_window_handlers.h"
#include "bound_control_spy.h"
#include "shapes/default_shape.h"
#include "document/tree/shape.h"
#include "shapes/shape_attributes.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "text/text_colour_mode.h"
#include "view/current_grid.h"

namespace {

class ColorSelectors : public testing::Test {
 protected:
  void SetUp() override {
    clear_control_bindings();
    init_palette_list();
    refresh_screen_geometry(get_screen_geometry());
    saved_set_ = current_color_set();
    saved_count_ = color_set_color_count();
    current_color_set() = nullptr;
    use_color_set(make_color_set_block({{"Red", 0xFF0000}, {"Green", 0x00FF00}, {"Blue", 0x0000FF}}), 3);
  }
  void TearDown() override {
    use_color_set(nullptr, 0);
    current_color_set() = saved_set_;
    color_set_color_count() = saved_count_;
  }

  plat::test::Desktop desktop_;
  palettetest::SelectorPopupWindow popup_window_;
  TbxWindowRecord* popup_ = popup_window_.window;
  TbxHandle saved_set_ = nullptr;
  int16_t saved_count_ = 0;
};

TEST_F(ColorSelectors, TheGridShowsASwatchPerColourAndErasesTheRestOfTheView) {
  CColorSelector selector;
  selector.InitLayout();
  selector.LoadCells();
  ASSERT_EQ(selector.cell_count, 3);
  const ShortRect view = selector.ViewRect(), mode = selector.ModeButtonRect();
  // One row holds the three colours: the view is that row.
  EXPECT_EQ((std::vector<int16_t>{view.top, view.left, view.bottom, view.right}), (std::vector<int16_t>{4, 4, 21, 174}));
  EXPECT_EQ((std::vector<int16_t>{mode.top, mode.left, mode.bottom, mode.right}), (std::vector<int16_t>{4, 191, 15, 202}));
  selector.OpenPopup(ShortPoint{100, 100}, ShortPoint{120, 136});
  ASSERT_TRUE(popup_->visible);
  EXPECT_EQ(selector_popup_owner() != nullptr, true);
  // Swatches inset by 2 inside their 17-pixel cells, the fourth cell erased (white).
  const int cell_centre = 4 + 8;
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, cell_centre, cell_centre), 0xFF0000u);
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, cell_centre + 17, cell_centre), 0x00FF00u);
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, cell_centre + 34, cell_centre), 0x0000FFu);
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, cell_centre + 51, cell_centre), 0xFFFFFFu);
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, 4, 4), kColorCellFrame);
}

// The open pop-up over the canvas and palettes is only as tall as the rows its colours fill, and
// its mode button is a push button with a triangle pointing at the menu, on a pop-up erased of
// whatever another selector drew there.
TEST_F(ColorSelectors, ThePopupIsAsTallAsItsColoursWithAPushModeButtonBesideThem) {
  std::vector<NamedColor> colours;
  for (int i = 0; i < 21; ++i) colours.push_back({"C" + std::to_string(i), static_cast<uint32_t>(0x100000 * (i % 15 + 1))});
  use_color_set(make_color_set_block(colours), 21);
  {
    PortScope scope(&popup_->port);
    set_fore_color_packed(0x00FF00);
    const ShortRect all = popup_->port.portRect;
    tbx_fill_rect(&all);
  }
  CColorSelector selector;
  selector.InitLayout();
  selector.LoadCells();
  selector.OpenPopup(ShortPoint{100, 100}, ShortPoint{120, 136});
  ASSERT_TRUE(popup_->visible);
  const ShortRect view = selector.ViewRect(), mode = selector.ModeButtonRect(), port = popup_->port.portRect;
  EXPECT_EQ(view.bottom, 4 + 3 * 17);  // three rows of ten
  EXPECT_EQ(port.bottom - port.top, view.bottom + 4);
  // The empty cells of the last row and the margins are erased.
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, 4 + 5 * 17 + 8, 4 + 2 * 17 + 8), 0xFFFFFFu);
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, 180, view.bottom + 1), 0xFFFFFFu);
  // The triangle: columns of 5, 3 and 1 pixels from the button's left + 4, centred in its height.
  for (int column = 0; column < 3; ++column)
    for (int v = mode.top + 3 + column; v < mode.bottom - 3 - column; ++v)
      EXPECT_EQ(testkit::port_pixel(desktop_, popup_, mode.left + 4 + column, v), 0x000000u) << column << "," << v;
  EXPECT_NE(testkit::port_pixel(desktop_, popup_, mode.left + 4 + 3, (mode.top + mode.bottom) / 2), 0x000000u);
  EXPECT_NE(testkit::port_pixel(desktop_, popup_, mode.left + 4, mode.top + 2), 0x000000u);
}

TEST_F(ColorSelectors, AChosenSwatchGoesToTheTargetAndToWhatTheSelectorStandsFor) {
  struct Case {
    const char* name;
    uint32_t (*read)();
  };
  const Case cases[] = {
      {"PB Default Shape Stroke Color", [] { return default_shape_template().stroke_colour; }},
      {"PB Default Shape Fill Color", [] { return default_shape_template().fill_colour; }},
      {"PB Shape Stroke Color", [] { return shape_attr_params().stroke_color; }},
      {"PB Shape Fill Color", [] { return shape_attr_params().fill_color; }},
      {"Grid Horizontal Color", [] { return current_grid().horizontal_line_colour; }},
      {"Grid Vertical Color", [] { return current_grid().vertical_line_colour; }},
  };
  const uint32_t saved_stroke = default_shape_template().stroke_colour, saved_fill = default_shape_template().fill_colour;
  const ShapeAttributeParams saved_params = shape_attr_params();
  const GridSettings saved_grid = current_grid();
  for (const Case& c : cases) {
    std::unique_ptr<CBaseColorSelector> selector(make_color_selector(c.name));
    ASSERT_NE(selector, nullptr) << c.name;
    selector->open = true;
    selector->selected_index = 1;
    selector->ApplySelection();
    EXPECT_EQ(c.read(), 0x00FF00u) << c.name;
    EXPECT_EQ(*selector->target, 0x00FF00u) << c.name;
    EXPECT_FALSE(selector->open);
  }
  default_shape_template().stroke_colour = saved_stroke;
  default_shape_template().fill_colour = saved_fill;
  shape_attr_params() = saved_params;
  current_grid() = saved_grid;
  EXPECT_EQ(make_color_selector("Current Color"), nullptr);
}

// The paint bucket's selector kept showing black after a colour was chosen in it, until the bar
// was drawn again for another reason.
TEST_F(ColorSelectors, TheBucketsSelectorShowsItsChoiceAtOnce) {
  testkit::BoundControlSpy control(kColorBucketToolControl);
  std::unique_ptr<CBaseColorSelector> selector(make_color_selector("Color Bucket Tool"));
  ASSERT_NE(selector, nullptr);
  selector->open = true;
  selector->selected_index = 1;
  selector->ApplySelection();
  EXPECT_EQ(*selector->target, 0x00FF00u);
  EXPECT_EQ(control.redraws, std::vector<bool>{false});
}

TEST_F(ColorSelectors, AnEntryOutsideTheBlockChangesNothingButTheChoiceStillEnds) {
  // The third entry's name offset points past the block's end.
  TbxHandle block = current_color_set();
  reinterpret_cast<uint32_t*>(*block + 2 * kColorSetEntryBytes)[kColorSetNameWord] =
      static_cast<uint32_t>(tbx_get_handle_size(block));
  EXPECT_FALSE(color_set_entry(2, nullptr, nullptr));
  EXPECT_FALSE(color_set_entry(3, nullptr, nullptr));
  EXPECT_TRUE(color_set_entry(1, nullptr, nullptr));
  CColorSelector selector;
  selector.LoadCells();
  selector.own_color = 0x123456;
  selector.open = true;
  selector.selected_index = 2;
  selector.ApplySelection();
  EXPECT_EQ(selector.own_color, 0x123456u);
  EXPECT_FALSE(selector.open);
}

TEST_F(ColorSelectors, TheTextSelectorShowsTheMainColourWithoutATextLayerAndMakesTheChoiceTheMainColour) {
  const CurrentColours saved = current_colours();
  edit_background_colour();
  current_colours().current = 0x336699;
  text_colour_state().mode = 0;
  CTextColorSelector selector;
  selector.ReadTarget();
  EXPECT_EQ(selector.own_color, 0x336699u);
  selector.LoadCells();
  selector.selected_index = 2;
  selector.ApplySelection();
  EXPECT_EQ(current_colours().current, 0x0000FFu);
  // The colour controls go on editing the background colour, which kept its value.
  EXPECT_FALSE(editing_current_colour());
  EXPECT_EQ(current_colours().background, saved.background);
  edit_current_colour();
  current_colours() = saved;
}

TEST_F(ColorSelectors, AClickOnTheAreaOpensThePopupBelowItAndAClickOnASwatchChooses) {
  const ShortRect place{200, 300, 240, 500};
  TbxWindowRecord* host = tbx_new_window(&place, reinterpret_cast<const unsigned char*>("\x04Host"), true, 1, kTbxInFront, false, 0);
  ASSERT_NE(host, nullptr);
  CColorSelector selector;
  selector.InitLayout();
  const ShortRect area{10, 20, 30, 56};
  selector.Draw(&host->port, area);
  EXPECT_EQ(testkit::port_pixel(desktop_, host, 30, 20), 0x000000u);  // the swatch, in its colour
  EXPECT_EQ(testkit::port_pixel(desktop_, host, 20, 10), kColorSelectorBorder);
  ASSERT_TRUE(selector.Click(&host->port, area, nullptr, 0, 0));
  EXPECT_TRUE(selector.open);
  ASSERT_TRUE(popup_->visible);
  ShortRect content{};
  tbx_window_screen_rect(host, kTbxContentRect, &content);
  ShortRect shown{};
  tbx_window_screen_rect(popup_, kTbxContentRect, &shown);
  EXPECT_EQ(shown.top, content.top + area.bottom);
  EXPECT_EQ(shown.left, content.left + area.left);
  // The third swatch.
  TbxEventRecord down{};
  down.where = ShortPoint{12, static_cast<int16_t>(4 + 2 * 17 + 8)};  // as the pop-up's port has it
  selector_popup_owner()->MouseDown(&down);
  EXPECT_EQ(selector.own_color, 0x0000FFu);
  EXPECT_FALSE(selector.open);
  EXPECT_FALSE(popup_->visible);
  tbx_dispose_window(host);
}

}  // namespace

namespace {

// Keys typed while a colour pop-up is open go to the pop-up's owner before the documents: Escape
// closes it and chooses nothing.
TEST_F(ColorSelectors, EscapeTypedWhileThePopupIsOpenClosesItWithoutAChoice) {
  const ShortRect place{200, 300, 240, 500};
  TbxWindowRecord* host = tbx_new_window(&place, reinterpret_cast<const unsigned char*>("\x04Host"), true, 1, kTbxInFront, false, 0);
  ASSERT_NE(host, nullptr);
  CColorSelector selector;
  selector.InitLayout();
  selector.own_color = 0x123456u;
  const ShortRect area{10, 20, 30, 56};
  selector.Draw(&host->port, area);
  ASSERT_TRUE(selector.Click(&host->port, area, nullptr, 0, 0));
  ASSERT_TRUE(popup_->visible);
  TbxEventRecord key{};
  key.what = kTbxKeyDown;
  key.message = 0x1B;
  EXPECT_TRUE(find_popup_owner_key_filter(get_window_handlers(popup_), &key));
  EXPECT_FALSE(selector.open);
  EXPECT_FALSE(popup_->visible);
  EXPECT_EQ(selector.own_color, 0x123456u);
  // Without an owner the key is not taken.
  EXPECT_FALSE(find_popup_owner_key_filter(nullptr, &key));
  tbx_dispose_window(host);
}

}  // namespace
