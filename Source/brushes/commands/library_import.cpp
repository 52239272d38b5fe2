/*
 * Turns a legacy brush library, a resource file, into a new library folder under the user's root.
 * import_brush_library opens the file and settles on a free folder name; import_variants then
 * writes definitions, current settings and pictures, and import_icons the category icons. The
 * counting and finding calls work on whichever resource file is selected, so the legacy file must
 * stay selected until both are done, after which the earlier selection is restored and the file
 * closed. A resource that cannot be loaded or is too short is skipped, and the import goes on.
 */
#include "brushes/commands/library_import.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/dialogs/file_choosing.h"
#include "app/dialogs/message_boxes.h"
#include "app/files/file_references.h"
#include "app/files/resource_files.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brush_parameters.h"
#include "brush_variant_record.h"
#include "brushes/legacy/legacy_variant.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/brush_picture_files.h"
#include "brushes/library/category_data.h"
#include "brushes/library/variant_files.h"
#include "commands/user_files_folder.h"
#include "document/tree/document_changes.h"
#include "files/type_extensions.h"
#include "Framework/StringTable.h"
#include "kernel_paths.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kFrameTextList = 400;
// 61 bytes, a space and one suffix character make 63, the longest library name the brush selection
// keeps.
constexpr size_t kCandidateBaseLimit = 61;

// Success is judged by looking for the folder afterwards, not by the error code, so a folder that
// already exists counts as made. Missing parent folders are created as well.
bool make_folder(const TQZStringUTF8& path) {
  std::error_code error;
  if (!path_is_folder(path)) std::filesystem::create_directories(path.Bytes(), error);
  return path_is_folder(path);
}

// The file's name as a library name: its text after the last "." becomes " Brushes".
void library_name_of_file(const FileLocation& location, unsigned char* out) { normalize_brush_library_name(location.name, out); }

// The first candidate whose folder is not in the user's library root: the base name, then the
// base cut to 61 characters with " 1", " 2", ... after it, on through the characters that follow
// "9" to the last one a name can hold. False when every candidate is taken: the import must not
// write into a library that is already there.
bool choose_library_name(const unsigned char* base, unsigned char* out) {
  constexpr int kFirstSuffix = 49, kLastSuffix = 255;
  pstring_copy(out, base);
  for (int suffix = kFirstSuffix;; ++suffix) {
    TQZStringUTF8 folder;
    brush_library_folder_path(out, folder, kUserBase);
    if (!path_is_folder(folder)) return true;
    // The candidate ending in character 255 is looked up on the pass where suffix is 256, so it
    // still gets its turn before the search gives up.
    if (suffix > kLastSuffix) return false;
    // Each candidate starts from the base again, so after "Oils 1" comes "Oils 2" and not "Oils 1
    // 2".
    std::string text = pstr_bytes(base).substr(0, kCandidateBaseLimit);
    text += ' ';
    text += static_cast<char>(suffix);
    pstr_from_bytes(text, out);
  }
}

TbxHandle load_indexed(uint32_t type, int16_t index, int16_t* id, unsigned char* name) {
  const bool loading = tbx_resource_loading();
  // With automatic loading off, the lookup yields the handle without its data, so memory can be
  // prepared before the data is read. The previous loading state is put back before any return.
  tbx_set_resource_loading(0);
  TbxHandle resource = tbx_find_resource_by_index_in_current_file(type, index);
  tbx_set_resource_loading(loading ? 1 : 0);
  if (!resource) return nullptr;
  tbx_read_resource_info(resource, id, nullptr, name);
  prep_desired_memory();
  tbx_load_resource_data(resource);
  if (!*resource) return nullptr;
  return resource;
}

