// Whole-picture undo records: trim, canvas rotation and canvas flips change every picture of a
// document at once, so their records keep one node per picture and per mask channel, made before
// the change, and every application exchanges the nodes with the live pictures.
#pragma once

#include <cstdint>

#include "document/tree/GoldenGridParam.h"
#include "document/tree/FixedPoint.h"
#include "document/tree/LayoutGridParam.h"
#include "document/tree/ListNode.h"
#include "document/tree/picture_database.h"
#include "document/undo/undo_record.h"
#include "ShortRect.h"

class canvas;
class cruiser;
class picture;
class DirezazIda;
struct MaskChannel;

struct UndoPictureNode {
  ListNode link;
  uint8_t is_canvas = 0;
  picture* target = nullptr;
  MaskChannel* channel = nullptr;  // a channel node: the mask plane was saved
  int16_t height = 0;
  int16_t width = 0;
  picture_database colour;   // the colour plane, or the channel's mask plane
  picture_database source;   // a dynamic layer's source colour plane
  picture_database depth;
  picture_database extra;
  picture_database wet;
  picture_database wet_2;  // resizing: the second wet-paint plane (the flips release it)
  ListHead friskets = {};
  // Resizing: the picture's annotation blocks, the canvas's two mosaic lists, the canvas's
  // marquee and its view's origin (a layer node keeps the layer's new bounds in marquee).
  ListHead annotations = {};
  ListHead mosaic_tiles = {};
  ListHead mosaic_grout = {};
  ShortRect marquee;
  FixedPoint view_origin;
  // A layer mask's placement (resizing: its bounds here, its origin in origin_h and origin_v).
  ShortRect mask_bounds;
  DirezazIda* wet_object = nullptr;  // owned while the node holds it
  int16_t offset_h = 0;  // the move handed to the layer and view on every application
  int16_t offset_v = 0;
  int16_t origin_h = 0;
  int16_t origin_v = 0;
  ShortRect bounds;
  // The plane margins as they were (a trim drops them with the margins' pixels).
  uint8_t framed = 0;
  int16_t frame_h = 0;
  int16_t frame_v = 0;
  GoldenGridParam divine;
  uint8_t divine_saved = 0;
  LayoutGridParam grid;
  uint8_t grid_saved = 0;
  // A channel node of a resize: the channel's bounds as they were are in mask_bounds.
  uint8_t channel_resized = 0;
  // A channel node: the item whose channel it is (a shape or a text layer has no pixels of its
  // own, so target stays null for it).
  cruiser* channel_owner = nullptr;
};

// Fills the newest record (just started by a flip) with a node for the canvas, holding its
// planes as they are, and one per mask channel. The canvas keeps identical new planes.
void begin_layer_snapshot_undo(canvas* c);
// The mask-channel part of it: one node per channel of the canvas, in list order, each holding
// the channel's plane as it was; false when a node cannot be had (error 11 is shown).
bool snapshot_mask_channels(canvas* c);
// A node at the end of the record's list noting the picture's size, bounds and origin as they
// are (a channel node: the channel of the picture, with the given size), or null when memory
// runs out; its planes are still empty for the caller to fill.
UndoPictureNode* append_picture_node(UndoRecord* record, picture* target);
UndoPictureNode* append_channel_node(UndoRecord* record, picture* owner, MaskChannel* channel, int16_t height,
                                     int16_t width);
// The record's newest node of the picture itself (not of one of its channels), or null.
UndoPictureNode* newest_picture_node(UndoRecord* record, const picture* target);
// Appends a node for a layer (made by the rotation command before it changes it).
UndoPictureNode* snapshot_layer_picture(UndoRecord* record, picture* layer);
void free_picture_snapshot(UndoPictureNode* node);
// Appends a node for a picture that resizing is about to change: the node shares all five planes
// and takes the placement, and the picture's annotation and mosaic lists move into it at once.
// The command therefore resamples the planes and scales the lists first and takes the snapshot
// before it hands the picture the new ones.
UndoPictureNode* snapshot_resized_picture(UndoRecord* record, picture* target);
// One for a layer's mask (channel is the layer's layer mask) or a canvas channel.
UndoPictureNode* snapshot_resized_channel(UndoRecord* record, cruiser* owner, MaskChannel* channel);
// One application of kinds 21, 41 and 42.
void exchange_picture_nodes(UndoRecord* record);
// One application of kind 22; the temporary holds a share while two members trade places.
void exchange_resized_pictures(UndoRecord* record, picture_database& temporary);
