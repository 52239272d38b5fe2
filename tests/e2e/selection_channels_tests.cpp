// Paths, selections, channels and layer masks in the running program: a path turned into a
// selection whose marching ants move on the clock, the selection saved as a channel through its
// dialog, a new layer given a layer mask copied from the channel and painted through it, the
// selection loaded back, every step undone and redone through the Edit menu, and the selection
// and the picture compared with their references. BRISAL_UPDATE_GOLDENS=1 writes them anew.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/legacy_popup.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/MaskChannel.h"
#include "document/undo/undo_checkpoint.h"
#include "PicDB/picture_database.h"
#include "png_image.h"
#include "program_run.h"
#include "view_events.h"
#include "selection/ants/marching_ants.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/selection_mask.h"
#include "selection/shape_selections.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "tbx_dialog_answers.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

constexpr int16_t kW = 120, kH = 90;

void command(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

// A white picture in a window of its own with a rectangle selection in force.
canvas* open_with_rectangle_selection(const std::string& path, ShortRect rect) {
  canvas* c = create_canvas(kH, kW, path, 0xFFFFFFFF, false);
  if (!c || !open_document_window(c, false, "")) return nullptr;
  make_rectangle_selection(c, rect, kCombineNew);
  c->selection_active = 1;
  return c;
}

int32_t popup_answer = 0;
int32_t answer_popup(TbxMenuHandle, int16_t, int16_t, int16_t) { return popup_answer; }

// The selection amounts (255 selected) of the canvas, as a grey picture.
std::vector<uint8_t> selection_of(canvas* c) {
  std::vector<uint8_t> out;
  std::vector<uint32_t> row(kW);
  for (int16_t y = 0; y < kH; ++y) {
    c->plane_database(plane_colour)->pb_get(y, 0, kW, row.data());
    for (uint32_t v : row) {
      const uint8_t s = static_cast<uint8_t>(255 - (v >> 24));
      out.insert(out.end(), {s, s, s});
    }
  }
  return out;
}

std::vector<uint8_t> picture_of(canvas* c) {
  std::vector<uint8_t> out;
  std::vector<uint32_t> row(kW);
  for (int16_t y = 0; y < kH; ++y) {
    get_composited_row(c, y, 0, kW, row.data(), 0, 0, 0);
    for (uint32_t v : row) {
      out.insert(out.end(), {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    }
  }
  return out;
}

void compare_with_golden(const std::vector<uint8_t>& got, const char* name) {
  const std::string path = (std::filesystem::path(BRISAL_TEST_DATA) / name).string();
  if (std::getenv("BRISAL_UPDATE_GOLDENS")) {
    ASSERT_TRUE(plat::test::write_png(path, plat::test::RgbImage{kW, kH, got}));
  }
  plat::test::RgbImage golden;
  ASSERT_TRUE(plat::test::read_png(path, golden)) << path << " (BRISAL_UPDATE_GOLDENS=1 writes it)";
  ASSERT_EQ(golden.width, kW);
  ASSERT_EQ(golden.height, kH);
  EXPECT_EQ(plat::test::compare_rgb(got, golden.rgb, 0).worst, 0) << name;
}

// A five-pointed path across the middle of the picture, active.
Frisket* star_path() {
  auto* f = new Frisket;
  f->flags = kFrisketActive;
  const int32_t pts[][2] = {{60, 8}, {74, 78}, {14, 34}, {106, 34}, {46, 78}};
  for (auto [h, v] : pts) f->points.push_back(FrisketPoint{h << 16, v << 16});
  f->points.push_back(f->points.front());
  f->last_point = static_cast<int16_t>(f->points.size() - 1);
  return f;
}

size_t undo_steps(const canvas* c) {
  size_t n = 0;
  for (const ListNode* r = c->undo_records.next; r && r != &c->undo_records; r = r->next) ++n;
  return n;
}

class SelectionChannels : public ProgramRun {};

TEST_F(SelectionChannels, APathBecomesAChannelALayerMaskAndTheSelectionAgainAndEveryStepUndoes) {
  int tick = 0;
  canvas* c = nullptr;
  std::vector<uint8_t> from_path, loaded, painted, after_undo_selection, after_redo_picture, start_picture,
      undone_picture;
  std::vector<uint8_t> channel_values;
  std::vector<uint8_t> phases;
  bool layer_masked = false, channel_gone = false, layer_gone = false;
  int steps = 0;
  PopupMenuTracker saved_tracker = popup_menu_tracker();
  popup_menu_tracker() = answer_popup;
  // Ticks far enough apart for the idle steps between them to move the ants on.
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    const int now = tick++;
    if (now == 1) {
      c = create_canvas(kH, kW, e2e::scratch_document("selection-channels"), 0xFFFFFFFF, false);  // nothing selected
      ASSERT_NE(c, nullptr);
      ASSERT_TRUE(open_document_window(c, false, ""));
      start_picture = picture_of(c);
      // The path becomes the selection, shown with its ants.
      list_append(c->frisket_list, star_path()->link);
      erase_selection_mask(c);
      c->selection_active = 1;
      apply_draw_mode(c, 2);
      from_path = selection_of(c);
    } else if (now >= 2 && now <= 5) {
      // The marching ants move on while the program idles.
      phases.push_back(marquee_bitmaps().phase);
    } else if (now == 6) {
      // Saved as a channel named in the dialog.
      tbxtest_push_text_answer(1, "Star");
      command("MenuSelect|Save_Selection");
      ++steps;
      if (ChannelEntry* e = find_channel_entry(kChannelEntryCanvasMask, 1)) {
        channel_values.resize(static_cast<size_t>(kW) * kH);
        for (int16_t y = 0; y < kH; ++y)
          e->mask->mask_plane.database()->pb_get_mask_packed(y, 0, kW, &channel_values[static_cast<size_t>(y) * kW],
                                                             false);
      }
      // A new layer with a layer mask copied from the channel, painted red all over.
      command("MenuLayers|New_Layer");
      ++steps;
      command("MenuLayers|Create_Layer_Mask");
      ++steps;
      select_channel(c, find_channel_entry(kChannelEntryCanvasMask, 1));
      popup_answer = (int32_t{183} << 16) | 3;  // New Channel, the line, the layer mask row
      tbxtest_push_answer(3);
      tbxtest_push_answer(1);
      command("MenuMasksPal|Duplicate");
      ++steps;
      auto* l = dynamic_cast<layer*>(c->current_layer);
      ASSERT_NE(l, nullptr);
      layer_masked = l->layer_mask != nullptr;
      // Red over the whole canvas, in the layer's own pixels.
      const ShortRect own{static_cast<int16_t>(-l->origin_v), static_cast<int16_t>(-l->origin_h),
                          static_cast<int16_t>(kH - l->origin_v), static_cast<int16_t>(kW - l->origin_h)};
      checkpoint_current_layer(c, &own, 1);
      std::vector<uint32_t> red(kW, 0x00E02020);
      for (int16_t y = own.top; y < own.bottom; ++y) l->plane_database(plane_colour)->pb_put(y, own.left, kW, red.data());
      end_undo_checkpoint();
      ++steps;
      painted = picture_of(c);
      // The selection goes and comes back from the channel.
      const size_t before_none = undo_steps(c);
      command("MenuSelect|None");
      steps += static_cast<int>(undo_steps(c) - before_none);
      popup_answer = (int32_t{188} << 16) | 3;  // the layer's transparency, its mask, the channel
      tbxtest_push_answer(4);
      tbxtest_push_answer(1);
      command("MenuSelect|Load_Selection");
      ++steps;
      loaded = selection_of(c);
      // Every step undone, then redone.
      for (int i = 0; i < steps; ++i) command("MenuEdit|Undo");
      channel_gone = find_channel_entry(kChannelEntryCanvasMask, 1) == nullptr;
      layer_gone = c->current_layer == nullptr || c->current_layer == c;
      undone_picture = picture_of(c);
      // Select None is no undo step: the selection it took away comes back with Reselect.
      command("MenuSelect|Reselect");
      after_undo_selection = selection_of(c);
      for (int i = 0; i < steps; ++i) command("MenuEdit|Redo");
      after_redo_picture = picture_of(c);
    } else if (now > 6) {
      close_all_documents(false);
      SendMessageA(main, WM_CLOSE, 0, 0);
      Ticker::stop();
    }
  });
  run("");
  popup_menu_tracker() = saved_tracker;
  ASSERT_FALSE(from_path.empty());
  compare_with_golden(from_path, "star_selection_golden.png");
  ASSERT_EQ(phases.size(), 4u);
  // The ants move on between ticks (over several ticks they may come round to a phase again).
  for (size_t i = 1; i < phases.size(); ++i) EXPECT_NE(phases[i - 1], phases[i]) << i;
  ASSERT_EQ(channel_values.size(), static_cast<size_t>(kW) * kH);
  for (size_t i = 0; i < channel_values.size(); ++i) ASSERT_EQ(channel_values[i], from_path[i * 3]) << i;
  EXPECT_TRUE(layer_masked);
  compare_with_golden(painted, "star_layer_mask_golden.png");
  EXPECT_EQ(loaded, from_path);
  EXPECT_TRUE(channel_gone);
  EXPECT_TRUE(layer_gone);
  EXPECT_EQ(undone_picture, start_picture);
  EXPECT_EQ(after_undo_selection, from_path);
  EXPECT_EQ(after_redo_picture, painted);
}

// A rectangle selection becomes a path when the selection adjuster is chosen, and Widen and
// Contract move its outline through their dialog; each undoes and redoes through the Edit menu.
TEST_F(SelectionChannels, WidenAndContractMoveTheOutlineOfAPathAndUndo) {
  int tick = 0;
  canvas* c = nullptr;
  bool made_path = false;
  uint8_t start[3] = {}, widened[3] = {}, undone[3] = {}, redone[3] = {}, contracted[3] = {};
  // Inside the rectangle, in the widened band and outside it, each at the middle height.
  auto sample = [&](uint8_t* out) {
    const int16_t xs[3] = {40, 27, 20};
    for (int i = 0; i < 3; ++i) {
      uint32_t v = 0;
      c->plane_database(plane_colour)->pb_get(40, xs[i], 1, &v);
      out[i] = static_cast<uint8_t>(v >> 24);
    }
  };
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    const int now = tick++;
    if (now == 1) {
      c = open_with_rectangle_selection(e2e::scratch_document("selection-widen"), ShortRect{20, 30, 60, 80});
      ASSERT_NE(c, nullptr);
      sample(start);
      select_tool(Vantyr::Brisal::Tools::kSelectionAdjusterTool);
      made_path = !list_head_empty(c->frisket_list);
      tbxtest_push_text_answer(1, "5");
      command("MenuModify|Widen");
      sample(widened);
      command("MenuEdit|Undo");
      sample(undone);
      command("MenuEdit|Redo");
      sample(redone);
      tbxtest_push_text_answer(1, "8");
      command("MenuModify|Contract");
      sample(contracted);
    } else if (now > 1) {
      close_all_documents(false);
      SendMessageA(main, WM_CLOSE, 0, 0);
      Ticker::stop();
    }
  });
  run("");
  EXPECT_TRUE(made_path);
  const uint8_t kStart[3] = {0, 255, 255}, kWidened[3] = {0, 0, 255}, kContracted[3] = {0, 255, 255};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(start[i], kStart[i]) << i;
    EXPECT_EQ(widened[i], kWidened[i]) << i;
    EXPECT_EQ(undone[i], kStart[i]) << i;
    EXPECT_EQ(redone[i], kWidened[i]) << i;
    EXPECT_EQ(contracted[i], kContracted[i]) << i;
  }
}

