// An artist's long session in the running program, undone and redone: strokes on the canvas and
// on several layers, layers added, moved, reordered, deleted and dropped, selections made and
// dropped, an effect and a new canvas size; every step undone one at a time back to the start
// gives back the document from before it, and redone gives back the one after it; the changed
// mark follows, and a saved document reopens as it was left.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "effects/canvas_size.h"
#include "files/file_commands.h"
#include "layer_canvas.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "round_brush.h"
#include "selection/shape_selections.h"
#include "tbx_dialog_answers.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::command;
using e2e::ProgramRun;
using e2e::Ticker;

constexpr int16_t kW = 160, kH = 120;

struct Item {
  std::string name;
  int16_t kind, depth, method;
  uint16_t opacity;
  ShortRect bounds;
  int32_t origin_h, origin_v;
  std::vector<uint32_t> pixels;
  bool current;
  bool operator==(const Item& o) const {
    // The bounds are left out: an undo fits them to what the layer holds, where painting only
    // ever widens them.
    return name == o.name && kind == o.kind && depth == o.depth && method == o.method && opacity == o.opacity &&
           origin_h == o.origin_h && origin_v == o.origin_v && pixels == o.pixels && current == o.current;
  }
};

// What an undo or a redo is compared by: the canvas's size and every value of its colour plane
// (the selection's mask is its top byte), the selection's rectangle, and the stack top first.
struct DocState {
  int16_t height = 0, width = 0;
  std::vector<uint32_t> canvas_pixels;
  bool selected = false, rectangle = false;
  ShortRect marquee{};
  std::vector<Item> stack;
  std::vector<uint32_t> shown;  // the picture composited as the window shows it
  bool operator==(const DocState& o) const {
    return height == o.height && width == o.width && canvas_pixels == o.canvas_pixels && selected == o.selected &&
           rectangle == o.rectangle && (!rectangle || (marquee.top == o.marquee.top && marquee.left == o.marquee.left &&
                                                       marquee.bottom == o.marquee.bottom && marquee.right == o.marquee.right)) &&
           stack == o.stack;
  }
};

void stack_of(canvas* c, ListNode& children, int16_t depth, std::vector<Item>& out) {
  for (ListNode* n = children.prev; n && n != &children; n = n->prev) {
    cruiser* item = cruiser::from_link(n);
    Item s{item->name, item->kind, depth, 0, item->attributes.opacity, item->bounds, item->origin_h, item->origin_v, {},
           item == c->current_layer};
    if (auto* l = dynamic_cast<layer*>(item); l && l->plane_database(plane_colour)) {
      s.method = l->composite_method;
      std::vector<uint32_t> row(static_cast<size_t>(l->width > 0 ? l->width : 0));
      for (int16_t y = 0; y < l->height; ++y) {
        l->plane_database(plane_colour)->pb_get(y, 0, l->width, row.data());
        // What a wholly transparent pixel holds besides is not shown, nor kept in a file.
        for (uint32_t& v : row)
          if ((v >> 24) == 0xFF) v = kEmptyLayerPixel;
        s.pixels.insert(s.pixels.end(), row.begin(), row.end());
      }
    }
    out.push_back(s);
    if (auto* g = dynamic_cast<cruiser_group*>(item)) stack_of(c, g->children, static_cast<int16_t>(depth + 1), out);
  }
}

DocState state_of(canvas* c) {
  DocState s;
  s.height = c->height;
  s.width = c->width;
  std::vector<uint32_t> row(static_cast<size_t>(c->width));
  for (int16_t y = 0; y < c->height; ++y) {
    c->plane_database(plane_colour)->pb_get(y, 0, c->width, row.data());
    s.canvas_pixels.insert(s.canvas_pixels.end(), row.begin(), row.end());
  }
  s.selected = c->selection_active != 0;
  // A selection dropped keeps its mask for Reselect: only one in force is compared.
  if (!s.selected)
    for (uint32_t& v : s.canvas_pixels) v &= 0x00FFFFFF;
  s.rectangle = c->has_sel_rect != 0;
  s.marquee = c->selection_state.marquee;
  stack_of(c, c->children, 0, s.stack);
  s.shown = e2e::composite(c, c->width, c->height);
  return s;
}

