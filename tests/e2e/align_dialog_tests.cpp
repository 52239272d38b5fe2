// Objects > Align through the whole program, its dialog answered as an artist answers it: the
// buttons chosen line the selected layers' inks up, Undo puts them back where they were, and
// Cancel moves nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "command_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "effects/align/align_layers.h"
#include "layer_canvas.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;

constexpr int16_t kW = 240, kH = 180;
// The dialog's buttons: the horizontal choices from item 3, the vertical ones from item 7, each
// in the order left (top), centre, right (bottom), none.
constexpr int16_t kRightEdges = 3 + kAlignHigh, kTopEdges = 7 + kAlignLow;

// Two new layers, both selected, their inks apart in both directions.
std::vector<layer*> two_inked_layers(const std::string& path) {
  canvas* c = create_canvas(kH, kW, path, 0xFFFFFFFF, false);
  if (!c || !open_document_window(c, false, "")) return {};
  std::vector<layer*> made;
  for (const ShortRect& r : {ShortRect{20, 30, 60, 90}, ShortRect{100, 120, 150, 200}}) {
    e2e::command("MenuLayers|New_Layer");
    auto* l = dynamic_cast<layer*>(c->current_layer);
    if (!l) return {};
    e2e::paint(l, r, 0x00C02020, false);
    update_layer_bounds(l, false);
    made.push_back(l);
  }
  for (layer* l : made) l->selected = 1;
  return made;
}

// Each layer's ink as "top,left,bottom,right" on the canvas.
std::vector<std::string> inks(const std::vector<layer*>& layers) {
  std::vector<std::string> out;
  for (layer* l : layers) {
    ShortRect b{};
    if (!layer_opaque_bounds(l, &b)) b = ShortRect{};
    out.push_back(std::to_string(b.top) + "," + std::to_string(b.left) + "," + std::to_string(b.bottom) + "," +
                  std::to_string(b.right));
  }
  return out;
}

TEST_F(ProgramRun, AlignWithTheButtonsChosenLinesTheLayersUpAndUndoPutsThemBack) {
  std::vector<std::string> before, aligned, undone;
  std::string shown;
  size_t left_unanswered = 1;
  run_until_up([&](HWND) {
    const std::vector<layer*> layers = two_inked_layers(e2e::scratch_document("align-dialog"));
    ASSERT_EQ(layers.size(), 2u);
    before = inks(layers);
    align_choice() = AlignChoice{};
    tbxtest_clear_shown_dialogs();
    tbxtest_push_answer(kRightEdges);
    tbxtest_push_answer(kTopEdges);
    tbxtest_push_answer(1);
    ASSERT_TRUE(testkit::run_command_row("MenuObjects|Align"));
    left_unanswered = tbxtest_pending_answers();
    for (const TbxShownDialog& d : tbxtest_shown_dialogs()) shown += d.kind + ":" + std::to_string(d.id) + " ";
    aligned = inks(layers);
    ASSERT_TRUE(testkit::run_command_row("MenuEdit|Undo"));
    undone = inks(layers);
    close_all_documents(false);
  });
  EXPECT_EQ(left_unanswered, 0u);
  EXPECT_EQ(shown, "dialog:308 dialog:308 dialog:308 ");
  ASSERT_EQ(aligned.size(), 2u);
  // Both inks keep their sizes and meet the union's right and top edges.
  EXPECT_EQ(aligned, (std::vector<std::string>{"20,140,60,200", "20,120,70,200"}));
  EXPECT_EQ(undone, before);
  EXPECT_EQ(align_choice().h_just, kAlignHigh);
  EXPECT_EQ(align_choice().v_just, kAlignLow);
}

TEST_F(ProgramRun, AlignCancelledMovesNothingAndKeepsTheChoice) {
  std::vector<std::string> before, after;
  AlignChoice kept{};
  run_until_up([&](HWND) {
    const std::vector<layer*> layers = two_inked_layers(e2e::scratch_document("align-dialog-cancel"));
    ASSERT_EQ(layers.size(), 2u);
    before = inks(layers);
    align_choice() = AlignChoice{};
    tbxtest_push_answer(kRightEdges);
    tbxtest_push_answer(2);
    ASSERT_TRUE(testkit::run_command_row("MenuObjects|Align"));
    after = inks(layers);
    kept = align_choice();
    close_all_documents(false);
  });
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after, before);
  EXPECT_EQ(kept.h_just, AlignChoice{}.h_just);
  EXPECT_EQ(kept.v_just, AlignChoice{}.v_just);
}

}  // namespace
