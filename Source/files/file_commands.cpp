#include "files/file_commands.h"
#include "files/movies/movie_documents.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "app/dialogs/alerts.h"
#include "app/files/file_references.h"
#include "CEmap.h"
#include "direzazida.h"
#include "app/text/string_lists.h"
#include "app/text/text_formatting.h"
#include "commands/document_menus.h"
#include "commands/menu_table.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/list_trade.h"
#include "document/undo/undo_pool.h"
#include "files/doc_file_types.h"
#include "files/eps/eps_options.h"
#include "app/files/volumes.h"
#include "files/file_paths.h"
#include "Framework/SwitchElements.h"
#include "files/movies/frame_stack_names.h"
#include "files/movies/movie_frames.h"
#include "files/native/native_reader.h"
#include "files/native/native_writer.h"
#include "files/new_image_settings.h"
#include "files/open_flow.h"
#include "files/open_utilities.h"
#include "files/save_flow.h"
#include "prefs/recent_files.h"
#include "QZCharset.h"
#include "QZFile.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_paths.h"
#include "selection/channel_list.h"
#include "selection/frisket.h"
#include "selection/mask_channels.h"
#include "selection/select_none.h"
#include "selection/draw_mode.h"
#include "selection/selection_outline.h"
#include "tbx_alert.h"
#include "tbx_file.h"
#include "tools/magic_wand_state.h"
#include "tools/tool_stack.h"
#include "transform/place_image.h"
#include "windows/BrslEditArea.h"
#include "windows/clone_commands.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/new_image_dialog.h"
#include "windows/view/view_margins.h"
#include "tools/tool.h"
#include "paint/paint_target.h"

namespace {

constexpr int16_t kRevertAlert = 34;
constexpr int16_t kFileExistsAlert = 146;
constexpr int16_t kFileExistsTextList = 400;
constexpr int16_t kFileExistsTextItem = 228;
constexpr int16_t kCanvasMaskNameList = 400;
constexpr int16_t kCanvasMaskNameItem = 22;
constexpr int16_t kUntitledList = 1;
constexpr int16_t kUntitledItem = 6;
constexpr int16_t kBrushCreatorWidth = 369;
constexpr int16_t kBrushCreatorHeight = 513;
constexpr int32_t kAlertNameLength = 25;

// Label numbers of the parameter descriptions (string list 24).
constexpr int16_t kWidthLabel = 87, kHeightLabel = 88, kResolutionLabel = 89, kPaperLabel = 90, kMovieLabel = 91,
                  kFramesLabel = 92, kNameLabel = 93, kTypeLabel = 94, kFlagsLabel = 95, kSaveTypeLabel = 6,
                  kWidthUnitLabel = 105, kHeightUnitLabel = 106, kResolutionUnitLabel = 107, kFlags2Label = 343,
                  kSpotTypeLabel = 344, kConvertPathsLabel = 435;

const char* kNativeExtensionText = "RIF";


// ---- Record fields ----

struct Writer {
  ScriptSession* session;  // null: every recording session
  void bytes(const void* data, int32_t n, int16_t conversion) {
    if (session) session_put_bytes(session, data, n, conversion);
    else record_to_all_sessions(data, n, conversion);
  }
  void header(int16_t opcode, int16_t sub, int32_t length) {
    ScriptRecordHeader h{opcode, sub, length};
    bytes(&h, 8, kScriptHeader);
  }
  void word(int16_t v) { bytes(&v, 2, kScriptWords); }
  void longword(int32_t v) { bytes(&v, 4, kScriptLongs); }
  // The session stores a double as a 12-byte extended real; the count is the double's own size.
  void real(double v) { bytes(&v, sizeof v, kScriptExtended); }
  void pstring(const unsigned char* p) {
    if (session) session_put_pstring(session, p);
    else record_pstring_field(p);
  }
};

struct Reader {
  ScriptSession* session;
  bool ok = true;
  int16_t word() {
    int16_t v = 0;
    if (ok && session_get_bytes(session, &v, 2, kScriptWords) != 0) ok = false;
    return v;
  }
  int32_t longword() {
    int32_t v = 0;
    if (ok && session_get_bytes(session, &v, 4, kScriptLongs) != 0) ok = false;
    return v;
  }
  double real() {
    double v = 0;
    if (ok && session_get_bytes(session, &v, sizeof v, kScriptExtended) != 0) ok = false;
    return v;
  }
  void pstring(unsigned char* out, int32_t left) {
    if (ok && !session_get_pstring(session, out, left)) ok = false;
  }
};

uint32_t pack_colour(int32_t r, int32_t g, int32_t b) {
  return (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
}

void write_new_3(Writer w, const NewImageSettings& s, const unsigned char* name) {
  w.header(kNew3Opcode, 0, 38 + session_pstring_size(name));
  w.word(s.width);
  w.word(s.height);
  w.real(s.resolution);
  w.word(s.width_unit);
  w.word(s.height_unit);
  w.word(s.resolution_unit);
  w.longword(static_cast<int32_t>(s.paper_color));
  w.word(s.movie);
  w.word(s.frames);
  w.pstring(name);
}

void name_pstring(const canvas* c, unsigned char* out) {
  out[0] = 0;
  if (c) TQZStringUTF8(c->file_name).ToPPtr(out);
}

// The extension rule of the played-back open and save: ".RIF" unless the name has one.
void apply_extension_rule(FileLocation& location) {
  std::string name(reinterpret_cast<const char*>(location.name + 1), location.name[0]);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot + 1 < name.size()) return;
  if (name.size() >= 252) name.resize(251);
  name += "." + std::string(kNativeExtensionText).substr(0, 3);
  const size_t n = std::min<size_t>(name.size(), kTbxFileLocationNameMax);
  location.name[0] = static_cast<unsigned char>(n);
  std::memcpy(location.name + 1, name.data(), n);
}

void after_save(canvas* c) {
  c->update_window_title();
  rebuild_document_menus();
  set_document_changed(c->document_changed, false);
}

bool parse_failed() { return false; }

}  // namespace

