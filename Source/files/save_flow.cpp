#include "files/save_flow.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/message_boxes.h"
#include "app/files/file_references.h"
#include "app/files/file_system_calls.h"
#include "app/files/folder_refs.h"
#include "app/files/preferences.h"
#include "app/files/synced_output_file.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/string_lists.h"
#include "color/CMDocument.h"
#include "color/cm_settings.h"
#include "color/Win_CMProfile.h"
#include "document/undo/tile_loss_watch.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/LayerTreeIterator.h"
#include "files/doc_file_types.h"
#include "files/eps/eps_export.h"
#include "files/file_commands.h"
#include "files/formats/foreign_formats.h"
#include "files/formats/tga/tga_files.h"
#include "files/native/native_items.h"
#include "PicDB/picture_database.h"
#include "files/native/native_writer.h"
#include "files/open_flow.h"
#include "files/safe_file_write.h"
#include "files/saved_sf_state.h"
#include "plugins/plugin_runs.h"
#include "Framework/StringTable.h"
#include "QZFile.h"
#include "scripts/session_script.h"
#include "kernel_files.h"
#include "tbx_file.h"
#include "tbx_stdfile.h"
#include "win32_user.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"

namespace {

constexpr int16_t kBusyCursorId = 4;
constexpr int16_t kSaveNamesList = 4000;
constexpr int16_t kTempNameItem = 1;
constexpr int16_t kBackupNameItem = 2;
constexpr int16_t kKeptNameItem = 4;  // item 3 names the substitution resource file
constexpr int16_t kOtherReasonItem = 8;
constexpr int16_t kOpenElsewhereItem = 9;
constexpr int32_t kShownNameLength = 64;  // leaves the message room in one alert text
constexpr int16_t kNoTypeMessage = 139;
constexpr int16_t kReliefLostWarning = 1223;  // message list: impasto depth left out
constexpr int16_t kReplaceFailedMessage = 22;
constexpr int16_t kSaveOpcode = 140;
constexpr int32_t kDocumentOperation = 859;
constexpr int16_t kTempNameTries = 999;
constexpr TbxResult kDuplicateFileErr = -36;
// The earlier file could not be kept as the backup asked for: no backup name took it. Below every
// negated system error, which the other failures of the replacement give.
constexpr int16_t kNoBackupNameErr = -1000;
constexpr int16_t kNoBackupNameItem = 10;
constexpr int kNameRoom = 101;

// Controls of the save dialog's template.
constexpr uint32_t kUncompressedBox = 1043;
constexpr uint32_t kAlphaBox = 1044;
constexpr uint32_t kEmbedProfileBox = 1045;

std::string list_text(int16_t list, int16_t item) {
  std::wstring w;
  if (!get_indexed_wstring(w, list, item)) return {};
  return TQZStringUTF8(w);
}

// A "Str#|<list>_<item>" text of the string tables, or the list item itself when the tables
// have no copy of it.
std::wstring warning_text(int16_t list, int16_t item) {
  const std::wstring key = std::to_wstring(list) + L"_" + std::to_wstring(item);
  std::wstring text = StringTable::Instance()->Lookup(L"Str#", key);
  if (text == L"~" + key + L"~") get_indexed_wstring(text, list, item);
  return text;
}

bool warned_off(int16_t list, int16_t item) { return message_box(warning_text(list, item), 2) != 1; }

// Impasto paint that only the native type keeps: a depth plane with a tile off the flat level, on
// the canvas or on any image layer. A plane that was made but never painted is no loss.
bool has_relief(const picture& p) {
  if (!member_present(p, plane_depth)) return false;
  int32_t top, left, bottom, right;
  return const_cast<picture&>(p).plane_database(plane_depth)->FindDatabaseTileBounds(top, left, bottom, right, 0xFFFF);
}

bool document_has_relief(canvas* c) {
  bool found = has_relief(*c);
  for_each_layer_below(*c, [&](cruiser* item) {
    if (found || item->kind != kind_image_layer) return;
    if (const picture* p = dynamic_cast<const picture*>(item)) found = has_relief(*p);
  }, false);
  return found;
}

bool path_exists(const std::string& path) {
  TQZFile* f = TQZFile::Create(TQZStringUTF8(path));
  const bool exists = f && f->Exists();
  if (f) f->Dispose();
  return exists;
}

void split_name(const std::string& name, std::string& base, std::string& extension) {
  TQZFile* f = TQZFile::Create(TQZStringUTF8(name));
  base = f ? static_cast<std::string>(f->GetNameWithoutExtension()) : name;
  extension = f ? static_cast<std::string>(f->GetExtension()) : std::string();
  if (f) f->Dispose();
}

// The writer of the document's type into its (temporary) full path; its result.
int16_t write_by_type(canvas* c, int16_t type, int16_t alpha, bool interactive, bool confirm,
                      const std::string& target) {
  switch (type) {
    case kDocFileNative: return write_native_document(nullptr, c, interactive, true);
    case kDocFileEps: return export_eps_document(c, target);
    case kDocFileArtwork: return write_document_with_plugin(foreign_file_type(type), c->full_path(), target);
    case kDocFilePsd:
      c->native_option = static_cast<uint8_t>(save_options().save_uncompressed_option != 0);
      return write_foreign_document(type, c, alpha, interactive, confirm, target);
    case kDocFileTiff:
    case kDocFilePng:
    case kDocFileTga:
      return write_foreign_document(type, c, alpha != 0, interactive, confirm, target);
    case kDocFileGif:
    case kDocFileJpeg:
      return write_foreign_document(type, c, alpha, interactive && confirm, confirm, target);
    case kDocFileBmp:
    case kDocFilePcx:
    case kDocFilePict:
      return write_foreign_document(type, c, alpha, interactive, confirm, target);
    default: return kSaveFailed;
  }
}

// Copies a file byte for byte (for a backup where a second link to it cannot be made).
bool copy_file(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  SyncedOutputFile* out = SyncedOutputFile::create(to);
  if (!in || !out) {
    delete out;
    return false;
  }
  // Inserting an empty file puts no character, which the stream takes for a failed write.
  if (in.peek() != std::ifstream::traits_type::eof()) *out << in.rdbuf();
  const bool ok = out->commit();
  delete out;
  return ok;
}

// The name the earlier file waits under, beside its backup name, while the new contents take
// the document's name: one a save of another name never uses and the temporary names never
// clear, so that a save cut off before the file has its backup name leaves it where the
// document's next save finds it.
std::string pending_backup_path(const std::string& folder, const std::string& base, const std::string& extension) {
  const std::string dot = extension.empty() ? std::string() : "." + extension;
  return SyncedOutputFile::partial_path_of(folder + base + list_text(kSaveNamesList, kBackupNameItem) + dot);
}

// Puts the earlier file, waiting at aside, under its backup name in its folder: base + the backup
// text + the extension, or with "_001" ... when that name is taken by a file that cannot be
// replaced. The rename replaces an older backup in one step, so that one goes only once the new
// backup has its name. false when every name refused it (it then stays at aside).
bool move_to_backup_name(const std::string& aside, const std::string& folder, const std::string& base,
                         const std::string& extension) {
  const std::string text = list_text(kSaveNamesList, kBackupNameItem);
  const std::string dot = extension.empty() ? std::string() : "." + extension;
  std::string candidate = folder + base + text + dot;
  for (int n = 1; n <= kTempNameTries + 1; ++n) {
    if (file_system_calls().rename(aside.c_str(), candidate.c_str()) == 0) {
      // Two names of one file (an older backup that was a second link to the same contents): the
      // rename leaves both, and the backup name already holds them.
      if (path_exists(aside)) file_system_calls().unlink(aside.c_str());
      return true;
    }
    char counter[8];
    std::snprintf(counter, sizeof counter, "_%03d", n);
    candidate = folder + base + text + counter + dot;
  }
  return false;
}

// Finishes what a save of target_name in folder that was cut off (killed, or the machine
// stopping) left of its backup. Cut off once the new contents had the document's name, the
// earlier file still waits under its pending name and is the artist's only copy of it: it takes
// its backup name now, as that save would have given it. Cut off before, it is only a second
// name (or a copy) of the document's file, which is still in place, and goes; so does a copy of
// it that was cut off half-made.
void settle_backup_of_cut_off_save(const std::string& folder, const std::string& target_name) {
  std::string base, extension;
  split_name(target_name, base, extension);
  const std::string pending = pending_backup_path(folder, base, extension);
  const std::string half_copy = SyncedOutputFile::partial_path_of(pending);
  if (path_exists(half_copy)) file_system_calls().unlink(half_copy.c_str());
  if (!path_exists(pending)) return;
  if (plat::same_file_contents(pending, folder + target_name))
    file_system_calls().unlink(pending.c_str());
  else
    move_to_backup_name(pending, folder, base, extension);
}

HWND g_save_dialog = nullptr;

void set_box(HWND d, uint32_t box, bool checked, bool enabled) {
  tbx_file_dialog_set_item_value(d, box, checked ? 1 : 0);
  tbx_file_dialog_enable_item(d, box, enabled);
}

int16_t type_of_name(const std::string& name) {
  uint32_t type = 0;
  file_type_from_extension(TQZStringUTF8(name), &type);
  return doc_file_type_of_ostype(type);
}

void refresh_save_dialog(HWND d) {
  SaveOptions& o = save_options();
  const int16_t index = tbx_file_dialog_type_index(d);
  char name_text[257] = {};
  tbx_file_dialog_name(d, name_text, sizeof name_text);
  const int16_t before = o.chosen_type;
  if (index >= 0 && index < export_type_table.count) o.chosen_type = export_type_table.codes[index];
  if (o.chosen_type != before) {
    std::string name = name_text;
    const int16_t named = type_of_name(name);
    if (named != o.chosen_type) {
      const size_t dot = name.rfind('.');
      if (dot != std::string::npos) name.resize(dot);
      name += doc_file_type_extension(o.chosen_type);
      tbx_file_dialog_set_name(d, name.c_str());
    }
    o.save_alpha_option = 1;
  }
  const std::string label = TQZStringUTF8(o.embed_profile_label);
  auto embed = [&](bool on) {
    if (on) tbx_file_dialog_set_item_text(d, kEmbedProfileBox, label.c_str());
    set_box(d, kEmbedProfileBox, on && o.embed_profile_option, on);
  };
  switch (o.chosen_type) {
    case kDocFileNative:
      embed(true);
      set_box(d, kUncompressedBox, o.save_uncompressed_option != 0, true);
      set_box(d, kAlphaBox, true, false);
      break;
    case kDocFileTiff:
    case kDocFilePng:
      embed(true);
      set_box(d, kUncompressedBox, true, false);
      set_box(d, kAlphaBox, o.save_alpha_option != 0, true);
      break;
    case kDocFilePsd:
      embed(true);
      set_box(d, kUncompressedBox, o.save_uncompressed_option != 0, true);
      set_box(d, kAlphaBox, o.save_alpha_option != 0, true);
      break;
    case kDocFileTga:
      embed(false);
      set_box(d, kUncompressedBox, true, false);
      o.save_alpha_option = o.layered;
      set_box(d, kAlphaBox, o.layered != 0, o.layered != 0);
      break;
    case kDocFileGif:
      embed(false);
      set_box(d, kUncompressedBox, false, false);
      set_box(d, kAlphaBox, false, false);
      break;
    case kDocFileJpeg:
      embed(true);
      set_box(d, kUncompressedBox, false, false);
      set_box(d, kAlphaBox, false, false);
      break;
    default:  // below 1, BMP, PCX, EPS, PICT and the rest
      embed(false);
      set_box(d, kUncompressedBox, true, false);
      set_box(d, kAlphaBox, false, false);
      break;
  }
}

}  // namespace

