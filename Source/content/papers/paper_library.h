// The paper library: one resource file of papers, each a texture ('KWPG', or 'KWFP' in a library
// of 32-bit textures) and a 30 x 30 icon ('KWPI') of the same id and name. The library the run
// starts with is the user's copy of the shipped "Brisal Papers". Interface thread only.
#pragma once

#include <cstdint>

#include "content/BrisalContents.h"
#include "tbx_basics.h"

constexpr uint32_t kPaperTextureType = fourcc("KWPG");
constexpr uint32_t kWidePaperTextureType = fourcc("KWFP");
constexpr uint32_t kPaperIconType = fourcc("KWPI");
constexpr uint32_t kPaperLibraryFileType = fourcc("KWPP");
constexpr int16_t kPaperLibraryContent = 7;
constexpr int16_t kLibraryOpenFailedAlert = 14;
constexpr int16_t kLibraryWithoutPapersAlert = 143;
constexpr uint32_t kPaperLibraryMarkerType = fourcc("MODI");
constexpr int16_t kPaperThumbnailSize = 30;
constexpr int16_t kModifiedLibraryAlert = 545;

// The content item holding the open paper library; its number is -1 while none is open.
BrisalContents& paper_library_item();
// Where the open paper library lies, for those that make files beside it.
int16_t paper_library_volume();
uint32_t paper_library_folder_id();
// The file name of the open paper library (length-prefixed, at most 63 characters).
const unsigned char* current_paper_library_name();
// Makes the named file the paper library. False, after alert 14, when it cannot be opened, and
// after alert 143 when it holds no paper texture; the library open before stays.
bool open_paper_library_file(const unsigned char* name, int16_t volume, uint32_t folder);
// The shipped library again (the user's copy, made when missing); the selector follows.
bool open_default_paper_library();
// The library the preference record names, in the user's folder; the shipped one when that
// cannot be opened.
bool open_start_paper_library();
// Set when a paper is added to the library; kept in the file as a 'MODI' marker by the next
// thumbnail update, and read back from it when the file becomes the paper library.
uint8_t& paper_library_modified();
// Brings the library's 30 x 30 icons up to date with its textures: a texture without an icon of
// its id and name gets one drawn from its grain under the current settings, an icon without a
// texture goes. The last paper drawn stays installed; callers refresh the selector afterwards.
void update_paper_thumbnails();
// After papers were added, removed or renamed: the icons, the selector, the recorded choice.
void paper_library_changed();
// "Open Paper Library": a library the artist added papers to is offered to the paper mover first
// (alert 545); the chosen library becomes the paper library. 1 when it went on, 0 when cancelled.
int16_t open_paper_library_command();
// The library file closes (end of the run).
void close_paper_library();
