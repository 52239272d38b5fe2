// The mixer's two files: the pad file (a short text header with the view and the background,
// then the pad's pixels as raw big-endian ARGB; type 'SCRT', ".mxs") and the colours file (the
// 42 swatches as text lines; type 'MSWT', ".msw"). Both are written into the user's content folder
// at quit when the mixer changed and read back at the first draw of the mixer in a workspace.
// Numbers are always written and read with a full stop. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t kMixerPadFileType = 0x53435254;     // 'SCRT'
constexpr uint32_t kMixerColorsFileType = 0x4D535754;  // 'MSWT'

// The default names (string list 3, items 71 and 69).
std::string mixer_pad_file_name();
std::string mixer_colors_file_name();

bool write_mixer_pad_to_path(const std::string& path);
// False when the file cannot be opened; true otherwise, also when nothing in it was recognised.
bool read_mixer_pad_from_path(const std::string& path);
bool write_mixer_colors_to_path(const std::string& path);
// 0 when the file was read, else -43 (it could not be opened).
int32_t read_mixer_colors_from_path(const std::string& path);

// With a name, that file in the folder (the default name there when it cannot be opened); with
// none, the open dialog.
bool write_mixer_pad_file(const unsigned char* name, int16_t volume, uint32_t folder_id);
bool read_mixer_pad_file(const unsigned char* name, int16_t volume, uint32_t folder_id);
int32_t read_mixer_colors_file(const unsigned char* name, int16_t volume, uint32_t folder_id);
// The save dialog, then the file; false when cancelled or when the file could not be written
// (the write-failed alert has then told the artist).
bool save_mixer_pad_as();
bool save_mixer_colors_as();
// At quit and before the user state is saved: both files into the user's folder when the mixer
// changed. Never stops the quit.
bool save_mixer_on_quit();
// The first draw of the pad in a workspace: colours and pad from the user's folder (the pad from
// the program's default folder when the user has none).
void load_mixer_files();