// Contract by more than half the outline's width turns every edge back: the outline stays as it
// was, and no step is left behind on the Edit menu.
TEST_F(SelectionChannels, AContractLargerThanTheOutlineLeavesNoStep) {
  int tick = 0;
  canvas* c = nullptr;
  bool made_path = false;
  size_t steps_before = 0, steps_after = 0;
  uint8_t before = 0, after = 0;
  auto steps = [&] {
    size_t n = 0;
    for (ListNode* l = c->undo_records.next; l && l != &c->undo_records; l = l->next) ++n;
    return n;
  };
  auto inside = [&] {
    uint32_t v = 0;
    c->plane_database(plane_colour)->pb_get(40, 40, 1, &v);
    return static_cast<uint8_t>(v >> 24);
  };
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    const int now = tick++;
    if (now == 1) {
      c = open_with_rectangle_selection(e2e::scratch_document("selection-contract"), ShortRect{20, 30, 60, 80});
      ASSERT_NE(c, nullptr);
      select_tool(Vantyr::Brisal::Tools::kSelectionAdjusterTool);
      made_path = !list_head_empty(c->frisket_list);
      before = inside();
      steps_before = steps();
      tbxtest_push_text_answer(1, "30");
      command("MenuModify|Contract");
      steps_after = steps();
      after = inside();
    } else if (now > 1) {
      close_all_documents(false);
      SendMessageA(main, WM_CLOSE, 0, 0);
      Ticker::stop();
    }
  });
  run("");
  EXPECT_TRUE(made_path);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 0) << "the outline stays";
  EXPECT_EQ(steps_after, steps_before);
}

