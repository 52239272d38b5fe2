/*
 * Runs the dialog that shows two libraries of one kind side by side, where items are copied,
 * renamed and removed. run_library_mover picks a MoverKind row, resets the shared MoverState,
 * fills the left side and handles what next_mover_item returns until Done; finish_mover then lets
 * both libraries go. The helpers work on that one state, and the row's storage decides which
 * fields of a side count: file, first and second, or scripts. Rebuilding a side's list drops a
 * selection on that side, so the loop updates the buttons after each handled item.
 */
#include "files/library_mover.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "tbx_alert.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/file_choosing.h"
#include "app/files/resource_files.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "brushes/looks/look_library.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "content/contents_manager.h"
#include "content/gradients/gradient_library.h"
#include "content/library_commands.h"
#include "content/library_prompts.h"
#include "content/mover_lists.h"
#include "content/papers/paper_library.h"
#include "content/strokes_file.h"
#include "content/weaves/weave_library.h"
#include "effects/lighting/light_library.h"
#include "files/foreign_format_commands.h"
#include "files/saved_sf_state.h"
#include "scripts/script_library.h"
#include "scripts/script_library_file.h"
#include "scripts/session_script.h"
#include "Framework/CStringSubstitution.h"
#include "prefs/name_dialog.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_draw.h"
#include "tbx_file.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxFcbInfoBlock.h"
#include "TbxListRecord.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kBusyCursor = 4;
constexpr int16_t kArrowCursor = -1;
constexpr int16_t kScrollBarRoom = 15;
// The highlight value set_enabled uses to dim a button; 0 makes it active again.
constexpr int16_t kDimmed = 255;
constexpr int16_t kOpenTitle = 121;
constexpr int16_t kCloseTitle = 122;
constexpr int16_t kUntitled = 6;
constexpr int16_t kCannotOpenLibrary = 19;
constexpr int16_t kLibraryNotOpened = 14;  // names the library in its fourth parameter
constexpr int16_t kMissingDialog = 217;
constexpr int16_t kNameTooLong = 335;
constexpr int16_t kNameTaken = 604;
constexpr int16_t kShownOnTheOtherSide = 148;
// Item 85 of the header list is the pop art colour prompt: the nozzle mover's header has its own.
constexpr int16_t kNozzleMoverHeader = 93;
constexpr char kDeleteKey = 127, kBackspace = 8;
constexpr uint32_t kOtherLibraryType = fourcc("RORO");
constexpr uint32_t kStrokeLibraryType = fourcc("KWST");

// mover_kind finds a row by its first number, so the order of the rows does not matter. Kind 4 has
// no row here because scripts come in two storage forms, each with a constant of its own below.
constexpr MoverKind kMoverKinds[] = {
    {1, fourcc("KWPG"), fourcc("KWPP"), 126, 76, 127, 141, 151, ".papers", false, 0, {fourcc("KWPI"), 0}, 0, 0},
    {2, fourcc("KWKT"), fourcc("KWPF"), 130, 81, 131, 142, 150, ".selections", false, 0, {0, 0}, 0, 0},
    {3, fourcc("BLKS"), fourcc("KWBL"), 200, 80, 202, 204, 206, ".BLK", true, fourcc("PIKT"),
     {fourcc("PIKT"), fourcc("PICT")}, fourcc("BLKC"), 0},
    {6, fourcc("KWRA"), fourcc("KWGZ"), 320, 77, 317, 323, 326, ".GRD", true, fourcc("KWRI"), {fourcc("KWRI"), 0}, 0, 0},
    {7, fourcc("WEAV"), fourcc("KWWZ"), 319, 79, 316, 322, 325, ".WEV", true, fourcc("KWWI"), {fourcc("KWWI"), 0}, 0, 0},
    {8, fourcc("LITE"), fourcc("KWLZ"), 318, 83, 315, 321, 324, ".LIT", true, fourcc("LITP"), {fourcc("LITP"), 0}, 0, 0},
    {5, fourcc("PICT"), fourcc("PICD"), 235, 82, 236, 237, 238, ".portfolio", false, 0, {0, 0}, 0, 0,
     MoverStorage::item_library},
    {9, fourcc("PICT"), fourcc("PATL"), 485, 78, 487, 489, 491, ".patterns", false, 0, {0, 0}, 0, 0,
     MoverStorage::item_library},
    {10, fourcc("PICT"), fourcc("NOZL"), 486, kNozzleMoverHeader, 488, 490, 492, ".nozzles", false, 0, {0, 0}, 0, 0,
     MoverStorage::item_library},
};
// Scripts: resource files of chunk runs with their thumbnails at the first chunk's id, or script
// library data files.
constexpr MoverKind kScriptResourceKind{4, fourcc("RECS"), fourcc("KWSE"), 201, 84, 203, 205, 207, ".SSK", false,
                                        fourcc("SESP"), {fourcc("SESP"), 0}, fourcc("RECC"), -1,
                                        MoverStorage::resource_file, true};
