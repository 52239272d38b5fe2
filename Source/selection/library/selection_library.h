// The selection library: a resource file ('KWPF', creator 'VOV1') of named paths the user keeps
// ('KWKT', a frisket list image, or a point array in older files) with their 30 by 30 thumbnails
// ('KWPI', same id and name). One library is open at a time; the contents manager holds its file.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr uint32_t kSelectionLibraryType = fourcc("KWPF");
constexpr uint32_t kSelectionLibraryCreator = fourcc("VOV1");
// The content kind of the selection library.
constexpr int16_t kSelectionLibraryContent = 3;
// Ids below this are kept for the paths the program ships; paths stored by scripts never get one.
constexpr int16_t kFirstStoredPathId = 1024;
// The list of names whose markers stand in for them.
constexpr int16_t kPathNameMarkerList = 17600;
// "The selection library ^3 could not be opened."
constexpr int16_t kLibraryOpenAlert = 119;

// The open library: its file name, volume and folder.
const unsigned char* selection_library_name();
int16_t selection_library_volume();
uint32_t selection_library_folder();
// The open library's resource file, -1 when none is open.
int16_t selection_library_res_file();

// The path the user picked last in the Selection List.
extern int16_t current_path_id;
extern unsigned char current_path_name[64];

// Opens the library read-write (else read-only) and makes it the open library, the file it
// replaces closed; missing thumbnails, and thumbnails named otherwise than their path, are made
// again and thumbnails without a path go. False (and alert 119 when no library was open) when
// the file opens neither way; the open library stays.
bool open_selection_library(const unsigned char* name, int16_t volume, uint32_t folder);
// Stores the path data under the name in the named library, created when missing: true when it
// is stored or one of that name is there already. With look_only nothing is stored or created
// (true when the name is there). A name with a marker is looked up and stored under the marker,
// which replaces the caller's name (256 bytes).
bool store_path_in_library(bool look_only, const unsigned char* library, int16_t volume, uint32_t folder,
                           unsigned char* path_name, TbxHandle data);
// Scripts never name the default library's file: its name is recorded as the default library
// script name, and that name read from a script means the default library again.
void library_name_for_script(const unsigned char* name, unsigned char* out);
void library_name_from_script(const unsigned char* name, unsigned char* out);
