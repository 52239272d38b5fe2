// Typed transforms of a reference layer: the numeric dialog (scales, angle, slant, retain and
// sampling), the change it makes about the centre of the layer's source, and the "set_transform"
// session command that records and plays such a change back.
#pragma once

#include <cstdint>

#include "transform/duplicate_transform.h"

class layer;
struct LayerTransformValues;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kSetTransformOpcode = 183;
constexpr int16_t kTransformDialog = 66;

// The layer takes the scales, angle and slant with the centre of its source kept where it is in
// the document, the retain flag and the interpolation, as one undoable step, rendered again and
// recorded. Nothing for a layer that is not under a transform.
void apply_reference_transform(layer* l, const TransformDecomposition& parts, bool retain, int16_t interpolation);
// 1 when OK applied a transform to the current reference layer, 0 otherwise.
int32_t run_transform_dialog();
// User-item procedure of the dialog: its three group frames.
void transform_dialog_frame_item(void* dialog, int16_t item);

// Source x and y go out as 0: playback takes the layer's own position instead.
void record_set_transform(const LayerTransformValues& t, int16_t retain_mask, int16_t interpolation);
bool set_transform_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
