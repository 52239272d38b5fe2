// Effects > Esoterica > Place Elements: a three-dimensional cluster of brush dabs. Points are
// spread evenly over a sphere by repulsion, each point may carry a smaller sphere of the same
// arrangement (up to three levels), and the leaves are projected by a fixed camera onto the
// operation rectangle, sorted far to near and painted as one dab each of the current brush,
// smaller with depth and lit from above. The script command "place_elements" (opcode 261) stores
// the painted element list, so that playback paints the same cluster.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "effects/place_elements/PlaceElementsSettings.h"
#include "tbx_basics.h"

class BrslEditArea;
struct ScriptRecordHeader;
struct ScriptSession;
struct TbxWindowRecord;

constexpr int16_t kPlaceElementsOpcode = 261;
constexpr int16_t kPlaceElementsDialog = 403;
constexpr int32_t kPlaceElementsRecordFixedLength = 62;

PlaceElementsSettings& place_elements_settings();

// The element list of one run: a relocatable block of elements with its count and capacity.
struct PlacedElementList {
  TbxHandle block = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  bool generation_failed = false;
  PlacedElement* elements() const { return block ? reinterpret_cast<PlacedElement*>(*block) : nullptr; }
};
PlacedElementList& placed_element_list();
void free_placed_element_list();

struct Vector3 {
  double x = 0, y = 0, z = 0;
};

// The parallel camera of a run: its axes, the screen scales and centre.
struct PlaceCamera {
  Vector3 target, u, v, w;
  double sx = 0, sy = 0, cx = 0, cy = 0;
  bool valid = false;
};
PlaceCamera& place_camera();
void setup_place_camera(Vector3 eye, Vector3 target, Vector3 up, double scale, const ShortRect& rect);
// Picture coordinates and depth of a point under the camera.
void project_place_point(const Vector3& p, int16_t* h, int16_t* v, float* depth);

// One sphere of the generation; the point set (unit positions and their next positions) is
// shared by all levels.
struct SphereLevel {
  int16_t nlevels = 1;
  int16_t npoints = 0;
  float* points = nullptr;  // 6 floats a point
  float radius_fraction = 1.0f;
  Vector3 centre;
  float radius = 1.0f;
};
using EmitElementProc = void (*)(const Vector3& position, const Vector3& normal);

void generate_sphere_elements(BrslEditArea* area, int16_t level, SphereLevel* sphere, const SphereLevel* parent,
                              EmitElementProc emit);
// One round of the repulsion over the unit points, each moved away from its neighbours in the
// same hemisphere and put back on the sphere.
void spread_points_once(float* points, int16_t npoints, int16_t dot_power);
void emit_placed_element(const Vector3& position, const Vector3& normal);
// The sort's order: true when b lies farther than a, so the farthest come first.
bool compare_element_depth(const void* a, const void* b);

// The command: 0 from the menu (dialog first), 1 when a script has loaded the element list.
void place_elements_command(int16_t playback);

// The session record with the settings and the whole element list, and its handler.
void record_place_elements();
bool place_elements_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Dialog 403 over the settings; true after OK.
bool place_elements_dialog();
void place_elements_item_draw(TbxWindowRecord* dialog, int16_t item);
