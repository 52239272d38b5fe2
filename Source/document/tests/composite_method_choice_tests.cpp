#include <gtest/gtest.h>

#include "document/layers/composite_method_choice.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"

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
