// Opening a document whose canvas keeps paths: the question whether to make them shapes, and
// making them shapes.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

class canvas;
struct ScriptRecordHeader;
struct ScriptSession;

// 0 discard the paths, 1 make them shapes, 2 cancel the open (the "Convert Paths To Shapes"
// question, alert 791).
int16_t ask_convert_paths_to_shapes();
// The paths of a file being opened become shapes on top of the picture's layers, with neither
// stroke nor fill; each converted path leaves the list and is freed (holes with it), a group whose
// members are kept apart stays. False when memory ran out fitting a path (the shapes made stay).
bool convert_path_list_to_shapes(ListHead& paths, canvas* picture);

// Select > Convert to Shape and the "convert_to_shape" script command: the marked paths of the
// current canvas (or, without any, the traced outline of its selection mask) become shapes on top
// of its layers, each inner contour a hole of the shape around it; one undo step.
void convert_paths_to_shapes();
// The session-script command "convert_to_shape": a record without a body.
constexpr int16_t kConvertToShapeOpcode = 229;
bool convert_to_shape_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
