// The commands around the image hose's nozzle: a nozzle made from a layer group, the library's
// current nozzle checked out as a document (the check_out_nozzle session command), the loaded
// nozzle added to the nozzle library, and the nozzle selector's cell chosen by name.
#pragma once

#include <cstdint>

class cruiser;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kCheckOutNozzleOpcode = 301;
constexpr int16_t kCheckOutScaleDialog = 224;
constexpr int16_t kNozzleNameDialog = 129;

// One cell per image layer of the group, in a grid of nearly square shape, centred in cells of
// the largest layer's size; the new document carries the rank-1 caption of the group's items.
// False when nothing was made (a child that is a group shows alert 352).
bool make_nozzle_from_group(cruiser* group);
// Asks for the scale in percent, then opens the library's current nozzle as a new document at
// that scale with the caption of its scaled cells. The loaded nozzle is left as it was.
void check_out_nozzle();
// The check-out scale, 16.16 (100 % at start), kept for the run.
int32_t& check_out_nozzle_scale();
// Stores the loaded nozzle (a document of its own) in the nozzle library's user library under a
// name the user gives, and makes it the library's current and the loaded nozzle.
void add_nozzle_to_library();
// The nozzle selector's cell of that name, chosen as a click would; an empty or unknown name
// changes nothing (false).
bool select_nozzle_cell_by_name(const unsigned char* name);
// Shows the nozzle scale on the controls bound to it.
void apply_nozzle_scale();
// The library's current nozzle read again at the nozzle scale, the scale shown and recorded as
// setting 75: what a scale slider's release and a played scale both do.
void reload_nozzle_at_scale();
// The "Set Nozzle Scale" value of a palette slider: the scale stored, the nozzle read again at it.
void set_nozzle_scale_from_slider(int32_t scale);

bool check_out_nozzle_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
