// The toolbox's icon buttons on a palette of their own: three buttons of the tools' group, the
// second and third sharing one slot (rectangular and oval selection), the first bound to the
// current tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color/mixer/mixer_pad.h"
#include "commands/control_binding.h"
#include "app/graphics/screen_geometry.h"
#include "clock.h"
#include "commands/icon_group_procedures.h"
#include "desktop.h"
#include "input_script.h"
#include "palette_stream_builder.h"
#include "palettes/PaletteRecord.h"
#include "palettes/PaletteRadioGroup.h"
#include "palettes/bars_list.h"
#include "palettes/card_windows.h"
#include "palettes/objects/icon_button_object.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_list.h"
#include "palettes/palette_windows.h"
#include "palettes/score_card_object.h"
#include "tbx_event.h"
#include "tbx_theme.h"
#include "tools/tool_double_click.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "win32_user.h"

namespace {

using palettetest::add_record;
using palettetest::Header;
using plat::test::Button;
using plat::test::ms;

constexpr int16_t kLeft = 100, kTop = 100;
constexpr int16_t kBrush = 1, kRectSelection = 4, kOvalSelection = 5, kMagnifier = 31;

class IconButtons : public testing::Test {
 protected:
  void SetUp() override {
    plat::Clock::instance().set_virtual(true);
    clear_control_bindings();
    init_palette_list();
    tbx_flush_events(kTbxEveryEvent, 0);
    themed_ = tbx_theme_active();
    tbx_set_theme_active(false);
    palette_setup();
    refresh_screen_geometry(get_screen_geometry());  // as at start-up: a flyout fits a monitor
    std::vector<uint8_t> records;
    add_record(records, Header{kBrush, kIconButtonKind, 0x8000A00, {10, 10, 38, 38}, {}, "Brush"}, 140,
               palettetest::icon_tail(-1, 1, 0, 0, "Brush", "Current Tool"));
    for (int16_t id : {kRectSelection, kOvalSelection})
      add_record(records,
                 Header{id, kIconButtonKind, 0x8000A00, {10, 38, 38, 66}, {},
                        id == kRectSelection ? "Rectangular Selection" : "Oval Selection"},
                 140,
                 palettetest::icon_tail(-1, 0, 0, static_cast<int16_t>(id - 1), "", ""));
    stream_ = palettetest::with_radio_groups(
        palettetest::palette_stream(1, "Toolbox", 80, 50, 3, records),
        {palettetest::radio_group_record(0, 1, 34, 0, "Set Tool", -1, "Tool"),
         palettetest::radio_group_record(0, kRectSelection, 2, kRadioGroupInCards, "")});
    palette_ = read_palette_stream(stream_.data(), stream_.size(), -1);
    ASSERT_NE(palette_, nullptr);
    ASSERT_TRUE(open_palette_window(palette_, ShortPoint{kTop, kLeft}));
    TQueue* n = palette_->objects.next;
    for (auto*& icon : icons_) {
      ASSERT_NE(n, &palette_->objects);
      icon = static_cast<rect_rb_icon_object*>(static_cast<palette_obj*>(n));
      n = n->next;
    }
    tools_ = palette_->radio_groups[0];
    slot_ = palette_->radio_groups[1];
    // The flyout opens from the toolbox bar.
    saved_toolbox_ = bars_list()[kToolboxBar];
    bars_list()[kToolboxBar] = palette_;
    select_tool(kBrush);
  }
  void TearDown() override {
    bars_list()[kToolboxBar] = saved_toolbox_;
    dispose_palette(palette_);
    select_tool(kBrush);
    clear_control_bindings();
    tbx_set_theme_active(themed_);
    tbx_flush_events(kTbxEveryEvent, 0);
  }
  // A press at the local point, the scripted moves and the release, handed to the object under
  // the point as the window's click handler would.
  bool click_at(int16_t h, int16_t v, std::vector<POINT> moves = {}, ms first = ms(5)) {
    TbxEventRecord down = press_and_release(h, v, kLeft, moves, first);
    for (rect_rb_icon_object* icon : icons_)
      if (icon->HitTest(down.where) && icon->Click(&down)) return true;
    return false;
  }
  // The press, as its window hands it on: the point local to a window whose content begins at
  // (left, kTop).
  TbxEventRecord press_and_release(int16_t h, int16_t v, int16_t left, const std::vector<POINT>& moves, ms first) {
    plat::test::InputScript& input = desktop_.input();
    input.at(first).move_to(POINT{left + h, kTop + v}).press(Button::Left);
    for (POINT p : moves) input.after(ms(20)).move_to(p);
    input.after(ms(20)).release(Button::Left);
    TbxEventRecord down{};
    tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
    EXPECT_EQ(down.what, kTbxMouseDown);
    down.where = ShortPoint{v, h};
    return down;
  }