// ---- Shared ends ----

void show_mask_selection_when_found() {
  canvas* c = current_canvas;
  if (!g_file_had_mask_bytes || !c) return;
  // The mask bytes the file brought are the selection it was saved with. Turning the flags on is
  // not enough: without its outline traced and its bounds known the selection is neither shown
  // nor in force.
  rebuild_marquee_outline(nullptr);
  if (!c->selection_state.mask_selection) return;
  c->selection_active = 1;
  c->selection_state.pixel_mask = 1;
  apply_draw_mode(c, 2);
}

bool finish_document_open(canvas* c, const std::string& bounds_text) {
  if (!c) return false;
  if (!open_document_window(c, false, bounds_text)) return false;
  record_open(c->full_path());
  rebuild_channels_list();
  refresh_layer_controls(true);
  show_mask_selection_when_found();
  return true;
}

void truncate_middle_with_ellipsis(std::string& text, int32_t max) {
  if (max <= 3 || static_cast<int32_t>(text.size()) <= max) return;
  const int32_t tail = (max - 3) / 2;
  const int32_t head = max - 3 - tail;
  text = text.substr(0, static_cast<size_t>(head)) + "..." + text.substr(text.size() - static_cast<size_t>(tail));
}

// ---- Record writers ----

void record_open(const std::string& path) {
  unsigned char colon[256];
  if (!recordable_path(path) || !colon_path_of(path, colon)) return;
  Writer w{nullptr};
  w.header(kOpenOpcode, 1, 10 + session_pstring_size(colon));
  w.word(remembered_frisket_answer);
  w.pstring(colon);
}

void record_new_3(const NewImageSettings& s) {
  if (!current_canvas || !recordable_document_name(current_canvas->file_name)) return;
  unsigned char pname[256];
  name_pstring(current_canvas, pname);
  write_new_3(Writer{nullptr}, s, pname);
}

void record_close(bool with_name, const unsigned char* name) {
  if (with_name) record_pstring(kChangeFileOpcodeRecord, name);
  record_opcode(kCloseOpcode);
}

void record_revert() { record_opcode(kRevertOpcode); }

// The head of a Save As or Save As EPS record: the path, the file type and the flags; extra is
// the length of the fields that follow.
void write_save_record_head(Writer w, int16_t opcode, int32_t extra, const unsigned char* path, int16_t type,
                            int16_t flags) {
  w.header(opcode, 0, 12 + extra + session_pstring_size(path));
  w.pstring(path);
  w.word(type);
  w.word(flags);
}

void record_save_as(const std::string& path, int16_t type, int16_t flags) {
  unsigned char colon[256];
  if (!recordable_path(path) || !colon_path_of(path, colon)) return;
  write_save_record_head(Writer{nullptr}, kSaveAsOpcode, 0, colon, type, flags);
}

void record_save_as_eps(const std::string& path, int16_t type, int16_t flags) {
  unsigned char colon[256];
  if (!recordable_path(path) || !colon_path_of(path, colon)) return;
  const EpsOptions& o = eps_options();
  Writer w{nullptr};
  write_save_record_head(w, kSaveAsEpsOpcode, 4, colon, type, flags);
  w.word(static_cast<int16_t>(o.flags2()));
  w.word(o.spotType);
}

void record_save_to_file(const std::string& path, int16_t type, int16_t flags) {
  if (type == kDocFileEps) record_save_as_eps(path, type, flags);
  else record_save_as(path, type, flags);
}

// ---- Commands ----

void file_new_command() {
  NewImageSettings& s = new_image_settings();
  s.movie = 0;
  std::string name;
  if (!run_new_image_dialog(&s.width, &s.height, &s.resolution, &s.width_unit, &s.height_unit, &s.resolution_unit,
                            &s.paper_color, &s.movie, &s.frames, &name, false))
    return;
  if (s.movie ? !new_movie_document(s.frames, s.width, s.height, s.resolution, s.width_unit, s.height_unit,
                                     s.resolution_unit, s.paper_color, std::string())
              : !new_document(s.width, s.height, s.resolution, s.width_unit, s.height_unit, s.resolution_unit,
                              s.paper_color, 0, name))
    return;
  record_new_3(s);
}

void file_open_command() {
  g_file_had_mask_bytes = 0;
  canvas* c = open_document(nullptr, false, false, false, 1, 0, 0, true, true, nullptr, nullptr);
  if (c && c != kChoseForPlace) finish_document_open(c);
}

void open_recent_file(int16_t item, bool report_errors) {
  RecentFilesList& list = recent_files_list();
  const int16_t index = static_cast<int16_t>(item - list.base_item - 1);
  if (index < 0 || index >= list.count) return;
  const RecentFileEntry entry = list.entries[index];
  list.opening_index = index;
  FileLocation location;
  const std::string path = w_to_utf8(entry.path);
  if (tbx_path_to_file_location(path.c_str(), &location, nullptr) == 0) {
    std::string name = file_name_of_path(TQZStringUTF8(path));
    g_file_had_mask_bytes = 0;
    canvas* c = open_document(&location, false, false, false, 1, 0, 0, report_errors, true, &name, nullptr);
    if (c && c != kChoseForPlace) finish_document_open(c, entry.frame);
  } else {
    // A path the file layer refuses (a lost letter, a folder gone) is a file that cannot be
    // opened: the user who chose it hears so, as from the reader.
    if (report_errors) report_cannot_open(TQZStringUTF8(path));
    remove_opened_recent_file();
  }
  list.opening_index = -1;
}

