// The colour set's text file: seven setting lines (ROWS, COLS, WIDTH, HEIGHT, TEXTHEIGHT,
// MODIFIED, SPACING) and one line per swatch ("R: 255, G:000, B:000 HV:0.00, SV:0.00, VV:0.00 Red").
// Opening replaces the set by a file's, appending adds a file's swatches, saving writes the set.
// The current set lives in the user's folder under the colour-set file name and is saved there at
// quit when it was changed. Numbers always use a full stop. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t kColorSetFileType = 0x4A435354;  // 'JCST'
constexpr uint32_t kColorSetFileCreator = 0x564F5631;  // 'VOV1'
constexpr int16_t kColorSetOpenAlert = 605;
constexpr int16_t kColorSetLineAlert = 294;
constexpr int16_t kChangedColorSetAlert = 545;

// Where the current set is kept: the user's folder and the colour-set file's name.
std::string current_color_set_path();
// The folder the colour sets are kept in (ending with its separator); empty when it cannot be had.
std::string color_set_folder();

// path empty: the open dialog asks. A changed set first asks whether to replace it, keep it or
// add the file to it. True when the set was replaced (or, so chosen, added to).
bool open_color_set_file(const std::string& path);
bool append_color_set_file(const std::string& path);
// In place: the current set's own file; otherwise the save dialog asks. True when written.
bool save_color_set_file(bool in_place);
// False, after telling the user that the file could not be written (message 20), when the set
// could not be written whole; the file that was there before stays as it was.
bool write_color_set_to_path(const std::string& path);
// At quit: false only when the changed set could not be written (the quit then stops).
bool save_color_set_if_modified();
// At start-up: the user's colour set, when there is one.
void open_current_color_set_at_startup();
