// The layer adjuster through the whole program: a drag shorter than the threshold leaves the
// layer where it is, a longer one moves it and Undo moves it back, and a rubber band dragged
// over the canvas with no layer current selects the layers it meets; a layer dragged from one
// document's window into another's is copied there, and its own document keeps it in place; its
// moves by the arrow keys are recorded and replay to the same place.
#include <cstdint>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/layers/current_layer.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "scripts/session_script.h"
#include "scripts/script_player.h"
#include "view_events.h"
#include "tbx_dialog_answers.h"
#include "selection/selection_commands.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "selection/floating/lift_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::Button;
using plat::test::ms;
namespace tools = Vantyr::Brisal::Tools;

class LayerAdjusterRun : public ProgramRun {
 protected:
  // An opaque layer of the colour covering the rectangle of the canvas.
  static layer* opaque_layer(const ShortRect& r, uint32_t colour) {
    layer* l = create_layer(static_cast<int16_t>(r.bottom - r.top), static_cast<int16_t>(r.right - r.left), colour);
    if (!l) return nullptr;
    l->origin_h = r.left;
    l->origin_v = r.top;
    l->bounds = r;
    return l;
  }
  // A press, the pointer moved in steps by (dx, dy) screen pixels, the release.
  void queue_drag(POINT from, int dx, int dy) {
    e2e::queue_drag(desktop->input(), from, POINT{from.x + dx, from.y + dy}, 4);
  }
};