void open_file_with_bounds(FileLocation* location, bool report_errors, const std::string& bounds_text, std::string* path,
                           const unsigned char* prompt, bool remember_recent) {
  g_file_had_mask_bytes = 0;
  canvas* c = open_document(location, false, false, false, 1, 0, 0, report_errors, remember_recent, path, prompt);
  if (c && c != kChoseForPlace) finish_document_open(c, bounds_text);
}

int32_t open_document_file(const unsigned char* name, int16_t volume, uint32_t folder_id, bool) {
  if (!name || name[0] == 0) return 0;
  FileLocation location{};
  location.volume = volume;
  location.parentId = folder_id;
  const int n = std::min<int>(name[0], kTbxFileLocationNameMax);
  location.name[0] = static_cast<unsigned char>(n);
  std::memcpy(location.name + 1, name + 1, static_cast<size_t>(n));
  g_file_had_mask_bytes = 0;
  canvas* c = open_document(&location, false, false, false, 1, 0, 0, true, true, nullptr, nullptr);
  if (!c || c == kChoseForPlace) return 0;
  return finish_document_open(c) ? 1 : 0;
}

void reopen_documents() {
  bool& reopen = Vantyr::Brisal::Framework::reopenDocumentsSwitch;
  if (!reopen) return;
  const RecentFilesList entries = recent_files_list();
  for (int16_t i = 0; i < entries.count; ++i) {
    if (!entries.entries[i].open) continue;
    // The list moves as documents open: find the entry again by its path.
    const int16_t k = find_recent_file(entries.entries[i].path);
    if (k >= 0) open_recent_file(static_cast<int16_t>(recent_files_list().base_item + k + 1), false);
  }
  reopen = false;
}

void place_file() {
  FileLocation location;
  std::string chosen;
  if (open_document(&location, false, false, true, 0, 0, 0, true, true, &chosen, nullptr) != kChoseForPlace) return;
  uint32_t type = 0;
  if (!check_and_type_file(location, &type, true)) return;
  char folder[1024] = {};
  if (tbx_get_folder_path(location.parentId, location.volume, folder, sizeof folder) != 0) return;
  std::string path = folder;
  if (path.empty() || path.back() != kPathSeparator) path += kPathSeparator;
  path += std::string(reinterpret_cast<const char*>(location.name + 1), location.name[0]);
  std::string name = chosen;
  canvas* c = open_document(&location, false, false, true, 0, 0, 1, true, true, &name, nullptr);
  if (!c || c == kChoseForPlace) return;
  if (run_place_dialog(c, 0, path)) {
    rebuild_channels_list();
    refresh_layer_controls(true);
  }
}

void save_current_document(bool add_recent, bool check_exists, bool confirm) {
  canvas* c = current_canvas;
  if (!c) return;
  std::string path, name;
  if (movie_is_current()) {
    // A movie's frames live in its frame-stack file: saving is writing the current frame back.
    // The recent entry is the frame stack's: the document may carry the name of a numbered file.
    if (movie_commit_frame(current_movie)) {
      path = current_movie->path;
      name = frame_stack_display_name(current_movie);
    }
  } else {
    bool forced = false;
    if (check_exists) {
      TQZFile* f = TQZFile::Create(TQZStringUTF8(c->full_path()));
      forced = !f || !f->Exists();
      if (f) f->Dispose();
    }
    if (save_or_save_as(c, forced, 1, confirm)) after_save(c);
    path = c->full_path();
    name = c->file_name;
  }
  if (add_recent) add_recent_file(utf8_to_w(path), utf8_to_w(name), c->window_bounds_text(), false);
  update_menu_state();
}

void save_as_command() {
  canvas* c = current_canvas;
  if (!c) return;
  if (movie_is_current()) {
    // Only the frame stack itself goes to the recent list; exports of the movie do not.
    if (save_movie_document() && movie_save_settings().choice == kSaveFrameStack && current_movie) {
      add_recent_file(utf8_to_w(current_movie->path), utf8_to_w(frame_stack_display_name(current_movie)),
                      c->window_bounds_text(), false);
      update_menu_state();
    }
    return;
  }
  if (save_or_save_as(c, true, 0, true)) {
    after_save(c);
    add_recent_file(utf8_to_w(c->full_path()), utf8_to_w(c->file_name), c->window_bounds_text(), false);
  }
}