// Select > Transform Selection turns a rectangle selection into a path with the path adjuster
// current; the pointer pulls its bottom-right handle out (the view's mouse events carry the
// scale), the selection follows, and Undo and Redo take the step back and again.
TEST_F(SelectionChannels, TransformSelectionScalesThePathByItsHandleWithTheMouseAndUndoes) {
  int tick = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  bool made_path = false;
  int16_t tool = 0;
  uint8_t before[2] = {}, scaled[2] = {}, undone[2] = {}, redone[2] = {};
  // Inside the first rectangle, and inside the scaled one only.
  auto sample = [&](uint8_t* out) {
    const int16_t xs[2] = {40, 70}, ys[2] = {30, 55};
    for (int i = 0; i < 2; ++i) {
      uint32_t v = 0;
      c->plane_database(plane_colour)->pb_get(ys[i], xs[i], 1, &v);
      out[i] = static_cast<uint8_t>(v >> 24);
    }
  };
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    const int now = tick++;
    if (now == 1) {
      c = open_with_rectangle_selection(e2e::scratch_document("selection-transform"), ShortRect{20, 30, 40, 50});
      ASSERT_NE(c, nullptr);
      area = current_edit_area();
      sample(before);
      command("MenuSelect|Transform_Selection");
      made_path = !list_head_empty(c->frisket_list);
      tool = current_tool_id();
      // The handle at the rectangle's bottom-right corner (50, 40), pulled to (80, 60).
      desktop->input().at(plat::test::ms(10)).move_to(e2e::screen_of(area, 50, 40)).press(plat::test::Button::Left)
          .drag_by({30 * area->Zoom() / 0x10000, 20 * area->Zoom() / 0x10000}, 6, plat::test::ms(16))
          .release(plat::test::Button::Left);
    } else if (now == 3) {
      sample(scaled);
      command("MenuEdit|Undo");
      sample(undone);
      command("MenuEdit|Redo");
      sample(redone);
    } else if (now > 3) {
      close_all_documents(false);
      SendMessageA(main, WM_CLOSE, 0, 0);
      Ticker::stop();
    }
  });
  run("");
  EXPECT_TRUE(made_path);
  EXPECT_EQ(tool, Vantyr::Brisal::Tools::kSelectionAdjusterTool);
  EXPECT_EQ(before[0], 0);
  EXPECT_EQ(before[1], 255);
  EXPECT_EQ(scaled[0], 0);
  EXPECT_EQ(scaled[1], 0);
  EXPECT_EQ(undone[1], 255);
  EXPECT_EQ(redone[1], 0);
}

}  // namespace
