/*
 * Keeps one look library open as a resource file and runs the commands that change it. Opening
 * goes through open_and_adopt, which fills the globals the other functions read. Saving and
 * importing share one path: the operation area is checked, the session is written inside a
 * LookSessionScope, the previews sampled from the canvas are added, and after_change refreshes the
 * lists and flushes the file. Session work belongs inside that scope, because the session layer
 * otherwise uses whatever file it was last set to. A look's previews and its session are joined by
 * name, so both have to be stored under the same one.
 */
#include "brushes/looks/look_library.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/file_choosing.h"
#include "app/files/file_references.h"
#include "app/files/resource_files.h"
#include "app/files/system_open.h"
#include "app/graphics/pixmaps.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brushes/looks/look_selector.h"
#include "commands/user_files_folder.h"
#include "content/contents_manager.h"
#include "content/library_open_dialog.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/file_paths.h"
#include "files/safe_file_write.h"
#include "Framework/CStringSubstitution.h"
#include "kernel_files.h"
#include "kernel_paths.h"
#include "content/startup_library_steps.h"
#include "paint/canvas_spread.h"
#include "palettes/small_pixmap.h"
#include "scripts/script_player.h"
#include "scripts/stored_sessions.h"
#include "selection/operation_rect.h"
#include "tbx_alert.h"
#include "tbx_draw.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "TbxCGrafPort.h"
#include "content/workspace_manager.h"

unsigned char current_look_name[256] = {};
int16_t look_library_refnum = -1;
unsigned char look_library_name[256] = {};
int16_t look_library_volume = 0;
uint32_t look_library_folder_id = 0;
char look_library_path[514] = {};

namespace {

constexpr int16_t kCannotOpenMessage = 117;
constexpr int16_t kNoAreaAlert = 622;
constexpr int16_t kLooksContentKind = 6;
constexpr int16_t kLooksLibraryKind = 3;  // the library open dialog's kind for look libraries
constexpr int16_t kMessagesList = 1;
constexpr int16_t kImportPrompt = 240;
constexpr int16_t kExportPrompt = 500;
constexpr int16_t kEditConfirmText = 501;
constexpr uint32_t kTextFileType = 0x54455854;  // 'TEXT'
constexpr const char* kEditFileName = "EditLook.txt";
constexpr int16_t kReadWrite = 3;
constexpr int16_t kReadOnly = 1;

// Whether the open library is the default one of the content folders.
bool default_library_open = false;

// The session layer's playback flag, storage kind and script-library file, set for the look
// library while a look's session is used and put back afterwards.
class LookSessionScope {
 public:
  // The library's file number is read here, at construction, so a library has to be adopted before
  // a scope is made.
  LookSessionScope()
      : playback_(script_playback_flag), storage_(script_storage_kind), file_(script_library_res_file()) {
    script_playback_flag = 0;
    script_storage_kind = 0;
    set_script_library_res_file(look_library_refnum);
  }
  // Running in the destructor, the restore also happens when a command returns early from inside
  // the scope's block, as save_look does when the save fails.
  ~LookSessionScope() {
    script_playback_flag = playback_;
    script_storage_kind = storage_;
    set_script_library_res_file(file_);
  }

