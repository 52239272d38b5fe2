#include <gtest/gtest.h>

#include "commands/control_binding.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/layer.h"
#include "palettes/palette_obj.h"

TEST(CompositeMethodChoice, IsKeptForTheCurrentDocumentAndAppliedToImageLayers) {
  current_canvas = nullptr;
  // The choice follows the controls of the last layer made current, whichever test that was.
  store_composite_method_choice(0);
  set_composite_method_choice(11);  // no document: nothing changes
  EXPECT_EQ(composite_method_choice(), 0);
  apply_composite_method_to_current_layer();

  canvas document;
  // A document of its own, so that the undo records the changes make go back to the pool with it.
  document.is_canvas = 1;
  layer image;
  current_canvas = &document;
  apply_composite_method_to_current_layer();  // no current layer: nothing
  EXPECT_EQ(document.document_changed.changed, 0);
  set_composite_method_choice(26);  // outside 0 to 25
  EXPECT_EQ(composite_method_choice(), 0);
  set_composite_method_choice(19);
  EXPECT_EQ(composite_method_choice(), 19);
  document.current_layer = &image;
  apply_composite_method_to_current_layer();
  EXPECT_EQ(image.composite_method, 19);
  EXPECT_EQ(document.document_changed.changed, 1);

  layer shape;
  shape.kind = kind_shape;
  document.current_layer = &shape;
  apply_composite_method_to_current_layer();
  EXPECT_EQ(shape.composite_method, 0);  // shapes keep their methods in their flags
  document.current_layer = nullptr;
  set_composite_method_choice(0);
  current_canvas = nullptr;
}

// The plug-in layer's controls set only a current plug-in layer: its method and its opacity.
TEST(CompositeMethodChoice, ThePluginLayerControlsSetOnlyACurrentPluginLayer) {
  canvas document;
  document.is_canvas = 1;
  layer image, plugin;
  plugin.kind = kind_dynamic_layer;
  image.attributes.opacity = plugin.attributes.opacity = 0xFFFF;
  current_canvas = &document;
  document.current_layer = &image;
  set_plugin_layer_composite_method(7);
  set_plugin_layer_opacity(0x8000);
  EXPECT_EQ(image.composite_method, 0);
  EXPECT_EQ(image.attributes.opacity, 0xFFFF);
  document.current_layer = &plugin;
  set_plugin_layer_composite_method(7);
  set_plugin_layer_opacity(0x8000);
  EXPECT_EQ(plugin.composite_method, 7);
  EXPECT_EQ(plugin.attributes.opacity, 0x8000);
  document.current_layer = nullptr;
  set_composite_method_choice(0);
  current_canvas = nullptr;
}

// A method chosen from the pop-ups while a group of image layers is current changes none of its
// layers; the pop-ups then show the group's state again instead of the method that was not used.
TEST(CompositeMethodChoice, APopupChoiceThatAGroupDoesNotTakeGoesBackToWhatTheGroupShows) {
  struct ShownValue : palette_obj {
    explicit ShownValue(int16_t id) : id(id) { bind_control_by_id(true, id, this); }
    ~ShownValue() override { bind_control_by_id(false, id, this); }
    void SetShortValue(int16_t value, bool) override { shown = value; }
    int16_t id, shown = -1;
  } method(kFloaterCompositeMethodControl), depth(kFloaterCompositeDepthControl);
  canvas document;
  document.is_canvas = 1;
  cruiser_group* group = create_layer_group();
  ASSERT_NE(group, nullptr);
  layer* member = new layer;
  group->append_child(member);
  document.append_child(group);
  current_canvas = &document;
  document.current_layer = group;

  set_composite_method_choice(19);
  EXPECT_EQ(method.shown, 19);
  apply_composite_method_to_current_layer();
  EXPECT_EQ(member->composite_method, 0);
  EXPECT_EQ(composite_method_choice(), 0);
  EXPECT_EQ(method.shown, 0);

  set_depth_method_choice(2);
  EXPECT_EQ(depth.shown, 2);
  apply_depth_method_to_current_layer();
  EXPECT_EQ(member->depth_composite_method, 0);
  EXPECT_EQ(depth_method_choice(), 0);
  EXPECT_EQ(depth.shown, 0);

  document.current_layer = nullptr;
  current_canvas = nullptr;
}