constexpr MoverKind kScriptLibraryKind{4, fourcc("RECS"), fourcc("J4SD"), 201, 84, 203, 205, 207, ".scripts", false,
                                       0, {0, 0}, 0, 0, MoverStorage::script_library};

MoverStorage storage() { return mover_state().kind->storage; }

// The program's own library of the kind, which the mover only flushes.
int16_t current_library_of(int16_t kind) {
  switch (kind) {
    case 1: return paper_library_item().GetRefNum();
    case 2: return ContentsManager::Instance()->SelectionLibrary().GetRefNum();
    case 3: return get_look_library_refnum();
    case 4: return script_library_res_file();
    case 6: return gradient_library_item().GetRefNum();
    case 7: return weave_library_item().GetRefNum();
    case 8: return light_library_refnum();
    default: return -1;
  }
}

// Side 0 is the left and 1 the right, so 1 - side is the other one. The index is not checked.
MoverSide& side_of(int side) { return mover_state().sides[side]; }
int16_t list_item_of(int side) { return side == 0 ? kMoverLeftList : kMoverRightList; }
int16_t name_item_of(int side) { return side == 0 ? kMoverLeftName : kMoverRightName; }
int16_t open_item_of(int side) { return side == 0 ? kMoverLeftOpen : kMoverRightOpen; }

void set_item_text(int16_t item, const unsigned char* text) {
  if (void* handle = dialog_item_handle(mover_state().dialog, item)) tbx_set_item_text(handle, text);
}
void set_button_title(int16_t item, int16_t title) {
  PStr255 text = {};
  get_indexed_pstring(text, kMoverMessageList, title);
  if (auto* button = static_cast<TbxControlHandle>(dialog_item_handle(mover_state().dialog, item)))
    tbx_set_control_title(button, text);
}
void set_enabled(int16_t item, bool enabled) {
  if (auto* button = static_cast<TbxControlHandle>(dialog_item_handle(mover_state().dialog, item)))
    tbx_set_control_highlight(button, enabled ? 0 : kDimmed);
}

// Where the open resource file lies; false when the layer does not know the number.
bool location_of(int16_t file, FileLocation* out) {
  PStr255 name = {};
  TbxFcbInfoBlock pb;
  pb.refNum = file;
  // The call writes the file's name into this local buffer, so the name has to be copied out
  // before returning.
  pb.name = name;
  if (file == -1 || tbx_pb_get_fcb_info(&pb) != 0) return false;
  out->volume = pb.volume;
  out->parentId = pb.parentId;
  // Cutting the length byte first keeps the copy within out->name: it moves name[0] + 1 bytes, the
  // length byte and the characters after it.
  name[0] = static_cast<unsigned char>(std::min<int>(name[0], sizeof out->name - 1));
  std::memcpy(out->name, name, name[0] + 1u);
  return true;
}

// The layer gives one file opened twice the same number: a side closes its file only when the
// other side does not show it too.
bool is_same_library_file(int side) {
  const MoverSide& a = side_of(side);
  const MoverSide& b = side_of(1 - side);
  if (a.file == -1 || b.file == -1) return false;
  if (a.file == b.file) return true;
  return a.location.volume == b.location.volume && a.location.parentId == b.location.parentId &&
         pstring_equal(a.location.name, b.location.name);
}

bool same_location(const FileLocation& a, int16_t volume, uint32_t folder, const unsigned char* name) {
  return a.volume == volume && a.parentId == folder && pstring_equal(a.name, name);
}

// An item library the mover opened itself goes when the side closes; those it was handed and
// those the palettes keep open stay.
void release_item_library(ItemLibraryFile* library, bool handed) {
  if (!library || handed || is_palette_library(library)) return;
  // The comparison by pointer also keeps a handed library that reaches this point with handed
  // false.
  const MoverState& m = mover_state();
  for (const ItemLibraryFile* kept : {m.handed_first, m.handed_second})
    if (kept == library) return;
  close_item_library(library);
}

// Lets go of what the side shows, in the way its storage needs, and empties the fields that mark
// it as open. A side with nothing open returns at once, so finish_mover can call this for both
// sides without asking.
void close_side_library(int side) {
  MoverSide& s = side_of(side);
  if (storage() == MoverStorage::item_library) {
    if (!s.first) return;
    // Read now, because the library may be gone once it has been released, and the volume is still
    // to be flushed.
    const int16_t volume = s.first->volume;
    release_item_library(s.first, s.handed);
    release_item_library(s.second, s.handed);
    flush_volume(volume);
    s.first = s.second = nullptr;
    s.handed = false;
    return;
  }
  if (storage() == MoverStorage::script_library) {
    ScriptLibrary* l = s.scripts;
    if (!l) return;
    s.scripts = nullptr;
    // The directory is written while the library is certainly still open; the steps below may
    // close it.
    write_script_library_directory(l);
    const int16_t volume = l->volume;
    // Gives back the use that take_side_scripts counted. A count of 2 drops to 1 and the library
    // stays open for its other user; at 0 it closes, unless it is the current script library,
    // which stays open without a count.
    if (l->use_count > 0) --l->use_count;
    if (l->use_count == 0 && l != current_script_item()) close_script_library(l);
    flush_volume(volume);
    return;
  }
  if (s.file == -1) return;
  const int16_t kind = mover_state().kind->kind;
  // The file is flushed and left open if it is the program's own library of this kind, if
  // library_file_is_open reports it, or if the other side shows it. Closing it in those cases
  // would take the file from under a user who still holds its number.
  if (s.file == current_library_of(kind) || library_file_is_open(s.file) || is_same_library_file(side))
    tbx_flush_resource_file(s.file);
  else
    tbx_close_resource_file(s.file);
  flush_volume(s.location.volume);
  s.file = -1;
}

