// The document window redraw: a window rectangle is composited in bands of one fixed buffer,
// shaded for impasto when the canvas shows it, and shown band by band in the window. Input that
// arrives meanwhile stops the redraw before the next tile; what was left unpainted is added to
// the caller's pending region.
#pragma once

#include <cstdint>

#include "document/compositing/ViewTransform.h"
#include "ShortRect.h"
#include "tbx_region.h"
#include "win32_types.h"

class canvas;
class cruiser;
struct FixedAffine;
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
  // Clone brushes: the current brush samples without an offset (clone type 0, or 1 with a zero
  // offset), so tracing paper lines up; the tracing-paper opacity (0 to 1).
  bool (*clone_brush_traces)() = nullptr;
  float (*tracing_paper_opacity)() = nullptr;
  // Document windows: the byte the canvas's window was created with (set: a clone source of
  // another size may still be traced).
  uint8_t (*window_creation_flag)(canvas* c) = nullptr;
  // Clone brushes: the clone-source marker is on view, and drawing it once more (it is an
  // exclusive-or cross, so drawing it twice removes it).
  bool (*clone_marker_shown)() = nullptr;
  void (*toggle_clone_source_marker)() = nullptr;
  // Tools: the current tool's identifier.
  int16_t (*current_tool_id)() = nullptr;
  // Text: a text layer's editing decorations into the band buffer through the document-to-band
  // mapping.
  void (*draw_text_decorations)(cruiser* text, const FixedAffine& doc_to_band, uint32_t* buffer,
                                int16_t rows, int16_t width, const ShortRect& band) = nullptr;
  // Grids: the perspective grid is shown with its horizon line (it reaches past the canvas); the
  // canvas's guides are shown, and drawing them into the window.
  bool (*perspective_horizon_shown)(canvas* c) = nullptr;
  bool (*guides_shown)(canvas* c) = nullptr;
  void (*draw_guides)(EditAreaView& area) = nullptr;
};
RedrawServices& redraw_services();

// Tool identifiers whose editing shows the decorations of text layers.
constexpr int16_t kTextToolId = 15;
constexpr int16_t kAddPointToolId = 18;
constexpr int16_t kRemovePointToolId = 19;

// Each byte of the band becomes (1 - t) * band + t * tracing; exactly one half averages words.
void blend_tracing_paper(uint32_t* band, const uint32_t* tracing, int32_t count, float t);

// Null rect: the whole canvas. Returns 1 when the redraw was cut short, else 0.
int32_t redraw_window_rect(EditAreaView& area, const ShortRect* rect, TbxRgnHandle pending);
// 0 without a document window.
int32_t redraw_canvas_rect(canvas* c, const ShortRect* rect, TbxRgnHandle pending);