void iterative_save() {
  canvas* c = current_canvas;
  if (!c || !c->document_changed.changed) return;
  if (!c->has_file) {
    save_as_command();
    return;
  }
  TQZFile* f = TQZFile::Create(TQZStringUTF8(c->file_name));
  std::string base = f ? static_cast<std::string>(f->GetNameWithoutExtension()) : c->file_name;
  std::string extension = f ? static_cast<std::string>(f->GetExtension()) : std::string();
  if (f) f->Dispose();
  int n = 0;
  bool numbered = false;
  if (base.size() >= 5 && base[base.size() - 4] == '_' && std::isdigit(static_cast<unsigned char>(base[base.size() - 3])) &&
      std::isdigit(static_cast<unsigned char>(base[base.size() - 2])) &&
      std::isdigit(static_cast<unsigned char>(base.back()))) {
    n = std::stoi(base.substr(base.size() - 3));
    base.resize(base.size() - 4);
    numbered = true;
  }
  if (base.size() > 255 || n > 998) {
    save_as_command();
    return;
  }
  ++n;
  const std::string old_name = c->file_name;
  char digits[16];
  std::snprintf(digits, sizeof digits, "_%03d", n);
  // A numbered file that could not be written (and no other place chosen in the Save As that
  // followed) is not the document's: it keeps the name of the file it has, as its title shows,
  // also when a failure the run loop catches ends the save.
  struct KeepsItsFile {
    canvas* c;
    std::string name;
    ~KeepsItsFile() {
      if (c->document_changed.changed) c->set_file_name(name);
    }
  } keeps{c, old_name};
  c->set_file_name(base + digits + (extension.empty() ? std::string() : "." + extension));
  TQZFile* target = TQZFile::Create(TQZStringUTF8(c->full_path()));
  const bool exists = target && target->Exists();
  if (target) target->Dispose();
  if (exists) {
    unsigned char text[256] = {}, name[256] = {};
    get_indexed_pstring(text, kFileExistsTextList, kFileExistsTextItem);
    std::string shown = c->file_name;
    truncate_middle_with_ellipsis(shown, kAlertNameLength);
    // The question names the file where its text has ^1; the alert shows the whole text as ^0.
    TQZStringUTF8(shown).ToPPtr(name);
    unsigned char question[256] = {};
    fill_message_markers(text, name, nullptr, nullptr, question);
    tbx_set_alert_params(question, name, nullptr, nullptr);
    if (show_alert_style2(kFileExistsAlert) == 2) {
      save_as_command();
      return;
    }
  }
  if (numbered) remove_recent_file_by_path(utf8_to_w(c->folder_path() + base));
  save_current_document(true, false, true);
  if (!numbered) add_recent_file(utf8_to_w(c->full_path()), utf8_to_w(c->file_name), c->window_bounds_text(), false);
}

namespace {

// The document's layers, its channel rows and its mask channels let go of.
void release_layers_and_channels(canvas* c) {
  while (!list_head_empty(c->children)) {
    ListNode* n = c->children.next;
    list_unlink(*n);
    n->next = n->prev = nullptr;
    release_cruiser(cruiser::from_link(n));
  }
  c->current_layer = nullptr;
  free_channel_list(c);
}

// A document's picture, layers, profile and change mark held in memory in the native form, to
// be read back into the same canvas. Its undo and redo steps name its layers and channels, so
// those are held aside as the objects they are: a revert given up gives the same ones back, and
// the artist can still undo; a revert that goes ahead lets them go.
class KeptDocument {
 public:
  explicit KeptDocument(canvas* c)
      : c_(c),
        kept_(write_native_document(&copy_, c, true, false) == 0),
        changed_(c->document_changed.changed),
        type_(c->file_info ? c->file_info->file_type : kDocFileNative) {
    list_head_init(layers_);
    list_head_init(masks_);
    list_head_init(rows_);
  }
  ~KeptDocument() { let_go(); }
  KeptDocument(const KeptDocument&) = delete;
  KeptDocument& operator=(const KeptDocument&) = delete;

  // The layers, channel rows and mask channels leave the document for the reader's.
  void set_aside() {
    // The magic wand's hold on a mask channel would outlive the channel once it is let go of.
    free_canvas_mask_reference(c_);
    trade_with_document();
    held_ = true;
  }

  void put_back() {
    if (kept_) {
      copy_.clear();
      copy_.seekg(0);
      // Read without questions: the profile the copy holds is the document's own.
      if (read_native_document(copy_, TQZStringUTF8(c_->full_path()), true, true, false, false, false, false,
                               false)) {
        if (c_->file_info) c_->file_info->SetType(type_);
        set_document_changed(c_->document_changed, changed_);
      }
    }
    if (!held_) return;
    // The copy's layers and channels stand for the ones set aside, which the undo steps name.
    release_layers_and_channels(c_);
    trade_with_document();
    held_ = false;
  }

  // The revert went ahead: the layers and channels set aside go.
  void let_go() {
    if (!held_) return;
    trade_with_document();
    release_layers_and_channels(c_);
    trade_with_document();
    held_ = false;
  }

 private:
  // The document takes what is held aside, and what it had is held instead; a canvas without
  // layers is the selected row, as a new one is.
  void trade_with_document() {
    list_trade(c_->children, layers_);
    list_trade(c_->mask_channels, masks_);
    list_trade(c_->channels, rows_);
    std::swap(c_->current_layer, current_layer_);
    std::swap(c_->current_channel, current_channel_);
    std::swap(c_->selected, selected_);
  }

  canvas* c_;
  std::stringstream copy_;
  bool kept_;
  bool changed_;
  int16_t type_;
  bool held_ = false;
  ListHead layers_;
  ListHead masks_;
  ListHead rows_;
  cruiser* current_layer_ = nullptr;
  ChannelEntry* current_channel_ = nullptr;
  uint8_t selected_ = 1;
};

}  // namespace