SaveOptions& save_options() {
  static SaveOptions options;
  return options;
}

bool create_backup_on_save() { return preference_record().create_backup_on_save != 0; }

DocumentSaveInfo::DocumentSaveInfo(canvas* c, const std::string& title_key) {
  title = TQZStringUTF8(StringTable::Instance()->LookupPath(title_key));
  if (!c) return;
  // A TGA of a canvas with one channel takes that channel as its alpha.
  layered = !list_head_empty(c->children) || (c->flags & kItemHidden) || canvas_has_single_channel(c) ? 1 : 0;
  changed = c->document_changed.changed;
  previous.type = c->file_info ? c->file_info->file_type : kDocFileNative;
  previous.uncompressed = c->native_option;
  previous.file_name = c->file_name;
  previous.folder_path = c->folder_path();
  chosen = previous;
}

void DocumentSaveInfo::ApplyChoice(canvas* c) const {
  if (!c) return;
  if (c->file_info) c->file_info->SetType(chosen.type);
  c->native_option = static_cast<uint8_t>(chosen.uncompressed != 0);
  c->set_file_name(chosen.file_name);
  c->set_folder_path(chosen.folder_path);
}

void DocumentSaveInfo::Restore(canvas* c) const {
  if (!c) return;
  if (c->file_info) c->file_info->SetType(previous.type);
  c->native_option = static_cast<uint8_t>(previous.uncompressed != 0);
  c->set_file_name(previous.file_name);
  c->set_folder_path(previous.folder_path);
  set_document_changed(c->document_changed, changed != 0);
}

