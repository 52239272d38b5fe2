// The document window redraw: a window rectangle is composited in bands of one fixed buffer,
// shaded for impasto when the canvas shows it, and shown band by band in the window. Input that
// arrives meanwhile stops the redraw before the next tile; what was left unpainted is added to
// the caller's pending region.
#pragma once

#include <cstdint>
#include <span>

#include "document/compositing/view_mapping.h"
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

// Whether a selected text layer shows its editing decorations (frame, caret or selection, origin
// cross, the handles of its curve) under the tool: the text tool and the two point tools only,
// not the shape selection tool, although it edits the text too.
bool tool_shows_text_decorations(int16_t tool_id);

// Each byte of the band becomes (1 - t) * band + t * tracing; exactly one half averages words.
void blend_tracing_paper(uint32_t* band, const uint32_t* tracing, int32_t count, float t);

// Null rect: the whole canvas. Returns 1 when the redraw was cut short, else 0.
int32_t redraw_window_rect(EditAreaView& area, const ShortRect* rect, TbxRgnHandle pending);
// The same for rectangles of the window (window coordinates, apart from each other): exactly their
// parts of the area that shows the canvas are composited, each on its own, and what is drawn over
// the composite once it is shown (tool feedback, guides) is drawn once.
int32_t redraw_window_areas(EditAreaView& area, std::span<const ShortRect> window_areas, TbxRgnHandle pending);
// Whether compositing a part of the window gives there exactly the pixels of a whole redraw; some
// overlays drawn into the bands, and a mask being edited beyond its layer, need the whole view.
bool redraw_of_area_is_exact(canvas& c);
// 0 without a document window.
int32_t redraw_canvas_rect(canvas* c, const ShortRect* rect, TbxRgnHandle pending);
