// The weaving libraries: resource files of weaves, each a 'WEAV' draft and a 30 x 30 'KWWI' icon
// of the same id and name. One is current at a time; the default one is the content manager's
// file of content kind 13 (the user's copy of the shipped "Brisal Weaves"). Switching and
// opening libraries, saving the current weave into the library, storing a weave given as data
// (script play-back) and keeping the icons in step. Interface thread only.
#pragma once

#include <cstdint>

#include "content/BrisalContents.h"
#include "tbx_basics.h"

struct WeaveDraft;

constexpr uint32_t kWeaveIconType = fourcc("KWWI");
constexpr uint32_t kWeaveLibraryFileType = fourcc("KWWZ");
constexpr uint32_t kWeaveLibraryCreator = fourcc("VOV1");
constexpr int16_t kWeaveLibraryContent = 13;
// The library open dialog's and the library prompt's kind of weaves.
constexpr int16_t kWeaveLibraryKind = 7;
constexpr int16_t kWeaveIconSize = 30;
constexpr int16_t kWeaveThumbnailSize = 64;
constexpr int16_t kWeaveNameLimit = 31;
constexpr int16_t kLibraryCannotOpenError = 313;
constexpr int16_t kWeaveNameLengthError = 335;
constexpr int16_t kPlaybackLibraryError = 342;
constexpr int16_t kWeaveNotSavedError = 455;
constexpr int16_t kReplaceWeaveAlert = 190;
constexpr int16_t kSaveWeaveDialog = 5;
// Weaves stored from given data keep clear of the ids the shipped library uses.
constexpr int16_t kFirstStoredWeaveId = 1024;
// The string list of the substitution file that holds the default libraries' marked weave names.
constexpr int16_t kSubstitutableWeaveNames = 17504;

struct WeavingLibraryState {
  PStr255 name = {};
  int16_t volume = 0;
  uint32_t folder = 0;
  int16_t file = -1;
  char path[514] = {};  // the chosen library file's full path, empty for the default library
};
WeavingLibraryState& weaving_library_state();
// The content manager's item of the default weaving library.
BrisalContents& weave_library_item();

const unsigned char* weaving_library_name();
int16_t weaving_library_file();
uint32_t weaving_library_folder();
int16_t weaving_library_volume();

// A recorded or remembered library name as a file is looked up: the default names of content
// kinds 1 and 17 (second form) stand for the default weaving library; older names map to the
// current ones (string list 3, items 34 to 37).
void weaving_library_name_for_opening(const unsigned char* name, unsigned char* out);
// The other way, as recordings keep it.
void weaving_library_name_for_recording(const unsigned char* name, unsigned char* out);

// Makes the library current; false, after error 313, when its file cannot be opened (the previous
// library stays).
bool switch_weaving_library(const unsigned char* name, int16_t volume, uint32_t folder);
// "Open Weaving Library": the user chooses a library file.
bool open_weaving_library();
// The default weaving library becomes the current one; false when its file is missing from the
// user's folder or does not open, the current library then unchanged.
bool open_default_weaving_library();
// The library the run starts with: the default one (the user's copy made when missing).
bool open_startup_weaving_library();
// "Save Weave": the current weave into the library under the name the user gives.
void save_weave();
// Missing icons drawn, orphaned icons removed, in the current library. The current weave stays
// as it is.
void update_weave_icons();
// The 30 x 30 icon of a weave: its top-left 64 x 64 pixels scaled down; null when memory is short.
TbxHandle make_weave_icon(WeaveDraft* weave);
// Whether the library (by name, volume and folder) holds the weave; unless only_if_present, a
// weave it lacks is stored from the data (native order) and a library file that does not exist
// is made.
bool store_weave_in_library(bool only_if_present, const unsigned char* library, int16_t volume, uint32_t folder,
                            const unsigned char* weave, TbxHandle data);
// The workspace's view of the library filled again.
void refresh_workspace_weaves(bool rebuild);
// After the library mover changed the library: the weaves it brought get their icons and the
// palettes' selector shows the library, the current weave chosen again by name.
void reload_weave_library();
// The library file closes (the end of the run).
void close_weaving_library();