int16_t make_temp_save_name(canvas* c) {
  const std::string target = c->file_name;
  c->export_name = target;
  std::string base, extension;
  split_name(target, base, extension);
  const std::string text = list_text(kSaveNamesList, kTempNameItem);
  const std::string dot = extension.empty() ? std::string() : "." + extension;
  for (int n = 1; n <= kTempNameTries; ++n) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", n);
    std::string candidate = base + text + digits;
    const size_t limit = extension.size() + kNameRoom;
    if (candidate.size() + dot.size() > limit) {
      // Shortened in the middle, keeping both ends.
      const size_t l = extension.size() + 98;
      candidate = candidate.substr(0, l - l / 2) + "..." + candidate.substr(candidate.size() - l / 2);
    }
    const std::string name = candidate + dot;
    const std::string path = c->folder_path() + name;
    // What a format plug-in's save cut off under this name left of its folder beside it is never
    // the document's: it goes, whether or not the name is free.
    clear_plugin_save_folder(path);
    if (path_exists(path)) continue;
    // A partial file with no whole one beside it is what a save cut off by the end of the run
    // (killed, or the machine stopping) left half-written: it never held the document, and no
    // other save is under way. It goes, so that the folder does not fill with such halves and
    // the temporary names do not climb from one save to the next.
    const std::string partial = SyncedOutputFile::partial_path_of(path);
    if (path_exists(partial) && file_system_calls().unlink(partial.c_str()) != 0) continue;
    c->set_file_name(name);
    return 0;
  }
  c->set_file_name(target);
  return kDuplicateFileErr;
}

