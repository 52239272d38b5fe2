// The library mover: a modal dialog that shows two libraries of one kind side by side, so that
// items can be dragged from one to the other, given another name or removed. What the dialog
// holds while it runs lives here, shared by the dialog and its item operations. Interface
// thread only; one mover at a time.
#pragma once

#include <cstdint>

#include "app/text/pstring_helpers.h"
#include "tbx_basics.h"
#include "tbx_dialog.h"
#include "tbx_list.h"
#include "TbxFileLocation.h"
#include "content/item_library_file.h"

constexpr int16_t kMoverDialog = 45;
constexpr int16_t kMoverRenameDialog = 46;
constexpr int16_t kMoverMessageList = 1;
constexpr int16_t kMoverHeaderList = 400;

// Dialog 45's items.
enum MoverItem : int16_t {
  kMoverDone = 1,
  kMoverLeftOpen = 2,
  kMoverLeftList = 3,
  kMoverLeftName = 4,
  kMoverRightOpen = 5,
  kMoverNewLibrary = 6,
  kMoverRightList = 7,
  kMoverRightName = 8,
  kMoverChangeName = 9,
  kMoverHiddenFirst = 10,
  kMoverHiddenLast = 12,
  kMoverRemove = 13,
  kMoverHeader = 14,
  kMoverSelectionName = 15,
};

// Item names are at most 31 characters; a cell's name is read up to 63.
constexpr int16_t kMoverNameLimit = 31;
constexpr int16_t kMoverCellNameLimit = 63;

// How a kind's libraries are stored: resource files of named resources, script library data
// files of named entries, or item library files of named top-level items.
enum class MoverStorage : uint8_t { resource_file, script_library, item_library };

struct ScriptLibrary;

// One kind of library as the mover shows it. Texts are items of string list 1 (the header of
// list 400). A companion of an item is a resource of the same name in the same file; a chunk
// run carries the ids that follow the item's own, unnamed.
struct MoverKind {
  int16_t kind;
  uint32_t item_type;
  uint32_t file_type;
  int16_t title, header, open_prompt, new_prompt, rename_title;
  const char* extension;
  bool also_opens_other_libraries;   // 'RORO' on either side, 'KWST' on the right
  uint32_t copied_companion;          // copied under the item's id (0: none)
  uint32_t named_companions[2];       // follow a new name, removed with the item
  uint32_t chunk_type;                // 0: none
  int16_t lowest_new_id;              // one more than the highest id starts from here
  MoverStorage storage = MoverStorage::resource_file;
  bool companion_at_item_id = false;  // a chunked item's companion takes the item's own id
};

// The row of a kind the mover runs, null for any other. Scripts follow the script library's
// storage form: its resource files, or its data files.
const MoverKind* mover_kind(int16_t kind);

struct MoverSide {
  int16_t file = -1;  // resource-file kinds
  // Item library kinds: the side's library and its second file; the objects the mover was
  // handed are never closed by it.
  ItemLibraryFile* first = nullptr;
  ItemLibraryFile* second = nullptr;
  bool handed = false;
  // The script library kind: the side's library, held through its use count.
  ScriptLibrary* scripts = nullptr;
  FileLocation location{};  // where the side's library file lies
  PStr255 name = {};
  TbxListHandle list = nullptr;
  ShortRect rect{};  // the list item's rectangle, its scroll bar inside
  bool redraw_pending = false;
};

struct MoverState {
  const MoverKind* kind = nullptr;
  TbxDialogPtr dialog = nullptr;
  MoverSide sides[2];
  bool has_selection = false;
  int side = 0;  // 0 left, 1 right: the side of the selection
  ShortPoint cell{};
  int16_t shown_enable = -1;  // the enable state items 9 and 13 last got
  bool changed = false;
  // The item libraries the command handed the mover: never closed by it.
  ItemLibraryFile* handed_first = nullptr;
  ItemLibraryFile* handed_second = nullptr;
};
MoverState& mover_state();

// Whether the side shows a library, whatever its storage.
bool mover_side_open(const MoverSide& side);

// The selected cell's name (at most 63 characters); false without a selection.
bool mover_selection_name(unsigned char* name);
// The side's list made again from its library, its drawing turned on at the next idle time.
void rebuild_mover_list(int side);
// Item 15 shows the selection's name through the string substitution; empty without one.
void show_mover_selection();
// Items 9 and 13 follow the selection, touched only when it changed since the last call.
void update_mover_buttons(bool first_call);

// The item operations.
bool copy_mover_selection();
bool remove_mover_selection();
void copy_library_resources(int16_t source, int16_t destination, const unsigned char* name);
bool delete_library_resources(int16_t file, const unsigned char* name);
bool rename_library_resources(int16_t file, const unsigned char* old_name, const unsigned char* new_name);
// Beeps and is true when a recording still writes the named item of the side: it is neither
// removed nor renamed, since the recording names it itself when it ends.
bool refused_while_recorded(const MoverSide& side, const unsigned char* name);
// The selected item of the side under a new name, in whichever storage the side has.
bool rename_mover_item(int side, const unsigned char* old_name, const unsigned char* new_name);
// Copies the top-level item (a group with its members, or an image with its tiles) with its
// thumbnail and mask into the destination; on failure the destination keeps nothing of it.
bool copy_folder_item(ItemLibraryFile* source, ItemLibraryFile* destination, ItemRef item, ItemRef* made,
                      bool top_level);
// Copies the named entry with its thumbnail into the destination, over an entry of that name;
// false when the source has none or the destination cannot take it.
bool copy_script_entry(ScriptLibrary* source, ScriptLibrary* destination, const unsigned char* name);
