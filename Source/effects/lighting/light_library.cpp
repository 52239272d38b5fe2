/*
 * Keeps named sets of lights in a resource file and shows them as a one-row strip of thumbnails in
 * the lighting dialog. A set is stored as two resources under the same key: a record with the
 * exposure, ambient light and lamps, and a picture of a sample lit by them. Opening a library sets
 * the shared state, building the strip fills it from the pictures, and choosing a cell turns its
 * shown name back into the key and loads that record into the lighting settings. Saving goes the
 * other way, record first and thumbnail second, and then rebuilds the strip. The strip is built
 * with drawing off, so turn_light_library_drawing_on has to follow before the cells appear.
 */
#include "effects/lighting/light_library.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/files/resource_file_scopes.h"
#include "app/files/resource_files.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/pixmaps.h"
#include "app/text/pstring_helpers.h"
#include "app/text/reverse_lookup.h"
#include "app/text/string_lists.h"
#include "brushes/commands/small_routines.h"
#include "brushes/looks/look_library.h"
#include "content/contents_manager.h"
#include "content/library_prompts.h"
#include "content/strokes_file.h"
#include "effects/lighting/apply_lighting.h"
#include "effects/lighting/lighting_dialog.h"
#include "files/foreign_format_commands.h"
#include "files/saved_sf_state.h"
#include "Framework/CStringSubstitution.h"
#include "palettes/small_pixmap.h"
#include "prefs/name_dialog.h"
#include "QZCharset.h"
#include "RgbColor16.h"
#include "shapes/raster/record_sort.h"
#include "tbx_alert.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_globals.h"
#include "TbxGlobalsTable.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kNoFile = -1;
constexpr int16_t kStripItem = 13, kSetNameItem = 14;
constexpr int16_t kNameDialog = 88, kReplaceAlert = 89, kNameTooLongMessage = 335;
constexpr int16_t kCannotOpenMessage = 312, kLibraryLockedMessage = 563;
constexpr int16_t kMessageList = 1, kDefaultNameItem = 6, kOpenLibraryPrompt = 315;
constexpr int16_t kSamplePicture = 128;
constexpr int16_t kLightSetMoverKind = 8;
constexpr uint32_t kPictureType = fourcc("PICT");
constexpr int8_t kReadWrite = 3, kReadOnly = 1;
// A cell is as wide as its parts: a margin of 3, the 65 columns of the thumbnail and 2 at the
// right make 70. The 84 rows are 3, then 64 for the thumbnail, then 15 for the label and 2 below;
// the Japanese height gives the label 3 more.
constexpr int16_t kCellWidth = 70, kCellHeight = 84, kJapaneseCellHeight = 87;
constexpr int16_t kScrollBarHeight = 15;
// These must agree with the thumbnail rectangle in draw_light_library_cell, which spans t + 3 to t
// + 67 and l + 3 to l + 68.
constexpr int16_t kThumbnailRows = 64, kThumbnailColumns = 65;
constexpr int32_t kBusyCursor = 4;

// One instance serves the whole program and outlives the dialog: the file, the selection and the
// key stay when the strip is freed, so the next dialog can open on the same set.
struct LightLibraryState {
  int16_t file = kNoFile;
  int16_t volume = 0;
  uint32_t folder = 0;
  PStr255 name = {};
  bool strokes_file = false;  // the library is the strokes content item's file
  // This is the key as stored in the file, not the name shown in the cell; both the record and the
  // picture are looked up by it.
  PStr255 current = {};       // the selected set's key
  int16_t selection = 0;
  // Counted when the strip is built, so it describes the strip and not later changes in the file.
  int16_t entries = 0;
  // The strip, while the lighting dialog is open.
  TbxListHandle list = nullptr;
  // The list draws through this handle, so release_strip frees the list before it.
  TbxHandle definition = nullptr;
  ShortRect strip{};  // item 13 as the dialog's template gave it
  bool strip_known = false;
  // Set when the strip is built and cleared by turn_light_library_drawing_on, which does nothing
  // without it.
  bool drawing_due = false;
  // Negative means not measured yet; the first cell drawn fills it in, and it is kept from then
  // on.
  int16_t descent = -1;
};
LightLibraryState& library() {
  static LightLibraryState s;
  return s;
}

// Shown name -> key of the sets in the strip; key names may hold substitution markers.
CReverseLookup& set_names() {
  static CReverseLookup names;
  return names;
}