 private:
  uint8_t playback_;
  int16_t storage_;
  int16_t file_;
};

// Read and write access is tried first and read-only access second, so a locked library can still
// be listed and played. The result is -1 only when both attempts fail.
int16_t open_with_fallback(int16_t volume, uint32_t folder, const unsigned char* name) {
  int16_t ref = open_resource_file(volume, folder, name, kReadWrite);
  if (ref == -1) ref = open_resource_file(volume, folder, name, kReadOnly);
  return ref;
}

// Opening, once the name is known: the file, the old one closed, the globals.
bool open_and_adopt(const unsigned char* name, int16_t volume, uint32_t folder) {
  const int16_t saved = tbx_selected_resource_file();
  const int16_t old = look_library_refnum;
  // The new file is opened before the old one is closed and before a global changes, so a failure
  // leaves the library open before fully in place.
  const int16_t ref = open_with_fallback(volume, folder, name);
  if (ref == -1) {
    error_alert(kCannotOpenMessage);
    return false;
  }
  // Opening a file that is already open can give back the same number; closing it then would close
  // the library just adopted.
  if (old != -1 && old != ref) tbx_close_resource_file(old);
  if (saved != -1) tbx_select_resource_file(saved);
  look_library_refnum = ref;
  // The name is cut to 63 characters, the limit the other users of look_library_name count on.
  pstr_from_bytes(pstr_bytes(name), look_library_name, 63);
  look_library_volume = volume;
  look_library_folder_id = folder;
  return true;
}

// The volume and folder id of the user's content folder, where the look libraries lie.
bool looks_folder_location(int16_t* volume, uint32_t* folder_id) {
  TbxFileRef folder{};
  ContentsManager::Instance()->GetFolderRef(&folder, kUserContentFolder);
  // Both calls report success as 0, and the node is asked for only once the volume is known.
  return fsref_get_volume(&folder, volume) == 0 && fsref_get_node_info(&folder, folder_id, nullptr) == 0;
}

// Gives the rectangle the previews are sampled from. No canvas, no operation rectangle or an empty
// one all give false: an area with top 10 and bottom 10 is refused.
bool operation_area(ShortRect* area) {
  canvas* c = current_canvas;
  uint8_t rectangular = 0, layer = 0;
  if (!c || !compute_operation_rect(c, &rectangular, &layer, nullptr, nullptr, true)) return false;
  *area = c->operation_rect;
  return area->bottom > area->top && area->right > area->left;
}

void flush_library() {
  if (look_library_refnum != -1) tbx_flush_resource_file(look_library_refnum);
}

// The previews of a look go in under a new id not yet used for 'PICT', the 'PIKT' with the
// same id and name.
void add_previews(const unsigned char* name) {
  TbxHandle pict = nullptr, pikt = nullptr;
  capture_look_previews(&pict, &pikt);
  // The two previews go in as a pair or not at all, so when one is missing the other is freed
  // here.
  if (!pict || !pikt) {
    if (pict) tbx_free_handle(pict);
    if (pikt) tbx_free_handle(pikt);
    return;
  }
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(look_library_refnum);
  // The id is looked for in the selected file, which is why the look library is selected first.
  const int16_t id = tbx_unused_resource_id_in_current_file(kLookPictType);
  for (auto [type, handle] : {std::pair<uint32_t, TbxHandle>{kLookPictType, pict}, {kLookPiktType, pikt}}) {
    // The id was checked against 'PICT' only, so a 'PIKT' may already hold it; that one is
    // detached and freed before the new one takes its id.
    if (type == kLookPiktType)
      if (TbxHandle old = tbx_find_resource_in_current_file(kLookPiktType, id)) {
        tbx_detach_resource(old);
        tbx_free_handle(old);
      }
    tbx_add_resource_to_file(handle, type, id, name);
    // Once added, the handle belongs to the resource file and must not be freed here. After a
    // failed add it is still this function's own, and the loop goes on with the other type.
    if (tbx_last_resource_result() != 0) {
      tbx_free_handle(handle);
      continue;
    }
    tbx_mark_resource_changed(handle);
    tbx_save_resource(handle);
  }
  if (saved != -1) tbx_select_resource_file(saved);
}

void after_change() {
  // The refill comes first and also plays the selected look again; the flush comes last, when the
  // changes are already in the file's map.
  refresh_look_selector();
  sync_look_library_views(true);
  flush_library();
}

std::string path_of_location(const FileLocation& location) {
  TQZStringUTF8 path;
  // A location that can't be converted gives an empty string rather than an error.
  return path_from_file_spec_converted(path, location) ? path.Bytes() : std::string();
}

// The id of the current look's first session chunk, 0 when it has none.
int16_t current_look_session() {
  const int16_t saved = tbx_selected_resource_file();
  // The search covers the selected file only, so the library is selected for it and the earlier
  // selection is put back before returning.
  tbx_select_resource_file(look_library_refnum);
  int16_t id = 0;
  if (TbxHandle chunk = tbx_find_named_resource_in_current_file(kSessionFirstChunkType, current_look_name))
    tbx_read_resource_info(chunk, &id, nullptr, nullptr);
  if (saved != -1) tbx_select_resource_file(saved);
  return id;
}

bool export_current_look(int16_t id, const std::string& path) {
  // The scope has to exist before the export starts, since the export finds the session through
  // the script-library file set there.
  LookSessionScope scope;
  // A text exported before stays until the new one is whole.
  return write_stdio_file_safely(path, "w", [&](std::FILE* file) {
           return export_session_as_text(id, 2, file, 0);
         }) == SafeWriteResult::kWritten;
}

}  // namespace

