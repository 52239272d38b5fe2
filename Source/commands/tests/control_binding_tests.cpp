/*
 * Checks how palette objects are bound to control ids and reached by broadcasts, how broadcasts
 * refresh the buttons of custom palettes, which drags change the Info readouts, and how menu
 * command names become numbers. The binding tests put recording objects into the binding table,
 * send a broadcast and compare the log with the order expected. The table, the card list, the
 * current tool and the log are shared by the whole process, so binding tests start from an emptied
 * table, and the others put back what they changed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "commands/control_binding.h"
#include "commands/custom_palette_buttons.h"
#include "commands/menu_command_names.h"
#include "bound_control_spy.h"
#include "palettes/info_palette.h"
#include "selection/selection_readouts.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/palette_obj.h"
#include "palettes/score_card_object.h"

namespace {

// One log for all widgets, so that the order of calls between different objects can be compared. A
// test clears it before the calls it wants to check.
std::vector<std::string> g_calls;

// A palette object that writes its id and the call it received to g_calls. The line is written
// before the callback runs, so whatever the callback sets off is logged after it.
class Widget : public palette_obj {
 public:
  explicit Widget(std::string id) : id_(std::move(id)) {}
  void SetShortValue(int16_t value, bool now) override {
    g_calls.push_back(id_ + " short " + std::to_string(value) + (now ? " now" : ""));
    if (on_call) {
      // The callback is taken out of the member before it runs, so the function being executed
      // stays alive in the local even if it assigns on_call again.
      auto run = std::move(on_call);
      run();
    }
  }
  void SetEnabled(bool enabled, bool) override {
    g_calls.push_back(id_ + (enabled ? " on" : " off"));
  }
  // Lets a test change the bindings while a broadcast is still walking through them.
  std::function<void()> on_call;

 private:
  std::string id_;
};

constexpr int16_t kControl = 300;

}  // namespace

TEST(ControlBinding, SlotsDoubleAndFreedSlotsAreReused) {
  clear_control_bindings();
  Widget a("a"), b("b"), c("c"), d("d");
  // The reference is kept across all the binds below, which works only as long as growing the
  // slots leaves the table entry itself in place.
  const ControlBindingEntry& entry = control_binding_table()[kControl];
  bind_control_by_id(true, kControl, &a);
  EXPECT_EQ(entry.slot_count, 1);
  bind_control_by_id(true, kControl, &b);
  EXPECT_EQ(entry.slot_count, 2);
  bind_control_by_id(true, kControl, &c);
  EXPECT_EQ(entry.slot_count, 4);
  // Slots are now a, b, c and one empty. Unbinding b empties the second slot and d takes it, so
  // the count stays at 4 and the walk gives a, d, c: slot order, not the order of binding.
  bind_control_by_id(false, kControl, &b);
  bind_control_by_id(true, kControl, &d);
  EXPECT_EQ(entry.slot_count, 4);
  std::vector<palette_obj*> order;
  // A null starts the walk, and each object found is passed back in to get the one after it.
  for (palette_obj* p = next_bound_control(nullptr, kControl); p;
       p = next_bound_control(p, kControl))
    order.push_back(p);
  EXPECT_EQ(order, (std::vector<palette_obj*>{&a, &d, &c}));
  // An object that is not bound to the id has no place to continue from, so the walk ends at once.
  Widget stranger("s");
  EXPECT_EQ(next_bound_control(&stranger, kControl), nullptr);
  bind_control_by_id(true, kNoControlId, &a);  // nothing
  clear_control_bindings();
}

TEST(ControlBinding, BroadcastsReachTheSlotsPresentWhenTheyBegan) {
  clear_control_bindings();
  g_calls.clear();
  Widget a("a"), b("b"), late("late");
  bind_control_by_id(true, kControl, &a);
  bind_control_by_id(true, kControl, &b);
  bind_control_by_id(true, kControl, &b);  // twice: hears everything twice
  // The slots begin as a, b, b. While a is being called, the first b is removed and late takes the
  // emptied slot, which lies ahead of the walk. The value therefore goes on to late and then to
  // the remaining b.
  a.on_call = [&] {
    bind_control_by_id(false, kControl, &b);    // its lower slot only
    bind_control_by_id(true, kControl, &late);  // into a new slot: not reached by this walk
  };
  set_bound_controls_short(kControl, 7, true);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"a short 7 now", "late short 7 now", "b short 7 now"}));
  g_calls.clear();
  // The second broadcast shows the bindings as the callback left them.
  enable_bound_controls(false, kControl, false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a off", "late off", "b off"}));
  // No expectation follows: these calls show that a broadcast to the "no control" id, or to an id
  // with nothing bound, simply returns.
  set_bound_controls_short(kNoControlId, 1, false);
  set_bound_controls_long(999, 1, false);
  clear_control_bindings();
}

TEST(ControlBinding, TheBristleControlsAreEnabledTogether) {
  clear_control_bindings();
  g_calls.clear();
  Widget clumpiness("5"), hair_scale("6"), other("7"), scale_size("8"), thickness("9");
  for (auto [id, w] : {std::pair<int16_t, Widget*>{5, &clumpiness}, {6, &hair_scale}, {7, &other},
                       {8, &scale_size}, {9, &thickness}})
    bind_control_by_id(true, id, w);
  // Id 7 lies between the bristle ids but is not one of them, so its widget must stay out of the
  // log.
  enable_bristle_controls(false, false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"5 off", "6 off", "8 off", "9 off"}));
  clear_control_bindings();
}

TEST(ControlBinding, NamesBindOnlyWhatTheControlTableHolds) {
  clear_control_bindings();
  Widget slider("s"), box("b");
  // The finders choose by kind among the objects bound to one id: kind 8 answers as the slider and
  // kind 23 as the check box, although both are bound to id 80.
  slider.kind = 8;
  box.kind = 23;
  // The name is a length byte, 10, followed by its characters. The literal is split because B is a
  // hexadecimal digit and would otherwise be read as part of the escape.
  bind_control_by_name(true, reinterpret_cast<const unsigned char*>("\x0A" "Brush Size"), &slider);
  bind_control_by_name(true, reinterpret_cast<const unsigned char*>("\x0A" "brush size"), &box);  // case counts
  bind_control_by_name(true, reinterpret_cast<const unsigned char*>("\x0A" "Brush Size"), &box);
  EXPECT_EQ(find_bound_slider(80), &slider);
  EXPECT_EQ(find_bound_check_box(80), &box);
  EXPECT_EQ(find_bound_quickdraw_rect(80), nullptr);
  EXPECT_EQ(find_bound_slider(81), nullptr);
  bind_control_by_name(false, reinterpret_cast<const unsigned char*>("\x0A" "Brush Size"), &slider);
  EXPECT_EQ(find_bound_slider(80), nullptr);
  g_calls.clear();
  set_object_enabled(false, &box, false);
  set_object_enabled(true, nullptr, false);
  EXPECT_EQ(g_calls, std::vector<std::string>{"b off"});
  clear_control_bindings();
}

// A custom palette card (number 47) holding one command button, disabled to begin with.
class CustomPaletteButtons : public testing::Test {
 protected:
  void SetUp() override {
    clear_control_bindings();
    // The list is filled with nulls up to the first custom palette number, so the card pushed next
    // sits at the index it carries in card_index.
    score_card_list().assign(kFirstCustomPaletteCard, nullptr);
    card_ = new score_card_object(1, nullptr, 60);
    card_->card_index = kFirstCustomPaletteCard;
    score_card_list().push_back(card_);
    const ShortRect r{10, 10, 30, 60};
    button_ = new push_btn_object(2, nullptr, r, reinterpret_cast<const unsigned char*>("\x02Go"));
    const char name[] = "No Such Command";
    // The length byte counts 15 characters; the literal's closing zero is neither counted nor
    // copied.
    button_->command_name[0] = sizeof name - 1;
    std::memcpy(button_->command_name + 1, name, sizeof name - 1);
    button_->disabled = 1;
    // The card's members form a ring with card_->members as its head. The button is linked in at
    // the end, and the old last element must be pointed at it before members.prev is overwritten.
    button_->prev = card_->members.prev;
    button_->next = &card_->members;
    card_->members.prev->next = button_;
    card_->members.prev = button_;
  }
  void TearDown() override {
    delete card_;
    score_card_list().clear();
    custom_palette_pass_suppressed = 0;
  }
  score_card_object* card_ = nullptr;
  push_btn_object* button_ = nullptr;
};

TEST_F(CustomPaletteButtons, MostBroadcastsFirstEnableButtonsOfUnknownCommands) {
  struct Case {
    const char* what;
    void (*broadcast)();
    bool updates;
  };
  // The exceptions depend on the operation together with the id: a redraw of 357 leaves the button
  // alone while 358 updates it, and a switch of 396 leaves it alone while 395 does not.
  const Case cases[] = {
      {"the Info XY redraw", [] { redraw_bound_controls(357, false); }, false},
      {"another redraw", [] { redraw_bound_controls(358, false); }, true},
      {"the align-to-path switch", [] { set_bound_controls_bool(396, true, false); }, false},
      {"another switch", [] { set_bound_controls_bool(395, true, false); }, true},
      {"an enable", [] { enable_bound_controls(true, 80, false); }, false},
      {"a value", [] { set_bound_controls_long(80, 5, false); }, true},
      {"a text", [] { set_bound_controls_text(80, reinterpret_cast<const unsigned char*>("\x01x"), false); }, true},
  };
  for (const Case& c : cases) {
    // An earlier case may have enabled the button, so each one starts from disabled.
    button_->disabled = 1;
    c.broadcast();
    EXPECT_EQ(button_->disabled == 0, c.updates) << c.what;
  }
}

TEST_F(CustomPaletteButtons, ClosedCardsHiddenCardsAndTheSuppressionAreLeftAlone) {
  card_->closed = true;
  redraw_bound_controls(1, false);
  EXPECT_EQ(button_->disabled, 1);
  card_->closed = false;
  card_->page = 2;
  redraw_bound_controls(1, false);
  EXPECT_EQ(button_->disabled, 1);
  card_->page = 0;
  custom_palette_pass_suppressed = 1;
  redraw_bound_controls(1, false);
  EXPECT_EQ(button_->disabled, 1);
  custom_palette_pass_suppressed = 0;
  // With the card open, its page back at 0 and the suppression lifted, the same redraw enables the
  // button, which shows that each condition alone had held it back.
  redraw_bound_controls(1, false);
  EXPECT_EQ(button_->disabled, 0);
}

// A selection, layer or shape drag shows its rectangle in the Info palette only while one of the
// tools that make such drags is current; with any other tool nothing changes.
TEST(InfoReadouts, FollowOnlyTheirOwnToolsAndRedrawTheFourGeometryReadouts) {
  namespace T = Vantyr::Brisal::Tools;
  const int16_t before = current_tool_id();
  testkit::BoundControlSpy xy(357), wh(358), tl(359), br(360);
  struct Case {
    int16_t tool;
    bool selection;  // which of the two operations
    bool shown;
  };
  // The last two rows pair a tool with the other operation: a listed tool is not enough, the drag
  // must also be of the kind that tool makes.
  const Case cases[] = {
      {T::kRectSelectionTool, true, true},    {T::kOvalSelectionTool, true, true},
      {T::kCropTool, true, true},             {T::kSelectionAdjusterTool, true, true},
      {T::kLayerAdjusterTool, false, true},   {T::kRectShapeTool, false, true},
      {T::kOvalShapeTool, false, true},       {T::kBrushTool, true, false},
      {T::kLayerAdjusterTool, true, false},   {T::kRectSelectionTool, false, false},
  };
  int16_t n = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(tool_stack().select(c.tool), c.tool);
    set_info_geometry(ShortPoint{0, 0}, ShortPoint{0, 0});
    // Cleared after the geometry is reset, so any redraw caused by the reset is not counted.
    for (testkit::BoundControlSpy* spy : {&xy, &wh, &tl, &br}) spy->redraws.clear();
    ++n;
    // The corner moves with every case, so values left from the case before cannot pass. In the
    // first case the points are 1, 2 and 21, 40.
    const ShortPoint top_left{n, static_cast<int16_t>(n + 1)}, bottom_right{static_cast<int16_t>(n + 20), 40};
    if (c.selection) show_selection_geometry_in_info(top_left, bottom_right, true);
    else show_layer_geometry_in_info(top_left, bottom_right, true);
    EXPECT_EQ(info_readout().top_left.v, c.shown ? n : 0) << c.tool;
    EXPECT_EQ(info_readout().bottom_right.h, c.shown ? 40 : 0) << c.tool;
    for (testkit::BoundControlSpy* spy : {&xy, &wh, &tl, &br})
      EXPECT_EQ(spy->redraws, c.shown ? std::vector<bool>{true} : std::vector<bool>{}) << c.tool << " " << spy->id();
  }
  tool_stack().select(before > 0 ? before : T::kBrushTool);
}

TEST(MenuCommandNames, AreMatchedExactlyIncludingTheirPunctuation) {
  struct Case {
    const char* name;
    int16_t number;
  };
  // A result of 0 is a name that is held with the number zero, while -1 means the name is not
  // held. Two names may share a number, as 135 does.
  const Case cases[] = {
      {"Zoom In", 623},
      {"16 x 16 Pixels", 0},
      {"Set Floater Composite Method", 403},
      {"Find Color", 135},
      {"Find Swatch...", 135},
      {"Toggle deformable brush", 780},
      {"Select Layer Content", 849},
      {"Find Swatch", -1},
      {"zoom in", -1},
      {"Set Brush", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(menu_command_from_name(c.name), c.number) << c.name;
  EXPECT_EQ(menu_command_from_name(nullptr), -1);
  EXPECT_EQ(menu_command_name_count(), 834u);
}
