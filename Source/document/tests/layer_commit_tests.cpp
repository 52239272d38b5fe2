#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "document/layers/layer_commit.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/canvas_services.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/shape.h"
#include "document/undo/undo_redo.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;
using undotest::ulog;

struct CommitLog {
  std::vector<int16_t> alerts;
  std::deque<int16_t> items;  // the dialog items the user hits, in order
  int dialogs_freed = 0;
  std::vector<int16_t> check_box;
};
CommitLog g_log;
TbxWindowRecord* const kFakeDialog = reinterpret_cast<TbxWindowRecord*>(0x1550);

class LayerCommit : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    g_log = CommitLog{};
    commit_dont_ask = 0;
    LayerCommitHooks& h = layer_commit_hooks();
    h = LayerCommitHooks{};
    canvas_services().error_alert = [](int16_t n) { g_log.alerts.push_back(n); };
    h.new_dialog_centered = [](int16_t id) { return id == kCommitDialog ? kFakeDialog : nullptr; };
    h.get_next_event = [](TbxEventRecord* e) {
      if (g_log.items.empty()) return false;
      e->what = 1;  // a click
      return true;
    };
    h.event_is_for_dialog = [](const TbxEventRecord*) { return true; };
    h.dialog_handle_event = [](const TbxEventRecord*, TbxWindowRecord** d, int16_t* item) {
      *d = kFakeDialog;
      *item = g_log.items.front();
      g_log.items.pop_front();
      return true;
    };
    h.set_check_box = [](TbxWindowRecord*, int16_t, int16_t v) { g_log.check_box.push_back(v); };
    h.free_dialog = [](TbxWindowRecord*) { ++g_log.dialogs_freed; };
    c = make_canvas(300, 240);
    a = add_layer(c, 10, 10, 0, 0);
    a->name = "A";
    d = new cruiser_plugin;
    init_layer(d, 40, 40, kEmptyLayerPixel);
    d->bounds = ShortRect{0, 0, 40, 40};
    const uint32_t px = 0x00FF8000;
    d->plane_database(plane_colour)->pb_put(3, 4, 1, &px);
    d->kind = kind_dynamic_layer;
    d->name = "D";
    c->append_child(d);
    c->current_layer = d;
  }
  void TearDown() override {
    layer_commit_hooks() = LayerCommitHooks{};
    canvas_services().error_alert = nullptr;
    commit_dont_ask = 0;
    UndoFixture::TearDown();
  }
  // A and D for the fixture's layers, N for any layer made since.
  std::string names(const ListHead& h) const {
    std::string out;
    for (const ListNode* n = h.next; n != &h; n = n->next) {
      const cruiser* item = cruiser::from_link(n);
      out += item == a ? 'A' : item == d ? 'D' : 'N';
    }
    return out;
  }
  // The layer that took the dynamic layer's place, a copy of its pixels.
  layer* replacement() const { return static_cast<layer*>(cruiser::from_link(c->children.prev)); }
  canvas* c = nullptr;
  layer* a = nullptr;
  cruiser_plugin* d = nullptr;
};

TEST_F(LayerCommit, ADynamicLayerBecomesAnImageLayerInItsPlaceAndUndoes) {
  EXPECT_TRUE(commit_layer(d));
  EXPECT_EQ(names(c->children), "AN");
  EXPECT_EQ(c->current_layer, replacement());
  EXPECT_EQ(replacement()->kind, kind_image_layer);
  EXPECT_EQ(replacement()->name, "D");
  EXPECT_EQ(replacement()->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(3 - replacement()->origin_v),
                                                                   static_cast<int16_t>(4 - replacement()->origin_h)),
            0x00FF8000u);
  EXPECT_EQ(ulog().recorded_opcodes, std::vector<int16_t>{kCommitToFloaterOpcode});
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "AD");
  EXPECT_EQ(c->current_layer, d);
  redo_last_operation();
  EXPECT_EQ(names(c->children), "AN");
}

TEST_F(LayerCommit, ShapesThatCannotBecomePixelsAreRefused) {
  struct Case {
    int16_t points;
    uint32_t flags;
    bool convertible;
  };
  for (const Case& k : {Case{1, kItemStroked, false}, Case{4, 0, false},
                        Case{4, kItemFilled, false}, Case{4, kItemStroked, true}}) {
    shape s;
    s.point_count = k.points;
    s.flags = k.flags;
    EXPECT_EQ(shape_can_be_converted(&s), k.convertible);
  }
  shape s;
  s.point_count = 1;
  EXPECT_FALSE(commit_layer(&s));
  EXPECT_EQ(g_log.alerts, std::vector<int16_t>{kAlertCannotConvertShape});
  EXPECT_TRUE(ulog().recorded_opcodes.empty());
}

TEST_F(LayerCommit, TheDialogTogglesItsCheckBoxAndCommitsOnOk) {
  g_log.items = {kCommitDialogDontAsk, 3, kCommitDialogOk};
  EXPECT_TRUE(confirm_commit_layer(d));
  EXPECT_EQ(commit_dont_ask, 1);
  EXPECT_EQ(g_log.check_box, (std::vector<int16_t>{0, 1}));
  EXPECT_EQ(g_log.dialogs_freed, 1);
  EXPECT_EQ(names(c->children), "AN");
}

TEST_F(LayerCommit, CancelLeavesTheLayer) {
  g_log.items = {kCommitDialogCancel};
  EXPECT_FALSE(confirm_commit_layer(d));
  EXPECT_EQ(names(c->children), "AD");
  EXPECT_EQ(g_log.dialogs_freed, 1);
}

TEST_F(LayerCommit, RevertReplacesTheDynamicLayerByOneFromItsSource) {
  layer* source = create_layer(40, 40, kEmptyLayerPixel);  // held by the dynamic layer, outside the stack
  source->name = "S";
  d->source_layer = source;
  d->origin_h = 7;
  EXPECT_TRUE(revert_to_original());
  EXPECT_EQ(source->origin_h, 7);
  EXPECT_EQ(names(c->children), "AN");
  EXPECT_EQ(ulog().recorded_opcodes, std::vector<int16_t>{kRevertToOriginalOpcode});
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "AD");
}

TEST_F(LayerCommit, SessionCommandsPrintTheirKeyword) {
  static std::vector<std::string> lines;
  lines.clear();
  undo_hooks().script_print_line = [](const char* l) { lines.emplace_back(l); };
  commit_to_floater_command(2, nullptr, nullptr, nullptr);
  revert_to_original_command(2, nullptr, nullptr, nullptr);
  undo_script_command(2, nullptr, nullptr, nullptr);
  redo_script_command(2, nullptr, nullptr, nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"commit_to_floater\n", "revert_to_original\n",
                                             "undo\n", "redo\n"}));
}

}  // namespace