// The stored form of the settings, 60 bytes: two 16-bit fields, four floats and 40 unused bytes.
// The layout is that of the file, so fields may not be moved or resized.
struct LightSetHead {
  int16_t reserved = 0;
  int16_t count = 0;
  float exposure = 0, ambient_red = 0, ambient_green = 0, ambient_blue = 0;
  uint8_t unused[40] = {};
};
static_assert(sizeof(LightSetHead) == kLightSetHeadBytes);

// One lamp as stored, 80 bytes: the reserved word, eight floats, the colour and 40 unused bytes.
// The fields that LightSource works out before use are not saved.
struct LightSetEntry {
  uint32_t reserved = 0;
  float x = 0, y = 0, dist = 0, vx = 0, vy = 0, vz = 0, spread = 0, brightness = 0;
  uint32_t color = 0;
  uint8_t unused[40] = {};
};
static_assert(sizeof(LightSetEntry) == kLightSetLightBytes);

// The strokes file and files opened by the content libraries have other users who still hold the
// number, so they stay open here.
void close_unless_shared(int16_t file) {
  if (file == kNoFile || file == strokes_resource_file() || library_file_is_open(file)) return;
  tbx_close_resource_file(file);
}

// Ids are compared as signed 16-bit numbers, so negative ids count as smaller than positive ones.
// The copies are needed because the sort hands over untyped records.
bool before_signed(const void* a, const void* b) {
  int16_t x = 0, y = 0;
  std::memcpy(&x, a, 2);
  std::memcpy(&y, b, 2);
  return x > y;
}

// Works in any state, since each handle is tested and then cleared; a second call does nothing.
void release_strip() {
  LightLibraryState& s = library();
  if (s.list) tbx_list_free(s.list);
  s.list = nullptr;
  if (s.definition) tbx_release_resource_memory(s.definition);
  s.definition = nullptr;
}

void flush_library() {
  tbx_flush_resource_file(library().file);
  flush_volume(library().volume);
}

// Stores the handle as the type under the key, in place of an existing resource of that key.
// False, the handle freed, when the library would not take it (a library opened only for
// reading).
bool store_under_key(TbxHandle data, uint32_t type, const unsigned char* key) {
  // Makes the library the current file for the whole function, because the lookup, the unused id
  // and the add all act on the current file.
  CurrentResourceFile current(library().file);
  if (TbxHandle old = tbx_find_named_resource_in_current_file(type, key)) {
    // The file keeps a resource it would not give up, and its handle with it.
    tbx_detach_resource(old);
    // The result has to be read straight after the call it belongs to, before another resource
    // call replaces it.
    if (tbx_last_resource_result() != kTbxNoErr) {
      tbx_release_resource_memory(old);
      tbx_free_handle(data);
      return false;
    }
    // Once detached, the old handle belongs to this function and no longer to the file, hence a
    // plain free rather than a release.
    tbx_free_handle(old);
  }
  // From a successful add onward the handle belongs to the file. That is why the failure branch
  // frees it, while the success path saves it first and then releases it; callers must not touch
  // the handle after either result.
  tbx_add_resource_to_file(data, type, tbx_unused_resource_id(type), key);
  if (tbx_last_resource_result() != kTbxNoErr) {
    tbx_free_handle(data);
    return false;
  }
  tbx_save_resource(data);
  tbx_release_resource_memory(data);
  return true;
}

// Item 0 asks for the whole dialog, a positive item for its own rectangle. The request goes to the
// current port, which should be the dialog's.
void request_dialog_redraw(TbxDialogPtr dialog, int16_t item) {
  const ShortRect r = item > 0 ? dialog_item_rect(dialog, item) : dialog->port.portRect;
  tbx_request_redraw_rect(&r);
}

}  // namespace

// Opens the new file before letting go of the old one, so a failed open leaves the previous
// library in use. The strip is not touched: a caller with the dialog open must build it again.
bool open_light_library(const unsigned char* name, int16_t volume, uint32_t folder) {
  if (!name || name[0] == 0) return false;
  LightLibraryState& s = library();
  int16_t ref = kNoFile;
  {
    ResFileScope keep(tbx_selected_resource_file());
    ref = open_resource_file(volume, folder, name, kReadWrite);
  }
  // A file that cannot be opened for writing is still useful for choosing sets; saving into it
  // then fails in store_under_key.
  if (ref == kNoFile) {
    ResFileScope keep(tbx_selected_resource_file());
    ref = open_resource_file(volume, folder, name, kReadOnly);
  }
  if (ref == kNoFile) {
    error_alert(kCannotOpenMessage);
    return false;
  }
  const int16_t previous = s.file;
  pstring_copy(s.name, name);
  s.volume = volume;
  s.folder = folder;
  s.file = ref;
  s.strokes_file = ref == strokes_resource_file();
  // Opening the library already in use can return the same number. Closing the previous file would
  // then close the new one too, so the file, the cell and the chosen set are all left alone.
  if (previous != ref) {
    close_unless_shared(previous);
    // The remembered cell and set belong to the strip of the library before (a workspace switch
    // opens its own library too): this one starts at its first set.
    s.selection = 0;
    s.current[0] = 0;
  }
  return true;
}

