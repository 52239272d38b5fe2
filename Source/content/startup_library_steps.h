// The five steps that read everything a workspace customises: the program's resource files and
// libraries, the content libraries, the palettes' resources, the selectors and palettes, and the
// grid overlays. The program's start-up runs them in its own order and stops on a false result;
// a workspace switch runs them again over the new workspace's folder and goes on whatever they
// return. Interface thread only.
#pragma once

#include <cstdint>

#include "TbxFileLocation.h"
#include "tbx_basics.h"

// The remembered library paths ('PLIB' 2, and 'PLIB' 3 for the paper library), by library.
enum RememberedLibraryEntry : int {
  kRememberedPortfolio = 0,
  kRememberedSelectionPaths = 1,
  kRememberedLooks = 2,
  kRememberedGradients = 3,
  kRememberedWeaves = 4,
  kRememberedNozzleFolder = 5,
  kRememberedPatternFolder = 6,
  kRememberedPaperLibrary = 7,
};
// The start-up message shown when the built-in script commands cannot be registered.
constexpr int16_t kScriptCommandsMessage = 2;
constexpr uint32_t kUndoLevelsType = fourcc("UNPR");
constexpr int16_t kUndoLevelsId = 0;
// The undo levels kept in 'UNPR' 0: at most this many, and this many without the resource.
constexpr int16_t kMostStoredUndoLevels = 32;

// The place of an existing file named by a remembered path; false when the path is null or
// empty, names no existing file, or has no place the layer can name.
bool file_spec_from_path_setting(const char* path, FileLocation* out);
// The remembered path of one library ('PLIB' 2 as read last); empty when none.
const char* remembered_library_path(RememberedLibraryEntry entry);
// A library that opened another file remembers it for the next run; an empty path forgets it.
void remember_library_path(RememberedLibraryEntry entry, const char* path);

// The look library the user chose last, else the default one, its looks listed.
void open_start_look_library();

// The undo levels the stored 'UNPR' 0 gives: its first byte, at most 32; 32 without it.
int16_t stored_undo_levels();

// The main resource item, the script commands, the lighting, look, gradient and weave libraries,
// the palette layout, the file dialogs' folders and the undo levels; false when one of them
// cannot be had (only the script commands tell the user themselves).
bool open_core_libraries();
// After the tile engine: the preference records, the brush library, then the content libraries
// (papers, selection paths, patterns, nozzles); false when there is no preference file to read or
// no brush library can be made current. Another library that cannot be opened stays empty.
bool open_content_libraries();
// The palettes' resources of the main resource file: the new-image defaults and their colour.
bool palette_resources_step();
// The palettes' state, the colour set, the working colours, the tracker list and the template
// documents, once the selectors exist; false when the colour set named cannot be opened.
bool init_selectors_and_palettes_step();
// The golden-grid and layout-grid overlays and their palettes start afresh.
bool init_grid_overlays_step();
