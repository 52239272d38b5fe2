// Create Drop Shadow: the current layer (or each member of the current group) gets a soft black
// shadow, a new layer of its mask blurred with an elliptical kernel, moved and faded, and the two
// are wrapped in a new group in the layer's place, which can at once be collapsed into one layer.
// The create_drop_shadow session command (opcode 130) records and replays it. Interface thread
// only.
#pragma once

#include <cstdint>

class canvas;
class cruiser;
class layer;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kDropShadowOpcode = 130;
constexpr int32_t kDropShadowRecordLength = 28;
constexpr int16_t kDropShadowDialog = 161;

struct DropShadowSettings {
  int16_t dx = 5;
  int16_t dy = 7;
  uint16_t opacity = 0xA000;  // of 65535
  float radius = 10.0f;       // the long semi-axis of the blur, pixels
  float angle = 2.0f;         // of the long axis, radians
  float thinness = 0.45f;     // the short semi-axis over the long one
  uint8_t collapse = 0;
};
DropShadowSettings& drop_shadow_settings();

// The shadow and its group for one image layer of the canvas.
bool build_drop_shadow(canvas* c, layer* source);
// One layer, converted to an image layer first when it is none; a group member by member.
bool apply_drop_shadow_to_item(canvas* c, cruiser* item);
// The canvas's current layer (a group member by member, a layer that needs converting only after
// the person agrees), as one step of undo; records the shadow when it was made.
bool apply_drop_shadow_to_current_layer(canvas* c);

// The Drop Shadow dialog over the settings; true on OK with values that are all in range.
bool run_drop_shadow_dialog();
// "Create Drop Shadow": the dialog, then the shadow of the current layer.
bool create_drop_shadow_action();

bool create_drop_shadow_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                       void* argument);
