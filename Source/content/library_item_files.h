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
