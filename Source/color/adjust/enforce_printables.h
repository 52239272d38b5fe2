// Enforce printable colours: every colour of the operation area becomes the colour the program's
// separation setup prints for it, after a dialog that previews the change (none when a script
// plays the command back). Undoable; recorded as "enforce_printables".
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kEnforcePrintablesOpcode = 10;
constexpr int16_t kEnforcePrintablesDialog = 104;

// playback 1: without the dialog, converting a layer that is not plain pixels without asking.
void enforce_printables(int16_t playback);
// The printable colours of one row in place, each pixel keeping its bits 24-31.
void printable_row(uint32_t* row, int32_t count);
bool enforce_printables_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
void enforce_printables_item_proc(TbxDialogPtr dialog, int16_t item);