std::string differs(const DocState& a, const DocState& b) {
  std::string d;
  if (a.height != b.height || a.width != b.width) d += " size";
  if (a.canvas_pixels != b.canvas_pixels) d += " canvas";
  if (a.selected != b.selected) d += " selected";
  if (a.rectangle != b.rectangle) d += " rectangle";
  if (a.rectangle && b.rectangle &&
      (a.marquee.top != b.marquee.top || a.marquee.left != b.marquee.left || a.marquee.bottom != b.marquee.bottom ||
       a.marquee.right != b.marquee.right))
    d += " marquee";
  if (a.stack.size() != b.stack.size()) d += " layers " + std::to_string(a.stack.size()) + "/" + std::to_string(b.stack.size());
  else
    for (size_t i = 0; i < a.stack.size(); ++i)
      if (!(a.stack[i] == b.stack[i])) {
        const Item& x = a.stack[i];
        const Item& y = b.stack[i];
        d += " item" + std::to_string(i);
        if (x.pixels != y.pixels) {
          d += " pixels";
          size_t n = 0, first = 0;
          for (size_t k = 0; k < x.pixels.size() && k < y.pixels.size(); ++k)
            if (x.pixels[k] != y.pixels[k] && n++ == 0) first = k;
          char text[96];
          std::snprintf(text, sizeof text, " (%zu of %zu/%zu, first %zu: %08x/%08x)", n, x.pixels.size(), y.pixels.size(), first,
                        n ? x.pixels[first] : 0u, n ? y.pixels[first] : 0u);
          d += text;
        }
        if (x.current != y.current) d += " current";
        if (x.kind != y.kind || x.method != y.method || x.opacity != y.opacity || x.depth != y.depth) d += " attributes";
        if (x.name != y.name) d += " name";
        if (x.origin_h != y.origin_h || x.origin_v != y.origin_v) d += " place";
      }
  return d.empty() ? d : ":" + d;
}

struct Step {
  const char* name;
  std::function<void(canvas*, BrslEditArea*)> act;
};

void stroke(BrslEditArea* area, uint32_t colour, int16_t row, int16_t from, int16_t to) {
  if (e2e::build_round_brush(5.0f, colour)) e2e::brush_tool_stroke(area, row, from, to, 4);
}

// The artist's session, each step one undo level.
const std::vector<Step>& session_steps() {
  static const std::vector<Step> steps = {
      {"stroke on the canvas", [](canvas*, BrslEditArea* a) { stroke(a, 0x00C03020, 30, 15, 140); }},
      {"new layer", [](canvas*, BrslEditArea*) { command("MenuLayers|New_Layer"); }},
      {"stroke on the first layer", [](canvas*, BrslEditArea* a) { stroke(a, 0x002050D0, 50, 10, 120); }},
      {"second layer", [](canvas*, BrslEditArea*) { command("MenuLayers|New_Layer"); }},
      {"stroke on the second layer", [](canvas*, BrslEditArea* a) { stroke(a, 0x0030A040, 70, 30, 150); }},
      {"rectangle selection",
       [](canvas* c, BrslEditArea*) { select_rect_shape(c, ShortRect{20, 25, 95, 110}, true); }},
      {"negative", [](canvas*, BrslEditArea*) { command("MenuTonalControl|Negative"); }},
      {"another rectangle", [](canvas* c, BrslEditArea*) { select_rect_shape(c, ShortRect{5, 60, 50, 150}, true); }},
      {"layer moved",
       [](canvas*, BrslEditArea*) {
         set_tool_by_index(Vantyr::Brisal::Tools::kLayerAdjusterTool - 1);
         command("MenuOther|Move_Selection_Right");
       }},
      {"moved down", [](canvas*, BrslEditArea*) { command("MenuLayers|Move_Down_One_Layer"); }},
      {"third layer", [](canvas*, BrslEditArea*) { command("MenuLayers|New_Layer"); }},
      {"stroke on the third layer", [](canvas*, BrslEditArea* a) { stroke(a, 0x00E0C020, 30, 40, 120); }},
      {"third layer deleted", [](canvas*, BrslEditArea*) { command("MenuLayers|Delete_Layer"); }},
      {"select all", [](canvas*, BrslEditArea*) { command("MenuSelect|All"); }},
      {"dropped", [](canvas*, BrslEditArea*) { command("MenuLayers|Drop"); }},
      {"canvas size", [](canvas*, BrslEditArea*) { change_canvas_size(true, 12, 8, 6, 10); }},
      {"stroke after the new size", [](canvas*, BrslEditArea* a) { stroke(a, 0x00602080, 15, 2, 160); }},
  };
  return steps;
}

