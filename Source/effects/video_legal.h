// Video Legal Colors: darkens the colours of the area that a television system could not carry,
// for the system chosen in its dialog (or played back). The system is program-wide for the run.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"

class picture;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kVideoLegalOpcode = 66;
constexpr int16_t kVideoLegalRecordLength = 10;
constexpr int16_t kVideoLegalDialog = 105;
constexpr int16_t kVideoSystemMenu = 96;
constexpr int16_t kVideoSystemChoicesMenu = 124;
constexpr int16_t kVideoLegalProgressTitle = 192;  // string list 1

int16_t& video_system();

// The command from the menu (play_back false) or a script.
void video_legal_menu_entry(bool play_back);
void run_video_legal(bool play_back);
// The pass over the tables last built; an abort rolls the caller's undo step back (the caller
// learns of it from the user-abort flag).
void render_video_legal(picture* target, const ShortRect& area, bool merge_by_mask, bool preview);
void draw_video_legal_item(TbxDialogPtr dialog, int16_t item);
bool video_legal_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
