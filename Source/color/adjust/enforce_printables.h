// Enforce printable colours: every colour of the operation area replaced by the colour the
// current separation setup prints for it, with a preview dialog, one undo step and the script
// command "enforce_printables".
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"

class picture;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kEnforcePrintablesOpcode = 10;
constexpr int16_t kEnforcePrintablesDialog = 104;
constexpr int16_t kEnforcePrintablesProgressTitle = 191;  // of string list 1

// playback: without the dialog, a layer that is not plain pixels converted without asking.
void enforce_printables(int16_t playback);
// False when the user stopped it (the rows done are undone then) or the rows cannot be had.
bool enforce_printables_rows(picture* target, const ShortRect& rect, bool merge, bool preview);
bool enforce_printables_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
void enforce_printables_item_proc(TbxDialogPtr dialog, int16_t item);