int16_t get_look_library_refnum() { return look_library_refnum; }
unsigned char* get_look_library_name() { return look_library_name; }
int16_t get_look_library_volume() { return look_library_volume; }
uint32_t get_look_library_folder_id() { return look_library_folder_id; }

bool open_look_library(const unsigned char* name, int16_t volume, uint32_t folder_id) {
  return open_and_adopt(name, volume, folder_id);
}

bool open_look_library_by_name(const unsigned char* name) {
  int16_t volume = 0;
  uint32_t folder_id = 0;
  // An unresolved folder gives false silently, while a file that doesn't open also raises the
  // alert in open_and_adopt.
  return looks_folder_location(&volume, &folder_id) && open_look_library(name, volume, folder_id);
}

// Returns 0 only when no file was chosen. A choice whose file fails to open still returns 1, after
// the views have been refreshed.
int16_t choose_look_library() {
  FileLocation location;
  uint32_t folder = 0;
  if (!choose_library_file(kLooksLibraryKind, &location.volume, &folder, location.name)) return 0;
  location.parentId = folder;
  struct {
    int16_t refnum;
    PStr255 name;
    int16_t volume;
    uint32_t folder_id;
    bool is_default;
  } before{look_library_refnum, {}, look_library_volume, look_library_folder_id, default_library_open};
  // The name needs a copy of its own, because open_and_adopt overwrites the global array.
  pstring_copy(before.name, look_library_name);
  if (open_and_adopt(location.name, location.volume, location.parentId)) {
    const std::string path = path_of_location(location);
    // At most 513 bytes are copied, so the last byte of the zeroed array stays as the terminator
    // even for a longer path.
    std::strncpy(look_library_path, path.c_str(), sizeof look_library_path - 1);
    default_library_open = false;
    // The next run opens the same library.
    remember_library_path(kRememberedLooks, look_library_path);
  } else {
    // The library open before stays, or comes back.
    if (before.refnum == -1 || !before.is_default) {
      if (before.name[0]) open_and_adopt(before.name, before.volume, before.folder_id);
    }
    look_library_path[0] = 0;
  }
  refresh_look_selector();
  sync_look_library_views(true);
  return 1;
}

bool open_default_look_library(bool apply_look) {
  TQZStringUTF8 file_name;
  ContentsManager::GetContentName(file_name, kLooksContentKind, 0);
  ContentsManager* contents = ContentsManager::Instance();
  TbxFileRef folder{};
  contents->GetFolderRef(&folder, kUserContentFolder);
  // Nothing is created or opened without a folder path. The file name is appended to that path as
  // it is, so the path has to end in a separator.
  if (contents->GetFolderPath(kUserContentFolder).Empty()) return false;
  // A user without a look library yet gets an empty one to save looks into.
  const std::string path = contents->GetFolderPath(kUserContentFolder).Bytes() + file_name.Bytes();
  if (!std::filesystem::exists(path)) create_resource_file_in_folder(&folder, file_name, kLookLibraryFileType, kContentsCreator);
  int16_t volume = 0;
  uint32_t folder_id = 0;
  if (!looks_folder_location(&volume, &folder_id)) return false;
  PStr255 name = {};
  file_name.ToPPtr(name);
  if (!open_and_adopt(name, volume, folder_id)) return false;
  look_library_path[0] = 0;
  default_library_open = true;
  // The empty path replaces one remembered from an earlier choice, so the next run doesn't go back
  // to that library.
  remember_library_path(kRememberedLooks, "");
  if (apply_look) refresh_look_selector();
  else refill_look_selector();
  sync_look_library_views(true);
  return true;
}

// The lists are not refilled here: their cells remain until a caller refreshes them. The
// remembered path is left alone too.
void close_look_library() {
  if (look_library_refnum != -1) tbx_close_resource_file(look_library_refnum);
  look_library_refnum = -1;
  look_library_name[0] = 0;
  look_library_volume = 0;
  look_library_folder_id = 0;
  look_library_path[0] = 0;
  current_look_name[0] = 0;
  default_library_open = false;
}

void sync_look_library_views(bool renew_workspace) {
  refresh_library_group(get_complete_look_list(), get_look_selector(), refill_look_selector, renew_workspace);
}

