// The Layers menu in the running program: new layers painted one by one, their methods and
// opacities changed, their order moved, two of them grouped, every step undone and redone
// through the Edit menu's commands, and the canvas compared with the engine's procedures
// applied by hand in the final order.
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "composite_methods.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "PicDB/picture_database.h"
#include "layer_canvas.h"
#include "program_run.h"
#include "rip.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::command;
using e2e::paint;

constexpr int16_t kW = 120, kH = 90;

class LayerMenu : public ProgramRun {};

std::vector<uint32_t> composite(canvas* c) { return e2e::composite(c, kW, kH); }

struct Painted {
  layer* l;
  ShortRect r;
  uint32_t colour;
  int16_t method;
  uint16_t opacity;
};

// The canvas, then each layer bottom up, through the engine's procedures.
std::vector<uint32_t> by_hand(canvas* c, const std::vector<const Painted*>& bottom_up) {
  std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
  for (int16_t y = 0; y < kH; ++y) c->plane_database(plane_colour)->pb_get(y, 0, kW, &out[static_cast<size_t>(y) * kW]);
  for (const Painted* p : bottom_up) {
    for (int16_t y = 0; y < kH; ++y) {
      std::vector<uint32_t> src(kW);
      p->l->plane_database(plane_colour)->pb_get(static_cast<int16_t>(y - p->l->origin_v), static_cast<int16_t>(-p->l->origin_h), kW,
                                                 src.data());
      IRIP::float_combine_setup(p->opacity, false, p->method, true, false, false, false, false);
      IRIP::SetCombineCoordinates(0, y);
      IRIP::GetFloatCombineProc()(&out[static_cast<size_t>(y) * kW], src.data(), kW);
    }
  }
  for (uint32_t& v : out) v &= 0x00FFFFFF;
  return out;
}

TEST_F(LayerMenu, LayersPaintedMovedRecombinedAndGroupedUndoAndRedoToTheSameCanvas) {
  int tick = 0;
  canvas* c = nullptr;
  std::vector<Painted> painted;
  std::vector<std::vector<uint32_t>> states;  // the composite after each step, the start first
  std::vector<uint32_t> final_by_hand, after_undo, after_redo;
  int steps = 0;
  bool grouped = false, order_moved = false;
  Ticker::start(60, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (tick++) {
      case 0:
        break;
      case 1: {
        c = create_canvas(kH, kW, "/tmp/layer-menu.rif", 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        states.push_back(composite(c));
        const Painted wanted[] = {{nullptr, {5, 5, 60, 70}, 0x00D04020, kCompositeNormal, 0xFFFF},
                                  {nullptr, {20, 30, 80, 100}, 0x002080E0, kCompositeMultiply, 0x9000},
                                  {nullptr, {40, 10, 85, 110}, 0x0040C040, kCompositeScreen, 0x6000}};
        for (const Painted& w : wanted) {
          command("MenuLayers|New_Layer");
          ++steps;
          auto* l = dynamic_cast<layer*>(c->current_layer);
          ASSERT_NE(l, nullptr);
          paint(l, w.r, w.colour, true);
          painted.push_back(w);
          painted.back().l = l;
          set_composite_method_choice(w.method);
          apply_composite_method_to_current_layer();
          ++steps;
          if (w.opacity != 0xFFFF) {
            FloaterOpacity::Instance().Source().SetValue(w.opacity);  // as the palette's slider does
            ++steps;
          }
          states.push_back(composite(c));
        }
        break;
      }
      case 2: {
        // The top layer overlaps the middle one, so one step down puts it below that one.
        c->set_current_layer(painted[2].l);
        command("MenuLayers|Move_Down_One_Layer");
        ++steps;
        order_moved = cruiser::from_link(c->children.prev) == painted[1].l;
        states.push_back(composite(c));
        // Group the two lowest.
        painted[0].l->selected = painted[2].l->selected = 1;
        painted[1].l->selected = 0;
        command("MenuLayers|Group");
        ++steps;
        grouped = c->current_layer && c->current_layer->kind == kind_group;
        states.push_back(composite(c));
        final_by_hand = by_hand(c, {&painted[0], &painted[2], &painted[1]});
        for (int i = 0; i < steps; ++i) command("MenuEdit|Undo");
        after_undo = composite(c);
        for (int i = 0; i < steps; ++i) command("MenuEdit|Redo");
        after_redo = composite(c);
        break;
      }
      default:
        close_all_documents(false);
        SendMessageA(main, WM_CLOSE, 0, 0);
        Ticker::stop();
        break;
    }
  });
  run("");
  ASSERT_GE(states.size(), 3u);
  EXPECT_TRUE(order_moved);
  EXPECT_TRUE(grouped);
  EXPECT_EQ(states.back(), final_by_hand);
  EXPECT_EQ(after_undo, states.front());
  EXPECT_EQ(after_redo, states.back());
  EXPECT_NE(states[1], states.front());
}

}  // namespace