void cell_procedure(int side, int16_t message, bool selected, ShortRect* rect, ShortPoint cell,
                    TbxListHandle list) {
  if (message != kTbxListDrawMsg || !rect) return;
  const MoverState& m = mover_state();
  unsigned char text[256] = {};
  // Goes in as the room in text and comes back as the length of the cell's data.
  int16_t length = 255;
  tbx_list_get_cell(text, &length, cell, list);
  const MoverSide& s = side_of(side);
  draw_library_cell(m.dialog, m.kind->item_type, s.file, m.kind->kind, m.kind->storage != MoverStorage::resource_file,
                    s.first, s.second, s.scripts, text, length, *rect, selected, true);
}
void left_list_cell_procedure(int16_t message, bool selected, ShortRect* rect, ShortPoint cell, int16_t, int16_t,
                              TbxListHandle list) {
  cell_procedure(0, message, selected, rect, cell, list);
}
void right_list_cell_procedure(int16_t message, bool selected, ShortRect* rect, ShortPoint cell, int16_t, int16_t,
                               TbxListHandle list) {
  cell_procedure(1, message, selected, rect, cell, list);
}

void draw_mover_list_frame(TbxDialogPtr dialog, int16_t item) {
  const MoverSide& s = side_of(item == kMoverLeftList ? 0 : 1);
  tbx_set_current_port(&dialog->port);
  // The frame runs one pixel outside the list: a rectangle of top 10, left 10, bottom 110, right
  // 90 is framed at 9, 9, 111, 91, so the line does not cover cells.
  const ShortRect frame{static_cast<int16_t>(s.rect.top - 1), static_cast<int16_t>(s.rect.left - 1),
                        static_cast<int16_t>(s.rect.bottom + 1), static_cast<int16_t>(s.rect.right + 1)};
  tbx_frame_rect(&frame);
  // A list still waiting for its redraw is left to redraw_pending_lists, which switches its
  // drawing on first.
  if (s.list && !s.redraw_pending) tbx_list_update(dialog->port.visRgn, s.list);
}

void show_side_name(int side) {
  MoverSide& s = side_of(side);
  PStr255 shown = {};
  // For a closed side shown stays empty, which wipes the old name from the dialog.
  if (mover_side_open(s)) CStringSubstitution::Instance()->Substitute(s.name, shown);
  set_item_text(name_item_of(side), shown);
}

void show_left_library_name() { show_side_name(0); }

void clear_selection_of(int side) {
  MoverState& m = mover_state();
  if (m.has_selection && m.side == side) m.has_selection = false;
  show_mover_selection();
}

// The side shows its library from now on: its name, its Close button, its list.
void show_side_opened(int side) {
  if (side == 0) show_left_library_name();
  else show_side_name(side);
  set_button_title(open_item_of(side), kCloseTitle);
  rebuild_mover_list(side);
  // A new library is shown on the right, so New works only while that side is closed. close_side
  // enables it again.
  if (side == 1) set_enabled(kMoverNewLibrary, false);
}

void take_side_library(int side, int16_t file) {
  MoverSide& s = side_of(side);
  s.file = file;
  s.location = FileLocation{};
  // When the location is not known the name is left as it stands; close_side has emptied it if the
  // side showed a library before.
  if (location_of(file, &s.location)) pstring_copy(s.name, s.location.name);
  show_side_opened(side);
}

// first must not be null, as volume, folder and name are taken from it; second may be. The handed
// flag is kept for closing, when it tells release_item_library to leave both libraries open.
void take_side_items(int side, ItemLibraryFile* first, ItemLibraryFile* second, bool handed) {
  MoverSide& s = side_of(side);
  s.first = first;
  s.second = second;
  s.handed = handed;
  s.location = FileLocation{first->volume, first->folder_id, {}};
  pstr_from_bytes(pstr_bytes(first->name), s.location.name,
                  sizeof s.location.name - 1);
  pstring_copy(s.name, first->name);
  show_side_opened(side);
}

// The side holds the library through its use count until it closes.
void take_side_scripts(int side, ScriptLibrary* library) {
  MoverSide& s = side_of(side);
  s.scripts = library;
  // Each take is matched by one decrement in close_side_library. Without it the library could be
  // closed while the other side or another user still shows it.
  ++library->use_count;
  s.location = FileLocation{library->volume, library->folder, {}};
  pstr_from_bytes(library->file_name, s.location.name, sizeof s.location.name - 1);
  pstr_from_bytes(library->file_name, s.name);
  show_side_opened(side);
}

