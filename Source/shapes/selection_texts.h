// The short texts with which session records name layer items and control points by their
// places in the current canvas's layer tree, since a record cannot hold a pointer: the growable
// text the writers share, the readers' state and the control-point address. Every text ends in
// "~" or "~~" so that its length is even. Interface thread only: one writer or reader at a time.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

class cruiser;
class shape;

// An item's flags bit that the writers set on the items lying on the way to what they write.
constexpr uint32_t path_mark = 0x00080000;
constexpr int16_t kMalformedPathAlert = 551;
constexpr int16_t kPathLeadsNowhereAlert = 552;

struct PathTextBuilder {
  TbxHandle text = nullptr;
  uint32_t length = 0;
  uint32_t capacity = 0;
  uint8_t failed = 0;
};
PathTextBuilder& path_text_builder();
// A fresh text of 50 bytes; failed when it cannot be had.
void path_text_start();
void path_text_append(const char* characters, uint32_t count);
void path_text_append(const char* characters);
// The terminator added and the block cut to its length; the caller owns the result. Null (the
// block freed) when any step of the building failed.
TbxHandle path_text_finish();

struct PathParseState {
  uint8_t not_found = 0;
  uint8_t syntax_error = 0;
  uint8_t first_selected_done = 0;
};
PathParseState& path_parse_state();

// A reader's position in a text of known size.
struct PathTextCursor {
  const char* at = nullptr;
  const char* end = nullptr;
  char peek() const { return at < end ? *at : '\0'; }
};
// An optional minus sign and decimal digits as a signed 16-bit number; false without a digit.
bool path_scan_short(PathTextCursor& cursor, int16_t* out);

// Items that hold items of their own: groups, and image layers whose list is not empty.
bool holds_layer_items(const cruiser* item);
// The child at a 0-based position of a group's (or canvas's, or image layer's) list, or null.
cruiser* child_at_position(cruiser* owner, int16_t position);
// The subpath at a 0-based position of a shape's subpath list, or null.
shape* subpath_at_position(shape* s, int16_t position);

// The layer item address: "^~" the canvas, "@~" the head of its layer list (the place before
// its first item), "(2*(0*(3)))~" item 3 of item 0 of item 2 of the canvas (positions 0-based in
// list order, "*" on the groups on the way), "~~" no item (one not in the canvas's tree).
TbxHandle build_layer_item_address(const cruiser* item);
TbxHandle build_layer_list_head_address();
struct LayerItemAddress {
  enum Kind : uint8_t { kNone, kCanvas, kListHead, kItem } kind = kNone;
  cruiser* item = nullptr;
};
// What the text names in the current canvas; kNone after alert 551 (malformed) or 552 (nothing
// there).
LayerItemAddress parse_layer_item_address(const char* text, int32_t size);

// "/2/1;4.3~~": the shape at position 1 of the group at position 2 of the canvas, with the two
// numbers the command chooses; ":" steps go down through subpaths. Null when the shape is not
// in the current canvas's tree or the text cannot be had.
TbxHandle build_control_point_address(shape* s, int16_t a, int16_t b);
// The shape and both numbers, or false after alert 551 (malformed) or 552 (leads nowhere); the
// results are left as null, -1 and -1 then.
bool parse_control_point_address(const char* text, int32_t size, shape** out, int16_t* a, int16_t* b);
