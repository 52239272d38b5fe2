// The drop-down slider of a palette number field, on the headless desktop: a press held on the
// field's arrow drags the slider in the shared pop-up and hides it at the release; a short click
// leaves it open; the arrow keys step the value within its range.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/dialogs/legacy_slider.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/startup.h"
#include "app/graphics/screen_geometry.h"
#include "commands/control_binding.h"
#include "desktop.h"
#include "input_script.h"
#include "palette_stream_builder.h"
#include "palettes/CDropDownSliderControl.h"
#include "palettes/CSelectorWindow.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/edit_text_object.h"
#include "palettes/palette_list.h"
#include "palettes/palette_windows.h"
#include "palettes/records/palette_stream.h"
#include "selector_popup_window.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

using palettetest::add_record;
using palettetest::Header;
using plat::test::Button;
using plat::test::ms;

class DropDownSlider : public testing::Test {
 protected:
  void SetUp() override {
    clear_control_bindings();
    init_palette_list();
    refresh_screen_geometry(get_screen_geometry());
    popup_window_ = std::make_unique<palettetest::SelectorPopupWindow>();
    popup_ = popup_window_->window;
    std::vector<uint8_t> records;
    add_record(records, Header{1, 8, 0x8000A00 | kPaletteObjVariant, {10, 20, 30, 90}, {}, "Size"}, 222,
               palettetest::slider_tail(0, 0x640000, 0x10000, -1, "Palette Test Size", ""));
    std::vector<uint8_t> stream = palettetest::palette_stream(3, "Field", 160, 40, 1, records);
    palette_ = read_palette_stream(stream.data(), stream.size(), -1);
    ASSERT_NE(palette_, nullptr);
    ASSERT_TRUE(open_palette_window(palette_, ShortPoint{200, 300}));
    field_ = static_cast<edit_text_object*>(static_cast<palette_obj*>(palette_->objects.next));
    ASSERT_EQ(field_->kind, kEditTextKind);
    ASSERT_NE(field_->drop_down, nullptr);
    field_->slider->value_ptr = &value_;
  }
  void TearDown() override {
    dispose_palette(palette_);
    popup_window_.reset();
    clear_control_bindings();
  }
  // The arrow strip's centre on the screen, and the press there as the palette gets it.
  POINT arrow_on_screen() const {
    ShortRect content{};
    tbx_window_screen_rect(palette_->window, kTbxContentRect, &content);
    const ShortRect& a = field_->extra_hit_rect;
    return POINT{content.left + (a.left + a.right) / 2, content.top + (a.top + a.bottom) / 2};
  }
  TbxEventRecord take_press() {
    TbxEventRecord down{};
    tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
    tbx_set_current_port(&palette_->window->port);
    tbx_screen_to_port_point(&down.where);
    return down;
  }
  // A click on the arrow shorter than the hold that drags: the pop-up opens and stays.
  void open_by_a_short_click() {
    desktop_.input().at(ms(5)).move_to(arrow_on_screen()).click();
    TbxEventRecord down = take_press();
    tbx_flush_events(kTbxEveryEvent, 0);
    desktop_.clock().advance(ms(100));
    EXPECT_TRUE(field_->Click(&down));
    EXPECT_TRUE(popup_->visible);
  }

  plat::test::Desktop desktop_;
  std::unique_ptr<palettetest::SelectorPopupWindow> popup_window_;
  TbxWindowRecord* popup_ = nullptr;
  PaletteRecord* palette_ = nullptr;
  edit_text_object* field_ = nullptr;
  int32_t value_ = 0x320000;  // 50
};

TEST_F(DropDownSlider, APressHeldOnTheArrowDragsTheSliderAndTheReleaseHidesIt) {
  const POINT arrow = arrow_on_screen();
  desktop_.input().at(ms(5)).move_to(arrow).press(Button::Left).after(ms(400)).drag_by(POINT{60, 0}, 6, ms(20))
      .release(Button::Left);
  TbxEventRecord down = take_press();
  EXPECT_TRUE(field_->Click(&down));
  EXPECT_EQ(selector_popup_owner(), field_->drop_down.get());
  EXPECT_GT(value_, 0x320000);
  EXPECT_LE(value_, 0x640000);
  EXPECT_FALSE(popup_->visible);
  // Under the field: 4 pixels below its bottom, at its left.
  ShortRect placed{};
  tbx_window_screen_rect(popup_, kTbxContentRect, &placed);
  ShortRect content{};
  tbx_window_screen_rect(palette_->window, kTbxContentRect, &content);
  EXPECT_EQ(placed.top, content.top + field_->bounds.bottom + kDropDownGap);
  EXPECT_EQ(placed.left, content.left + field_->bounds.left);
  EXPECT_EQ(placed.right - placed.left, kDropDownSliderWidth);
}

TEST_F(DropDownSlider, AShortClickLeavesItOpenAndTheArrowKeysStepWithinTheRange) {
  open_by_a_short_click();
  EXPECT_EQ(value_, 0x320000);  // nothing dragged
  CDropDownSliderControl& drop = *field_->drop_down;
  TbxEventRecord key{};
  key.what = kTbxKeyDown;
  const struct {
    uint32_t message;
    int32_t from, to;
    int16_t taken;
  } cases[] = {{0x7E1E, 0x320000, 0x330000, 1}, {0x7C1D, 0x630000, 0x640000, 1}, {0x7C1D, 0x640000, 0x640000, 1},
               {0x7B1C, 0x10000, 0, 1},          {0x7D1F, 0, 0, 1},             {0x0061, 0x50000, 0x50000, 0}};
  for (const auto& c : cases) {
    value_ = c.from;
    key.message = c.message;
    EXPECT_EQ(drop.KeyDown(&key), c.taken) << std::hex << c.message;
    EXPECT_EQ(value_, c.to) << std::hex << c.message;
  }
}

TEST_F(DropDownSlider, EscapeOrAPressElsewherePutsTheOpenPopupAway) {
  open_by_a_short_click();
  TbxEventRecord escape{};
  escape.what = kTbxKeyDown;
  escape.message = 0x351B;
  EXPECT_EQ(field_->drop_down->KeyDown(&escape), 1);
  EXPECT_FALSE(popup_->visible);

  // Ten pixels into the palette, clear of the field and of the pop-up.
  open_by_a_short_click();
  ShortRect content{};
  tbx_window_screen_rect(palette_->window, kTbxContentRect, &content);
  desktop_.input().at(ms(5)).move_to(POINT{content.left + 140, content.top + 5}).click();
  TbxEventRecord press{};
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &press, 30, nullptr);
  EXPECT_FALSE(popup_->visible);
}

// A number typed into the field moves the slider while the pop-up is closed: the slider, whose
// port is still the palette's, must not be drawn there.
TEST_F(DropDownSlider, ATypedValueMovesTheClosedSliderWithoutDrawingIt) {
  ASSERT_FALSE(popup_->visible);
  ShortRect content{};
  tbx_window_screen_rect(palette_->window, kTbxContentRect, &content);
  const auto corner = [&] {
    std::vector<uint32_t> pixels;
    tbx::present_window(palette_->window);
    for (LONG y = content.top + 1; y < content.top + 9; ++y)
      for (LONG x = content.left; x < content.left + kDropDownSliderWidth; ++x) pixels.push_back(desktop_.screen_pixel({x, y}));
    return pixels;
  };
  const std::vector<uint32_t> before = corner();
  field_->drop_down->MoveTo(0x100000);
  EXPECT_EQ(value_, 0x100000);
  EXPECT_EQ(corner(), before);
}

}  // namespace
