// Readying the current brush after its record changed as a whole (a variant chosen, a tool's
// variant swapped in, a script played): its colours, plug-in, captured dab, cloning state, brush
// controls and the engine's dab. Also the two small pictures the variant selector shows of each
// variant, drawn with the current brush: its 30 x 30 icon and its 151 x 24 stroke preview.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

class StrokePreview;
struct BrushVariantRecord;

// The string that the engine shows while it builds: item 3 of string list 1.
constexpr int16_t kBuildLabelList = 1;
constexpr int16_t kBuildLabelItem = 3;
constexpr int16_t kMissingPluginAlert = 566;
constexpr float kIconRadius = 10.0f;
constexpr float kStrokePreviewRadius = 3.5f;
constexpr int16_t kPreviewStrokeId = 4;
constexpr uint32_t kPreviewPaper = 0x00E6E6E6;
constexpr uint32_t kPreviewBorder = 0x00CCCCCC;

// Builds the dab of the current brush from the captured dab picture's pixels (null when there
// is none), with the build label when with_name is set; then the front edit area's brush ghost
// follows the new brush. Returns the engine's result (0 = built).
int16_t build_brush_with_name(TbxHandle definition, bool with_name);
// with_name: a variant was just chosen (the brush controls are set up for it and the engine
// shows the build label); otherwise the record only changed in place.
void build_current_variant(bool with_name);
// A preference the dab depends on changed: the current brush's dab is built again.
void refresh_dab_model();
// Draws and stores the icon of a variant of the current category of the library, and the stroke
// preview of a variant of the current library and category, in the user copy.
void make_variant_icon(const unsigned char* library, const unsigned char* variant);
void make_variant_stroke_preview(const unsigned char* variant);
// The sample stroke painted into the preview with the current brush, in black at the preview
// radius, every step_divisor-th part of its points used; the colours and the radius come back.
void paint_preview_stroke(StrokePreview& preview, int16_t step_divisor);
// Whether a variant needs a brush plug-in (a plug-in method or stroke type).
bool variant_needs_plugin(int16_t method, int16_t stroke_type);
// Whether a variant needs a brush plug-in that is missing; while the plug-ins are still awaited
// at start-up none is.
bool variant_plugin_missing(const BrushVariantRecord& variant);
// Once the plug-ins are started: the variant read before them takes its plug-in, or says that
// it is missing.
void adopt_current_variant_plugin();