void close_side(int side) {
  // The library goes first: only when the side counts as closed do show_side_name write an empty
  // name and rebuild_mover_list build an empty list. clear_selection_of comes after the rebuild to
  // refresh the name shown for the selection.
  close_side_library(side);
  side_of(side).name[0] = 0;
  show_side_name(side);
  set_button_title(open_item_of(side), kOpenTitle);
  rebuild_mover_list(side);
  clear_selection_of(side);
  if (side == 1) set_enabled(kMoverNewLibrary, true);
}

FolderRef* remembered_folder() {
  return reinterpret_cast<FolderRef*>(SavedSFState::Instance()->Folder(mover_state().kind->kind));
}

// Whether the other side shows the item library file at the location.
bool other_side_shows(int side, const FileLocation& chosen) {
  const MoverSide& other = side_of(1 - side);
  for (const ItemLibraryFile* l : {other.first, other.second})
    if (l && same_location(chosen, l->volume, l->folder_id, l->name)) return true;
  return false;
}

// A file the artist chose as a library is named in the message, which speaks of a library, not of
// a document.
void report_library_not_opened(const FileLocation& chosen) {
  error_alert_filled(kMoverMessageList, kLibraryNotOpened, nullptr, nullptr, chosen.name);
}

// Opens the chosen file read-write; a file that is no library of ours leaves the side closed.
void open_chosen_library(int side, const FileLocation& chosen) {
  if (storage() == MoverStorage::item_library) {
    // Item libraries carry no use count and are not compared between sides on closing, so one file
    // may not be shown on both. Resource files may, since is_same_library_file keeps the shared
    // file open for the side that closes last.
    if (other_side_shows(side, chosen)) {
      error_alert(kShownOnTheOtherSide);
      return;
    }
    // The file of a library the mover was handed is shown through that library.
    const MoverState& m = mover_state();
    for (ItemLibraryFile* handed : {m.handed_first, m.handed_second})
      if (handed && same_location(chosen, handed->volume, handed->folder_id, handed->name)) {
        // Marked as handed, so closing the side leaves the library open for the caller that passed
        // it in.
        take_side_items(side, handed, nullptr, true);
        return;
      }
    ItemLibraryFile* opened = open_item_library(chosen.name, chosen.volume, chosen.parentId);
    if (!opened) {
      report_library_not_opened(chosen);
      return;
    }
    take_side_items(side, opened, nullptr, false);
    return;
  }
  if (storage() == MoverStorage::script_library) {
    ScriptLibrary* opened = open_script_library(chosen.name, chosen.volume, chosen.parentId, kTbxPermSharedReadWrite);
    if (!opened) {
      report_library_not_opened(chosen);
      return;
    }
    take_side_scripts(side, opened);
    return;
  }
  const int16_t file = open_resource_file(chosen.volume, chosen.parentId, chosen.name, 3);
  if (file == -1) {
    report_library_not_opened(chosen);
    return;
  }
  take_side_library(side, file);
}

void load_mover_open_prompt(unsigned char* prompt) {
  get_indexed_pstring(prompt, kMoverMessageList, mover_state().kind->open_prompt);
}

void open_side(int side) {
  const MoverKind& k = *mover_state().kind;
  PStr255 prompt = {};
  load_mover_open_prompt(prompt);
  // Room for the largest case, which is the right side of a kind that also opens other libraries:
  // its own type, the general library type, the strokes file and the stroke library. The left side
  // of such a kind offers three types, and other kinds offer one.
  uint32_t types[4] = {k.file_type, 0, 0, 0};
  int16_t count = 1;
  if (k.also_opens_other_libraries) {
    types[count++] = kOtherLibraryType;
    // The strokes file, which holds the light library that start-up opens: without it the
    // default library could not be shown again once another was opened.
    types[count++] = kStrokesFileType;
    if (side == 1) types[count++] = kStrokeLibraryType;
  }
  FileLocation chosen{};
  uint32_t type = 0;
  // Cancelling leaves the side closed and the rest of the state untouched.
  if (!choose_open_file_spec(&chosen, &type, prompt, count, types, remembered_folder())) return;
  open_chosen_library(side, chosen);
}