namespace {

// Why the earlier file could not be replaced, from the error that the replacing step gave.
struct FailureReason {
  int error;
  int16_t item;
};
constexpr FailureReason kFailureReasons[] = {
    {EACCES, 5}, {EPERM, 5}, {EROFS, 6}, {ENOSPC, 7}, {EDQUOT, 7},
};

std::string replace_failure_reason(int16_t result) {
  if (result == kNoBackupNameErr) return list_text(kSaveNamesList, kNoBackupNameItem);
  const int error = -result;
  for (const FailureReason& r : kFailureReasons)
    if (r.error == error) return list_text(kSaveNamesList, r.item);
  if (error <= 0) return {};
  const std::string format = list_text(kSaveNamesList, kOtherReasonItem);
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + std::strerror(error) + format.substr(at + 2);
}

// Writing over a file that another window shows would leave that window showing what the file
// no longer holds, and saving it later would put its older contents back over this document's:
// the user is told to close that window or to choose another name, and nothing is written.
bool refused_as_open_elsewhere(canvas* c) {
  if (!path_exists(c->full_path())) return false;
  FileLocation location{};
  if (document_file_spec(c, &location) != 0 || !document_in_window_for_file(location, c->file_name, c)) return false;
  std::string shown = c->file_name;
  truncate_middle_with_ellipsis(shown, kShownNameLength);
  unsigned char message[256] = {};
  TQZStringUTF8(filled_message(kSaveNamesList, kOpenElsewhereItem, shown.c_str())).ToPPtr(message);
  error_alert_text(kSaveNamesList, kOpenElsewhereItem, message);
  return true;
}

// A document whose file is a symbolic link (to a picture kept in another folder) names, while it
// saves, the file behind the link: the new contents are written beside that file and take its
// place, so that the link stays and leads to them, and a backup is kept beside it. Afterwards the
// document names the link again, as it was opened.
class SaveThroughLink {
 public:
  explicit SaveThroughLink(canvas* c) : c_(c), folder_(c->folder_path()), name_(c->file_name) {
    const std::string behind = file_behind_links(c->full_path());
    const size_t slash = behind.rfind('/');
    if (behind == c->full_path() || slash == std::string::npos) return;
    c->set_folder_path(behind.substr(0, slash + 1));
    c->set_file_name(behind.substr(slash + 1));
    through_link_ = true;
  }
  ~SaveThroughLink() {
    if (!through_link_) return;
    c_->set_folder_path(folder_);
    c_->set_file_name(name_);
  }
  SaveThroughLink(const SaveThroughLink&) = delete;
  SaveThroughLink& operator=(const SaveThroughLink&) = delete;