int16_t light_library_refnum() { return library().file; }
int16_t light_library_volume() { return library().volume; }
uint32_t light_library_folder() { return library().folder; }
const unsigned char* light_library_name() { return library().name; }

bool open_default_light_library() {
  // The content item of kind 17 first: the library is that item's file under its default name.
  strokes_resource_file();
  PStr255 name = {};
  ContentsManager::GetContentName(name, kStrokesContentKind, 0);
  ContentsManager* contents = ContentsManager::Instance();
  return open_light_library(name, contents->GetFolderVolume(kUserContentFolder),
                            contents->GetFolderDirID(kUserContentFolder));
}

// The strip goes first because its cells read their thumbnails from the file. Afterwards the
// missing file number makes load_light_set and the cell drawing skip their lookups.
void close_light_library() {
  LightLibraryState& s = library();
  release_strip();
  // The strokes item closes its own file.
  if (s.file != kNoFile && !s.strokes_file) tbx_close_resource_file(s.file);
  s.file = kNoFile;
  set_names().Clear();
}

// Packs the current settings and lamps into one new block that the caller owns, or returns null
// when memory is short. Three lamps take 60 + 3 * 80 = 300 bytes.
TbxHandle light_set_record() {
  const LightingSettings& settings = lighting_settings();
  const int16_t n = light_count();
  // The block is sized by light_count while the loop below writes one entry per list node, so the
  // two must agree.
  TbxHandle block = tbx_alloc_handle_clear(kLightSetHeadBytes + kLightSetLightBytes * n);
  if (!block) return nullptr;
  LightSetHead head;
  head.count = n;
  head.exposure = settings.exposure;
  head.ambient_red = settings.ambient_red;
  head.ambient_green = settings.ambient_green;
  head.ambient_blue = settings.ambient_blue;
  auto* bytes = reinterpret_cast<uint8_t*>(*block);
  std::memcpy(bytes, &head, sizeof head);
  uint8_t* at = bytes + kLightSetHeadBytes;
  const ListHead& lights = settings.lights;
  for (const ListNode* node = lights.next; node != &lights; node = node->next, at += kLightSetLightBytes) {
    const LightSource* l = LightSource::from_link(const_cast<ListNode*>(node));
    LightSetEntry e;
    e.x = l->x;
    e.y = l->y;
    e.dist = l->dist;
    e.vx = l->vx;
    e.vy = l->vy;
    e.vz = l->vz;
    e.spread = l->spread;
    e.brightness = l->brightness;
    e.color = l->color;
    std::memcpy(at, &e, sizeof e);
  }
  return block;
}

// The reverse of light_set_record. The size is checked before anything is freed, so a record too
// short for its head leaves the present lights as they were.
bool take_light_set_record(const uint8_t* bytes, int32_t size) {
  if (!bytes || size < kLightSetHeadBytes) return false;
  LightSetHead head;
  std::memcpy(&head, bytes, sizeof head);
  const int32_t stored = std::max<int32_t>(head.count, 0);
  // The stored count is limited to the entries that are really there. With a count of 3 in 250
  // bytes, (250 - 60) / 80 gives 2 lamps, and the rest of the bytes are ignored; a negative count
  // gives none.
  const int32_t readable = std::min(stored, (size - kLightSetHeadBytes) / kLightSetLightBytes);
  free_all_lights();
  LightingSettings& settings = lighting_settings();
  settings.exposure = head.exposure;
  settings.ambient_red = head.ambient_red;
  settings.ambient_green = head.ambient_green;
  settings.ambient_blue = head.ambient_blue;
  // Because add_light puts each lamp first, lamps stored as A, B, C end up in the list as C, B, A.
  for (int32_t i = 0; i < readable; ++i) {
    LightSetEntry e;
    std::memcpy(&e, bytes + kLightSetHeadBytes + kLightSetLightBytes * i, sizeof e);
    // Linked in front, its direction made a unit vector; a light without memory is left out.
    add_light(e.x, e.y, e.dist, e.vx, e.vy, e.vz, e.spread, e.brightness, e.color);
  }
  return true;
}

