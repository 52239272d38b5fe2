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

// The content item holding the open paper library; its number is -1 while none is open.
BrisalContents& paper_library_item();
// The file name of the open paper library (length-prefixed, at most 63 characters).
const unsigned char* current_paper_library_name();
// Makes the named file the paper library. False, after alert 14, when it cannot be opened, and
// after alert 143 when it holds no paper texture; the library open before stays.
bool open_paper_library_file(const unsigned char* name, int16_t volume, uint32_t folder);
// The shipped library again (the user's copy, made when missing); the selector follows.
bool open_default_paper_library();
// The library file closes (end of the run).
void close_paper_library();
