// What shape commands keep for undo: a shape's points and bounds before an edit of its outline,
// and its attributes (flags, name, style and paint values) before an attribute change. Each
// application exchanges the snapshot with the shape, so the snapshot always holds the other
// state.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "document/undo/undo_record.h"
#include "ShortRect.h"
#include "tbx_basics.h"

class cruiser;
class shape;

// Bytes of one control point of a shape's point block; the block holds one record more.
constexpr int32_t kShapePointBytes = 40;
constexpr int32_t kShapeNameBytes = 32;  // length byte and at most 31 characters

struct UndoShapeSnapshot {
  ListNode link;
  shape* item = nullptr;
  uint32_t flags = 0;
  int16_t point_count = 0;
  TbxHandle points = nullptr;  // owned: point_count * 40 + 40 bytes
  ShortRect bounds;
  int32_t exact_bounds[4] = {0, 0, 0, 0};
};

struct UndoShapeAttributes {
  ListNode link;
  shape* item = nullptr;
  uint32_t flags = 0;
  uint8_t style_bytes[2] = {0, 0};
  uint32_t paint[4] = {0, 0, 0, 0};  // fill colour, stroke colour, stroke width, paint value
  int16_t style_values[3] = {0, 0, 0};
  unsigned char name[kShapeNameBytes] = {};
};

// Both add to the current canvas's newest record; false when nothing could be kept.
bool snapshot_shape_points(shape* item);
// The points of a shape, or of every shape of a group at any depth, kept before they move.
void snapshot_object_shape_points(cruiser* item);
bool snapshot_shape_attributes(shape* item);
// The shape-snapshot exchange; first_to_last for a layer-list redo, last to first otherwise.
void exchange_shape_snapshots(UndoRecord* record, bool first_to_last);
// Kind 32.
void exchange_shape_attributes(UndoRecord* record);
void free_shape_snapshot(UndoShapeSnapshot* snapshot);
