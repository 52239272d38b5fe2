// Item kinds and item flags of the layer stack.
#pragma once

#include <cstdint>

enum cruiser_kind : int16_t {
  kind_image_layer = 0,  // also the canvas
  kind_group = 1,
  kind_shape = 2,
  kind_dynamic_layer = 3,
  kind_watercolour_layer = 4,
  kind_liquid_ink_layer = 5,
  kind_text = 6,
};

// Image, watercolour and liquid-ink layers: the kinds that hold pixels of their own.
constexpr bool is_pixel_layer_kind(int16_t kind) {
  return kind == kind_image_layer || kind == kind_watercolour_layer || kind == kind_liquid_ink_layer;
}

constexpr uint32_t kItemFilled = 0x2;           // shapes
constexpr uint32_t kItemStroked = 0x4;          // shapes
constexpr uint32_t kItemChanging = 0x20;        // shapes: a change is in progress
constexpr uint32_t kItemHidden = 0x40;
// Rasterised for a vector export; on a shape it also tells that its cached renders are kept.
constexpr uint32_t kItemRasterise = 0x100;
constexpr uint32_t kItemMapArea = 0x400;          // the item's link makes an image-map area
constexpr uint32_t kItemMapRectangle = 0x800;     // its area is its bounds
constexpr uint32_t kItemMapOval = 0x1000;         // the oval in its bounds
constexpr uint32_t kItemMapPolygon = 0x2000;      // a shape's contour
constexpr uint32_t kItemCanvasAttribute = 0x800;  // canvas only: its link is the maps' default
constexpr uint32_t kItemCloneSource = 0x4000;     // the document's "Source Image" layer
constexpr uint32_t kItemLocked = 0x40000;         // cannot become the paint target
