/*
 * Holds the names of the current, shown and loaded library, category and variant as shared global
 * buffers, and builds from such names the paths of everything in a library. Each path function
 * starts from the one for the folder above, down from brush_library_root_path, which alone decides
 * between application, user and private copy. The overloads without a library argument read the
 * current library's name at the moment of the call. The lookups at the end try the user copy
 * before the application copy.
 */
#include "brushes/library/brush_library_state.h"

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/text/pstring_helpers.h"
#include "content/contents_manager.h"
#include "Framework/CStringSubstitution.h"
#include "kernel_paths.h"
#include "QZFile.h"

// One length byte and 63 characters, the limit normalize_brush_library_name cuts to. The PStr255
// names below may be longer, so they must not be copied in here uncut.
unsigned char current_brush_library_name[64] = {};
PStr255 current_variant_label = {};
PStr255 current_category_label = {};
PStr255 current_category_name = {};
PStr255 current_variant_name = {};
PStr255 shown_category_name = {};
PStr255 loaded_variant_name = {};
PStr255 loaded_category_name = {};
unsigned char loaded_library_name[64] = {};
int16_t current_variant_number = 0;
uint8_t category_browsing = 0;

namespace {

constexpr const char* kCategoryDataFileName = "CategoryData.xml";
constexpr const char* kLibraryFolderSuffix = " Brushes";

// A UTF-8 text cut to at most limit bytes, never inside a character.
std::string cut_utf8(std::string bytes, size_t limit) {
  if (bytes.size() <= limit) return bytes;
  // bytes[n] is the first byte to be dropped. While it is a continuation byte the cut would split
  // a character, so it moves back. With a limit of 255 and a two-byte character at 254 and 255,
  // the cut ends at 254 and the whole character goes.
  size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
  bytes.resize(n);
  return bytes;
}

void append_bytes(TQZStringUTF8& path, const std::string& bytes) { path += TQZStringUTF8(bytes); }

// The shared builder behind all the variant files: prefix, converted name and extension are put
// straight after the folder path, which already ends with the separator.
void variant_file_path(const unsigned char* library, const unsigned char* category, const unsigned char* variant,
                       const char* prefix, const char* extension, TQZStringUTF8& out, int16_t base) {
  brush_category_folder_path(library, category, out, base);
  append_bytes(out, std::string(prefix) + portable_name_bytes(variant) + extension);
}

}  // namespace

void forget_brush_library_choice() {
  // Only the length bytes are cleared, which makes each name empty; the old characters stay behind
  // them.
  for (unsigned char* name : {current_brush_library_name, current_variant_label, current_category_label,
                              current_category_name, current_variant_name, shown_category_name, loaded_variant_name,
                              loaded_category_name, loaded_library_name})
    name[0] = 0;
  current_variant_number = 0;
  category_browsing = 0;
}

unsigned char* get_current_category_name() { return current_category_name; }
unsigned char* get_current_variant_name() { return current_variant_name; }
unsigned char* get_current_variant_label() { return current_variant_label; }
unsigned char* get_current_category_label() { return current_category_label; }
unsigned char* get_current_library_name() { return current_brush_library_name; }

void set_current_category_names(const unsigned char* name, const unsigned char* label) {
  pstring_copy(current_category_name, name);
  pstring_copy(current_category_label, label);
}

void set_current_variant_names(const unsigned char* name, const unsigned char* label) {
  pstring_copy(current_variant_name, name);
  pstring_copy(current_variant_label, label);
}

void set_current_variant_names_localised(const unsigned char* name, int16_t list, int16_t index) {
  pstring_copy(current_variant_name, name);
  PStr255 label = {};
  // The lookup uses the name just copied. Its text goes to a local buffer first, so that a failed
  // or empty answer leads to the name itself and never to an empty label.
  if (CStringSubstitution::Instance()->GetIndString(list, index, current_variant_name, label) && label[0] != 0)
    pstring_copy(current_variant_label, label);
  else
    pstring_copy(current_variant_label, name);
}