void revert_document(bool confirmed) {
  canvas* c = current_canvas;
  if (!c) return;
  if (!confirmed && show_alert_style2(kRevertAlert) != 1) return;
  if (movie_is_current()) {
    // The frame is read again as its file has it; committing it first would keep the edits.
    movie_revert_frame();
    update_menu_state();
    return;
  }
  // The document lets go of its layers only once its file is there to be read back: a file
  // moved or deleted since it was saved would otherwise leave an empty canvas, and the work
  // would be lost with nothing to show for it.
  FileLocation location;
  uint32_t type = 0;
  if (document_file_spec(c, &location) != 0) {
    report_cannot_open(TQZStringUTF8(c->full_path()));
    return;
  }
  if (!check_and_type_file(location, &type, true)) return;
  // The readers let go of the picture before they can still give up (the artist cancelling the
  // colour-profile question, say); the document is kept aside so that it can be put back as it
  // was instead of leaving an empty canvas.
  KeptDocument kept(c);
  if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->DocumentChanged();
  clear_paint_target();
  select_none(c);
  free_frisket_list(c->frisket_list);
  c->annotations.clear();
  kept.set_aside();
  // A transparent file's canvas is hidden under the layer that holds its picture; that layer has
  // just gone, and the file read back decides afresh (a flat file shows its canvas).
  c->flags &= ~kItemHidden;
  c->planes[plane_depth].release();
  c->impasto_lit = 0;
  delete c->impasto_map;
  c->impasto_map = nullptr;
  if (c->planes[plane_wet_1].in_use()) {
    delete c->wet_layer;
    c->wet_layer = nullptr;
    c->planes[plane_wet_1].release();
  }
  c->planes[plane_wet_2].release();
  std::wstring mask_name;
  get_indexed_wstring(mask_name, kCanvasMaskNameList, kCanvasMaskNameItem);
  select_channel(c, new_channel_entry(c, nullptr, 0, TQZStringUTF8(mask_name), nullptr));
  c->selection_state.mask_selection = 0;
  c->selection_state.friskets_rasterised = 0;
  g_file_had_mask_bytes = 0;
  std::string name = c->file_name;
  const bool reverted = open_document(&location, true, false, false, 1, 0, 0, true, true, &name, nullptr);
  if (reverted) {
    kept.let_go();
  } else {
    // Without a copy kept (no memory for it) the reader leaves its own canvas pixels; either way
    // the palettes must not go on showing what the reader let go of.
    kept.put_back();
    rebuild_channels_list();
    refresh_layer_controls(true);
    update_canvas_area(c, c->bounds);
  }
  show_mask_selection_when_found();
  // A revert given up leaves the document as the artist had it: a replayed session must not
  // revert it either.
  if (reverted) record_revert();
}

void show_brush_creator_canvas() {
  for (ListNode* n = document_list().next; n && n != &document_list(); n = n->next) {
    canvas* c = document_of_link(n);
    BrslEditArea* area = c->window ? edit_area_of(c) : nullptr;
    if (area && area->IsBrushCreator()) {
      set_current_document(c);
      return;
    }
  }
  NewImageSettings& s = new_image_settings();
  s.movie = 0;
  s.resolution = 72.0;
  s.paper_color = 0xFFFFFFFF;
  s.width = static_cast<int16_t>(kBrushCreatorWidth - kScrollBarRoom);
  s.height = static_cast<int16_t>(kBrushCreatorHeight - kScrollBarRoom);
  s.width_unit = s.height_unit = s.resolution_unit = 1;
  s.frames = 1;
  new_document(s.width, s.height, 72.0, 1, 1, 1, 0xFFFFFFFF, 1, std::string());
}

// ---- Session commands ----

namespace {

// The fields "new" and "new_3" share at the start of their records: size, resolution, units and
// paper colour.
void read_new_fields(Reader& rd, NewImageSettings& s) {
  s.width = rd.word();
  s.height = rd.word();
  s.resolution = rd.real();
  s.width_unit = rd.word();
  s.height_unit = rd.word();
  s.resolution_unit = rd.word();
  s.paper_color = static_cast<uint32_t>(rd.longword());
}

void describe_new_fields(size_t start) {
  describe_script_short_param(kWidthLabel, static_cast<int32_t>(start), 1, 32767);
  describe_script_short_param(kHeightLabel, static_cast<int32_t>(start + 2), 1, 32767);
  describe_script_short_param(kResolutionLabel, static_cast<int32_t>(start + 4), 1, 10000);
  describe_script_short_param(kWidthUnitLabel, static_cast<int32_t>(start + 16), 0, 7);
  describe_script_short_param(kHeightUnitLabel, static_cast<int32_t>(start + 18), 0, 7);
  describe_script_short_param(kResolutionUnitLabel, static_cast<int32_t>(start + 20), 0, 2);
  describe_script_long_param(kPaperLabel, static_cast<int32_t>(start + 22), 0, -1);
}

}  // namespace

bool new_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      if (register_script_command_name("new", new_command) != 0 || register_script_opcode(kNewOpcode, new_command, 0) != 0)
        return false;
      set_script_opcode_flags(kNewOpcode, 9);
      return true;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t w, h, wu, hu, ru, r, g, b;
      double res;
      if (!script_parse_short_arg(cursor, "width", &w, 1, 32767) || !script_parse_short_arg(cursor, "height", &h, 1, 32767) ||
          !script_parse_double_arg(cursor, "resolution", &res, 1, 10000) ||
          !script_parse_short_arg(cursor, "width_unit", &wu, 1, 7) ||
          !script_parse_short_arg(cursor, "height_unit", &hu, 1, 7) ||
          !script_parse_short_arg(cursor, "resolution_unit", &ru, 1, 2) || !script_match_keyword(cursor, "paper_color") ||
          !script_parse_short_arg(cursor, "red", &r, 0, 255) || !script_parse_short_arg(cursor, "green", &g, 0, 255) ||
          !script_parse_short_arg(cursor, "blue", &b, 0, 255) || !script_expect_end_of_line(cursor))
        return parse_failed();
      Writer wr{cursor->session ? cursor->session : session};
      wr.header(kNewOpcode, 0, 34);
      wr.word(w);
      wr.word(h);
      wr.real(res);
      wr.word(wu);
      wr.word(hu);
      wr.word(ru);
      wr.longword(static_cast<int32_t>(pack_colour(r, g, b)));
      return true;
    }
    case kScriptPrint:
    case kScriptPlay:
    case kScriptDescribe: {
      Reader rd{session};
      const size_t start = session_tell(session);
      NewImageSettings s = new_image_settings();
      read_new_fields(rd, s);
      if (!rd.ok) return false;
      if (mode == kScriptPrint) {
        script_print_line(string_printf("new width %d height %d resolution %10.5f width_unit %d height_unit %d resolution_unit "
                                 "%d paper_color red %d green %d blue %d\n",
                                 s.width, s.height, s.resolution, s.width_unit, s.height_unit, s.resolution_unit,
                                 (s.paper_color >> 16) & 0xFF, (s.paper_color >> 8) & 0xFF, s.paper_color & 0xFF));
        return true;
      }
      if (mode == kScriptDescribe) {
        describe_new_fields(start);
        return true;
      }
      new_image_settings() = s;
      if (!new_document(s.width, s.height, s.resolution, s.width_unit, s.height_unit, s.resolution_unit, s.paper_color,
                        0, std::string()))
        return true;
      record_new_3(new_image_settings());
      unsigned char untitled[256] = {};
      get_indexed_pstring(untitled, kUntitledList, kUntitledItem);
      current_canvas->set_file_name_from_pstring(untitled);
      current_canvas->update_window_title();
      rebuild_document_menus();
      return true;
    }
    default:
      return false;
  }
}

