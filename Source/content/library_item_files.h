// What the libraries of named items with icons (weaves, gradients) share: the default library's
// user copy opened through its content item, a named resource looked up without loading it,
// and a fresh id for an item and its icon.
#pragma once

#include <cstdint>

#include "content/BrisalContents.h"
#include "tbx_basics.h"

// The user's copy of the content kind's default library, resolved and opened through the item
// (read-write, else read-only); false when it is missing, and after the error alert when it
// does not open. True at once when the item's file is open.
bool open_library_item_file(BrisalContents& item, int16_t content_kind, int16_t cannot_open_error);
// The resource of the current file, without its data; the caller releases it.
TbxHandle find_named_resource_unloaded(uint32_t type, const unsigned char* name);
// An id of the current file that neither the items nor their icons use, at or above the lowest.
int16_t unused_library_item_id(uint32_t item_type, uint32_t icon_type, int16_t lowest);

// The block becomes a resource of the current file with the id and name, written; the caller
// keeps and frees the block. False when the file would not take it.
bool add_library_resource(TbxHandle data, uint32_t type, int16_t id, const unsigned char* name);
// Icons of the current file whose item is gone are removed (the others only released).
void remove_orphaned_icons(uint32_t item_type, uint32_t icon_type);

// One kind of library item as a script stores it: its types, its library files' type, the first
// id of stored items, the substitution list of its marked built-in names, the default library's
// content item, and the open library.
struct LibraryItemStore {
  uint32_t item_type, icon_type, file_type, creator;
  int16_t first_id;
  int16_t marked_names;
  BrisalContents* default_item;
  int16_t default_content;
  int16_t cannot_open_error;
  bool (*is_default_name)(const unsigned char* name);
  const unsigned char* open_name;
  int16_t open_file, open_volume;
  uint32_t open_folder;
};
// Whether the named library (already normalised) holds the item; unless probe, an item it lacks
// is added from the data (the caller keeps the block), making a library file that does not
// exist. A name the substitution knows as a marked built-in name goes on as its marker, written
// into item. added_to_open_library is set when the item went into the open library.
bool store_library_item(const LibraryItemStore& kind, bool probe, const unsigned char* library, int16_t volume,
                        uint32_t folder, unsigned char* item, TbxHandle data, bool* added_to_open_library);