// Asks for a place, creates an empty library there and then shows it through open_chosen_library,
// the same way as an existing file, so the side's fields are set in one place for both commands.
void create_right_library() {
  const MoverKind& k = *mover_state().kind;
  PStr255 prompt = {}, name = {}, extension = {};
  get_indexed_pstring(prompt, kMoverMessageList, k.new_prompt);
  get_indexed_pstring(name, kMoverMessageList, kUntitled);
  // The extension is a C string and the name a Pascal string, so it is converted before being
  // appended. For papers the suggested name ends in .papers.
  pstr_from_bytes(k.extension, extension);
  pstring_append(name, extension);
  FileLocation chosen{};
  if (!choose_save_file_spec(&chosen, prompt, name, k.file_type, remembered_folder())) return;
  if (k.storage == MoverStorage::item_library) {
    // Asked before the file is created, since the person may pick the very library the left side
    // has open.
    if (other_side_shows(1, chosen)) {
      error_alert(kShownOnTheOtherSide);
      return;
    }
    if (!create_item_library(chosen.name, chosen.volume, chosen.parentId, k.file_type)) {
      error_alert(kCannotOpenLibrary);
      return;
    }
    open_chosen_library(1, chosen);
    return;
  }
  if (k.storage == MoverStorage::script_library) {
    create_script_library_file(chosen.name, chosen.volume, chosen.parentId);
    open_chosen_library(1, chosen);
    return;
  }
  if (!replace_with_new_resource_file(chosen.name, chosen.volume, chosen.parentId, k.file_type, kLibraryCreator)) {
    error_alert(kCannotOpenLibrary);
    return;
  }
  open_chosen_library(1, chosen);
}

// The cell under the point, walking the side's cells from the first; false outside them.
bool cell_at(const MoverSide& s, ShortPoint local, ShortPoint* out) {
  if (!s.list) return false;
  const TbxListRecord& l = *s.list;
  for (int16_t row = l.dataBounds.top; row < l.dataBounds.bottom; ++row)
    for (int16_t column = l.dataBounds.left; column < l.dataBounds.right; ++column) {
      // Positions count from the first visible cell. With rView.top 20, visible.top 3 and cells 40
      // high, row 5 starts at 20 + 2 * 40 = 100. Row 1, scrolled out of sight, gets -60; the test
      // against rView below rejects points on such cells and on the hidden part of a cell that is
      // cut off.
      const int16_t top = static_cast<int16_t>(l.rView.top + (row - l.visible.top) * l.cellSize.v);
      const int16_t left = static_cast<int16_t>(l.rView.left + (column - l.visible.left) * l.cellSize.h);
      if (local.v >= top && local.v < top + l.cellSize.v && local.h >= left && local.h < left + l.cellSize.h &&
          tbx_point_in_rect(local, &l.rView)) {
        *out = ShortPoint{row, column};
        return true;
      }
    }
  return false;
}

void deselect_all(TbxListHandle list) {
  if (!list) return;
  // The search goes on from the cell it found last, and deselecting that cell is what moves it
  // forward and ends the loop.
  ShortPoint cell{0, 0};
  while (tbx_list_next_selected(&cell, list)) tbx_list_select_cell(false, cell, list);
}

