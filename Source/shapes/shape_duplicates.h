// Duplicate: a copy of every selected layer placed right above it, shapes and groups of shapes
// mapped through the duplicate transform about the source's centre and moved by its offsets, so
// that repeating it builds a series; and the dialog that sets the transform.
#pragma once

#include <cstdint>

#include "document/tree/LayerTransformValues.h"

class cruiser;
class cruiser_group;
class shape;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kDuplicateShapesOpcode = 202;
constexpr int16_t kDuplicateTransformDialog = 304;

// 1 when the user pressed OK; 0 on Cancel or without the dialog.
int16_t run_duplicate_transform_dialog();
void duplicate_selected_shapes();
void duplicate_layer_with_transform(cruiser* item);
// Every point of the group's shapes (at any depth) or of the shape's subpaths mapped.
void transform_group_points(cruiser_group* group, const LayerTransformValues& t);
void transform_member_points(shape* s, const LayerTransformValues& t);

void record_duplicate_shapes();
bool duplicate_shapes_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