 private:
  canvas* c_;
  std::string folder_, name_;
  bool through_link_ = false;
};

}  // namespace

bool keep_file_aside(const std::string& path, const std::string& aside) {
  return file_system_calls().link(path.c_str(), aside.c_str()) == 0 || copy_file(path, aside);
}

std::string name_shown_for_saved_file(const canvas& c, const std::string& file_name) {
  const std::string infix = list_text(kSaveNamesList, kTempNameItem);
  if (c.export_name.empty() || infix.empty() || file_name.find(infix) == std::string::npos) return file_name;
  return c.export_name;
}

int16_t finish_safe_save(canvas* c, const std::string& target_name, bool keep_backup) {
  const std::string temp = c->full_path();
  c->set_file_name(target_name);
  c->export_name.clear();
  const std::string target = c->full_path();
  const int16_t type = c->file_info ? c->file_info->file_type : kDocFileNative;
  const bool replaced = path_exists(target);
  // Without a backup the old file goes away; a read-only one must not, so the new contents stay
  // under the temporary name (the rename below would replace it regardless of the attribute).
  if (replaced && !(keep_backup && type != kDocFileEps) && file_is_read_only(target.c_str()))
    return static_cast<int16_t>(-EACCES);
  // The earlier file waits for its backup name under its pending name beside it (which the
  // start of the save left free). An older backup of that name stays as it is until the new
  // contents have the document's name: a save that fails keeps it.
  std::string aside;
  std::string base, extension;
  if (replaced && keep_backup && type != kDocFileEps) {
    split_name(target_name, base, extension);
    aside = pending_backup_path(c->folder_path(), base, extension);
    // A file still waiting there is the earlier file of a save cut off before, which no backup
    // name took at the start of this one: it is the artist's only copy of it and stays.
    if (path_exists(aside)) return kNoBackupNameErr;
    if (!keep_file_aside(target, aside)) return static_cast<int16_t>(errno ? -errno : -1);
  }
  // The rename replaces the old file in one step; a failure leaves it as it was, and the copy
  // made aside for it would only be a stray second copy of it.
  if (path_exists(temp) && file_system_calls().rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    if (!aside.empty()) file_system_calls().unlink(aside.c_str());
    return static_cast<int16_t>(error ? -error : -1);
  }
  // Every backup name refusing it, the artist asked for a backup that cannot be had: the new
  // contents go back under the temporary name and the earlier file back under its own, so that
  // the save fails as a refused replacement does. Should the new contents not move back, they are
  // the document's file after all, and the earlier file waits under its pending name for the
  // next save to give it its backup name.
  if (!aside.empty() && !move_to_backup_name(aside, c->folder_path(), base, extension)) {
    if (file_system_calls().rename(target.c_str(), temp.c_str()) == 0) {
      if (file_system_calls().rename(aside.c_str(), target.c_str()) == 0) {
        sync_folder_of(target);
        return kNoBackupNameErr;
      }
      // The earlier file stays whole under its pending name, and the new contents take the
      // document's name again rather than leave it empty.
      file_system_calls().rename(temp.c_str(), target.c_str());
    }
  }
  sync_folder_of(target);
  return 0;
}