// Rebuilds the strip from the current library and picks a cell by shown name, or by index when the
// name is null. It ends by loading the chosen set, which replaces the lights being edited, so
// anything worth keeping must be saved before.
void build_light_library_list(const unsigned char* select_name, int16_t select_index) {
  LightLibraryState& s = library();
  TbxDialogPtr dialog = lighting_dialog_window();
  if (!dialog) return;
  tbx_set_current_port(&dialog->port);
  // Freeing the list leaves its cells drawn: a library with fewer sets would show the old ones
  // where it has none.
  const bool had_strip = s.list != nullptr;
  release_strip();
  if (had_strip) {
    // The rectangle starts one pixel in and stops at the strip's edges, which spares the frame
    // that draw_light_library_strip puts around it.
    const ShortRect inside{static_cast<int16_t>(s.strip.top + 1), static_cast<int16_t>(s.strip.left + 1), s.strip.bottom,
                           s.strip.right};
    tbx_erase_rect(&inside);
  }
  // The item's rectangle is read once per dialog because it is enlarged further down. Read again
  // on each rebuild, a bottom edge of 100 would become 115, then 130.
  if (!s.strip_known) {
    s.strip = dialog_item_rect(dialog, kStripItem);
    s.strip_known = true;
  }
  s.definition = install_list_def_stub(kLightLibraryListDefinition, light_library_list_proc);
  int16_t n = 0;
  int16_t* ids = nullptr;
  {
    CurrentResourceFile current(s.file);
    // The strip is made from the pictures, not the records, so a set gets a cell once its
    // thumbnail has been stored.
    n = s.file == kNoFile ? 0 : std::max<int16_t>(tbx_count_current_file_resources(kLightSetPictureType), 0);
    ids = new (std::nothrow) int16_t[static_cast<size_t>(n) + 1];
    if (!ids) return;
    // Ids and names can be read from the file's map alone, without loading every picture into
    // memory.
    ResourceLoadingOff names_only;
    int16_t found = 0;
    // Resource indexes start at 1. Those that cannot be found are skipped, and the ids are packed
    // from the front so that n matches what was read.
    for (int16_t i = 1; i <= n; ++i) {
      TbxHandle h = tbx_find_resource_by_index_in_current_file(kLightSetPictureType, i);
      if (!h) continue;
      tbx_read_resource_info(h, &ids[found], nullptr, nullptr);
      ++found;
    }
    n = found;
  }
  quick_sort_records(ids, n, sizeof(int16_t), before_signed);
  tbx_list_option(kTbxListOnlyOne);
  // One row with a column for each set, so the column number of a cell is the set's index
  // throughout.
  const ShortRect bounds{0, 0, 1, n};
  const ShortPoint cell{QZIsJapanSystem() ? kJapaneseCellHeight : kCellHeight, kCellWidth};
  // The list starts with drawing off, so filling and scrolling it puts nothing on the screen.
  s.list = tbx_list_create(&s.strip, &bounds, cell, kLightLibraryListDefinition, dialog, false, false, true, false);
  if (!s.list) {
    delete[] ids;
    return;
  }
  s.list->listFlags = kTbxListDoHAutoscroll;
  if (TbxControlRecord* bar = s.list->hScroll)
    tbx_move_control(bar, static_cast<int16_t>(bar->contrlRect.left + 1), bar->contrlRect.top);
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect item{};
  tbx_get_dialog_item(dialog, kStripItem, &kind, &handle, &item);
  // The dialog item grows by the height of the scroll bar, so that clicks on the bar count as
  // clicks on the strip in click_light_library_strip. The remembered strip rectangle stays without
  // the bar.
  ShortRect with_bar = s.strip;
  with_bar.bottom = static_cast<int16_t>(with_bar.bottom + kScrollBarHeight);
  tbx_set_dialog_item(dialog, kStripItem, kind, handle, &with_bar);
  // Names of the previous library must be gone before the loop adds the new ones, or a shown name
  // could lead to a key that this file does not have.
  set_names().Clear();
  s.entries = n;
  {
    CurrentResourceFile current(s.file);
    ResourceLoadingOff names_only;
    for (int16_t i = 0; i < n; ++i) {
      PStr255 key = {}, shown = {};
      if (TbxHandle h = tbx_find_resource_in_current_file(kLightSetPictureType, ids[i]))
        tbx_read_resource_info(h, nullptr, nullptr, key);
      // The cell holds the shown name, and the pair is remembered so that drawing and clicking can
      // find the key from the cell's text.
      CStringSubstitution::Instance()->SubstituteAndRemember(key, shown, set_names());
      tbx_list_set_cell(shown + 1, shown[0], ShortPoint{0, i}, s.list);
      // The name is compared in its shown form, as the user typed it. The loop does not stop at a
      // match, so of two sets shown alike the later one is chosen.
      const bool chosen = select_name ? pstring_equal(select_name, shown) : i == select_index;
      if (chosen) {
        s.selection = i;
        pstring_copy(s.current, key);
      }
    }
  }
  if (n > 0) show_light_set_name();
  s.drawing_due = true;
  tbx_list_select_cell(true, ShortPoint{0, s.selection}, s.list);
  tbx_list_scroll_to_selection(s.list);
  delete[] ids;
  load_light_set();
}