bool inside(const ShortRect& r, ShortPoint p) {
  // Top and left edges belong to the rectangle, bottom and right do not: with left 0 and right 10,
  // 9 is inside and 10 is outside.
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

// A click in a list selects its item; dragged and let go over the other side's open list, the
// item is copied there.
bool mover_list_click(int side, ShortPoint local, uint16_t modifiers) {
  MoverState& m = mover_state();
  MoverSide& s = side_of(side);
  if (!mover_side_open(s) || !s.list) return false;
  // The mover has one selection for both lists, so a click in one also clears the other.
  deselect_all(side_of(0).list);
  deselect_all(side_of(1).list);
  ShortPoint under{};
  // A click that hits no cell is still passed to the list, but it ends as no selection: the length
  // is set to 0 below and has_selection goes off.
  const bool on_cell = cell_at(s, local, &under);
  const bool twice = tbx_list_click(local, modifiers, s.list);
  ShortPoint cell{0, 0};
  unsigned char text[256] = {};
  int16_t length = 255;
  if (on_cell && tbx_list_next_selected(&cell, s.list)) tbx_list_get_cell(text, &length, cell, s.list);
  else length = 0;
  if (length <= 0) {
    deselect_all(s.list);
    m.has_selection = false;
  } else {
    m.has_selection = true;
    m.side = side;
    m.cell = cell;
  }
  show_mover_selection();
  bool copied = false;
  // A double click selects without starting a drag.
  if (m.has_selection && !twice) {
    ShortPoint at = local;
    int16_t result = 0;
    // Waits at least once and until the button is up, so that at ends as the point of release. Let
    // go over its own list, or over a closed side, the item is just selected.
    do {
      wait_for_mouse_change(&m.dialog->port, &at, &result);
    } while (result != kMouseReleased);
    const MoverSide& other = side_of(1 - side);
    if (mover_side_open(other) && inside(other.rect, at)) copied = copy_mover_selection();
  }
  update_mover_buttons(false);
  return copied;
}

// The first cell of the side's list that holds the name; false when none does.
bool find_name_cell(const MoverSide& s, const unsigned char* name, ShortPoint* out) {
  if (!s.list || name[0] == 0) return false;
  const TbxListRecord& l = *s.list;
  for (int16_t row = l.dataBounds.top; row < l.dataBounds.bottom; ++row)
    for (int16_t column = l.dataBounds.left; column < l.dataBounds.right; ++column) {
      unsigned char text[256] = {};
      int16_t length = 255;
      tbx_list_get_cell(text, &length, ShortPoint{row, column}, s.list);
      // The bytes must match exactly after the lengths do, so Moss and moss count as two names.
      if (length == name[0] && std::memcmp(text, name + 1, static_cast<size_t>(length)) == 0) {
        *out = ShortPoint{row, column};
        return true;
      }
    }
  return false;
}

// Selects the cell of the name in the side's list; clears the selection when it is not there.
void select_name(int side, const unsigned char* name) {
  MoverState& m = mover_state();
  MoverSide& s = side_of(side);
  ShortPoint cell{};
  m.has_selection = find_name_cell(s, name, &cell);
  if (m.has_selection) {
    tbx_list_select_cell(true, cell, s.list);
    m.side = side;
    m.cell = cell;
  }
  show_mover_selection();
}

// The selected item under a new name: at most 31 characters, none that its list holds already.
bool run_mover_rename() {
  MoverState& m = mover_state();
  PStr255 old_name = {}, name = {}, title = {};
  // Reading the name comes first because the check needs it; with nothing selected the function
  // ends there.
  if (!mover_selection_name(old_name) || refused_while_recorded(m.sides[m.side], old_name)) return false;
  // The prompt edits name, while old_name stays as it was to find the item when it is renamed.
  pstring_copy(name, old_name);
  get_indexed_pstring(title, kMoverMessageList, m.kind->rename_title);
  const int side = m.side;
  for (;;) {
    if (!ask_preset_name(kMoverRenameDialog, name, kNameTooLong, title)) return false;
    ShortPoint taken{};
    // The list still holds the item under its old name, so a name that comes back unchanged also
    // counts as taken and the prompt opens again. Cancelling leaves the loop.
    if (find_name_cell(side_of(side), name, &taken)) {
      error_alert(kNameTaken);
      continue;
    }
    break;
  }
  if (!rename_mover_item(side, old_name, name)) return false;
  // The rebuild drops the selection and may put the item in another cell, so select_name looks it
  // up again by its new name.
  rebuild_mover_list(side);
  select_name(side, name);
  return true;
}

// rebuild_mover_list only marks a list, and the drawing happens here on the next null event, so
// several rebuilds in a row cost one redraw. Drawing must be switched on before the update. The
// flag is cleared so that later frame draws and activate events reach the list again.
void redraw_pending_lists() {
  MoverState& m = mover_state();
  for (MoverSide& s : m.sides) {
    if (!s.redraw_pending || !s.list) continue;
    tbx_set_current_port(&m.dialog->port);
    tbx_list_set_drawing(true, s.list);
    tbx_list_update(m.dialog->port.visRgn, s.list);
    s.redraw_pending = false;
    tbx_request_redraw_rect(&s.rect);
  }
}

// The next item the person used. The mover's own loop, not the layer's modal one: events of
// other windows and idle time go on to the main dispatcher while it is open.
int16_t next_mover_item() {
  MoverState& m = mover_state();
  TbxDialogPtr dialog = m.dialog;
  for (;;) {
    TbxEventRecord event{};
    get_next_event(kTbxEveryEvent, &event);
    if (event.what == kTbxNullEvent) redraw_pending_lists();
    // Update events go to the dispatcher even when they are meant for the mover's own window.
    const bool to_dispatcher =
        event.what == kTbxOsEvent || event.what == kTbxUpdateEvent || !tbx_event_is_for_dialog(&event);
    if (!to_dispatcher) {
      if (event.what == kTbxActivateEvent)
        for (MoverSide& s : m.sides)
          if (s.list && !s.redraw_pending) tbx_list_activate((event.modifiers & kTbxActiveFlag) != 0, s.list);
      if (event.what == kTbxMouseDown) {
        tbx_set_current_port(&dialog->port);
        // A copy is converted to the dialog's coordinates; event.where must keep its screen
        // coordinates for the dialog handling further down when neither list was hit.
        ShortPoint local = event.where;
        tbx_screen_to_port_point(&local);
        for (int side = 0; side < 2; ++side) {
          if (!inside(side_of(side).rect, local)) continue;
          if (mover_list_click(side, local, event.modifiers)) m.changed = true;
          // The main loop has no case for the list items, so returning one just makes it update
          // the buttons.
          return list_item_of(side);
        }
      }
      if (event.what == kTbxKeyDown || event.what == kTbxAutoKey) {
        // The low byte of the message is the character. With an item selected both delete keys act
        // like the Remove button; without one the key goes on to the dialog.
        const char c = static_cast<char>(event.message & 0xFF);
        if ((c == kDeleteKey || c == kBackspace) && m.has_selection) return kMoverRemove;
      }
      int16_t item = 0;
      if (dialog_key_filter(&event, dialog, &item)) {
        if (item) return item;
        // The filter used up the key without choosing an item, so the next event is fetched.
        continue;
      }
      TbxDialogPtr which = nullptr;
      if (tbx_dialog_handle_event(&event, &which, &item) && which == dialog) return item;
      // Null events go on to the dispatcher so that idle work continues; other events of the
      // dialog end here.
      if (event.what != kTbxNullEvent) continue;
    }
    if (!dispatch_event(&event, dialog, 1, nullptr)) return kMoverDone;
  }
}

// The lists go before the libraries, because their cell procedures draw from the sides' library
// fields, and the list definitions go once no list uses them. The dialog is freed after that and
// the menus come back last.
void finish_mover() {
  MoverState& m = mover_state();
  for (MoverSide& s : m.sides) {
    if (s.list) tbx_list_free(s.list);
    s.list = nullptr;
  }
  free_library_list_defs();
  // The right side first: a file both sides show stays open until the left lets it go.
  close_side_library(1);
  close_side_library(0);
  tbx_free_dialog(m.dialog);
  m.dialog = nullptr;
  disable_main_menus(false);
}

}  // namespace