TEST_F(LayerAdjusterRun, AShortDragStaysALongOneMovesAndARubberBandSelects) {
  int step = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  layer *a = nullptr, *b = nullptr;
  ShortRect after_short{}, after_long{}, after_undo{};
  bool both_selected = false;
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        c = create_canvas(150, 200, e2e::scratch_document("layer-adjuster"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        a = opaque_layer(ShortRect{20, 20, 50, 60}, 0x00C02010);
        b = opaque_layer(ShortRect{80, 100, 120, 160}, 0x001040D0);
        ASSERT_TRUE(a && b);
        c->append_child(a);
        c->append_child(b);
        c->set_current_layer(a);
        set_tool_by_index(tools::kLayerAdjusterTool - 1);
        queue_drag(e2e::screen_of(area, 40, 35), 4, 0);
        return;
      case 2:
        after_short = a->bounds;
        // Away from the first press, which would make it a double click.
        queue_drag(e2e::screen_of(area, 50, 45), 30, 20);
        return;
      case 3: {
        after_long = a->bounds;
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        after_undo = a->bounds;
        deselect_layers(c, false);
        queue_drag(e2e::screen_of(area, 5, 5), 190, 140);
        return;
      }
      case 4:
        both_selected = a->selected && b->selected;
        return;
      default:
        step = 100;
        // The quit asks about the changed document: it is not saved.
        tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_EQ(after_short.left, 20);  // 4 pixels: no move
  EXPECT_EQ(after_long.left, 50);
  EXPECT_EQ(after_long.top, 40);
  EXPECT_EQ(after_undo.left, 20);
  EXPECT_EQ(after_undo.top, 20);
  EXPECT_TRUE(both_selected);
}

TEST_F(LayerAdjusterRun, ALayerDraggedIntoAnotherDocumentIsCopiedThere) {
  int step = 0;
  canvas *a = nullptr, *b = nullptr;
  BrslEditArea *area_a = nullptr, *area_b = nullptr;
  layer* red = nullptr;
  POINT press{}, release{};
  size_t layers_in_b = 0;
  uint32_t copied = 0;
  ShortRect red_after{};
  bool b_current_is_copy = false;
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        a = create_canvas(150, 200, e2e::scratch_document("layer-adjuster-a"), 0x00FFFFFF, false);
        b = create_canvas(150, 200, e2e::scratch_document("layer-adjuster-b"), 0x00FFFFFF, false);
        ASSERT_TRUE(a && b);
        ASSERT_TRUE(open_document_window(a, false, ""));
        area_a = current_edit_area();
        ASSERT_TRUE(open_document_window(b, false, ""));
        area_b = current_edit_area();
        ASSERT_TRUE(area_a && area_b && area_a != area_b);
        // Side by side: the second window to the right of the first (both are children of one
        // parent: the highest ancestors that differ are the document windows).
        HWND wa = area_a->GetToolboxWindow()->nativeWindow, wb = area_b->GetToolboxWindow()->nativeWindow;
        while (GetParent(wa) && GetParent(wb) && GetParent(wa) != GetParent(wb)) {
          wa = GetParent(wa);
          wb = GetParent(wb);
        }
        RECT ra{};
        GetWindowRect(wa, &ra);
        POINT right{ra.right + 20, ra.top};
        ScreenToClient(GetParent(wb), &right);
        SetWindowPos(wb, nullptr, right.x, right.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
        red = opaque_layer(ShortRect{20, 20, 50, 60}, 0x00C02010);
        ASSERT_NE(red, nullptr);
        a->append_child(red);
        SetForegroundWindow(wa);
        return;
      }
      case 2:
        a->set_current_layer(red);
        set_tool_by_index(tools::kLayerAdjusterTool - 1);
        press = e2e::screen_of(area_a, 40, 35);
        release = e2e::screen_of(area_b, 40, 35);
        queue_drag(press, static_cast<int>(release.x - press.x), static_cast<int>(release.y - press.y));
        return;
      case 3: {
        red_after = red->bounds;
        for (ListNode* n = b->children.next; n && n != &b->children; n = n->next) ++layers_in_b;
        cruiser* current = b->current_layer;
        b_current_is_copy = current && current != red;
        // Its pixel at the canvas point (25, 25), inside the source's bounds.
        if (auto* copy = dynamic_cast<layer*>(current))
          copied = copy->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(25 - copy->origin_v),
                                                                static_cast<int16_t>(25 - copy->origin_h));
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);
        tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_EQ(layers_in_b, 1u);
  EXPECT_TRUE(b_current_is_copy);
  EXPECT_EQ(copied & 0x00FFFFFF, 0xC02010u);
  EXPECT_EQ(red_after.left, 20);  // the source stays where it was
  EXPECT_EQ(red_after.top, 20);
}

TEST_F(LayerAdjusterRun, SelectAllLayersSelectsEveryLayerButNotWithThePenCurrent) {
  int step = 0;
  canvas* c = nullptr;
  layer *a = nullptr, *b = nullptr;
  bool with_pen = true, with_adjuster = false;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(150, 200, e2e::scratch_document("select-all-layers"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        a = opaque_layer(ShortRect{20, 20, 50, 60}, 0x00C02010);
        b = opaque_layer(ShortRect{80, 100, 120, 160}, 0x001040D0);
        ASSERT_TRUE(a && b);
        c->append_child(a);
        c->append_child(b);
        CommandInvocation invocation = performed_invocation();
        set_tool_by_index(tools::kPenTool - 1);
        run_command_by_name("MenuOther|Select_All_Layers", &invocation);
        with_pen = a->selected || b->selected;
        set_tool_by_index(tools::kLayerAdjusterTool - 1);
        run_command_by_name("MenuOther|Select_All_Layers", &invocation);
        with_adjuster = a->selected && b->selected && c->current_layer == b;
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_FALSE(with_pen);
  EXPECT_TRUE(with_adjuster);
}

}  // namespace

namespace {

// Two selected layers and a closed group dragged together: every one moves by the drag's
// distance, the group with its member, and one Undo takes the whole move back; the arrow keys
// move them too, ten pixels a press or one with Shift, each press one undo step.
TEST_F(LayerAdjusterRun, SelectedLayersAndAGroupMoveTogetherByDragAndKeysAndUndoAsOneStep) {
  int step = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  layer *a = nullptr, *b = nullptr, *member = nullptr;
  cruiser_group* group = nullptr;
  ShortRect a_dragged{}, b_dragged{}, member_dragged{}, group_dragged{}, a_undone{}, member_undone{};
  ShortRect a_keyed{}, member_keyed{}, a_key_undone{};
  std::vector<int16_t> tool_after_lift;
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        c = create_canvas(150, 200, e2e::scratch_document("layer-adjuster-group"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        a = opaque_layer(ShortRect{10, 10, 30, 40}, 0x00C02010);
        b = opaque_layer(ShortRect{10, 60, 30, 90}, 0x001040D0);
        member = opaque_layer(ShortRect{70, 20, 100, 60}, 0x0020A020);
        group = create_layer_group();
        ASSERT_TRUE(a && b && member && group);
        c->append_child(a);
        c->append_child(b);
        c->append_child(group);
        group->append_child(member);
        group->bounds = member->bounds;
        a->selected = b->selected = group->selected = 1;
        c->set_current_layer(a);
        set_tool_by_index(tools::kLayerAdjusterTool - 1);
        queue_drag(e2e::screen_of(area, 25, 20), 30, 20);
        return;
      case 2: {
        a_dragged = a->bounds;
        b_dragged = b->bounds;
        member_dragged = member->bounds;
        group_dragged = group->bounds;
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        a_undone = a->bounds;
        member_undone = member->bounds;
        a->selected = group->selected = 1;
        b->selected = 0;
        c->set_current_layer(a);
        SetForegroundWindow(area->GetToolboxWindow()->nativeWindow);
        desktop->input().after(ms(5)).key(VK_RIGHT).after(ms(5)).key_down(VK_SHIFT).key(VK_DOWN).key_up(VK_SHIFT);
        return;
      }
      case 3: {
        a_keyed = a->bounds;
        member_keyed = member->bounds;
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        a_key_undone = a->bounds;
        // A floating selection is moved with the layer adjuster or a selection tool: any other
        // tool gives way to the rectangle selection.
        for (const int16_t tool : {tools::kBrushTool, tools::kLassoTool, tools::kMagicWandTool}) {
          select_tool(tool);
          ensure_floating_tool();
          tool_after_lift.push_back(current_tool_id());
        }
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_EQ(a_dragged.left, 40);
  EXPECT_EQ(a_dragged.top, 30);
  EXPECT_EQ(b_dragged.left, 90);
  EXPECT_EQ(b_dragged.top, 30);
  EXPECT_EQ(member_dragged.left, 50);
  EXPECT_EQ(member_dragged.top, 90);
  EXPECT_EQ(group_dragged.left, 50);
  EXPECT_EQ(group_dragged.bottom, 120);
  EXPECT_EQ(a_undone.left, 10);
  EXPECT_EQ(a_undone.top, 10);
  EXPECT_EQ(member_undone.left, 20);
  EXPECT_EQ(member_undone.top, 70);
  EXPECT_EQ(a_keyed.left, 20);   // the arrow: ten pixels
  EXPECT_EQ(a_keyed.top, 11);    // with Shift: one
  EXPECT_EQ(member_keyed.left, 30);
  EXPECT_EQ(member_keyed.top, 71);
  EXPECT_EQ(a_key_undone.left, 20);  // Undo takes back the last press only
  EXPECT_EQ(a_key_undone.top, 10);
  EXPECT_EQ(tool_after_lift,
            (std::vector<int16_t>{tools::kRectSelectionTool, tools::kLassoTool, tools::kRectSelectionTool}));
}

// A layer moved with the arrow keys while a session records: the recording, played into a new
// document where the same paste makes the same layer, moves it to the same place.
TEST_F(LayerAdjusterRun, ALayerMovedByTheArrowKeysReplaysToTheSamePlace) {
  int step = 0;
  ScriptSession recording;
  std::string printed;
  ShortRect keyed{}, played{};
  bool through = false;
  const auto start = [](const std::string& path) -> canvas* {
    canvas* c = create_canvas(150, 200, path, 0x00FFFFFF, false);
    if (!c || !open_document_window(c, false, "")) return nullptr;
    return c;
  };
  const auto paste = [] {
    CommandInvocation invocation = performed_invocation();
    for (const char* name : {"MenuSelect|All", "MenuEdit|Copy", "MenuSelect|None"})
      run_command_by_name(name, &invocation);
  };
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        canvas* c = start(e2e::scratch_document("layer-adjuster-keys"));
        ASSERT_NE(c, nullptr);
        paste();
        recording.flags = kSessionOpen | kSessionRecording;
        attach_recording_session(&recording);
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Paste_In_Place", &invocation);
        set_tool_by_index(tools::kLayerAdjusterTool - 1);
        SetForegroundWindow(current_edit_area()->GetToolboxWindow()->nativeWindow);
        desktop->input().after(ms(5)).key(VK_RIGHT).after(ms(5)).key_down(VK_SHIFT).key(VK_DOWN).key_up(VK_SHIFT)
            .after(ms(5)).key(VK_LEFT).after(ms(5)).key(VK_UP);
        return;
      }
      case 2: {
        detach_recording_session(&recording);
        print_session(&recording, &printed);
        ASSERT_NE(current_canvas->current_layer, nullptr);
        keyed = current_canvas->current_layer->bounds;
        canvas* d = start(e2e::scratch_document("layer-adjuster-keys-played"));
        ASSERT_NE(d, nullptr);
        paste();
        recording.read_position = 0;
        PlaybackState state;
        through = play_session(&recording, &state);
        if (d->current_layer) played = d->current_layer->bounds;
        return;
      }
      default:
        step = 100;
        close_all_documents(false);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_TRUE(through) << printed;
  EXPECT_EQ(keyed.left, 0);
  EXPECT_EQ(keyed.top, -9);
  EXPECT_EQ(played.left, keyed.left) << printed;
  EXPECT_EQ(played.top, keyed.top) << printed;
}

}  // namespace