// Takes the shown name, not the key, and redraws the whole dialog because loading the set also
// changes its settings.
void refresh_light_library_list(const unsigned char* name) {
  set_cursor_by_id(kBusyCursor, 0);
  build_light_library_list(name, 0);
  set_cursor_by_id(kDefaultCursorId, 0);
  if (TbxDialogPtr dialog = lighting_dialog_window()) request_dialog_redraw(dialog, 0);
}

// Moves the list's highlight to the remembered selection. The list allows a single selected cell,
// so clearing the first one found is enough.
void select_light_set_cell() {
  LightLibraryState& s = library();
  if (!s.list) return;
  ShortPoint cell{0, 0};
  if (tbx_list_next_selected(&cell, s.list)) tbx_list_select_cell(false, cell, s.list);
  tbx_list_select_cell(true, ShortPoint{0, s.selection}, s.list);
  tbx_list_scroll_to_selection(s.list);
}

// Replaces the lights and settings with those of the chosen set and shows them in the dialog.
// Without a file, a chosen key or a record of that key, everything stays as it is.
void load_light_set() {
  LightLibraryState& s = library();
  if (s.file == kNoFile || s.current[0] == 0) return;
  TbxHandle record = nullptr;
  {
    CurrentResourceFile current(s.file);
    record = tbx_find_named_resource_in_current_file(kLightSetType, s.current);
    if (!record) return;
    // The set stays in the library; the handle becomes ours.
    tbx_take_over_resource(record);
  }
  // The record is read after the library has stopped being the current file; that works because
  // the handle was taken over and no longer depends on the file.
  take_light_set_record(reinterpret_cast<const uint8_t*>(*record), tbx_get_handle_size(record));
  tbx_free_handle(record);
  show_loaded_lighting_settings();
}

void show_light_set_name() {
  TbxDialogPtr dialog = lighting_dialog_window();
  if (!dialog) return;
  PStr255 shown = {};
  CStringSubstitution::Instance()->Substitute(library().current, shown);
  const ShortRect r = dialog_item_rect(dialog, kSetNameItem);
  // The port has to be set before the name is shortened, since text is measured in the font of the
  // current port.
  tbx_set_current_port(&dialog->port);
  truncate_pstring_to_width(shown, static_cast<int16_t>(r.right - r.left - 10));
  tbx_set_item_text(dialog_item_handle(dialog, kSetNameItem), shown);
}

// Asks for a name and stores the current lights under it. The buffer goes out with the default
// name and comes back with the typed one, which the caller uses to select the new cell; false
// means that the strip should not be rebuilt.
bool save_light_set(unsigned char* name) {
  LightLibraryState& s = library();
  get_indexed_pstring(name, kMessageList, kDefaultNameItem);
  if (!ask_preset_name(kNameDialog, name, kNameTooLongMessage)) return false;
  if (s.file == kNoFile) return false;
  PStr255 key = {};
  // A typed name that matches one in the strip becomes that set's stored key, so the set is
  // replaced instead of gaining a twin that looks the same.
  set_names().Translate(name, key);
  {
    CurrentResourceFile current(s.file);
    if (TbxHandle existing = tbx_find_named_resource_in_current_file(kLightSetType, key)) {
      // The lookup was needed just to learn that the set exists, so its memory is given back
      // before the question is asked.
      tbx_release_resource_memory(existing);
      if (show_alert_style2(kReplaceAlert) == 2) return false;
    }
  }
  TbxHandle block = light_set_record();
  if (!block) return false;
  // Told as a success, the strip read afresh would load the set chosen before over the lights
  // the user meant to keep.
  if (!store_under_key(block, kLightSetType, key)) {
    error_alert(kLibraryLockedMessage);
    return false;
  }
  // The thumbnail uses the same key and is made from the lights still in the settings. It reports
  // no result: the record is already stored, and the save counts as done either way.
  save_light_set_thumbnail(key);
  flush_library();
  return true;
}

