// The session command "rotate": the selected layers turned by an angle in degrees about one
// centre; image layers by the three-shear rotation into turned copies, shapes point by point.
// It has no menu of its own and records itself again when played back.
#pragma once

#include <cstdint>

class cruiser;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kRotateOpcode = 44;

bool rotate_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Adds one selected item's centre to the sum the shapes turn about.
void add_rotation_centre(cruiser* item);
// The shapes of the layer (a shape or a group's shapes) turned about the centre.
void rotate_shapes_of_layer(cruiser* layer);
// One 16.16 point (x, y) turned about the centre by the matrix.
void rotate_shape_point(int32_t* point);
