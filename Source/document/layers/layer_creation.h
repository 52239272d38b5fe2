// New empty layers over a rectangle, their numbered default names and their session record.
#pragma once

#include <cstdint>
#include <string>

#include "scripts/script_registry.h"

class canvas;
class layer;

constexpr int16_t kOpCreateFloater = 288;
constexpr int16_t kLayerNameList = 1;
constexpr int16_t kImageLayerNamePattern = 239;
constexpr int16_t kWatercolourLayerNamePattern = 631;
constexpr int16_t kLiquidInkLayerNamePattern = 624;
constexpr int16_t kLayerNotMadeAlert = 590;

// A new image layer (or watercolour layer) of the canvas over the rectangle, filled with the
// value. above_current puts it just above the current layer (else on top of the canvas's own
// list); select_it makes it the only selected layer and current; record_it notes its insertion
// in the open undo record (begun here) and records it; name_it gives it its default name. Null
// when the layer cannot be made.
layer* create_layer_at_rect(canvas* owner, int16_t left, int16_t top, int16_t width, int16_t height,
                            bool watercolour, bool above_current, uint32_t fill, bool select_it,
                            bool record_it, bool name_it);

// The default name of a new image, watercolour or liquid-ink layer, numbered one above the
// highest number the canvas's items carry in that pattern; other kinds get none.
void name_new_layer(layer* item, canvas* owner);
// The pattern (UTF-8) with its "%d" replaced by that number; a pattern without "%d" leaves the
// name as it was.
void make_numbered_layer_name(canvas* owner, const std::string& pattern, std::string& out_name);

void record_create_floater(int16_t left, int16_t top, int16_t width, int16_t height, bool watercolour);

// A new layer over the selection's bounds, else over the whole canvas, selected, named, undoable
// and recorded; alert 590 when it cannot be made.
layer* create_layer_at_selection(bool watercolour, bool above_current, uint32_t fill);
// "create_floater" and "create_water_color" (opcode 288); replay makes the layer as the command
// does, whatever rectangle was recorded.
bool create_floater_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