// Draws the sample picture into one pixmap, lights it into a second, records the result as a
// picture and stores that under the key. The lights used are those in the settings at the time, so
// it must run before another set is loaded.
void save_light_set_thumbnail(const unsigned char* key) {
  LightLibraryState& s = library();
  TbxHandle sample = nullptr;
  {
    // From the program's file down the chain; without it known, from the current file.
    const int16_t program = ContentsManager::Instance()->ApplicationResourceFile();
    CurrentResourceFile from(program > 0 ? program : tbx_selected_resource_file());
    sample = tbx_find_resource(kPictureType, kSamplePicture);
  }
  // The size is checked first because the header is copied out whole.
  if (!sample || tbx_get_handle_size(sample) < kTbxPictureHeaderBytes) return;
  TbxPictureHeader header;
  std::memcpy(&header, *sample, sizeof header);
  const auto rows = static_cast<int16_t>(header.picFrame.bottom - header.picFrame.top);
  const auto columns = static_cast<int16_t>(header.picFrame.right - header.picFrame.left);
  if (rows <= 0 || columns <= 0) return;
  TbxPixMapHandle plain = new_pixmap32(rows, columns);
  TbxPixMapHandle lit = new_pixmap32(rows, columns);
  if (!plain || !lit) {
    dispose_pixmap32(plain);
    dispose_pixmap32(lit);
    error_alert(kOutOfMemoryAlert);
    return;
  }
  const ShortRect bounds{0, 0, rows, columns};
  auto* plain_pixels = static_cast<uint32_t*>((*plain)->baseAddr);
  // The pixmap starts out opaque white, so places the sample does not paint are lit as white
  // paper. The fill treats the pixels as a single run, which relies on rows without padding
  // between them.
  std::fill(plain_pixels, plain_pixels + static_cast<size_t>(rows) * columns, 0xFFFFFFFFu);
  TbxCGrafPort* saved = tbx_current_port();
  // Paired with the pop after the recording; a return added between the two would leave the
  // offscreen device in place.
  TbxGDHandle device = push_offscreen_device();
  TbxCGrafPort port{};
  tbx_open_offscreen_port(&port, plain);
  tbx_set_current_port(&port);
  tbx_clip_rect(&bounds);
  tbx_draw_picture_in_rect(sample, &bounds);
  // The previous port is made current again before the temporary one is closed, so that the
  // current port is not a closed one.
  tbx_set_current_port(saved);
  tbx_close_port(&port);
  render_lighting_pixmap(plain_pixels, static_cast<uint32_t*>((*lit)->baseAddr), rows, columns, 0);
  // The lit sample recorded as a picture of its size.
  TbxCGrafPort recording{};
  tbx_open_offscreen_port(&recording, plain);
  tbx_set_current_port(&recording);
  tbx_clip_rect(&bounds);
  // Copying pixels tints them with the port's colours unless the foreground is black and the
  // background white.
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
  TbxHandle picture = tbx_open_picture(&bounds);
  // The copy is what gets recorded. Its visible target is the plain pixmap, which is no longer
  // needed once the lit one exists.
  tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*lit), reinterpret_cast<TbxBitMap*>(*recording.portPixMap),
                  &bounds, &bounds, kTbxDitherCopy, nullptr);
  if (picture) tbx_end_picture_recording();
  tbx_set_current_port(saved);
  tbx_close_port(&recording);
  pop_offscreen_device(device);
  dispose_pixmap32(plain);
  dispose_pixmap32(lit);
  if (!picture) return;
  if (s.file == kNoFile) {
    tbx_free_handle(picture);
    return;
  }
  // The handle passes to store_under_key, which frees or releases it whatever the outcome.
  store_under_key(picture, kLightSetPictureType, key);
}

// Answers the drawing and highlighting messages and ignores others. Highlighting is an inversion,
// so the same step turns it on and off.
void light_library_list_proc(int16_t message, bool selected, ShortRect* rect, ShortPoint cell, int16_t,
                             int16_t, TbxListHandle list) {
  if (!rect) return;
  if (message == kTbxListDrawMsg) {
    unsigned char text[256] = {};
    int16_t length = 255;
    tbx_list_get_cell(text, &length, cell, list);
    draw_light_library_cell(text, length, *rect, selected);
  } else if (message == kTbxListHiliteMsg) {
    // Must be the same inner rectangle that draw_light_library_cell uses for a selected cell;
    // otherwise inverting it again would leave traces.
    invert_frame_outside_rect(ShortRect{static_cast<int16_t>(rect->top + 3), static_cast<int16_t>(rect->left + 3),
                                        static_cast<int16_t>(rect->bottom - 2), static_cast<int16_t>(rect->right - 2)});
  }
}