class UndoSession : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    levels_ = undo_levels;
  }
  void TearDown() override {
    set_undo_levels(levels_);
    ProgramRun::TearDown();
  }
  // The body run once the main window is up, then every document closed without asking and the
  // program quit.
  void run_once(const std::function<void()>& body) {
    int tick = 0;
    bool busy = false;
    Ticker::start(60, [&] {
      HWND main = main_window();
      // A tool's drag runs the message loop of its own: the ticks it lets through wait.
      if (!main || busy) return;
      busy = true;
      switch (tick++) {
        case 0:
          break;
        case 1:
          body();
          break;
        default:
          tbxtest_clear_answers();
          close_all_documents(false);
          SendMessageA(main, WM_CLOSE, 0, 0);
          Ticker::stop();
          break;
      }
      busy = false;
    });
    run("");
  }
  // A document of the test's own, painted in a pattern, in a window.
  static canvas* patterned_document(const std::string& path) {
    canvas* c = create_canvas(kH, kW, path.c_str(), 0x00FFFFFF, false);
    if (!c || !open_document_window(c, false, "")) return nullptr;
    std::vector<uint32_t> row(kW);
    for (int16_t y = 0; y < kH; ++y) {
      for (int16_t x = 0; x < kW; ++x)
        row[static_cast<size_t>(x)] = static_cast<uint32_t>((x * 3) << 16 | (y * 2) << 8 | ((x + y) & 255));
      c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
    }
    return c;
  }

 private:
  int16_t levels_ = 5;
};

