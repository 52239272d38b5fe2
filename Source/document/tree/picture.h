// An item of the layer stack that owns pixels: the canvas and every layer. Pictures are reference
// counted; each of the five planes names a shared tile-engine database.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "document/tree/cruiser_group.h"
#include "document/tree/picture_database.h"
#include "document/tree/Annotation.h"
#include "document/tree/PictureAttachment.h"
#include "ShortRect.h"

class DirezazIda;
class IMip;

enum picture_plane : int16_t {
  plane_colour = 0,
  plane_extra = 1,  // watercolour and liquid-ink layers
  plane_depth = 2,  // impasto depth
  plane_wet_1 = 3,  // wet paint, composited through wet_layer
  plane_wet_2 = 4,
};
constexpr int16_t kPicturePlanes = 5;

// Values that mark an empty pixel.
constexpr uint32_t kEmptyLayerPixel = 0xFF000000;
constexpr uint32_t kEmptyDepthOrWetValue = 0xFFFFFFFF;

class picture : public cruiser_group {
 public:
  picture();
  ~picture() override;
  // At a count of 1 or less the picture goes; otherwise the count drops and is returned.
  int32_t release() override;

  IPictureDatabase* plane_database(int16_t plane) const;

  ShortRect operation_rect;        // document coordinates
  ShortRect op_rect_local;  // the same in this picture's coordinates
  uint8_t framed = 0;  // made with margins for a rectangle (frame_h, frame_v hold them)
  int16_t use_count = 0;
  int16_t height = 0;
  int16_t width = 0;
  int16_t frame_h = 0;
  int16_t frame_v = 0;
  picture_database planes[kPicturePlanes];
  ShortRect mask_bounds;
  ListHead frisket_list;  // the vector selection list
  uint8_t frisket_state = 0;
  int32_t frisket_value = 0;
  // The feather radius (16.16) of the frisket selection, and whether it is above 0.
  uint8_t selection_feathered = 0;
  int32_t selection_feather = 0;
  // Painting is held to the selection (draw_restricted): inside it (draw_inside), or outside.
  uint8_t draw_inside = 0;
  uint8_t draw_restricted = 0;
  uint8_t selection_active = 0;
  uint8_t selection_switches[4] = {0, 0, 0, 0};  // the selection code's other switches
  ListHead blocks;  // memory blocks, each starting with its list node
  uint8_t wrap_around = 0;
  // Set when the picture was made as a layer; the canvas and work pictures keep it clear. With
  // it, transparency_flag lets the samplers and effects keep empty pixels out of colour blends
  // and move the transparency with the colour; the empty top byte is 0 when
  // transparency_inverted is set with layer_flag, else 255.
  uint8_t layer_flag = 0;
  // The transparency a layer shows is what its masking flags say, so these read them rather
  // than keep copies that the layer commands, files and undo would have to keep in step.
  uint8_t transparency_flag() const { return attributes.mask_enabled; }
  uint8_t transparency_inverted() const { return attributes.mask_inverted; }
  int16_t wrap_values[4] = {0, 0, 0, 0};
  ListHead mask_channels;
  PictureAttachment* attachment = nullptr;  // owned
  DirezazIda* wet_layer = nullptr;          // owned
  // A pattern's or nozzle's reduced copies, so that it samples smoothly at small sizes; owned.
  IMip* image_pyramid = nullptr;
  // Set on a newly created empty layer; the first undo record for it clears it.
  uint8_t untouched = 0;
  // A stroke is being painted into this picture (the compositor leaves its mask alone).
  uint8_t being_painted = 0;
  // While the compositor draws this picture: it is shown as its mask rather than its pixels.
  uint8_t view_as_mask = 0;
  // Its colour call-outs in the order they were made or loaded: drawn, hit and saved in that
  // order. A list, so that the current annotation stays where it is while others come and go.
  std::list<Annotation> annotations;
};
