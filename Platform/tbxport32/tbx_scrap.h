// The Scrap Manager: the system clipboard, reached only through the program's clipboard bridge
// (its initialisation record). The change count lives in the clipboard record of the
// program's globals table (the layer's own record until the program hands its table over).
#pragma once

#include <cstdint>

#include "TbxScrapRecord.h"
#include "tbx_basics.h"

// "No data of that type".
constexpr int32_t kTbxNoTypeErr = -102;
constexpr uint32_t kTbxScrapText = fourcc("TEXT");
constexpr uint32_t kTbxScrapPicture = fourcc("PICT");

// At start-up: the system clipboard as it is now is the scrap's starting point (what changes
// later counts as a change).
void tbx_sync_clipboard();

// Empties the system clipboard and counts a change; 0, or -1 without a bridge or clipboard.
int16_t tbx_clear_scrap();
// Puts the bytes on the system clipboard as the type ('TEXT' or 'PICT'); 0 or a negative result.
int32_t tbx_put_scrap(int32_t byte_count, uint32_t type, const void* data);
// The byte count of the type on the system clipboard, kTbxNoTypeErr when there is none; with
// a handle the data is copied into it (a 'TEXT' handle is first made large enough).
int32_t tbx_get_scrap(TbxHandle handle, uint32_t type, int32_t* offset);
TbxScrapRecord* tbx_scrap_info();
// Ends the clipboard access that clear and put opened.
void tbx_end_clipboard_access();
void tbx_prepare_scrap_read();
// A picture the bridge built from a system bitmap becomes the scrap's.
void tbx_adopt_clipboard_picture(TbxHandle picture);