void import_variants(const unsigned char* library) {
  const int16_t count = tbx_count_current_file_resources(kLegacyVariantResource);
  for (int16_t i = 1; i <= count; ++i) {
    int16_t id = 0;
    PStr255 category = {};
    // The resource's own name is the category; the variant's name is stored inside the data.
    TbxHandle legacy = load_indexed(kLegacyVariantResource, i, &id, category);
    if (!legacy) continue;
    const int32_t size = tbx_get_handle_size(legacy);
    // The name and flags are read at fixed offsets, so data shorter than a whole legacy variant is
    // passed over.
    if (size < kLegacyVariantBytes) {
      tbx_release_resource_memory(legacy);
      continue;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(*legacy);
    PStr255 variant = {};
    // A length byte of 200 still copies only 64 bytes, the length and 63 characters;
    // clean_imported_name below then lowers the length itself to its limit.
    std::memcpy(variant, bytes + kLegacyVariantNameOffset, std::min<size_t>(bytes[kLegacyVariantNameOffset], 63) + 1);
    clean_imported_name(category);
    clean_imported_name(variant);
    TQZStringUTF8 folder;
    brush_category_folder_path(library, category, folder, kUserBase);
    make_folder(folder);
    uint16_t flags = 0;
    std::memcpy(&flags, bytes + kLegacyVariantFlagsOffset, 2);
    // The lowest flag bit marks the variant that is to be the current one of its category.
    if (flags & 0x1) {
      TQZStringUTF8 data;
      category_data_path(library, category, data);
      write_category_current_variant(variant, data);
    }
    // Fields the legacy layout lacks take their defaults, so that the definition reads back.
    BrushVariantRecord record = default_brush_record();
    if (from_legacy_variant(record, bytes, size, variant)) {
      TQZStringUTF8 path;
      variant_definition_path(library, category, variant, path, kUserBase);
      write_variant_definition_file(record, path);
    }
    // bytes points into this resource, so nothing may read it from here on; the category, variant
    // and id used below are copies.
    tbx_release_resource_memory(legacy);
    // The settings and the picture belong to the variant through its resource id. Either may be
    // absent, and then no file is written for it.
    if (TbxHandle settings = tbx_find_resource_in_current_file(kLegacySettingsResource, id)) {
      tbx_load_resource_data(settings);
      TQZStringUTF8 path;
      variant_current_settings_path(library, category, variant, path);
      write_legacy_variant_definition(settings, variant, path);
      tbx_release_resource_memory(settings);
    }
    if (TbxHandle picture = tbx_find_resource_in_current_file(kLegacyPictureResource, id)) {
      tbx_load_resource_data(picture);
      TQZStringUTF8 path;
      variant_picture_path(library, category, variant, path, kUserBase);
      write_legacy_picture_file(picture, path);
      tbx_release_resource_memory(picture);
    }
  }
}

void import_icons(const unsigned char* library) {
  const int16_t count = tbx_count_current_file_resources(kLegacyIconResource);
  for (int16_t i = 1; i <= count; ++i) {
    int16_t id = 0;
    PStr255 category = {};
    TbxHandle icon = load_indexed(kLegacyIconResource, i, &id, category);
    if (!icon) continue;
    clean_imported_name(category);
    const int32_t size = tbx_get_handle_size(icon);
    ShortRect bounds{};
    // Data too short for the rectangle leaves the bounds at zero, which fails the row and column
    // test below.
    if (size >= static_cast<int32_t>(sizeof bounds)) std::memcpy(&bounds, *icon, sizeof bounds);
    const int32_t rows = bounds.bottom - bounds.top, columns = bounds.right - bounds.left;
    // The pixels follow the 8-byte rectangle at 4 bytes each: 32 rows of 40 columns need 8 + 4 *
    // 1280 = 5128 bytes. Shorter data would be read past its end.
    if (rows > 0 && columns > 0 && size >= 8 + 4 * rows * columns) {
      TQZStringUTF8 path;
      category_icon_path(library, category, path);
      write_pixels_as_jpeg_file(static_cast<int16_t>(rows), static_cast<int16_t>(columns),
                                reinterpret_cast<const uint32_t*>(*icon + 8), path);
    }
    tbx_release_resource_memory(icon);
  }
}

// A file that is damaged or is no brush library of an earlier version is named in a message:
// the dialog coming back as it was would leave the artist wondering whether anything happened.
void report_not_imported(const FileLocation& location) {
  const std::wstring text = StringTable::Instance()->Lookup(L"Error Messages", L"Brush library could not be imported");
  TQZStringUTF8 file;
  file.FromPPtr(location.name);
  show_message_with_text(text, file);
}

// The user's library root being locked or full is as silent a failure as a damaged file.
void report_folder_not_made(const unsigned char* library) {
  const std::wstring text = StringTable::Instance()->Lookup(L"Error Messages", L"Brush library folder could not be made");
  TQZStringUTF8 name;
  name.FromPPtr(library);
  show_message_with_text(text, name);
}

}  // namespace