bool new_3_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      if (register_script_command_name("new_3", new_3_command) != 0 ||
          register_script_opcode(kNew3Opcode, new_3_command, 0) != 0)
        return false;
      set_script_opcode_flags(kNew3Opcode, 9);
      return true;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char name[256];
      NewImageSettings s;
      int16_t r, g, b, movie;
      int32_t name_bytes = 0;
      if (!script_parse_path_arg(cursor, name, &name_bytes) ||
          !script_parse_short_arg(cursor, "width", &s.width, 0, 32767) ||
          !script_parse_short_arg(cursor, "height", &s.height, 0, 32767) ||
          !script_parse_double_arg(cursor, "resolution", &s.resolution, 1, 10000) ||
          !script_parse_short_arg(cursor, "width_unit", &s.width_unit, 0, 32767) ||
          !script_parse_short_arg(cursor, "height_unit", &s.height_unit, 0, 32767) ||
          !script_parse_short_arg(cursor, "resolution_unit", &s.resolution_unit, 0, 32767) ||
          !script_match_keyword(cursor, "paper_color") || !script_parse_short_arg(cursor, "red", &r, 0, 32767) ||
          !script_parse_short_arg(cursor, "green", &g, 0, 32767) || !script_parse_short_arg(cursor, "blue", &b, 0, 32767) ||
          !script_parse_short_arg(cursor, "movie", &movie, 0, 1) ||
          !script_parse_short_arg(cursor, "frames", &s.frames, 0, 32767) || !script_expect_end_of_line(cursor) ||
          !script_read_path_lines(cursor, name, name_bytes))
        return parse_failed();
      s.paper_color = pack_colour(r, g, b);
      s.movie = static_cast<uint8_t>(movie);
      write_new_3(Writer{cursor->session ? cursor->session : session}, s, name);
      return true;
    }
    case kScriptPrint:
    case kScriptPlay:
    case kScriptDescribe: {
      Reader rd{session};
      const size_t start = session_tell(session);
      NewImageSettings s = new_image_settings();
      read_new_fields(rd, s);
      s.movie = static_cast<uint8_t>(rd.word());
      s.frames = rd.word();
      unsigned char name[258] = {};
      rd.pstring(name, header ? header->length - 38 : 256);
      if (!rd.ok) return false;
      if (mode == kScriptPrint) {
        // A long name is written out after the line, as a long path is.
        script_print_path_line(name, [&](const std::string& name_text) {
          return string_printf("new_3 %s width %d height %d resolution %10.5f width_unit %d height_unit %d "
                               "resolution_unit %d paper_color red %d green %d blue %d movie %d frames %d\n",
                               name_text.c_str(), s.width, s.height, s.resolution, s.width_unit, s.height_unit,
                               s.resolution_unit, (s.paper_color >> 16) & 0xFF, (s.paper_color >> 8) & 0xFF,
                               s.paper_color & 0xFF, s.movie, s.frames);
        });
        return true;
      }
      if (mode == kScriptDescribe) {
        describe_new_fields(start);
        describe_script_short_param(kMovieLabel, static_cast<int32_t>(start + 26), 0, 1);
        describe_script_short_param(kFramesLabel, static_cast<int32_t>(start + 28), 1, -1);
        describe_script_long_param(kNameLabel, static_cast<int32_t>(start + 30), 0, -1);
        return true;
      }
      new_image_settings() = s;
      const bool made = s.movie ? new_movie_document(s.frames, s.width, s.height, s.resolution, s.width_unit,
                                                     s.height_unit, s.resolution_unit, s.paper_color, std::string())
                                : new_document(s.width, s.height, s.resolution, s.width_unit, s.height_unit,
                                               s.resolution_unit, s.paper_color, 0, std::string());
      if (!made || !current_canvas) return true;
      // The recorded name may be that of a document open now (an untitled one numbered alike in
      // this run): the fresh name stays then, or two windows would share one title, and the
      // script's later records that name the recorded document reach this one, not the open one.
      const std::string recorded(reinterpret_cast<const char*>(name + 1), name[0]);
      if (!document_name_in_use(recorded, current_canvas)) current_canvas->set_file_name(recorded);
      else note_played_document_renamed(recorded, current_canvas->file_name);
      current_canvas->update_window_title();
      rebuild_document_menus();
      record_new_3(s);
      return true;
    }
    default:
      return false;
  }
}

