/*
 * Fills a caller's buffer with rows of paper grain, gradient, nozzle, weave or clone source
 * pixels, and hands out the current colours through a table of function pointers. The rectangle
 * readers reject an empty request, check that their source exists where they need one, then let
 * one shared loop place the rows. Weave reading also depends on a session whose open state is kept
 * in a file-wide flag, so calls to it affect one another.
 */
#include "plugins/suites/art_material_suite.h"

#include "color/current_colours.h"
#include "content/current_nozzle.h"
#include "content/current_paper.h"
#include "dabworks.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/weaves/weave_render.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/picture_suite.h"

namespace {

// True only between a successful weave_fill_begin and its weave_fill_end; at most one session is
// open at a time.
bool weave_session_open = false;

bool empty_request(const KmwMaterialRect* q) {
  return !q || !q->buffer || q->rect.left == q->rect.right || q->rect.top == q->rect.bottom;
}

// Row v of the request's rectangle into its place in the buffer, for every row.
template <typename T, typename Row>
void each_row(const KmwMaterialRect* q, Row row) {
  const int16_t width = static_cast<int16_t>(q->rect.right - q->rect.left);
  T* out = static_cast<T*>(q->buffer);
  // Rows are packed without padding, counted in elements of T from the rectangle's top left. With
  // top 10, left 4 and right 7 the width is 3, so row 12 starts at out + 6.
  for (int32_t v = q->rect.top; v < q->rect.bottom; ++v)
    row(static_cast<int16_t>(v), q->rect.left, width, out + static_cast<int64_t>(v - q->rect.top) * width);
}

int32_t clone_rows(KmwMaterialRect* q, void (*reader)(int16_t, int16_t, int16_t, uint32_t*)) {
  if (empty_request(q)) return kPluginErrorParameter;
  if (!clone_source) return kPluginErrorNoDocument;
  each_row<uint32_t>(q, reader);
  return 0;
}

}  // namespace

int32_t kmwGetPaperGrainRect(KmwMaterialRect* q) {
  if (empty_request(q)) return kPluginErrorParameter;
  each_row<uint8_t>(q, read_paper_grain_row);
  return 0;
}

int32_t kmwGetGradientRect(KmwMaterialRect* q) {
  if (empty_request(q)) return kPluginErrorParameter;
  // The row callback receives v before h, while gradient_fill_span takes h first.
  each_row<uint32_t>(q, [](int16_t v, int16_t h, int16_t n, uint32_t* out) { gradient_fill_span(out, h, v, n); });
  return 0;
}

int32_t kmwGetNozzleRect(KmwMaterialRect* q) {
  if (empty_request(q)) return kPluginErrorParameter;
  picture* nozzle = current_nozzle_picture();
  if (!nozzle) return kPluginErrorNoDocument;
  // The nozzle's own pixels, unmapped: the clone mapping belongs to the painting, not to it.
  each_row<uint32_t>(q, [nozzle](int16_t v, int16_t h, int16_t n, uint32_t* out) {
    kmwGetPlaneRow(nozzle, kPictureSuiteColour, v, h, n, out);
  });
  return 0;
}

int32_t kmwGetNozzleSize(int16_t* height, int16_t* width) {
  picture* nozzle = current_nozzle_picture();
  if (!nozzle) return kPluginErrorNoDocument;
  if (height) *height = nozzle->height;
  if (width) *width = nozzle->width;
  return 0;
}

int32_t kmwBeginWeave(const ShortRect* rect) {
  if (!rect || rect->left == rect->right || rect->top == rect->bottom) return kPluginErrorParameter;
  // An open session is ended before another begins, and a failed begin leaves the flag false.
  if (weave_session_open) weave_fill_end();
  weave_session_open = weave_fill_begin(*rect);
  return weave_session_open ? 0 : kPluginErrorNoDocument;
}

int32_t kmwEndWeave() {
  if (!weave_session_open) return kPluginErrorParameter;
  weave_fill_end();
  weave_session_open = false;
  return 0;
}

int32_t kmwGetWeaveRect(KmwMaterialRect* q) {
  if (empty_request(q)) return kPluginErrorParameter;
  // Read before kmwBeginWeave changes the flag: a session the caller opened stays open for its
  // next rectangles, while one opened here covers just this request and is ended below.
  const bool own_session = !weave_session_open;
  if (own_session) {
    if (const int32_t result = kmwBeginWeave(&q->rect)) return result;
  }
  each_row<uint32_t>(q, weave_fill_row);
  if (own_session) kmwEndWeave();
  return 0;
}

int32_t kmwGetCloneSourceRect(KmwMaterialRect* q) { return clone_rows(q, clone_get); }
int32_t kmwGetCloneSourceLumRect(KmwMaterialRect* q) { return clone_rows(q, clone_get_lum); }

int32_t kmwGetCurrentColor(uint32_t* colour) {
  // A null pointer is accepted and still answers 0.
  if (colour) *colour = current_colours().current;
  return 0;
}

int32_t kmwGetBackgroundColor(uint32_t* colour) {
  if (colour) *colour = current_colours().background;
  return 0;
}

void fill_art_material_suite(ArtMaterialSuite& s) {
  s.kmwGetPaperGrainRect = kmwGetPaperGrainRect;
  s.kmwGetGradientRect = kmwGetGradientRect;
  s.kmwGetNozzleRect = kmwGetNozzleRect;
  s.kmwGetNozzleSize = kmwGetNozzleSize;
  s.kmwGetWeaveRect = kmwGetWeaveRect;
  s.kmwGetCloneSourceRect = kmwGetCloneSourceRect;
  s.kmwGetCloneSourceLumRect = kmwGetCloneSourceLumRect;
  s.kmwGetCurrentColor = kmwGetCurrentColor;
  s.kmwGetBackgroundColor = kmwGetBackgroundColor;
  s.kmwBeginWeave = kmwBeginWeave;
  s.kmwEndWeave = kmwEndWeave;
}