// Returns false with no file written when the handle is empty or its data cannot be converted. The
// handle stays the caller's to release.
bool write_legacy_variant_definition(TbxHandle legacy, const unsigned char* variant, const TQZStringUTF8& path) {
  // Fields the legacy layout lacks take their defaults, so that the definition reads back.
  BrushVariantRecord record = default_brush_record();
  if (!legacy || !*legacy || !fill_from_legacy_brush(record, legacy, variant)) return false;
  return write_variant_definition_file(record, path);
}

// A "/" in a name would split the path built from it, so "Oils/Dry" becomes "Oils-Dry". Names must
// pass through here before any path is made from them.
void clean_imported_name(unsigned char* name) {
  for (int i = 1; i <= name[0]; ++i)
    if (name[i] == '/') name[i] = '-';
  if (name[0] > kImportedNameLimit) name[0] = static_cast<unsigned char>(kImportedNameLimit);
}

// The icon lies in the library folder itself, named after its category, and not inside the
// category's folder.
void category_icon_path(const unsigned char* library, const unsigned char* category, TQZStringUTF8& out) {
  brush_library_folder_path(library, out, kUserBase);
  PStr255 portable = {};
  category_name_to_portable(category, portable);
  out += TQZStringUTF8(pstr_bytes(portable) + ".jpg");
}

// Without a path the user is asked for the file. A path that cannot be resolved and a cancelled
// choice return false with no message; later failures show one. True means the library folder was
// made, even if some resources in the file were skipped.
bool import_brush_library(unsigned char* name, const char* path) {
  FileLocation location;
  if (path) {
    if (tbx_path_to_file_location(plat::ansi_from_path(path).c_str(), &location, nullptr) != 0) return false;
  } else {
    PStr255 prompt = {};
    get_indexed_pstring(prompt, kFrameTextList, kImportPromptText);
    const uint32_t types[1] = {kLegacyBrushLibraryType};
    uint32_t type = 0;
    // The person's own files, not the program's folder the remembered one holds at start.
    FolderRef remembered = user_files_folder();
    if (!choose_open_file_spec(&location, &type, prompt, 1, types, &remembered)) return false;
    // The folder is remembered as soon as a file is chosen, even if the import then fails.
    remember_user_files_folder(remembered);
  }
  const int16_t saved = tbx_selected_resource_file();
  const int16_t legacy = open_resource_file_spec(&location, 1);
  if (legacy == kNoResourceFile) {
    report_not_imported(location);
    return false;
  }
  tbx_select_resource_file(legacy);
  TQZStringUTF8 root;
  brush_library_root_path(root, kUserBase);
  // The result is not tested here: if the root cannot be made, making the library folder below
  // fails too and is reported there.
  make_folder(root);
  PStr255 base = {}, library = {};
  library_name_of_file(location, base);
  const bool free_name = choose_library_name(base, library);
  TQZStringUTF8 folder;
  brush_library_folder_path(library, folder, kUserBase);
  if (!free_name || !make_folder(folder)) {
    tbx_select_resource_file(saved);
    tbx_close_resource_file(legacy);
    // When every candidate was taken the message names the base; when the folder could not be made
    // it names the candidate that was tried.
    report_folder_not_made(free_name ? library : base);
    return false;
  }
  import_variants(library);
  import_icons(library);
  tbx_select_resource_file(saved);
  tbx_close_resource_file(legacy);
  // The caller gets the name actually used, which may carry a suffix the file's name does not
  // have.
  if (name) pstring_copy(name, library);
  return true;
}
