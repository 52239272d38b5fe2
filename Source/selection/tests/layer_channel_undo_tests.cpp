// Layer and channel commands on a small document of two image layers, each read back as the
// layer stack and the Channels list show it, then undone and redone: undo gives back the stack,
// the list and their selections as the command found them, redo the ones it made.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/layers/layer_groups.h"
#include "document/layers/layer_order.h"
#include "document/layers/selected_layers.h"
#include "document/tree/LayerMask.h"
#include "document/tree/cruiser_group.h"
#include "document/undo/undo_redo.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/floating/duplicate_layers.h"
#include "selection/masks/mask_edit_commands.h"
#include "selection_fixture.h"

namespace {

class LayerChannelUndo : public seltest::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    bottom = add_layer(40, 30, 10, 10, 0xFF0000FF);
    bottom->name = "bottom";
    top = add_layer(40, 30, 60, 20, 0xFF00FF00);
    top->name = "top";
    c->set_current_layer(top);
    rebuild_channels_list();
  }

  // The stack from the bottom up: each item's name (groups by their members in brackets), "+m"
  // with a layer mask; with the marks, "*" when selected and "<" for the current layer.
  std::string stack(const cruiser_group& g, bool marks) const {
    std::string out;
    for (const ListNode* n = g.children.next; n && n != &g.children; n = n->next) {
      const cruiser* item = cruiser::from_link(const_cast<ListNode*>(n));
      if (!out.empty()) out += ' ';
      if (const auto* group = dynamic_cast<const cruiser_group*>(item); group && item->kind == kind_group)
        out += "[" + stack(*group, marks) + "]";
      else
        out += item->name;
      if (marks && item->selected) out += '*';
      if (item->layer_mask) out += "+m";
      if (marks && c->current_layer == item) out += '<';
    }
    return out;
  }
  // The Channels list's rows by kind; with the marks, the selected one marked.
  std::string rows(bool marks) const {
    std::string out;
    for (int32_t i = 0; const ChannelEntry* e = channel_entry_at(c, i); ++i) {
      out += std::to_string(e->kind);
      if (marks && c->current_channel == e) out += '*';
    }
    return out;
  }
  std::string state(bool marks = false) {
    rebuild_channels_list();
    return stack(*c, marks) + " | " + rows(marks);
  }

  layer* bottom = nullptr;
  layer* top = nullptr;
};

TEST_F(LayerChannelUndo, EachCommandUndoesToTheStateItFoundAndRedoesToTheOneItMade) {
  struct Case {
    const char* what;
    std::function<void()> prepare;  // selection and the like, before the command
    std::function<void()> command;
    const char* after;  // with the marks
  };
  const Case cases[] = {
      {"new canvas channel", nullptr, new_mask_channel_command, "bottom top*< | 02*"},
      {"new layer mask", nullptr, new_layer_mask_command, "bottom top*+m< | 0*4"},
      {"bring to front",
       [this] {
         c->set_current_layer(bottom);
         top->selected = 0;
       },
       bring_current_layer_to_front, "top bottom*< | 0*"},
      {"group the selected layers",
       [this] {
         bottom->selected = top->selected = 1;
         c->set_current_layer(bottom);  // not the top one, which undo would make current by default
       },
       [] { group_selected_layers_command(true); }, "[bottom top]*< | 0*"},
      {"delete the selected channel",
       [this] {
         ChannelEntry* e = add_canvas_channel(c, nullptr);
         ASSERT_NE(e, nullptr);
         rebuild_channels_list();
         select_channel(c, find_channel_entry(kChannelEntryCanvasMask, 1));
       },
       delete_selected_channel, "bottom*< top* | 0*"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.prepare) k.prepare();
    const std::string before = state(true);
    k.command();
    EXPECT_EQ(state(true), k.after);
    undo_last_operation(false);
    EXPECT_EQ(state(true), before);
    redo_last_operation();
    EXPECT_EQ(state(true), k.after);
    undo_last_operation(false);
    EXPECT_EQ(state(true), before);
  }
}

}  // namespace