int16_t save_document(canvas* c, int16_t alpha, bool interactive, bool keep_backup, bool confirm) {
  if (!c) return kSaveFailed;
  if (refused_as_open_elsewhere(c)) return kSaveFailed;
  const int16_t type = c->file_info ? c->file_info->file_type : kDocFileNative;
  if (interactive && confirm && type != kDocFileNative) {
    if (type != kDocFilePsd && !list_head_empty(c->children)) {
      if (type == kDocFilePng) {
        if (alpha == 0 ? warned_off(1, 336) : (count_visible_layers(c) > 1 && warned_off(400, 245)))
          return kSaveWarningRefused;
      } else if (warned_off(1, 336)) {
        return kSaveWarningRefused;
      }
    }
    if (!list_head_empty(c->mask_channels) && warned_off(1, 542)) return kSaveWarningRefused;
    if (document_has_relief(c) && warned_off(1, kReliefLostWarning)) return kSaveWarningRefused;
  }
  set_cursor_by_id(kBusyCursorId, 0);
  const SaveThroughLink through_link(c);
  const std::string target = c->file_name;
  settle_backup_of_cut_off_save(c->folder_path(), target);
  if (make_temp_save_name(c) != 0) return kSaveFailed;
  // Nothing half-written stays behind under the temporary name, and plates written with the
  // composite give their places back to the earlier ones.
  auto give_up_write = [&] {
    if (type == kDocFileEps) settle_replaced_eps_plates(false);
    const std::string temp = c->full_path();
    c->set_file_name(target);
    c->export_name.clear();
    if (path_exists(temp)) file_system_calls().unlink(temp.c_str());
  };
  const TileLossWatch watch;
  int16_t result = 0;
  try {
    result = write_by_type(c, type, alpha, interactive, confirm, target);
  } catch (...) {
    // The run goes on after a failure the run loop catches (memory running out, say): left under
    // the temporary name, the document's next Save would write that file and never its own.
    give_up_write();
    throw;
  }
  if (result == 0 && watch.tiles_lost()) {
    // Rows the tile engine could not read back went out as whatever the writer's buffer held.
    // The native writer says so itself; a foreign writer has no such check.
    error_alert(kOutOfMemoryAlert);
    result = kSaveFailed;
  }
  if (result != 0) {
    give_up_write();
    return result;
  }
  const std::string temp_name = c->file_name;
  const int16_t replaced = finish_safe_save(c, target, keep_backup);
  // An EPS composite names its plates: the new plates stay only beside the new composite, and
  // a composite that keeps its temporary name has its set given up for the earlier one.
  if (type == kDocFileEps) {
    settle_replaced_eps_plates(replaced == 0);
    if (replaced != 0) file_system_calls().unlink((c->folder_path() + temp_name).c_str());
  }
  if (replaced != 0) {
    // The new contents stay in the temporary file, which the message names (an EPS set keeps
    // none); the earlier file is unchanged. The reason comes before the name, so that a long
    // name cannot push it out.
    std::string text = list_text(kErrorMessageList, kReplaceFailedMessage);
    if (const std::string why = replace_failure_reason(replaced); !why.empty()) text += " " + why;
    const std::string kept = list_text(kSaveNamesList, kKeptNameItem);
    const size_t at = kept.find("%s");
    if (at != std::string::npos && type != kDocFileEps)
      text += " " + kept.substr(0, at) + temp_name + kept.substr(at + 2);
    unsigned char message[256] = {};
    TQZStringUTF8(text).ToPPtr(message);
    error_alert_text(kErrorMessageList, kReplaceFailedMessage, message);
    return kSaveFailed;
  }
  return kSaveWritten;
}

