// The Toolbox-style standard file dialogs as the program uses them: placed at (100, 80),
// opened in the remembered folder of the kind of file, the choice returned as a FileLocation.
#pragma once

#include <cstdint>

#include "app/files/FolderRef.h"
#include "TbxFileLocation.h"
#include "tbx_stdfile.h"

constexpr int16_t kFileDialogLeft = 100;
constexpr int16_t kFileDialogTop = 80;

// True when the user confirmed. A type of '????' offers no type of its own. The remembered
// folder (may be null), when set, becomes the dialogs' current folder (the program variables
// handed over in the layer's globals table) and takes the chosen file's folder. Names
// longer than a FileLocation holds are cut to 63 bytes.
bool choose_save_file_spec(FileLocation* out, const unsigned char* prompt, const unsigned char* default_name,
                           uint32_t type, FolderRef* remembered);
bool choose_open_file_spec(FileLocation* out, uint32_t* out_type, const unsigned char* prompt, int16_t type_count,
                           const uint32_t* types, FolderRef* remembered);

// The open dialog with the items of the template below the chooser's own and the procedure that
// hears of them (see tbx_choose_file_with_hook); otherwise as choose_open_file_spec.
bool choose_open_file_spec_with_hook(FileLocation* out, uint32_t* out_type, const unsigned char* prompt,
                                     int16_t type_count, const uint32_t* types, FolderRef* remembered,
                                     int16_t template_id, TbxFileDialogProc proc);
