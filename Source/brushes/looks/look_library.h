// The look library: the one open resource file (of file type 'KWBL') that holds the user's
// looks, each a 'PICT' preview, a 'PIKT' small picture of the same id and name, and a session
// stored as 'BLKS'/'BLKC' chunks named like the look. The commands that open and switch it and
// that save, import, export and edit looks, and the capture of a look's previews.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr uint32_t kLookLibraryFileType = 0x4B57424C;  // 'KWBL'
constexpr uint32_t kLookPictType = 0x50494354;         // 'PICT'
constexpr uint32_t kLookPiktType = 0x50494B54;         // 'PIKT'
constexpr uint32_t kSessionFirstChunkType = 0x424C4B53;  // 'BLKS'
constexpr uint32_t kSessionNextChunkType = 0x424C4B43;   // 'BLKC'
constexpr int16_t kLookPreviewRows = 64;
constexpr int16_t kLookPreviewColumns = 65;

// The look last applied; Edit and Export act on it.
extern unsigned char current_look_name[256];
// The open library: its resource file (-1 when none), its file name (at most 63 characters) and
// where it lies.
extern int16_t look_library_refnum;
extern unsigned char look_library_name[256];
extern int16_t look_library_volume;
extern uint32_t look_library_folder_id;
// The full path of a library the user chose; empty while the default one is open or after a
// choice failed. The next run reopens it.
extern char look_library_path[514];
int16_t get_look_library_refnum();
unsigned char* get_look_library_name();
int16_t get_look_library_volume();
uint32_t get_look_library_folder_id();

bool open_look_library(const unsigned char* name, int16_t volume, uint32_t folder_id);
// The looks folder's library of that file name.
bool open_look_library_by_name(const unsigned char* name);
int16_t choose_look_library();
// apply_look false only lists the looks (refill_look_selector).
bool open_default_look_library(bool apply_look = true);
// Closes the open library and forgets it and its look, as before the first one was opened.
void close_look_library();
void sync_look_library_views(bool update_workspace);
void save_look();
void import_look();
void export_look();
void edit_look();
// Both null when the current document has no area to sample.
void capture_look_previews(TbxHandle* pict, TbxHandle* pikt);
TbxHandle render_picture_scaled(TbxHandle picture, int16_t rows, int16_t columns);
TbxHandle render_picture_at_frame_size(TbxHandle picture);
