// Layer masks across undo and redo of the layer-list operations that change the current layer:
// a mask stays with the layer that owns it, unless the operation handed it to the layer it made.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/text_cruiser.h"
#include "document/layers/layer_conversion.h"
#include "document/layers/layer_creation.h"
#include "document/undo/undo_redo.h"
#include "program_strings.h"
#include "script_lines.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/floating/duplicate_layers.h"
#include "selection/layer_masks.h"
#include "shapes/tests/shape_window_fixture.h"
#include "text/TextRecord.h"
#include "text/text_conversion.h"
#include "text/text_tool_clicks.h"
#include "transform/layer_rotation_command.h"

namespace {

bool play_rotate(const std::string& line) { return testkit::play_script_line(rotate_handler, line); }

struct MaskOperation {
  const char* name;
  bool text_layer;  // the masked current layer is a text layer, not an image layer
  std::function<void()> run;  // leaves the layer it made current
  bool hands_mask_over;  // the layer the operation makes current takes the old one's mask
  bool copies_mask = false;  // the layer it makes holds a copy of the mask, its own
};

class LayerMaskUndo : public shapetest::ShapeWindowTest, public ::testing::WithParamInterface<MaskOperation> {
 protected:
  cruiser* masked_current_layer(bool text, int32_t text_left = 40) {
    cruiser* item = nullptr;
    if (text) {
      text_cruiser* t = start_text_layer_at(c, text_left * 65536, 100 * 65536);
      if (!t) return nullptr;
      for (unsigned char ch : std::string("Oi")) t->text_record->insert_character(ch, false);
      t->text_record->set_color(0x00336699);
      item = t;
    } else {
      // Placed as the program places a new layer (bounds and origin set): a layer without
      // bounds has nothing to copy, so duplicating or turning it makes no copy.
      item = create_layer_at_rect(c, 40, 30, 60, 40, false, false, 0xFF0000FF, false, false, false);
      if (!item) return nullptr;
    }
    if (text) {
      // A text layer's mask comes from the pixel layer it is edited through; one of its size
      // stands in for it here.
      layer* holder = create_layer_for_rect(c, item->bounds, 0);
      if (!holder) return nullptr;
      holder->bounds = item->bounds;
      if (!create_layer_mask(holder, holder->bounds, c->bounds, 255)) return nullptr;
      item->layer_mask = holder->layer_mask;
      holder->layer_mask = nullptr;
      release_cruiser(holder);
    } else if (!create_layer_mask(item, item->bounds, c->bounds, 255)) {
      return nullptr;
    }
    c->set_current_layer(item);
    item->selected = 1;
    return item;
  }
  testkit::ProgramStrings strings_{{{"Str#", "1_259", "Shadow"}}};
};

// After the operation, then after undo, redo and undo again, the layer current at first and the
// layer the operation made current each hold the mask they should on that side.
TEST_P(LayerMaskUndo, EachLayerKeepsItsOwnMaskThroughUndoAndRedo) {
  const MaskOperation& op = GetParam();
  cruiser* first = masked_current_layer(op.text_layer);
  ASSERT_NE(first, nullptr);
  LayerMask* const own = first->layer_mask;
  ASSERT_NE(own, nullptr);
  op.run();
  cruiser* const made = c->current_layer;
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made, first);
  LayerMask* const first_after = first->layer_mask;
  LayerMask* const made_after = made->layer_mask;
  if (op.hands_mask_over) {
    EXPECT_EQ(made_after, own);
    EXPECT_EQ(first_after, nullptr);
  } else {
    EXPECT_EQ(first_after, own);
    EXPECT_NE(made_after, own);
  }
  if (op.copies_mask) {
    EXPECT_NE(made_after, nullptr) << "the copy has no mask";
  }
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    undo_last_operation(false);
    EXPECT_EQ(c->current_layer, first);
    EXPECT_EQ(first->layer_mask, own);
    EXPECT_EQ(made->layer_mask, op.hands_mask_over ? nullptr : made_after);
    if (pass == 1) break;
    redo_last_operation();
    EXPECT_EQ(c->current_layer, made);
    EXPECT_EQ(first->layer_mask, first_after);
    EXPECT_EQ(made->layer_mask, made_after);
  }
}

// "Convert to layer" of several masked text layers is one record: undo gives every text its own
// mask back, not only the one that was current, and redo hands each to its own result again.
TEST_F(LayerMaskUndo, ConvertingSeveralTextsHandsEachMaskBackAndForth) {
  cruiser* texts[2] = {masked_current_layer(true, 20), masked_current_layer(true, 160)};
  ASSERT_NE(texts[0], nullptr);
  ASSERT_NE(texts[1], nullptr);
  for (cruiser* t : texts) t->selected = 1;
  LayerMask* const masks[2] = {texts[0]->layer_mask, texts[1]->layer_mask};
  ASSERT_NE(masks[0], masks[1]);
  convert_selected_to_layers();
  // Each text's result is the layer in the stack that holds its mask.
  cruiser* results[2] = {nullptr, nullptr};
  for (ListNode* n = c->children.next; n != &c->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    EXPECT_NE(item->kind, kind_text);
    for (int i = 0; i < 2; ++i)
      if (item->layer_mask == masks[i]) results[i] = item;
  }
  ASSERT_NE(results[0], nullptr);
  ASSERT_NE(results[1], nullptr);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    undo_last_operation(false);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(texts[i]->layer_mask, masks[i]) << i;
      EXPECT_EQ(results[i]->layer_mask, nullptr) << i;
    }
    redo_last_operation();
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(results[i]->layer_mask, masks[i]) << i;
      EXPECT_EQ(texts[i]->layer_mask, nullptr) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, LayerMaskUndo,
    ::testing::Values(
        MaskOperation{"NewLayer", false,
                      [] {
                        ASSERT_NE(create_layer_at_rect(current_canvas, 10, 10, 50, 40, false, true, 0, true,
                                                       true, true),
                                  nullptr);
                      },
                      false},
        MaskOperation{"NewLayerAboveText", true,
                      [] {
                        ASSERT_NE(create_layer_at_rect(current_canvas, 10, 10, 50, 40, false, true, 0, true,
                                                       true, true),
                                  nullptr);
                      },
                      false},
        MaskOperation{"RotateLayer", false, [] { ASSERT_TRUE(play_rotate(" 90")); }, false, true},
        MaskOperation{"DuplicateLayer", false, [] { duplicate_selected_layers(); }, false, true},
        MaskOperation{"TextToLayers", true,
                      [] { convert_text_layer_to_layers(current_canvas->current_layer, true); },
                      true}),
    [](const ::testing::TestParamInfo<MaskOperation>& info) { return std::string(info.param.name); });

}  // namespace
