// Turning a whole document by any angle: the canvas's own planes, friskets and mask channels,
// every layer (each replaced by its turned copy about the new canvas centre), the composition
// grids and the canvas size, which becomes the bounding box of the turned canvas. One undo step,
// recorded as "canvas_rotate". Positive angles turn counter-clockwise on the screen.
#pragma once

#include <cstdint>

class cruiser;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kCanvasRotateOpcode = 339;
constexpr int16_t kRotateCanvasDialog = 42;
// The canvas of a movie turns only where it keeps its size, the size of every frame.
constexpr int16_t kFrameStackTurnMessage = 592;

// Shared by the canvas rotation and the rotation of layers.
struct RotationState {
  float angle = 0.0f;  // degrees
  int32_t centre_x = 0, centre_y = 0;  // 16.16 document coordinates
  // Half the change of the canvas size while a canvas rotation places the layers; 0 otherwise.
  int16_t growth_h = 0, growth_v = 0;
  cruiser* commit_candidate = nullptr;
  // The "rotate" command's shapes: the sum and count of the selected items' centres, and the
  // turn as 2.30 fractions m00, m10, m01, m11 (cos, -sin, sin, cos).
  double shape_sum_x = 0, shape_sum_y = 0;
  int16_t shape_count = 0;
  int32_t shape_matrix[4] = {0x40000000, 0, 0, 0x40000000};
};
RotationState& rotation_state();

// Turns a point about a centre: (x, y) goes to (cos dx + sin dy, -sin dx + cos dy) plus the centre.
class PointRotator {
 public:
  PointRotator() = default;
  void SetAngle(double radians);
  void SetCentre(double x, double y);
  double* Rotate(double out[2], const double in[2]) const;
  void RotateInPlace(double& x, double& y) const;

 private:
  double cos_ = 0.0, sin_ = 1.0, centre_x_ = 0.0, centre_y_ = 0.0;
};

// ask: the user is asked before layers that cannot be turned as they are become plain layers;
// declining changes nothing and records nothing.
void rotate_canvas(double degrees, bool ask);
// The arbitrary-angle dialog; the canvas turns on OK.
void run_rotate_canvas_dialog();
// The half turn is made by the two flips; this records it as a canvas rotation by 180 degrees.
void record_canvas_rotate_180();
bool canvas_rotate_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// The session commands whose record is one angle in degrees (a float in [-360, 360]): the keyword,
// the opcode and its flags, and what playing the angle does.
struct AngleCommandForm {
  const char* keyword;
  int16_t opcode;
  uint16_t opcode_flags;
  void (*play)(float degrees);
};
bool angle_command_handler(const AngleCommandForm& form, int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                           void* argument);
// The angle record written to the session, or to every recording session when none is given.
void put_angle_record(int16_t opcode, ScriptSession* session, float degrees);
// Turns one image layer, group or the canvas by the rotation state; other kinds are left alone.
void rotate_layer_item(cruiser* item);
// Shapes, dynamic, watercolour, liquid-ink and text layers and reference layers become the
// commit candidate.
void note_layer_needing_commit(cruiser* item);
// Degrees brought into [-180, 180].
double normalised_degrees(double degrees);