namespace {

bool open_record_mode(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument,
                      bool with_convert_paths) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t convert = 0;
      unsigned char path[256];
      int32_t path_bytes = 0;
      if (with_convert_paths && !script_parse_short_arg(cursor, "convert_paths", &convert, 0, 2)) return parse_failed();
      if (!script_parse_path_arg(cursor, path, &path_bytes) || !script_expect_end_of_line(cursor) ||
          !script_read_path_lines(cursor, path, path_bytes))
        return parse_failed();
      Writer w{cursor->session ? cursor->session : session};
      w.header(kOpenOpcode, 1, 10 + session_pstring_size(path));
      w.word(convert);
      w.pstring(path);
      return true;
    }
    case kScriptPrint:
    case kScriptPlay:
    case kScriptDescribe: {
      Reader rd{session};
      const size_t start = session_tell(session);
      const bool has_convert = header && (header->sub_code & 1);
      const int16_t convert = has_convert ? rd.word() : 0;
      unsigned char path[258] = {};
      rd.pstring(path, header ? header->length - 8 - (has_convert ? 2 : 0) : 256);
      if (!rd.ok) return false;
      if (mode == kScriptPrint) {
        script_print_path_line(path, [convert](const std::string& path_text) {
          return string_printf("brisal5_open convert_paths %d %s\n", convert, path_text.c_str());
        });
        return true;
      }
      if (mode == kScriptDescribe) {
        if (has_convert) describe_script_short_param(kConvertPathsLabel, static_cast<int32_t>(start), 0, 2);
        describe_script_long_param(kNameLabel, static_cast<int32_t>(start + (has_convert ? 2 : 0)), 0, -1);
        return true;
      }
      remembered_frisket_answer = convert;
      FileLocation location;
      if (recorded_path_to_file_spec(path, &location) != 0) {
        // The file's folder is gone as well: the person is told which file, as when only the
        // file is missing, before the playback stops.
        report_cannot_open(TQZStringUTF8(path_of_colon_path(path)));
        return false;
      }
      apply_extension_rule(location);
      g_file_had_mask_bytes = 0;
      canvas* c = open_document(&location, false, false, false, 1, 1, 0, true, true, nullptr, nullptr);
      if (!c || c == kChoseForPlace) return false;
      if (!open_document_window(c, false, std::string())) return false;
      show_mask_selection_when_found();
      rebuild_channels_list();
      refresh_layer_controls(true);
      record_open(path_of_colon_path(path));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool open_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  if (mode == kScriptRegister) return register_script_command_name("open", open_command) == 0;
  return open_record_mode(mode, session, header, argument, false);
}

bool brisal5_open_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  if (mode == kScriptRegister) {
    if (register_script_command_name("brisal5_open", brisal5_open_command) != 0 ||
        register_script_opcode(kOpenOpcode, brisal5_open_command, 0) != 0)
      return false;
    set_script_opcode_flags(kOpenOpcode, 1);
    return true;
  }
  return open_record_mode(mode, session, header, argument, true);
}

namespace {

// "save", "close" and "revert": the keyword alone.
bool keyword_mode(int16_t mode, ScriptSession* session, void* argument, const char* keyword, int16_t opcode,
                  ScriptCommandHandler handler, bool line_must_end) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name(keyword, handler) == 0 &&
             register_script_opcode(opcode, handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (line_must_end && !script_expect_end_of_line(cursor)) return parse_failed();
      Writer{cursor->session ? cursor->session : session}.header(opcode, 0, 8);
      return true;
    }
    case kScriptPrint:
      script_print_line(std::string(keyword) + "\n");
      return true;
    case kScriptDescribe:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool save_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  if (mode == kScriptPlay) {
    save_current_document(true, false, true);
    return true;
  }
  return keyword_mode(mode, session, argument, "save", kSaveOpcodeRecord, save_command, false);
}

bool close_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  if (mode == kScriptPlay) {
    close_current_document(true);
    return true;
  }
  const bool ok = keyword_mode(mode, session, argument, "close", kCloseOpcode, close_command, true);
  if (ok && mode == kScriptRegister) set_script_opcode_flags(kCloneOpenOpcode, 1);
  return ok;
}

bool revert_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  if (mode == kScriptPlay) {
    revert_document(true);
    return true;
  }
  return keyword_mode(mode, session, argument, "revert", kRevertOpcode, revert_command, true);
}

// A played save record saves the current document under the file it names, even one that has
// never had a file: the script chose the file, so only a failed save asks for another. The file
// goes into the recording too; a plain "save" would ask where to put an unnamed document when
// that recording is played in its turn.
namespace {
void save_played_to_file(canvas* c, int16_t type, int16_t flags, bool confirm) {
  if (c->file_info) c->file_info->SetType(type);
  c->native_option = (flags & 2) ? 1 : 0;
  c->has_file = 1;
  bool saved = save_document(c, flags & 1, true, create_backup_on_save(), confirm) == 0;
  if (saved) record_save_to_file(c->full_path(), type, flags);
  else saved = save_as_interactive(c);
  if (saved) after_save(c);
  update_menu_state();
}

// The head of a Save As or Save As EPS record as read back: where the record's fields begin in
// the session, the path, the file type and the flags.
struct SaveRecordHead {
  size_t start = 0;
  unsigned char path[258] = {};
  int16_t type = 0, flags = 0;
};

// extra: the length of the fields after the head, as write_save_record_head takes it.
SaveRecordHead read_save_record_head(Reader& rd, const ScriptRecordHeader* header, int32_t extra) {
  SaveRecordHead h;
  h.start = session_tell(rd.session);
  rd.pstring(h.path, header ? header->length - 12 - extra : 256);
  h.type = rd.word();
  h.flags = rd.word();
  return h;
}

// The head's name, type and flags fields described for the script editor, the type's under
// type_label.
void describe_save_record_head(const SaveRecordHead& h, int16_t type_label) {
  const int32_t after = static_cast<int32_t>(h.start) + session_pstring_size(h.path);
  describe_script_long_param(kNameLabel, static_cast<int32_t>(h.start), 0, -1);
  describe_script_short_param(type_label, after, 0, 12);
  describe_script_short_param(kFlagsLabel, after + 2, 0, 3);
}

// The quoted path, the type and the flags of a save_as or save_as_eps line.
// A path named by its length is left in *path_bytes, for its lines after the save line.
bool parse_save_line_head(ScriptTextCursor* cursor, unsigned char* path, int32_t* path_bytes, int16_t* type,
                          int16_t* flags) {
  return script_parse_path_arg(cursor, path, path_bytes) && script_parse_short_arg(cursor, "type", type, -32767, 32767) &&
         script_parse_short_arg(cursor, "flags", flags, -32767, 32767);
}

// The current document, named and placed by the path a played save records (with the extension
// rule when asked); null without a document or when the path names no file.
canvas* document_named_by_recorded_path(const unsigned char* path, bool extension_rule) {
  canvas* c = current_canvas;
  FileLocation location;
  if (!c || recorded_path_to_file_spec(path, &location) != 0) return nullptr;
  if (extension_rule) apply_extension_rule(location);
  const VolumeFolder folder{location.volume, location.parentId};
  set_document_folder_from_spec(c, &folder);
  c->set_file_name_from_pstring(location.name);
  return c;
}
}  // namespace

