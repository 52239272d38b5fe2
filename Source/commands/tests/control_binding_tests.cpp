#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/control_binding.h"
#include "commands/menu_command_names.h"
#include "palettes/palette_obj.h"

namespace {

std::vector<std::string> g_calls;

class Widget : public palette_obj {
 public:
  explicit Widget(std::string id) : id_(std::move(id)) {}
  void SetShortValue(int16_t value, bool now) override {
    g_calls.push_back(id_ + " short " + std::to_string(value) + (now ? " now" : ""));
    if (on_call) {
      auto run = std::move(on_call);
      run();
    }
  }
  void SetEnabled(bool enabled, bool) override {
    g_calls.push_back(id_ + (enabled ? " on" : " off"));
  }
  std::function<void()> on_call;

 private:
  std::string id_;
};

constexpr int16_t kControl = 300;

}  // namespace

TEST(ControlBinding, SlotsDoubleAndFreedSlotsAreReused) {
  clear_control_bindings();
  Widget a("a"), b("b"), c("c"), d("d");
  const ControlBindingEntry& entry = control_binding_table()[kControl];
  bind_control_by_id(true, kControl, &a);
  EXPECT_EQ(entry.slot_count, 1);
  bind_control_by_id(true, kControl, &b);
  EXPECT_EQ(entry.slot_count, 2);
  bind_control_by_id(true, kControl, &c);
  EXPECT_EQ(entry.slot_count, 4);
  bind_control_by_id(false, kControl, &b);
  bind_control_by_id(true, kControl, &d);
  EXPECT_EQ(entry.slot_count, 4);
  std::vector<palette_obj*> order;
  for (palette_obj* p = next_bound_control(nullptr, kControl); p;
       p = next_bound_control(p, kControl))
    order.push_back(p);
  EXPECT_EQ(order, (std::vector<palette_obj*>{&a, &d, &c}));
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
  a.on_call = [&] {
    bind_control_by_id(false, kControl, &b);    // its lower slot only
    bind_control_by_id(true, kControl, &late);  // into a new slot: not reached by this walk
  };
  set_bound_controls_short(kControl, 7, true);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"a short 7 now", "late short 7 now", "b short 7 now"}));
  g_calls.clear();
  enable_bound_controls(false, kControl, false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a off", "late off", "b off"}));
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
  enable_bristle_controls(false, false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"5 off", "6 off", "8 off", "9 off"}));
  clear_control_bindings();
}

TEST(MenuCommandNames, AreMatchedExactlyIncludingTheirPunctuation) {
  struct Case {
    const char* name;
    int16_t number;
  };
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
