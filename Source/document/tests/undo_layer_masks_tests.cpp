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
#include "document/layers/layer_creation.h"
#include "document/undo/undo_redo.h"
#include "program_strings.h"
#include "script_lines.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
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
};

class LayerMaskUndo : public shapetest::ShapeWindowTest, public ::testing::WithParamInterface<MaskOperation> {
 protected:
  cruiser* masked_current_layer(bool text) {
    cruiser* item = nullptr;
    if (text) {
      text_cruiser* t = start_text_layer_at(c, 40 * 65536, 100 * 65536);
      if (!t) return nullptr;
      for (unsigned char ch : std::string("Oi")) t->text_record->insert_character(ch, false);
      t->text_record->set_color(0x00336699);
      item = t;
    } else {
      item = create_layer_for_rect(c, ShortRect{30, 40, 70, 100}, 0xFF0000FF);
      c->append_child(item);
    }
    if (text) {
      // A text layer's mask comes from the pixel layer it is edited through; one of its size
      // stands in for it here.
      layer* holder = create_layer_for_rect(c, item->bounds, 0);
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
        MaskOperation{"RotateLayer", false, [] { ASSERT_TRUE(play_rotate(" 90")); }, false},
        MaskOperation{"TextToLayers", true,
                      [] { convert_text_layer_to_layers(current_canvas->current_layer, true); },
                      true}),
    [](const ::testing::TestParamInfo<MaskOperation>& info) { return std::string(info.param.name); });

}  // namespace