void save_look() {
  ShortRect area;
  // The area is checked before the session is written, so a look is not stored when there is
  // nothing to sample its previews from.
  if (!operation_area(&area)) {
    show_alert(kNoAreaAlert);
    return;
  }
  PStr255 name = {};
  pstring_copy(name, current_look_name);
  int16_t id = 0;
  {
    // The block ends before after_change, which plays a look and sets the session layer up by
    // itself.
    LookSessionScope scope;
    if (!save_current_look(name, &id)) return;
  }
  add_previews(name);
  // The global takes the name only after the save succeeded; a save that fails leaves the current
  // look as it was.
  pstring_copy(current_look_name, name);
  after_change();
}

void import_look() {
  ShortRect area;
  if (!operation_area(&area)) {
    show_alert(kNoAreaAlert);
    return;
  }
  PStr255 prompt = {};
  get_indexed_pstring(prompt, kMessagesList, kImportPrompt);
  FileLocation location;
  uint32_t type = 0;
  const uint32_t types[1] = {kTextFileType};
  // A look's text is one of the person's own files, not the program's content.
  FolderRef remembered = user_files_folder();
  if (!choose_open_file_spec(&location, &type, prompt, 1, types, &remembered)) return;
  // The folder is remembered only after a file was chosen, so a cancelled dialog changes nothing.
  remember_user_files_folder(remembered);
  PStr255 name = {};
  // The look is compiled from a working copy of the chosen file's name, and the same buffer then
  // names the previews, which keeps them findable together.
  pstring_copy(name, location.name);
  const std::string path = path_of_location(location);
  {
    LookSessionScope scope;
    if (!compile_look_text(name, path.c_str(), false)) return;
  }
  add_previews(name);
  after_change();
}

void export_look() {
  if (current_look_name[0] == 0) return;
  PStr255 proposed = {}, prompt = {};
  CStringSubstitution::Instance()->Substitute(current_look_name, proposed);
  get_indexed_pstring(prompt, kMessagesList, kExportPrompt);
  FileLocation location;
  FolderRef remembered = user_files_folder();
  if (!choose_save_file_spec(&location, prompt, proposed, kTextFileType, &remembered)) return;
  remember_user_files_folder(remembered);
  const int16_t id = current_look_session();
  // A look without a session has no text to write, so the chosen file is not touched.
  if (id == 0) return;
  export_current_look(id, path_of_location(location));
}

// Editing is a round trip through a temporary text file: the session is exported, the text opened
// in the system's application for it, and the result compiled back under the same name once the
// user confirms.
void edit_look() {
  if (current_look_name[0] == 0) return;
  char folder[1024] = {};
  GetTempPathA(sizeof folder, folder);
  std::string path = plat::path_from_ansi(folder);
  std::error_code error;
  // With the error code passed in, a failure doesn't throw; it shows up below as a file that
  // doesn't exist.
  std::filesystem::create_directories(path, error);
  if (!path.empty() && path.back() != '/') path += '/';
  path += kEditFileName;
  // A file left from an earlier edit would pass the existence test below even if this export wrote
  // nothing.
  std::remove(path.c_str());
  if (const int16_t id = current_look_session()) export_current_look(id, path);
  // Results above 32 mean success, the convention of the Windows shell's open call.
  if (std::filesystem::exists(path) && open_with_default_application(path.c_str()) > 32) {
    // The alert holds the function while the user edits, so the file must stay in place until it
    // is answered. An answer other than 1 drops the edited text.
    if (confirm_alert_message(kEditConfirmText) == 1) {
      PStr255 name = {};
      pstring_copy(name, current_look_name);
      bool compiled = false;
      {
        LookSessionScope scope;
        compiled = compile_look_text(name, path.c_str(), true);
      }
      if (compiled) flush_library();
    }
  }
  std::remove(path.c_str());
}