// The choice for kind 4 follows script_storage_kind at the moment of the call. The result points
// to a constant that lasts as long as the program, or is null for a kind without a row.
const MoverKind* mover_kind(int16_t kind) {
  if (kind == 4) return script_storage_kind == kSessionInLibrary ? &kScriptLibraryKind : &kScriptResourceKind;
  for (const MoverKind& row : kMoverKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

bool mover_side_open(const MoverSide& side) {
  // Before a kind has been set, a side is judged by its file number.
  switch (mover_state().kind ? mover_state().kind->storage : MoverStorage::resource_file) {
    case MoverStorage::item_library: return side.first != nullptr;
    case MoverStorage::script_library: return side.scripts != nullptr;
    case MoverStorage::resource_file: break;
  }
  return side.file != -1;
}

// The single state shared by the mover's functions. run_library_mover overwrites it at the start,
// so a second mover must not be started while one is open.
MoverState& mover_state() {
  static MoverState state;
  return state;
}

// name needs room for kMoverCellNameLimit characters and the length byte. It is set to the empty
// string before any test, so callers can use it even after false.
bool mover_selection_name(unsigned char* name) {
  const MoverState& m = mover_state();
  name[0] = 0;
  const MoverSide& s = m.sides[m.side];
  if (!m.has_selection || !s.list) return false;
  unsigned char text[256] = {};
  int16_t length = kMoverCellNameLimit;
  tbx_list_get_cell(text, &length, m.cell, s.list);
  if (length <= 0) return false;
  name[0] = static_cast<unsigned char>(std::min<int16_t>(length, kMoverCellNameLimit));
  std::memcpy(name + 1, text, name[0]);
  return true;
}

// Builds the side's list anew from its library, or an empty one when the side is closed. The
// previous list is passed to the builder and the field takes what comes back. The name shown for
// the selection is not refreshed here; callers do that when they need it.
void rebuild_mover_list(int side) {
  MoverState& m = mover_state();
  MoverSide& s = side_of(side);
  ShortRect made = s.rect;
  // The list's scroll bar needs 15 pixels within the item: a right edge of 200 leaves the cells up
  // to 185.
  made.right = static_cast<int16_t>(made.right - kScrollBarRoom);
  // The builders count the sides from 1: left is 1 and right is 2.
  const int16_t list_side = static_cast<int16_t>(side + 1);
  // The callback's parameters do not say which list is drawing, so each side has a procedure of
  // its own.
  TbxListDefProc cells = side == 0 ? left_list_cell_procedure : right_list_cell_procedure;
  // The data-file builders are told only whether the side has a library.
  const int16_t shown = mover_side_open(s) ? 0 : -1;
  switch (m.kind->storage) {
    case MoverStorage::item_library:
      s.list = build_floater_list(m.dialog, s.list, shown, s.first, s.second, made, list_side, cells);
      break;
    case MoverStorage::script_library:
      s.list = build_script_entry_list(m.dialog, s.list, shown, s.scripts, made, list_side, cells);
      break;
    case MoverStorage::resource_file:
      s.list = build_resource_list(m.dialog, s.list, s.file, made, m.kind->item_type, m.kind->kind, list_side, cells);
      break;
  }
  s.redraw_pending = true;
  // The stored cell is a position in the old list and may now hold another item, so a selection on
  // this side is dropped. One on the other side stays.
  if (m.has_selection && m.side == side) m.has_selection = false;
}

// Keeps the flag and the text in step: when no name can be read from the stored cell,
// has_selection is cleared and the text emptied.
void show_mover_selection() {
  MoverState& m = mover_state();
  PStr255 name = {}, shown = {};
  if (mover_selection_name(name)) CStringSubstitution::Instance()->Substitute(name, shown);
  else m.has_selection = false;
  set_item_text(kMoverSelectionName, shown);
}

void update_mover_buttons(bool first_call) {
  MoverState& m = mover_state();
  const int16_t state = m.has_selection ? 1 : 0;
  // Buttons are touched only when the state changes; picking another item while one is selected
  // keeps state at 1 and returns here. The first call must skip this test, as shown_enable does
  // not yet describe the real buttons.
  if (!first_call && state == m.shown_enable) return;
  m.shown_enable = state;
  set_enabled(kMoverChangeName, m.has_selection);
  set_enabled(kMoverRemove, m.has_selection);
}

// Returns true when an item was copied, renamed or removed. What first and second point to depends
// on the storage: two item libraries, or one script library in first; resource file kinds ignore
// them and start with the program's own library.
bool run_library_mover(int16_t kind, void* first, void* second) {
  if (kind < 1 || kind > 10) return false;
  const MoverKind* row = mover_kind(kind);
  if (!row) return false;
  TbxCGrafPort* saved_port = tbx_current_port();
  MoverState& m = mover_state();
  // Clears what an earlier run left behind. The kind is set right after it, because storage(), the
  // side helpers and the prompts read it through the state.
  m = MoverState{};
  m.kind = row;
  if (row->storage == MoverStorage::item_library) {
    m.handed_first = static_cast<ItemLibraryFile*>(first);
    m.handed_second = static_cast<ItemLibraryFile*>(second);
  }
  set_cursor_by_id(kArrowCursor, 1);
  m.dialog = new_dialog_centered(kMoverDialog, nullptr, kTbxInFront);
  if (!m.dialog) {
    error_alert(kMissingDialog);
    return false;
  }
  PStr255 text = {};
  get_indexed_pstring(text, kMoverMessageList, row->title);
  tbx_set_window_title(m.dialog, text);
  set_cursor_by_id(kBusyCursor, 1);
  get_indexed_pstring(text, kMoverHeaderList, row->header);
  set_item_text(kMoverHeader, text);
  // The rectangles have to be known before a list is built, since rebuild_mover_list takes its
  // size from them and mouse clicks are tested against them.
  for (int side = 0; side < 2; ++side) {
    side_of(side).rect = dialog_item_rect(m.dialog, list_item_of(side));
    install_user_item_proc(m.dialog, list_item_of(side), draw_mover_list_frame);
  }
  bool left_open = false;
  if (row->storage == MoverStorage::item_library && m.handed_first) {
    take_side_items(0, m.handed_first, m.handed_second, true);
    left_open = true;
  } else if (row->storage == MoverStorage::script_library && first) {
    take_side_scripts(0, static_cast<ScriptLibrary*>(first));
    left_open = true;
  } else if (row->storage == MoverStorage::resource_file && current_library_of(kind) != -1) {
    take_side_library(0, current_library_of(kind));
    left_open = true;
  } else {
    // With nothing to show, the left side still gets an empty list, as the right one does below.
    rebuild_mover_list(0);
  }
  rebuild_mover_list(1);
  set_button_title(kMoverRightOpen, kOpenTitle);
  set_enabled(kMoverNewLibrary, true);
  set_enabled(kMoverHiddenFirst, false);
  m.has_selection = false;
  show_mover_selection();
  update_mover_buttons(true);
  disable_main_menus(true);
  set_cursor_by_id(kArrowCursor, 1);
  for (int16_t item = kMoverHiddenFirst; item <= kMoverHiddenLast; ++item) tbx_hide_dialog_item(m.dialog, item);
  tbx_show_window(m.dialog);
  // Needed for the empty left side, where no take function has set a title. For an open side it
  // repeats the title already given.
  set_button_title(kMoverLeftOpen, left_open ? kCloseTitle : kOpenTitle);
  draw_default_button_ring(m.dialog);
  // Runs without a display answer the mover as they answer the layer's modal dialogs. It has no
  // Cancel, so any answer queued for it ends it as Done: nobody is there to use the grids.
  tbx::ModalAnswer answer;
  const bool answered =
      tbx::unattended() && tbx::take_answer("dialog", kMoverDialog, tbx::dialog_text(m.dialog), &answer);
  while (!answered) {
    const int16_t item = next_mover_item();
    if (item == kMoverDone) break;
    switch (item) {
      case kMoverLeftOpen:
      case kMoverRightOpen: {
        const int side = item == kMoverLeftOpen ? 0 : 1;
        // One button per side does both jobs, and its title shows which comes next.
        if (mover_side_open(side_of(side))) close_side(side);
        else open_side(side);
        break;
      }
      case kMoverNewLibrary:
        if (!mover_side_open(side_of(1))) create_right_library();
        break;
      case kMoverChangeName:
        // The mover is out of sight while the name prompt is up and returns however the rename
        // ends.
        tbx_hide_window(m.dialog);
        if (run_mover_rename()) m.changed = true;
        tbx_show_window(m.dialog);
        break;
      case kMoverRemove:
        if (m.has_selection && remove_mover_selection()) m.changed = true;
        break;
      default: break;
    }
    update_mover_buttons(false);
  }
  const bool changed = m.changed;
  finish_mover();
  // The mover made its own port current, and that port is gone with the dialog, so the caller's
  // port is put back.
  tbx_set_current_port(saved_port);
  return changed;
}
