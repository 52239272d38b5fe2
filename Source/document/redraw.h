// The document window redraw: a window rectangle is composited in bands of one fixed buffer,
// shaded for impasto when the canvas shows it, and shown band by band in the window. Input that
// arrives meanwhile stops the redraw before the next tile; what was left unpainted is added to
// the caller's pending region.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "ViewTransform.h"
#include "tbx_region.h"
#include "win32_types.h"

class canvas;
struct TbxPixMap;

// What the redraw needs of a document's edit area (the document window's view of its canvas).
struct EditAreaView {
  canvas* doc = nullptr;
  HWND native = nullptr;       // null: nothing is shown
  ShortRect client;            // the edit area's client rectangle, window coordinates
  ShortRect canvas_area;       // the part of the content area that shows the canvas
  const ViewTransform* view = nullptr;
};

// Words of the composite buffer.
constexpr int32_t kCompositeBufferWords = 262144;

struct CompositeBuffer {
  uint32_t* pixels = nullptr;
  int32_t words = 0;
  TbxPixMap* map = nullptr;  // describes the current band
};
extern CompositeBuffer composite_buffer;
void free_composite_buffer();

// What the redraw asks of other subsystems; an entry left empty skips that step.
struct RedrawServices {
  // Overlays drawn into a finished band (grids, composition overlays).
  void (*draw_canvas_overlays)(EditAreaView& area, uint32_t* buffer, const ShortRect& band) = nullptr;
  // Colour management: whether a display transform applies, and converting rows through it.
  bool (*display_transform_applies)(canvas* c) = nullptr;
  void (*transform_rows)(canvas* c, uint32_t* pixels, int32_t row_bytes, int32_t rows) = nullptr;
  // After the bands: the tools' feedback for the window.
  void (*tools_redraw_feedback)(EditAreaView& area) = nullptr;
  // The edit area of a document window.
  EditAreaView* (*edit_area_of)(canvas* c) = nullptr;
};
RedrawServices& redraw_services();

// Null rect: the whole canvas. Returns 1 when the redraw was cut short, else 0.
int32_t redraw_window_rect(EditAreaView& area, const ShortRect* rect, TbxRgnHandle pending);
// 0 without a document window.
int32_t redraw_canvas_rect(canvas* c, const ShortRect* rect, TbxRgnHandle pending);