// Paints a whole cell from its text: the text gives the key, and the key gives the thumbnail in
// the library.
void draw_light_library_cell(const unsigned char* text, int16_t length, const ShortRect& rect, bool selected) {
  LightLibraryState& s = library();
  PStr255 shown = {}, key = {};
  shown[0] = static_cast<unsigned char>(std::clamp<int16_t>(length, 0, 255));
  if (text && shown[0] > 0) std::memcpy(shown + 1, text, shown[0]);
  set_names().Translate(shown, key);
  const int16_t t = rect.top, l = rect.left, b = rect.bottom, r = rect.right;
  const ShortRect inner{static_cast<int16_t>(t + 3), static_cast<int16_t>(l + 3), static_cast<int16_t>(b - 2),
                        static_cast<int16_t>(r - 2)};
  tbx_erase_rect(&rect);
  // Only the left and top edges are drawn; the next cell's left edge closes this one on the right.
  tbx_move_pen_to(l, b);
  tbx_draw_line_to(l, t);
  tbx_draw_line_to(static_cast<int16_t>(r - 1), t);
  const ShortRect thumbnail{static_cast<int16_t>(t + 3), static_cast<int16_t>(l + 3), static_cast<int16_t>(t + 67),
                            static_cast<int16_t>(l + 68)};
  TbxHandle picture = nullptr;
  if (key[0] > 0 && s.file != kNoFile) {
    CurrentResourceFile current(s.file);
    picture = tbx_find_named_resource_in_current_file(kLightSetPictureType, key);
  }
  // The thumbnail is drawn in a port of its own; the cell's port comes back for the rest.
  TbxCGrafPort* cell_port = tbx_current_port();
  TbxHandle small = picture ? render_picture_scaled(picture, kThumbnailRows, kThumbnailColumns) : nullptr;
  tbx_set_current_port(cell_port);
  if (picture) tbx_release_resource_memory(picture);
  if (small) {
    draw_small_pixmap_dithered(small, thumbnail);
    tbx_free_handle(small);
  } else {
    TbxGlobalsTable* globals = tbx_program_globals();
    const TbxPattern* pattern = globals && globals->gray ? globals->gray : nullptr;
    // A set whose picture is missing gets grey in place of the thumbnail and keeps its label,
    // while a cell without a key is grey all over.
    const ShortRect& area = key[0] > 0 ? thumbnail : inner;
    if (pattern) tbx_fill_rect_with_pattern(&area, pattern);
  }
  use_ui_font();
  // Measured after the interface font is chosen, since the value depends on the font in the port.
  if (s.descent < 0) {
    TbxFontInfo info{};
    tbx_get_font_info(&info);
    s.descent = info.descent;
  }
  const ShortRect text_rect{static_cast<int16_t>(t + 67), static_cast<int16_t>(l + 3), static_cast<int16_t>(b - 2),
                            static_cast<int16_t>(r - 2)};
  PStr255 label = {};
  pstring_copy(label, shown);
  truncate_pstring_to_width(label, static_cast<int16_t>(text_rect.right - text_rect.left - 3));
  const int16_t width = tbx_pstr_width(label);
  tbx_clip_rect(&text_rect);
  // Centres the label between the margins. With l = 0, r = 70 and a width of 40 the pen starts at
  // (3 + 70 - 2 - 40 + 1) / 2 = 16. The baseline sits above the bottom margin by the descent and
  // one pixel.
  tbx_move_pen_to(static_cast<int16_t>((l + 3 + r - 2 - width + 1) / 2), static_cast<int16_t>(b - 2 - (s.descent + 1)));
  tbx_draw_pstr(label);
  // Opens the clipping again; left at the label, it would cut off the highlight below and the
  // cells drawn next.
  const ShortRect everything{-32767, -32767, 32767, 32767};
  tbx_clip_rect(&everything);
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  // Comes last, because the erasing and drawing above would wipe out an inversion made earlier.
  if (selected) invert_frame_outside_rect(inner);
}

void draw_light_library_strip() {
  LightLibraryState& s = library();
  TbxDialogPtr dialog = lighting_dialog_window();
  if (!s.list || !dialog) return;
  tbx_set_current_port(&dialog->port);
  // One pixel larger at the right and bottom, so the frame's lines fall just outside the cells
  // there.
  const ShortRect frame{s.strip.top, s.strip.left, static_cast<int16_t>(s.strip.bottom + 1),
                        static_cast<int16_t>(s.strip.right + 1)};
  const RgbColor16 black{0, 0, 0};
  tbx_set_fore_color(&black);
  tbx_frame_rect(&frame);
  tbx_list_update(dialog->port.visRgn, s.list);
}