// The caller owns whatever comes back. The small picture is handed over before the recording is
// tried, so *pikt can be set while *pict is null.
void capture_look_previews(TbxHandle* pict, TbxHandle* pikt) {
  *pict = *pikt = nullptr;
  ShortRect area;
  if (!operation_area(&area)) return;
  std::vector<uint32_t> block(size_t{kLookPreviewRows} * kLookPreviewColumns);
  // Steps are 16.16 fixed point, so fractions of a pixel add up across the grid. A height of 100
  // gives 6553600 / 64 = 102400, or 1.5625 pixels a row; with the rounding half added, rows 1, 2
  // and 63 sample at offsets 2, 3 and 98.
  const int32_t row_step = ((area.bottom - area.top) << 16) / kLookPreviewRows;
  const int32_t column_step = ((area.right - area.left) << 16) / kLookPreviewColumns;
  const int32_t spread = row_step / 3;
  for (int32_t r = 0; r < kLookPreviewRows; ++r)
    for (int32_t c = 0; c < kLookPreviewColumns; ++c) {
      const int32_t y = area.top + ((r * row_step + 0x8000) >> 16);
      const int32_t x = area.left + ((c * column_step + 0x8000) >> 16);
      block[static_cast<size_t>(r) * kLookPreviewColumns + c] = sample_canvas_spread(current_canvas, x, y, spread);
    }
  TbxHandle small = new_small_pixmap(kLookPreviewRows, kLookPreviewColumns);
  if (!small) return;
  std::memcpy(small_pixmap_pixels(small), block.data(), block.size() * 4);
  *pikt = small;
  // The picture: a recording of the block copied into a port of its size.
  TbxPixMapHandle map = new_pixmap32_header();
  TbxPixMapHandle target = new_pixmap32(kLookPreviewRows, kLookPreviewColumns);
  if (!map || !target) {
    dispose_pixmap32(target);
    if (map) dispose_pixmap32(map);
    return;
  }
  // The map borrows the vector's storage, so the vector must outlive the copy. The address is
  // cleared before the map is disposed, which leaves that storage to the vector.
  set_pixmap32_bits(map, kLookPreviewRows, kLookPreviewColumns, block.data());
  TbxGDHandle device = push_offscreen_device();
  TbxCGrafPort port{};
  tbx_open_offscreen_port(&port, target);
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&port);
  const ShortRect bounds{0, 0, kLookPreviewRows, kLookPreviewColumns};
  tbx_clip_rect(&bounds);
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  // A QuickDraw copy tints its pixels with the port's colours; black on white keeps them
  // unchanged.
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
  *pict = tbx_open_picture(&bounds);
  // While the picture is open, this copy is recorded into it, which is what gives *pict its
  // content.
  tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*map), reinterpret_cast<TbxBitMap*>(*port.portPixMap), &bounds,
                  &bounds, kTbxDitherCopy, nullptr);
  if (*pict) tbx_end_picture_recording();
  // The earlier port is made current again before this local one is closed, so no closed port
  // stays current.
  tbx_set_current_port(saved);
  tbx_close_port(&port);
  pop_offscreen_device(device);
  (*map)->baseAddr = nullptr;
  dispose_pixmap32(map);
  dispose_pixmap32(target);
}

TbxHandle render_picture_at_frame_size(TbxHandle picture) {
  // A picture shorter than its header is refused, because the frame is read from that header next.
  if (!picture || !*picture || tbx_get_handle_size(picture) < kTbxPictureHeaderBytes) return nullptr;
  TbxPictureHeader header;
  // Working on a copy means no pointer into the handle's memory is held across the allocations
  // below, which may move it.
  std::memcpy(&header, *picture, sizeof header);
  // The size comes from the frame's edges: top 20 and bottom 84 give 64 rows.
  const int16_t rows = static_cast<int16_t>(header.picFrame.bottom - header.picFrame.top);
  const int16_t columns = static_cast<int16_t>(header.picFrame.right - header.picFrame.left);
  TbxHandle small = new_small_pixmap(rows, columns);
  if (!small) return nullptr;
  {
    const SmallPixmapPort port(small);
    if (!port.Open()) {
      tbx_free_handle(small);
      return nullptr;
    }
    // The background is erased first, since a picture need not paint its whole frame.
    tbx_erase_rect(&port.Bounds());
    tbx_draw_picture_in_rect(picture, &port.Bounds());
  }
  return small;
}

TbxHandle render_picture_scaled(TbxHandle picture, int16_t rows, int16_t columns) {
  TbxHandle full = render_picture_at_frame_size(picture);
  if (!full) return nullptr;
  TbxHandle scaled = resize_small_pixmap(full, rows, columns);
  // The resize may hand back its input, which is then the result and must live. Otherwise the
  // full-size one is freed, also when the resize gave null.
  if (scaled != full) tbx_free_handle(full);
  return scaled;
}