void normalize_brush_library_name(const unsigned char* name, unsigned char* out) {
  // Working on a copy is what lets name and out be the same buffer. "My.Set.x" becomes "My.Set
  // Brushes"; a second pass would find the inner dot and give "My Brushes", so a name that may
  // hold dots should pass through once. Without a dot only the length limit applies.
  std::string text = pstr_bytes(name);
  const size_t dot = text.rfind('.');
  if (dot != std::string::npos) text = text.substr(0, dot) + kLibraryFolderSuffix;
  pstr_from_bytes(text, out, kLibraryNameLimit);
}

std::string portable_name_bytes(const unsigned char* name) {
  if (!name || name[0] == 0) return std::string();
  return TQZStringUTF8(name).Bytes();
}

void system_name_from_bytes(const std::string& bytes, unsigned char* out) {
  TQZStringUTF8(bytes).ToPPtr(out);
}

unsigned char* convert_pstring_text(unsigned char* text, int16_t to_system) {
  if (!text) return text;
  if (to_system) {
    PStr255 converted = {};
    system_name_from_bytes(pstr_bytes(text), converted);
    pstring_copy(text, converted);
  } else {
    // UTF-8 can take more bytes than the system text did, so the result is cut to the 255 a length
    // byte can count. The caller's buffer needs room for a full PStr255, however short the text
    // is.
    pstr_from_bytes(cut_utf8(portable_name_bytes(text), 255), text);
  }
  return text;
}

void category_name_to_portable(const unsigned char* category, unsigned char* out) {
  // The conversion works in place, so it gets a copy and the caller's category name stays as it
  // was.
  PStr255 copy = {};
  pstring_copy(copy, category);
  pstring_copy(out, convert_pstring_text(copy, 0));
}

std::string private_user_copy_folder() {
  // The process number in the name keeps runs going on at the same time out of each other's
  // folders. The path is built once and stays the same for the whole run.
  static const std::string folder = plat::scratch_folder() + "/brisal-brushes." + std::to_string(getpid()) + "/";
  return folder;
}

void remove_private_user_copy() {
  // With an error_code the removal does not throw: a folder that was never made is no error, and
  // any other failure is ignored at this late point.
  std::error_code error;
  std::filesystem::remove_all(private_user_copy_folder(), error);
}

void brush_library_root_path(TQZStringUTF8& out, int16_t base) {
  ContentsManager* contents = ContentsManager::Instance();
  // The application copy lies in the program's content (beside the program, in Resources), the
  // user copy in the user's content folder. A run whose user folder cannot be written (which the
  // start has told once) works on a private user copy, gone with the run like its settings.
  if (base == kApplicationBase)
    out = contents->GetFolderPath(kDefaultContentFolder);
  else if (contents->SettingsKept())
    out = contents->GetFolderPath(kUserContentFolder);
  else
    out = TQZStringUTF8(private_user_copy_folder());
  // The folder's name is added with nothing in between, so the root chosen above must already end
  // with a separator, as the private folder's path does.
  TQZStringUTF8 folder;
  ContentsManager::GetContentName(folder, kBrushesFolderContentName, 0);
  out += folder;
  out += TQZFile::fgSeparator;
}

// The root function assigns out, so whatever the string held before is replaced, not extended.
void brush_library_folder_path(const unsigned char* library, TQZStringUTF8& out, int16_t base) {
  brush_library_root_path(out, base);
  // Library names are used as they are.
  out += TQZStringUTF8(library);
  out += TQZFile::fgSeparator;
}

void brush_category_folder_path(const unsigned char* library, const unsigned char* category, TQZStringUTF8& out,
                                int16_t base) {
  brush_library_folder_path(library, out, base);
  append_bytes(out, portable_name_bytes(category));
  out += TQZFile::fgSeparator;
}