bool save_or_save_as(canvas* c, bool force_dialog, int16_t alpha, bool confirm) {
  if (!c) return false;
  if (!force_dialog && c->has_file && save_document(c, alpha, true, create_backup_on_save(), confirm) == 0) {
    record_opcode(kSaveOpcode);
    c->has_file = 1;
    return true;
  }
  return save_as_interactive(c);
}

void prepare_embed_profile_choice(canvas* c) {
  SaveOptions& o = save_options();
  std::wstring label = StringTable::Instance()->Lookup(L"SaveOpen Dialog", L"Embed Profile");
  CMDocument* cm = c ? c->colour_document : nullptr;
  ICMProfile* own = cm ? cm->embedded_profile() : nullptr;
  o.embed_profile_option = own && cm ? cm->EmbedProfile() : 0;
  // Without a profile of its own the document is shown in the default RGB profile, so that is
  // the one the box offers (unticked) to embed.
  ICMProfile* fallback = own ? nullptr : default_rgb_profile();
  const std::wstring profile_name = own ? own->description : fallback ? fallback->description : std::wstring();
  const size_t at = label.find(L"{1}");
  if (at != std::wstring::npos) label.replace(at, 3, profile_name);
  o.embed_profile_label = label;
}

void apply_embed_profile_choice(canvas* c) {
  CMDocument* cm = c ? c->colour_document : nullptr;
  if (!cm) return;
  cm->EmbedProfile() = save_options().embed_profile_option;
  // The box of a document without a profile of its own offers the default profile it is shown
  // in; ticked, the document takes that profile as its own, so that the file carries it.
  if (save_options().embed_profile_option && cm->HasNoProfile()) cm->SetNoProfile(false);
}

bool save_as_interactive(canvas* c) {
  if (!c) return false;
  SaveOptions& o = save_options();
  prepare_embed_profile_choice(c);
  // A turn whose save was refused or failed has already applied its choice to the document, so a
  // later Cancel puts back the name and type the document had before Save As, not that choice.
  const DocumentSaveInfo before(c, "SaveOpen Dialog|Save Image Title");
  bool first = true;
  for (;;) {
    DocumentSaveInfo d(c, "SaveOpen Dialog|Save Image Title");
    if (!run_save_dialog(first, d)) {
      before.Restore(c);
      return false;
    }
    first = false;
    d.ApplyChoice(c);
    apply_embed_profile_choice(c);
    ++tool_suspension_count();
    ToolSuspendGuard guard;
    if (!guard.suspend_tool(kDocumentOperation)) return false;
    const int16_t result = save_document(c, o.save_alpha_option, true, create_backup_on_save(), true);
    if (result == kSaveWritten) {
      const std::string path = c->full_path();
      const int16_t flags = static_cast<int16_t>((o.save_alpha_option ? 1 : 0) | (o.save_uncompressed_option ? 2 : 0));
      const int16_t type = c->file_info ? c->file_info->file_type : kDocFileNative;
      record_save_to_file(path, type, flags);
      c->has_file = 1;
      return true;
    }
    if (result == kSaveCancelledByWriter) {
      before.Restore(c);
      return false;
    }
  }
}