// Every step undone one at a time gives back the document from before it, and redone the one
// after it; each undo and redo marks the document changed.
TEST_F(UndoSession, EveryStepOfALongSessionUndoesAndRedoesToTheDocumentBesideIt) {
  const std::vector<Step>& steps = session_steps();
  std::vector<std::string> wrong;
  size_t taken = 0;
  run_once([&] {
    set_undo_levels(32);
    canvas* c = patterned_document(e2e::fresh_folder("undo-session") + "/session.rif");
    BrslEditArea* area = c ? edit_area_of(c) : nullptr;
    if (!area) return;
    std::vector<DocState> after{state_of(c)};
    for (const Step& step : steps) {
      step.act(c, area);
      after.push_back(state_of(c));
      if (after.back() == after[after.size() - 2]) wrong.push_back(std::string(step.name) + " did nothing");
    }
    taken = after.size();
    for (size_t i = steps.size(); i-- > 0;) {
      c->document_changed.changed = 0;
      command("MenuEdit|Undo");
      if (!(state_of(c) == after[i])) wrong.push_back(std::string("undo of ") + steps[i].name + differs(state_of(c), after[i]));
      if (!c->document_changed.changed) wrong.push_back(std::string("undo of ") + steps[i].name + " left it unchanged");
    }
    for (size_t i = 0; i < steps.size(); ++i) {
      c->document_changed.changed = 0;
      command("MenuEdit|Redo");
      if (!(state_of(c) == after[i + 1])) wrong.push_back(std::string("redo of ") + steps[i].name);
      if (!c->document_changed.changed) wrong.push_back(std::string("redo of ") + steps[i].name + " left it unchanged");
    }
    // Undone twice over and redone again: nothing drifts.
    for (size_t i = 0; i < steps.size(); ++i) command("MenuEdit|Undo");
    if (!(state_of(c) == after.front())) wrong.push_back("the second undo of the whole session");
    for (size_t i = 0; i < steps.size(); ++i) command("MenuEdit|Redo");
    if (!(state_of(c) == after.back())) wrong.push_back("the second redo of the whole session");
  });
  EXPECT_EQ(taken, steps.size() + 1) << "the session did not run";
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

// With fewer undo levels than steps only the newest steps undo, each to the document before it;
// the rest stay, and redo gives back all that was undone.
TEST_F(UndoSession, TheUndoLevelsSetAreTheStepsThatUndo) {
  constexpr int16_t kLevels = 4;
  const std::vector<Step>& all = session_steps();
  const std::vector<Step> steps(all.begin(), all.begin() + 9);
  std::vector<DocState> after;
  DocState undone, redone;
  bool still_undoable = true;
  run_once([&] {
    set_undo_levels(kLevels);
    canvas* c = patterned_document(e2e::fresh_folder("undo-levels") + "/levels.rif");
    BrslEditArea* area = c ? edit_area_of(c) : nullptr;
    if (!area) return;
    after.push_back(state_of(c));
    for (const Step& step : steps) {
      step.act(c, area);
      after.push_back(state_of(c));
    }
    for (size_t i = 0; i < steps.size(); ++i) command("MenuEdit|Undo");
    undone = state_of(c);
    still_undoable = !list_head_empty(c->undo_records);
    for (size_t i = 0; i < steps.size(); ++i) command("MenuEdit|Redo");
    redone = state_of(c);
  });
  ASSERT_EQ(after.size(), steps.size() + 1) << "the session did not run";
  EXPECT_TRUE(undone == after[steps.size() - kLevels]);
  EXPECT_FALSE(still_undoable);
  EXPECT_TRUE(redone == after.back());
}

// A save clears the changed mark; an undo after it marks the document changed again and takes
// back the step from before the save, its redo gives it back, and the document saved then opens
// as it was.
TEST_F(UndoSession, UndoAfterASaveMarksTheDocumentChangedAndTheSavedDocumentReopensAsLeft) {
  const std::vector<Step>& all = session_steps();
  const std::vector<Step> steps(all.begin(), all.begin() + 10);
  std::vector<DocState> after;
  DocState undone, redone, saved, reopened;
  bool written = false, written_again = false, clean_after_save = false, changed_after_undo = false,
       changed_after_redo = false, clean_after_second_save = false, opened = false;
  const std::string path = e2e::fresh_folder("undo-save") + "/saved.rif";
  run_once([&] {
    set_undo_levels(32);
    canvas* c = patterned_document(path);
    BrslEditArea* area = c ? edit_area_of(c) : nullptr;
    if (!area) return;
    after.push_back(state_of(c));
    for (const Step& step : steps) {
      step.act(c, area);
      after.push_back(state_of(c));
    }
    const auto save = [&] {
      tbxtest_push_file_answer(1, path.c_str());
      command("MenuFile|Save");
      tbxtest_clear_answers();
      return std::filesystem::exists(path);
    };
    written = save();
    clean_after_save = c->document_changed.changed == 0;
    command("MenuEdit|Undo");
    undone = state_of(c);
    changed_after_undo = c->document_changed.changed != 0;
    command("MenuEdit|Redo");
    redone = state_of(c);
    changed_after_redo = c->document_changed.changed != 0;
    std::filesystem::remove(path);
    written_again = save();
    clean_after_second_save = c->document_changed.changed == 0;
    saved = state_of(c);
    close_all_documents(false);
    tbxtest_push_file_answer(1, path.c_str());
    file_open_command();
    if (current_canvas) {
      opened = true;
      reopened = state_of(current_canvas);
    }
  });
  ASSERT_EQ(after.size(), steps.size() + 1) << "the session did not run";
  EXPECT_TRUE(written);
  EXPECT_TRUE(clean_after_save);
  EXPECT_TRUE(undone == after[steps.size() - 1]);
  EXPECT_TRUE(changed_after_undo);
  EXPECT_TRUE(redone == after.back());
  EXPECT_TRUE(changed_after_redo);
  EXPECT_TRUE(written_again);
  EXPECT_TRUE(clean_after_second_save);
  ASSERT_TRUE(opened);
  // The file keeps the selection's mask, not the rectangle it was made from, and each layer at the
  // size of what it holds: the picture and the stack's order are compared.
  EXPECT_EQ(reopened.height, saved.height);
  EXPECT_EQ(reopened.width, saved.width);
  EXPECT_TRUE(reopened.canvas_pixels == saved.canvas_pixels);
  EXPECT_TRUE(reopened.shown == saved.shown);
  ASSERT_EQ(reopened.stack.size(), saved.stack.size());
  for (size_t i = 0; i < saved.stack.size(); ++i) {
    EXPECT_EQ(reopened.stack[i].name, saved.stack[i].name);
    EXPECT_EQ(reopened.stack[i].method, saved.stack[i].method);
    EXPECT_EQ(reopened.stack[i].opacity, saved.stack[i].opacity);
  }
}

// Fewer levels chosen in the middle of a session keep the newest steps: they undo to the document
// before them and redo to the end.
TEST_F(UndoSession, FewerUndoLevelsChosenMidSessionKeepTheNewestSteps) {
  constexpr int16_t kLevels = 3;
  const std::vector<Step>& steps = session_steps();
  std::vector<DocState> after;
  DocState undone, redone;
  size_t undo_left = 1, redo_left = 1;
  run_once([&] {
    set_undo_levels(32);
    canvas* c = patterned_document(e2e::fresh_folder("undo-fewer") + "/fewer.rif");
    BrslEditArea* area = c ? edit_area_of(c) : nullptr;
    if (!area) return;
    after.push_back(state_of(c));
    for (const Step& step : steps) {
      step.act(c, area);
      after.push_back(state_of(c));
    }
    command("MenuEdit|Undo");
    set_undo_levels(kLevels);
    for (size_t i = 0; i < steps.size(); ++i) command("MenuEdit|Undo");
    undone = state_of(c);
    undo_left = e2e::count(c->undo_records);
    for (size_t i = 0; i < steps.size(); ++i) command("MenuEdit|Redo");
    redone = state_of(c);
    redo_left = e2e::count(c->redo_records);
  });
  ASSERT_EQ(after.size(), steps.size() + 1) << "the session did not run";
  EXPECT_EQ(undo_left, 0u);
  EXPECT_EQ(redo_left, 0u);
  EXPECT_TRUE(undone == after[steps.size() - kLevels]) << differs(undone, after[steps.size() - kLevels]);
  EXPECT_TRUE(redone == after.back()) << differs(redone, after.back());
}

// A crop that takes a layer lying outside away with it is one step of two records. Once the oldest
// of them is recycled the step can no longer be undone whole: its other record goes with it, or an
// undo would bring the layer back into the cropped canvas, a document that never was.
TEST_F(UndoSession, AStepWhoseFirstRecordIsRecycledIsNotUndoneByHalf) {
  std::vector<DocState> after;
  DocState undone;
  size_t undo_left = 9;
  run_once([&] {
    set_undo_levels(32);
    canvas* c = patterned_document(e2e::fresh_folder("undo-recycled") + "/recycled.rif");
    BrslEditArea* area = c ? edit_area_of(c) : nullptr;
    if (!area) return;
    command("MenuLayers|New_Layer");
    auto* right = dynamic_cast<layer*>(c->current_layer);
    if (!right) return;
    e2e::paint(right, ShortRect{20, 120, 60, 150}, 0x00D04020, false);
    update_layer_bounds(right, false);
    c->set_current_layer(nullptr);
    set_undo_levels(3);
    const std::vector<std::function<void()>> steps = {
        [c] { select_rect_shape(c, ShortRect{10, 10, 40, 40}, true); },
        [] { change_canvas_size(true, 0, 0, 0, -70); },  // the layer is cut away
        [c] { select_rect_shape(c, ShortRect{20, 20, 50, 50}, true); },
        [c] { select_rect_shape(c, ShortRect{30, 30, 60, 60}, true); },
    };
    after.push_back(state_of(c));
    for (const auto& step : steps) {
      step();
      after.push_back(state_of(c));
    }
    for (int i = 0; i < 6; ++i) command("MenuEdit|Undo");
    undone = state_of(c);
    undo_left = e2e::count(c->undo_records);
  });
  ASSERT_EQ(after.size(), 5u) << "the session did not run";
  ASSERT_EQ(after[1].stack.size(), 1u);
  ASSERT_EQ(after[2].stack.size(), 0u) << "the crop took the layer away";
  EXPECT_EQ(undo_left, 0u);
  // The two steps after the crop undo; the crop, whose first record went, stays whole.
  EXPECT_TRUE(undone == after[2]) << differs(undone, after[2]);
}

}  // namespace
