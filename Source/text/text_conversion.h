// Text layers turned into other layers: into a group of shapes (one per separate contour of
// each glyph, holes as subpaths; a shadow gets a group of its own) or into image layers of the
// text and its shadow. Each is one undo step and one session-script record.
#pragma once

#include <cstdint>
#include <string>

struct ScriptRecordHeader;
struct ScriptSession;
struct TextRecord;
class canvas;
class cruiser;
class cruiser_group;

constexpr int16_t kTextToLayersOpcode = 312;
constexpr int16_t kTextToShapesOpcode = 313;
// The name of a layer or group made from a shadow.
constexpr int16_t kShadowLayerNameList = 1;
constexpr int16_t kShadowLayerNameItem = 259;

// A blur other than the plain soft one cannot be drawn by shapes: such text stays text.
bool text_can_become_shapes(const TextRecord& record);
// The laid-out text, line breaks as blanks, at most 31 bytes, as the interface's text.
std::string text_group_name(const TextRecord& record);
// Fills the group: the text's shapes, and when a shadow shows a group of each (the shadow's
// behind the text's, in front for an inner shadow), each noted for undo in the open step.
void text_to_shapes(TextRecord& record, canvas* c, cruiser_group* group);

// The current text layer becomes a group of shapes in its place; nothing when it cannot.
void convert_text_layer_to_shapes();
// The text layer becomes image layers (in a group with its shadow when it has one). with_undo
// clear: part of the caller's own undo step, and the group is then merged into one layer.
void convert_text_layer_to_layers(cruiser* text_layer, bool with_undo);
void convert_text_layer_to_layers_entry(cruiser* text_layer, uint8_t with_undo);

bool text_to_shapes_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool text_to_layers_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
