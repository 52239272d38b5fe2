// Drying a picture's digital wet paint into its pixels: before the picture changes in a way the
// wet layer cannot follow (a transform, a profile conversion, a preview being reused), or by the
// Dry Digital Watercolor command.
#pragma once

#include <cstdint>

class picture;

constexpr int16_t kDryWetLayerOpcode = 65;
constexpr int16_t kDiffuseWetLayerOpcode = 153;
constexpr int16_t kAlertDryWetPaint = 146;
constexpr int16_t kDryQuestionList = 400;
constexpr int16_t kDryQuestionItem = 229;

// With *ask set the user is asked first and *ask receives the answer. With current_document
// clear the picture's wet layer is dried and freed; with it set, the current document's wet
// layer (its current image layer's, else the canvas's) is dried with undo and kept. False when
// the user declined, or when the tile engine could not serve the rows: the undo form then takes
// the drying back, the other keeps the wet layer with what is still wet on it; either shows the
// memory message.
bool dry_digital_wet_layer(picture* target, uint8_t* ask, bool current_document);
// The Layers menu command: the current document's wet layer dried with undo, taken back whole
// when the tile engine could not serve its rows.
void dry_wet_layer_menu_action();
// One more spreading pass of the current document's wet paint (its current layer's, whatever its
// kind, else the canvas's), without undo; with transparency preserved the water keeps out of the
// transparent pixels. The "diffuse" playback, and the menu command's pass.
void diffuse_current_wet_layer();
// Diffuse Digital Watercolor from the Layers menu: the same under one undo step.
void diffuse_wet_layer_menu_action();
// The brush engine's drying callback: a "dry" record (header only) to every recording session.
void record_dry_command();
// The "dry" and "diffuse" session commands: played back on the current layer whatever its kind
// (else the canvas), without undo.
struct ScriptSession;
struct ScriptRecordHeader;
bool dry_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool diffuse_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