bool save_as_script_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("save_as", save_as_script_command) == 0 &&
             register_script_opcode(kSaveAsOpcode, save_as_script_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char path[256];
      int32_t path_bytes = 0;
      int16_t type, flags;
      if (!parse_save_line_head(cursor, path, &path_bytes, &type, &flags) || !script_expect_end_of_line(cursor) ||
          !script_read_path_lines(cursor, path, path_bytes))
        return parse_failed();
      write_save_record_head(Writer{cursor->session ? cursor->session : session}, kSaveAsOpcode, 0, path, type, flags);
      return true;
    }
    case kScriptPrint:
    case kScriptPlay:
    case kScriptDescribe: {
      Reader rd{session};
      const SaveRecordHead h = read_save_record_head(rd, header, 0);
      if (!rd.ok) return false;
      if (mode == kScriptPrint) {
        script_print_path_line(h.path, [&h](const std::string& path_text) {
          return string_printf("save_as %s type %d flags %d\n", path_text.c_str(), h.type, h.flags);
        });
        return true;
      }
      if (mode == kScriptDescribe) {
        describe_save_record_head(h, kSaveTypeLabel);
        return true;
      }
      canvas* c = document_named_by_recorded_path(h.path, true);
      if (!c) return false;
      save_played_to_file(c, h.type, h.flags, false);
      return true;
    }
    default:
      return false;
  }
}

bool save_as_eps_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("save_as_eps", save_as_eps_command) == 0 &&
             register_script_opcode(kSaveAsEpsOpcode, save_as_eps_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char path[256];
      int32_t path_bytes = 0;
      int16_t type, flags, flags2, spot;
      if (!parse_save_line_head(cursor, path, &path_bytes, &type, &flags) ||
          !script_parse_short_arg(cursor, "flags2", &flags2, -32767, 32767) ||
          !script_parse_short_arg(cursor, "spot_type", &spot, -32767, 32767) || !script_expect_end_of_line(cursor) ||
          !script_read_path_lines(cursor, path, path_bytes))
        return parse_failed();
      Writer w{cursor->session ? cursor->session : session};
      write_save_record_head(w, kSaveAsEpsOpcode, 4, path, type, flags);
      w.word(flags2);
      w.word(spot);
      return true;
    }
    case kScriptPrint:
    case kScriptPlay:
    case kScriptDescribe: {
      Reader rd{session};
      const SaveRecordHead h = read_save_record_head(rd, header, 4);
      const int16_t flags2 = rd.word();
      const int16_t spot = rd.word();
      if (!rd.ok) return false;
      if (mode == kScriptPrint) {
        script_print_path_line(h.path, [&h, flags2, spot](const std::string& path_text) {
          return string_printf("save_as_eps %s type %d flags %d flags2 %d spot_type %d\n", path_text.c_str(), h.type,
                               h.flags, flags2, spot);
        });
        return true;
      }
      if (mode == kScriptDescribe) {
        describe_save_record_head(h, kTypeLabel);
        const int32_t after = static_cast<int32_t>(h.start) + session_pstring_size(h.path);
        describe_script_short_param(kFlags2Label, after + 4, 0, 127);
        describe_script_short_param(kSpotTypeLabel, after + 6, 0, 32767);
        return true;
      }
      EpsOptions& o = eps_options();
      o.set_flags2(static_cast<uint16_t>(flags2));
      o.spotType = spot;
      canvas* c = document_named_by_recorded_path(h.path, false);
      if (!c) return false;
      o.interactive = false;
      save_played_to_file(c, h.type, h.flags, true);
      o.interactive = true;
      return true;
    }
    default:
      return false;
  }
}

bool register_file_commands() {
  struct Command {
    const char* keyword;
    ScriptCommandHandler handler;
  };
  static constexpr Command kCommands[] = {
      {"new", new_command},         {"new_3", new_3_command},     {"brisal5_open", brisal5_open_command},
      {"open", open_command},       {"save", save_command},       {"save_as", save_as_script_command},
      {"save_as_eps", save_as_eps_command}, {"close", close_command}, {"revert", revert_command},
  };
  bool ok = true;
  for (const Command& c : kCommands) {
    // A program started again in the same process finds its commands still registered.
    if (script_command_handler(c.keyword) == c.handler) continue;
    ok = c.handler(kScriptRegister, nullptr, nullptr, nullptr) && ok;
  }
  return ok;
}
