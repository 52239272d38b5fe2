// The open dialog for a library file of one of the content-library kinds (1 papers, 2 selections
// and paths, 3 brush looks, 4 scripts, 5 image portfolio, 6 gradients, 7 weaves, 8 lighting,
// 9 patterns, 10 nozzles): the kind's file types and prompt, started in the folder the kind's
// dialog remembers. Interface thread only.
#pragma once

#include <cstdint>

// One kind's row: its file types (the second 0 when it has one) and its prompt, an item of
// string list 400.
struct LibraryFileKind {
  int16_t kind;
  uint32_t file_types[2];
  int16_t prompt_item;
};

// The row of the kind, null outside 1 to 10.
const LibraryFileKind* library_file_kind(int16_t kind);

// True when the user chose a library file: its volume, folder and name (a length-prefixed name
// of at most 63 bytes, so 64 bytes are written). The chosen file's folder is remembered for the
// kind. False when cancelled, and for a kind outside 1 to 10 without showing anything.
bool choose_library_file(int16_t kind, int16_t* volume, uint32_t* folder, unsigned char* name);
