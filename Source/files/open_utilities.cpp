/*
 * Shared helpers for opening files and naming them. A command's file goes through open_and_show
 * when its reference resolves, and otherwise through the open dialog, after which the window and
 * the panels are brought up to date here. The library folder is a single value in memory that its
 * setter replaces whole. The other routines stand alone: a trial opening that also yields the
 * type, the failure message, and work on length-prefixed names.
 */
#include "files/open_utilities.h"

#include <cctype>
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/message_boxes.h"
#include "app/files/file_references.h"
#include "app/files/folder_refs.h"
#include "files/file_commands.h"
#include "files/native/native_reader.h"
#include "files/open_flow.h"
#include "Framework/StringTable.h"
#include "selection/channel_list.h"
#include "document/layers/layer_controls.h"
#include "tbx_file.h"
#include "windows/document_lifecycle.h"
#include "TbxFileInfo.h"

namespace {

constexpr TbxResult kTooManyFilesErr = -42;
constexpr int16_t kTooManyFilesMessage = 18;

struct LibraryFolder {
  int16_t volume = 0;
  uint32_t folder_id = 0;
};
LibraryFolder g_library_folder;

}  // namespace

// The fork is opened only as a test and closed again once the type is known. On failure type is
// left untouched. When the file information cannot be had, the type starts as 0 and the extension
// is the remaining source.
bool check_and_type_file(const FileLocation& location, uint32_t* type, bool report) {
  int16_t ref = 0;
  const TbxResult opened = tbx_open_data_fork(location.volume, location.parentId, location.name, 1, &ref);
  if (opened != 0) {
    if (report) {
      if (opened == kTooManyFilesErr) {
        error_alert(kTooManyFilesMessage);
      } else {
        TQZStringUTF8 name;
        name.FromPPtr(location.name);
        report_cannot_open(name);
      }
    }
    return false;
  }
  TbxFileInfo info;
  uint32_t found = tbx_get_file_info(&location, &info) == 0 ? info.type : 0;
  TQZStringUTF8 name;
  name.FromPPtr(location.name);
  file_type_from_extension(name, &found);
  if (type) *type = found;
  tbx_close_file(ref);
  return true;
}

void report_cannot_open(const TQZStringUTF8& file) {
  std::wstring text = StringTable::Instance()->Lookup(L"Error Messages", L"File could not be opened");
  // An empty text or one that begins with '~' counts as not found; the built-in sentence keeps the
  // %s place for the file name.
  if (text.empty() || text.front() == L'~') text = L"The file %s could not be opened.";
  show_message_with_text(text, file);
}

// A reference that cannot be resolved is treated like a null one: the dialog opens.
bool open_document_for_command(const FileRef* ref, bool reuse_frisket_answer, bool report, bool remember_recent) {
  FileLocation location;
  if (ref && file_location_from_fsref(ref, &location) == 0) {
    TQZStringUTF8 name;
    name.FromPPtr(location.name);
    const std::string path = name;
    return open_and_show(&location, report, reuse_frisket_answer ? 1 : 0, remember_recent, &path);
  }
  // Cleared before reading, so that a value from an earlier file does not carry over to this one.
  g_file_had_mask_bytes = 0;
  canvas* c = open_document(nullptr, false, false, false, 1, reuse_frisket_answer ? 1 : 0, 0, report,
                            remember_recent, nullptr, nullptr);
  // kChoseForPlace is the pointer value -1, not a canvas, and must not reach the window code.
  if (!c || c == kChoseForPlace) return false;
  if (!open_document_window(c, false, std::string())) return false;
  show_mask_selection_when_found();
  rebuild_channels_list();
  refresh_layer_controls(true);
  return true;
}

void qzstring_from_pstring(TQZStringUTF8& out, const unsigned char* pstring) {
  // A length byte reaches at most 255, so the zeroed 260 bytes always keep a terminator. A null
  // pstring gives an empty string.
  char buffer[260] = {};
  if (pstring) std::memcpy(buffer, pstring + 1, pstring[0]);
  out.FromCPtr(buffer);
}

void get_library_default_folder(int16_t* volume, uint32_t* folder_id) {
  if (volume) *volume = g_library_folder.volume;
  if (folder_id) *folder_id = g_library_folder.folder_id;
}

void set_library_default_folder(int16_t volume, uint32_t folder_id) { g_library_folder = {volume, folder_id}; }

bool add_type_extension(unsigned char* name, uint32_t type, bool keep_existing, int16_t max_length) {
  const char* text = file_type_extension(&type, 0);
  if (!name || !text) return false;
  std::string wanted;
  // The comparison form is up to three characters, without dots and in upper case, so "tif" and
  // "TIF" count as the same extension.
  for (const char* p = text; *p && wanted.size() < 3; ++p)
    if (*p != '.') wanted.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
  std::string s(reinterpret_cast<const char*>(name + 1), name[0]);
  const size_t dot = s.rfind('.');
  if (dot != std::string::npos) {
    const std::string ext = s.substr(dot + 1);
    // A name that merely ends in a dot has no extension to keep.
    if (keep_existing && !ext.empty()) return false;
    std::string upper;
    for (size_t i = 0; i < ext.size() && i < 3; ++i)
      upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ext[i]))));
    // The lengths are compared too because upper holds only three characters: with TIF wanted,
    // "tiff" would otherwise pass as equal.
    if (upper == wanted && ext.size() == wanted.size()) return false;
  }
  // Makes room for the dot and three characters. With max_length 31, a name of 27 or more is cut
  // to 26, and the result has 30. An old extension that differs is not removed; the new one
  // follows it.
  if (static_cast<int32_t>(s.size()) >= max_length - 4) s.resize(static_cast<size_t>(std::max(0, max_length - 5)));
  s += "." + std::string(text[0] == '.' ? text + 1 : text).substr(0, 3);
  // The length must fit the one-byte prefix, and the caller's buffer must hold n + 1 bytes.
  const size_t n = std::min<size_t>(s.size(), 255);
  name[0] = static_cast<unsigned char>(n);
  std::memcpy(name + 1, s.data(), n);
  return true;
}