// True means that the click fell in the strip or its scroll bar and is dealt with, even if the
// choice did not change.
bool click_light_library_strip(ShortPoint local, uint16_t modifiers) {
  LightLibraryState& s = library();
  TbxDialogPtr dialog = lighting_dialog_window();
  if (!s.list || !dialog) return false;
  const ShortRect area = dialog_item_rect(dialog, kStripItem);
  if (local.v < area.top || local.v >= area.bottom || local.h < area.left || local.h >= area.right) return false;
  tbx_set_current_port(&dialog->port);
  tbx_list_click(local, modifiers, s.list);
  ShortPoint cell{0, 0};
  if (!tbx_list_next_selected(&cell, s.list)) cell.h = s.selection;
  const int16_t index = std::min<int16_t>(cell.h, static_cast<int16_t>(s.entries - 1));
  // Clicking the set already chosen does not load it again, so changes made to its lights since
  // then are kept.
  if (s.entries < 1 || index == s.selection) return true;
  s.selection = index;
  select_light_set_cell();
  PStr255 text = {};
  int16_t length = 255;
  tbx_list_get_cell(text + 1, &length, ShortPoint{0, index}, s.list);
  text[0] = static_cast<unsigned char>(std::clamp<int16_t>(length, 0, 255));
  // The cell's text is the shown name; it has to become the key before load_light_set can find the
  // record.
  set_names().TranslateInPlace(text);
  pstring_copy(s.current, text);
  load_light_set();
  show_light_set_name();
  return true;
}

void save_light_set_clicked() {
  PStr255 name = {};
  // The rebuild loads the set just saved, so it happens after a successful save and not after a
  // cancelled or failed one.
  if (save_light_set(name)) refresh_light_library_list(name);
}

void open_light_library_clicked() {
  PStr255 prompt = {}, name = {};
  get_indexed_pstring(prompt, kMessageList, kOpenLibraryPrompt);
  int16_t volume = 0;
  uint32_t folder = 0;
  // The content libraries' remembered folder: the slot and the dialog's record share a layout.
  SavedSFState* remembered_state = SavedSFState::Instance();
  auto* remembered = reinterpret_cast<FolderRef*>(&remembered_state->Slot(kContentFolderSlot));
  if (choose_or_create_resource_file(prompt, name, &volume, &folder, kLightLibraryFileType, kStrokesFileType,
                                     kLibraryCreator, remembered)) {
    open_light_library(name, volume, folder);
    // Starts at the first set of the file now in use, which is still the earlier library if the
    // new one did not open.
    build_light_library_list(nullptr, 0);
    if (TbxDialogPtr dialog = lighting_dialog_window()) request_dialog_redraw(dialog, 0);
  }
  // Set after a cancelled choice too, so the next turn_light_library_drawing_on also redraws the
  // strip.
  library().drawing_due = true;
}

// The dialog is hidden while the mover runs and shown again afterwards.
void manage_light_library_clicked() {
  TbxDialogPtr dialog = lighting_dialog_window();
  if (!dialog) return;
  tbx_hide_window(dialog);
  LightLibraryState& s = library();
  run_library_mover(kLightSetMoverKind, &s, nullptr);
  // The mover's grids draw through the same list definition: the strip gets its drawing back.
  if (s.definition) s.definition = install_list_def_stub(kLightLibraryListDefinition, light_library_list_proc);
  tbx_show_window(dialog);
  // The ring is no item of the dialog: showing the window again does not bring it back.
  draw_default_button_ring(dialog);
}

void turn_light_library_drawing_on() {
  LightLibraryState& s = library();
  if (!s.list || !s.drawing_due) return;
  // Cleared first, so repeated calls do not ask for a redraw each time.
  s.drawing_due = false;
  tbx_list_set_drawing(true, s.list);
  if (TbxDialogPtr dialog = lighting_dialog_window()) request_dialog_redraw(dialog, kStripItem);
}

void activate_light_library_strip(bool active) {
  if (library().list) tbx_list_activate(active, library().list);
}

// For the end of the dialog: the next one brings its item in the template's size, so the strip's
// rectangle must be read afresh. The file and the chosen set are kept.
void free_light_library_list() {
  release_strip();
  library().strip_known = false;
  library().drawing_due = false;
}

int16_t light_library_entry_count() { return library().entries; }
int16_t light_library_selection() { return library().selection; }
// Returns the key, which may hold substitution markers; show_light_set_name substitutes them
// before display. The pointer leads into the shared state, so its text changes with the selection.
const unsigned char* current_light_set_name() { return library().current; }
TbxListHandle light_library_list() { return library().list; }