void variant_definition_path(const unsigned char* library, const unsigned char* category, const unsigned char* variant,
                             TQZStringUTF8& out, int16_t base) {
  variant_file_path(library, category, variant, "", ".xml", out, base);
}

// After a switch of library the loaded variant may still belong to the old one; its files then
// need the overload that takes a library, with loaded_library_name.
void variant_definition_path(const unsigned char* category, const unsigned char* variant, TQZStringUTF8& out,
                             int16_t base) {
  variant_definition_path(current_brush_library_name, category, variant, out, base);
}

void variant_current_settings_path(const unsigned char* category, const unsigned char* variant, TQZStringUTF8& out) {
  variant_current_settings_path(current_brush_library_name, category, variant, out);
}

void variant_current_settings_path(const unsigned char* library, const unsigned char* category,
                                   const unsigned char* variant, TQZStringUTF8& out) {
  // There is no base to choose, because changed settings are only kept in the user copy. For a
  // variant "Round" this gives "c_Round.xml", beside a "Round.xml" if the user copy has one.
  variant_file_path(library, category, variant, "c_", ".xml", out, kUserBase);
}

void variant_picture_path(const unsigned char* category, const unsigned char* variant, TQZStringUTF8& out,
                          int16_t base) {
  variant_picture_path(current_brush_library_name, category, variant, out, base);
}

void variant_picture_path(const unsigned char* library, const unsigned char* category, const unsigned char* variant,
                          TQZStringUTF8& out, int16_t base) {
  variant_file_path(library, category, variant, "", ".jpg", out, base);
}

void variant_icon_path(const unsigned char* library, const unsigned char* category, const unsigned char* variant,
                       TQZStringUTF8& out, int16_t base) {
  variant_file_path(library, category, variant, "", ".nib", out, base);
}

void variant_stroke_preview_path(const unsigned char* library, const unsigned char* category,
                                 const unsigned char* variant, TQZStringUTF8& out, int16_t base) {
  variant_file_path(library, category, variant, "", ".stk", out, base);
}

void category_data_path(const unsigned char* category, TQZStringUTF8& out) {
  category_data_path(current_brush_library_name, category, out);
}

void category_data_path(const unsigned char* library, const unsigned char* category, TQZStringUTF8& out) {
  brush_category_folder_path(library, category, out, kUserBase);
  out += TQZStringUTF8(kCategoryDataFileName);
}

bool path_is_folder(const TQZStringUTF8& path) {
  struct stat st;
  return ::stat(path.StrGet(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Anything that exists and is not a folder counts as a file. A path that cannot be examined is
// neither file nor folder.
bool path_is_file(const TQZStringUTF8& path) {
  struct stat st;
  return ::stat(path.StrGet(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int16_t variant_definition_base(const unsigned char* library, const unsigned char* category,
                                const unsigned char* variant) {
  TQZStringUTF8 path;
  variant_definition_path(library, category, variant, path, kUserBase);
  // The application base is also the answer when neither copy has the file, so it does not prove
  // that the definition exists; variant_definition_exists tests that.
  return path_is_file(path) ? kUserBase : kApplicationBase;
}

bool variant_definition_exists(const unsigned char* library, const unsigned char* category,
                               const unsigned char* variant) {
  TQZStringUTF8 path;
  variant_definition_path(library, category, variant, path, kUserBase);
  if (path_is_file(path)) return true;
  variant_definition_path(library, category, variant, path, kApplicationBase);
  return path_is_file(path);
}

bool is_variant_definition_name(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  // The length is tested first because size() - 4 would wrap round for a shorter name. The
  // comparison is exact, so "Round.XML" is refused.
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) return false;
  // Keeps a variant's changed settings from being listed as a variant of their own. Only the name
  // is looked at; whether it belongs to a folder is for the caller to test.
  if (name.compare(0, 2, "c_") == 0) return false;
  return name != kCategoryDataFileName;
}