bool run_save_dialog(bool first_time, DocumentSaveInfo& d) {
  SaveOptions& o = save_options();
  if (first_time) {
    o.chosen_type = d.chosen.type;
    o.layered = d.layered;
    o.save_uncompressed_option = d.chosen.uncompressed;
    o.save_alpha_option = d.chosen.type == kDocFileTga ? d.layered : 1;
    SavedSFState* state = SavedSFState::Instance();
    const SavedFolderSlot& save_slot = state->Slot(kSaveDialogFolderSlot);
    const SavedFolderSlot& open_slot = state->Slot(kOpenDialogFolderSlot);
    if (save_slot.volume != 0) set_standard_dialog_folder(save_slot.volume, save_slot.folder_id);
    else if (open_slot.volume != 0) set_standard_dialog_folder(open_slot.volume, open_slot.folder_id);
  }
  const int16_t type_before = o.chosen_type;
  const int16_t index = export_type_index(o.chosen_type);
  tbx_set_file_dialog_types(export_type_table.count, index < 0 ? 0 : index, export_type_table.types);
  unsigned char prompt[256] = {}, name[256] = {};
  TQZStringUTF8(d.title).ToPPtr(prompt);
  TQZStringUTF8(d.chosen.file_name).ToPPtr(name);
  TbxFileReply reply;
  tbx_standard_put_file(ShortPoint{40, 40}, prompt, name, &reply, kSaveDialogTemplate, save_dialog_hook);
  tbx_set_file_dialog_types(0, -1, nullptr);
  if (!reply.good) {
    o.chosen_type = type_before;
    return false;
  }
  TQZStringUTF8 chosen_name;
  chosen_name.FromPPtr(reply.name);
  const int16_t final_type = type_of_name(chosen_name);
  if (final_type == -1) error_alert(kNoTypeMessage);
  d.chosen.file_name = chosen_name;
  int16_t volume = 0;
  uint32_t folder = 0;
  tbx_get_open_file_location(reply.workingFolder, &volume, &folder);
  TQZStringUTF8 folder_path;
  if (folder_path_from_location(folder_path, volume, folder) == 0) d.chosen.folder_path = folder_path;
  int16_t dialog_volume = 0;
  uint32_t dialog_folder = 0;
  get_standard_dialog_folder(&dialog_volume, &dialog_folder);
  SavedSFState::Instance()->Slot(kSaveDialogFolderSlot) = SavedFolderSlot{dialog_folder, dialog_volume};
  d.chosen.uncompressed = o.save_uncompressed_option;
  d.chosen.type = final_type;
  o.chosen_type = final_type;
  return true;
}

INT_PTR save_dialog_hook(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  SaveOptions& o = save_options();
  switch (message) {
    case WM_INITDIALOG:
      g_save_dialog = dialog;
      center_window_on_monitor(get_screen_geometry(), dialog);
      refresh_save_dialog(dialog);
      return FALSE;
    case WM_NOTIFY:
      if (wparam == kTbxFileDialogTypeChange || wparam == kTbxFileDialogReady) refresh_save_dialog(dialog);
      return FALSE;
    case WM_COMMAND: {
      // A box only turns its own option over: the type's table sets the boxes when the type
      // changes, and run after a click it would put back the TGA alpha the artist just unticked.
      const auto toggle = [&](auto& option) {
        option = !option;
        tbx_file_dialog_set_item_value(dialog, static_cast<uint32_t>(wparam), option ? 1 : 0);
      };
      switch (wparam) {
        case kUncompressedBox: toggle(o.save_uncompressed_option); break;
        case kAlphaBox: toggle(o.save_alpha_option); break;
        case kEmbedProfileBox: toggle(o.embed_profile_option); break;
        case kTbxFileDialogTypeControl: refresh_save_dialog(dialog); break;
        default: break;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}