  plat::test::Desktop desktop_;
  bool themed_ = false;
  std::vector<uint8_t> stream_;
  PaletteRecord* palette_ = nullptr;
  PaletteRecord* saved_toolbox_ = nullptr;
  PaletteRadioGroup* tools_ = nullptr;
  PaletteRadioGroup* slot_ = nullptr;
  rect_rb_icon_object* icons_[3] = {};
};

TEST_F(IconButtons, IconsJoinTheirGroupsAndTheSlotShowsItsFirstTool) {
  for (rect_rb_icon_object* icon : icons_) {
    EXPECT_EQ(icon->group, tools_);
    EXPECT_NE(icon->flags & kPaletteObjTracksPointer, 0u);
  }
  EXPECT_EQ(icons_[0]->slot_group, nullptr);
  EXPECT_EQ(icons_[1]->slot_group, slot_);
  EXPECT_EQ(icons_[2]->slot_group, slot_);
  EXPECT_EQ(tools_->current_member, icons_[0]);
  EXPECT_EQ(slot_->current_member, icons_[1]);
  EXPECT_TRUE(icons_[1]->ShownInSlot());
  EXPECT_FALSE(icons_[2]->ShownInSlot());
  EXPECT_EQ(icons_[1]->FindAt(ShortPoint{20, 50}), icons_[1]);
  EXPECT_EQ(icons_[2]->FindAt(ShortPoint{20, 50}), nullptr);
  EXPECT_EQ(icons_[1]->home_left, 38);
}

// The slot's icons share one rectangle, and the tag names the one the slot shows, not the last of
// them in the palette's list.
TEST_F(IconButtons, TheTagOfASlotNamesTheToolItShows) {
  const ShortPoint on_slot{20, 50};
  const auto tag_text = [&] {
    std::wstring text;
    dismiss_palette_tooltip();
    if (TbxWindowRecord* tag = show_palette_help_tag(palette_, on_slot)) {
      set_help_tag_window(tag);
      text = palette_help_tag_text();
    }
    dismiss_palette_tooltip();
    return text;
  };
  EXPECT_EQ(tag_text(), L"Rectangular Selection");
  select_tool(kOvalSelection);
  EXPECT_EQ(tag_text(), L"Oval Selection");
  unsigned char hidden[256] = {};
  palette_object_help_text(icons_[1], hidden, on_slot);
  EXPECT_EQ(hidden[0], 0) << "an icon its slot does not show has no tag";
}

TEST_F(IconButtons, TheToolboxFollowsTheCurrentToolAndItsSlotShowsIt) {
  select_tool(kOvalSelection);
  EXPECT_EQ(tools_->selected_value, kOvalSelection);
  EXPECT_EQ(tools_->current_member, icons_[2]);
  EXPECT_EQ(icons_[0]->selected, 0);
  EXPECT_EQ(icons_[2]->selected, 1);
  EXPECT_EQ(slot_->selected_value, kOvalSelection);
  EXPECT_EQ(icons_[2]->FindAt(ShortPoint{20, 50}), icons_[2]);
  EXPECT_EQ(icons_[1]->FindAt(ShortPoint{20, 50}), nullptr);
  // A tool without a button leaves the slot as it is.
  select_tool(kMagnifier);
  EXPECT_EQ(slot_->selected_value, kOvalSelection);
  EXPECT_EQ(icons_[2]->selected, 0);
}

// A page's icons taken into a card window (the mixer's tools in the Colors card) leave their
// page empty; the group read with the page still shows which member is chosen.
TEST_F(IconButtons, AGroupWhoseMembersMovedIntoACardStillShowsTheChoice) {
  PalettePageRecord page;
  page.id = 2;
  while (palette_->objects.next != &palette_->objects) {
    auto* object = static_cast<palette_obj*>(palette_->objects.next);
    queue_unlink(object);
    queue_append(page.objects, object);
    object->page_record = &page;
    object->page = page.id;
  }
  palette_->pages.push_back(&page);
  tools_->page = page.id;
  auto* card = new score_card_object(50, palette_, 40);
  move_page_objects_to_card(palette_, &page, palette_, card);
  ASSERT_EQ(icons_[0]->container, card);

  select_radio_group_value(tools_, static_cast<int16_t>(kOvalSelection - tools_->base_id), false);
  EXPECT_EQ(tools_->current_member, icons_[2]);
  EXPECT_EQ(icons_[0]->selected, 0);
  EXPECT_EQ(icons_[2]->selected, 1);
  select_radio_group_value(tools_, 0, false);
  EXPECT_EQ(tools_->current_member, icons_[0]);
  EXPECT_EQ(icons_[0]->selected, 1);
  EXPECT_EQ(icons_[2]->selected, 0);

  // The palette disposes of its own objects; the card gives them back before it goes.
  while (card->members.next != &card->members) {
    auto* object = static_cast<palette_obj*>(card->members.next);
    queue_unlink(object);
    queue_append(palette_->objects, object);
    object->container = nullptr;
  }
  delete card;
  palette_->pages.pop_back();
}

TEST_F(IconButtons, AClickReleasedInsideChoosesTheToolAndOneDraggedOffDoesNot) {
  EXPECT_TRUE(click_at(50, 20, {POINT{kLeft + 50, kTop + 90}}));
  EXPECT_EQ(current_tool_id(), kBrush);
  EXPECT_TRUE(click_at(50, 20, {}, ms(400)));
  EXPECT_EQ(current_tool_id(), kRectSelection);
  EXPECT_EQ(icons_[1]->selected, 1);
  EXPECT_EQ(icons_[1]->pressed, 0);
}

TEST_F(IconButtons, DisabledOrHiddenSlotIconsTakeNoClicks) {
  EXPECT_FALSE(icons_[2]->Click(nullptr));  // not the icon its slot shows
  icons_[0]->SetEnabled(false, false);
  EXPECT_EQ(icons_[1]->icon_flags, kIconDisabled);  // the whole group goes
  EXPECT_FALSE(click_at(20, 20));
  EXPECT_EQ(current_tool_id(), kBrush);
  icons_[0]->SetEnabled(true, false);
  EXPECT_EQ(icons_[1]->icon_flags, 0);
}

TEST_F(IconButtons, ASecondClickSoonAndCloseIsADoubleClickThatChoosesNothing) {
  struct Case {
    int16_t dh;
    ms gap;
    bool double_click;
  };
  const Case cases[] = {{2, ms(100), true}, {3, ms(100), false}, {0, ms(300), false}};
  for (const Case& c : cases) {
    icon_last_click() = IconLastClick{};
    select_tool(kMagnifier);
    EXPECT_TRUE(click_at(50, 20, {}, ms(400)));
    select_tool(kMagnifier);
    EXPECT_TRUE(click_at(static_cast<int16_t>(50 + c.dh), 20, {}, c.gap));
    EXPECT_EQ(current_tool_id(), c.double_click ? kMagnifier : kRectSelection) << c.dh << " " << c.gap.count();
  }
  EXPECT_EQ(icon_group_double_click_proc("Tool"), &run_tool_double_click);
  EXPECT_EQ(icon_group_double_click_proc("Mixer Tool"), &mixer_tool_control_callback);
  EXPECT_EQ(tool_group_from_name("Mixer Tool"), 1);
  EXPECT_EQ(tool_group_from_name("tool"), -1);
}

TEST_F(IconButtons, QuickClicksOnTwoButtonsAtOneSpotOfTwoPalettesAreTwoClicks) {
  // A second toolbox whose one button, the rectangular selection, lies where the first one's
  // brush does, its window 200 pixels to the right.
  std::vector<uint8_t> records;
  add_record(records, Header{kRectSelection, kIconButtonKind, 0x8000A00, {10, 10, 38, 38}, {}, "Rectangular Selection"},
             140, palettetest::icon_tail(-1, 0, 0, kRectSelection - 1, "", ""));
  const std::vector<uint8_t> stream = palettetest::with_radio_groups(
      palettetest::palette_stream(2, "Second Toolbox", 50, 50, 1, records),
      {palettetest::radio_group_record(0, 1, 34, 0, "Set Tool", -1, "Tool")});
  PaletteRecord* second = read_palette_stream(stream.data(), stream.size(), -1);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(open_palette_window(second, ShortPoint{kTop, kLeft + 200}));
  auto* other = static_cast<rect_rb_icon_object*>(static_cast<palette_obj*>(second->objects.next));
  icon_last_click() = IconLastClick{};
  select_tool(kMagnifier);
  EXPECT_TRUE(click_at(20, 20, {}, ms(400)));
  EXPECT_EQ(current_tool_id(), kBrush);
  TbxEventRecord down = press_and_release(20, 20, kLeft + 200, {}, ms(100));
  EXPECT_TRUE(other->Click(&down));
  EXPECT_EQ(current_tool_id(), kRectSelection);  // chosen, not taken for the brush's double click
  dispose_palette(second);
}

TEST_F(IconButtons, HoldingTheButtonOnASlotOpensItsFlyout) {
  // The strip opens 2 pixels out from the icon, its cells 2 pixels in, 27 pixels apart.
  const POINT oval_cell{kLeft + 38 - 2 + 2 + 27 + 14, kTop + 10 - 2 + 2 + 14};
  plat::test::InputScript& input = desktop_.input();
  input.at(ms(400)).move_to(POINT{kLeft + 50, kTop + 20}).press(Button::Left);
  // Time passes only with the script's events: a nudge inside the icon after the hold.
  input.after(ms(800)).move_to(POINT{kLeft + 51, kTop + 20});
  input.after(ms(20)).move_to(oval_cell).after(ms(20)).move_to(POINT{oval_cell.x + 1, oval_cell.y});
  input.after(ms(20)).release(Button::Left);
  TbxEventRecord down{};
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  down.where = ShortPoint{20, 50};
  EXPECT_TRUE(icons_[1]->Click(&down));
  EXPECT_EQ(current_tool_id(), kOvalSelection);
  EXPECT_EQ(slot_->selected_value, kOvalSelection);
  EXPECT_EQ(icons_[1]->pressed, 0);
}

}  // namespace
