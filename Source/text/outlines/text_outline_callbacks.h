// The callbacks through which the core font walks one glyph's outline into the text engine:
// every point is mapped from font units through outline_matrix, each contour becomes one
// OutlineNode of cubic records, and a closed contour is filed into the glyph's tree of outer
// contours and holes. The layout sets the matrix, installs the callbacks and prepares the state
// before each glyph.
#pragma once

#include <cstdint>

#include "TOutlinePoint.h"
#include "text/outlines/outline_tree.h"

// What every callback answers on failure; success is 0.
constexpr int32_t text_outline_error = static_cast<int32_t>(0x80014005u);
// Records a contour's buffer grows by.
constexpr int16_t kOutlineRecordStep = 30;

struct TextOutlineState {
  OutlineList* node_list = nullptr;
  std::unique_ptr<OutlineNode> current_node;
  // The element that was last in the node list when the walk started; none for an empty list.
  const OutlineNode* list_end_marker = nullptr;
  uint8_t open = 0;
  uint8_t out_of_memory = 0;
  int16_t record_capacity = 0;
  uint8_t failed = 0;
  // The last end point received, in font units.
  FloatPoint current_point;

  // Ready for the walk of one glyph into the list.
  void Begin(OutlineList* list);
};

// The map of font units into placement space, kept as a, c (the x row), b, d (the y row), tx, ty.
extern float outline_matrix[6];
void set_outline_matrix(const FloatAffine& m);
FloatPoint map_outline_point(const TOutlinePoint& p);

int32_t text_outline_move_to(const TOutlinePoint& point, int32_t flag, void* state);
int32_t text_outline_line_to(const TOutlinePoint& end, void* state);
int32_t text_outline_quadratic_to(const TOutlinePoint& control, const TOutlinePoint& end, void* state);
int32_t text_outline_cubic_to(const TOutlinePoint& control1, const TOutlinePoint& control2, const TOutlinePoint& end,
                              void* state);
int32_t text_outline_close(void* state);

// The steps the callbacks share.
void text_outline_begin_node(TextOutlineState* state);
void text_outline_add_line(FloatPoint mapped_end, TextOutlineState* state);
int32_t text_outline_add_cubic(const TOutlinePoint& control1, const TOutlinePoint& control2, const TOutlinePoint& end,
                               TextOutlineState* state);
