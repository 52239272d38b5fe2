/*
 * Keeps two memories, the variant last used in a category and the category last used, and finds a
 * variant's icon. The variant name travels through the letter-pair encoding into a small data file
 * and back through the matching decoder, so the two must stay exact inverses. The category name is
 * stored as a length-prefixed resource; the code for it switches the selected resource file to the
 * preference file and puts the caller's selection back before it returns.
 */
#include "brushes/library/category_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/text/pstring_helpers.h"
#include "brushes/definition/category_data_file.h"
#include "brushes/library/brush_library_state.h"
#include "content/contents_manager.h"
#include "files/safe_file_write.h"
#include "palettes/NativePicture.h"
#include "QZFile.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr unsigned char kRememberedCategoryName[] = "\x04MRUB";

}  // namespace

std::string encode_category_data_name(const std::string& bytes) {
  std::string letters;
  // The unsigned type matters: a signed byte above 127 would shift to a negative number and give
  // characters outside 'a' to 'p'. The byte 0x41 becomes "eb", from 4 and 1.
  for (unsigned char c : bytes) {
    letters += static_cast<char>('a' + (c >> 4));
    letters += static_cast<char>('a' + (c & 0x0F));
  }
  return letters;
}

std::string decode_category_data_name(const std::string& letters) {
  std::string bytes;
  for (size_t i = 0; i + 1 < letters.size(); i += 2) {
    // Taking 'a' from both letters would subtract 16 x 97 + 97 = 1649, which is 0x671; only its
    // low byte 0x71 counts after the mask. For "eb", 16 x 101 + 98 - 113 = 1601, and 1601 mod 256
    // is 65, the byte 0x41 again.
    const int value = 16 * static_cast<unsigned char>(letters[i]) + static_cast<unsigned char>(letters[i + 1]) - 0x71;
    bytes += static_cast<char>(value & 0xFF);
  }
  return bytes;
}

bool write_category_current_variant(const unsigned char* variant, const TQZStringUTF8& path) {
  // The reader keeps at most this many letters: a longer name is cut to whole bytes that fit.
  std::string bytes = portable_name_bytes(variant);
  // Each byte takes two letters, so the limit is halved. Cutting before the encoding means no pair
  // is ever split.
  if (bytes.size() * 2 > static_cast<size_t>(kCategoryDataValueLimit)) bytes.resize(kCategoryDataValueLimit / 2);
  unsigned char encoded[256];
  pstr_from_bytes(encode_category_data_name(bytes), encoded);
  const SafeWriteResult result = write_stdio_file_safely(path.Bytes(), "w", [&](std::FILE* file) {
    write_category_data(file, encoded);
    return true;
  });
  if (result == SafeWriteResult::kWritten) return true;
  report_file_not_created(path.Bytes());
  return false;
}

// The variant buffer is written only when a name was found, so the caller's value survives a
// missing or unreadable file.
int32_t read_category_current_variant(const unsigned char* category, unsigned char* variant) {
  TQZStringUTF8 path;
  category_data_path(category, path);
  TQZFile* file = TQZFile::Create(path);
  if (!file) return 0;
  int32_t found = 0;
  if (file->OpenRead() == 0) {
    char label[256];
    pstr_to_cstr_copy(category, label);
    unsigned char stored[256] = {};
    found = read_category_data(file, stored, label) ? 1 : 0;
    if (found) system_name_from_bytes(decode_category_data_name(pstr_bytes(stored)), variant);
    file->Close();
  }
  // Needed whether or not the file could be opened; only Close depends on a successful OpenRead.
  file->Dispose();
  return found;
}

void save_current_category_resource() {
  const int16_t preferences = preference_resource_file();
  if (preferences == -1) return;
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(preferences);
  // The old resource goes first, so the new one does not become a second resource with the same
  // type and number.
  if (TbxHandle old = tbx_find_resource_in_current_file(kRememberedCategoryType, kRememberedCategoryId)) {
    tbx_detach_resource(old);
    tbx_free_handle(old);
  }
  // One byte more than the name's length, for the length byte itself: a 4-letter name takes 5
  // bytes.
  TbxHandle block = tbx_alloc_handle(current_category_name[0] + 1);
  if (block) {
    std::memcpy(*block, current_category_name, current_category_name[0] + 1u);
    tbx_add_resource_to_file(block, kRememberedCategoryType, kRememberedCategoryId, kRememberedCategoryName);
    if (tbx_last_resource_result() != 0) {
      // The resource file did not take the block, so it is still an ordinary handle and is freed
      // as one. Once added it belongs to the resource file and is given up through
      // tbx_release_resource_memory instead.
      tbx_free_handle(block);
    } else {
      tbx_mark_resource_changed(block);
      tbx_save_resource(block);
      tbx_release_resource_memory(block);
    }
  }
  // Outside the test of the block, because removing the old resource changes the file too.
  tbx_flush_resource_file(preferences);
  tbx_select_resource_file(saved);
}

bool read_remembered_category(unsigned char* category) {
  const int16_t preferences = preference_resource_file();
  if (preferences == -1) return false;
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(preferences);
  bool found = false;
  if (TbxHandle resource = tbx_find_resource_in_current_file(kRememberedCategoryType, kRememberedCategoryId)) {
    // The data must be in memory before the handle is followed; the test of *resource below covers
    // a load that failed.
    tbx_load_resource_data(resource);
    const int32_t size = tbx_resource_data_size(resource);
    if (*resource && size >= 1) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(*resource);
      // A damaged resource shorter than its length byte gives what it holds.
      const int32_t n = std::min<int32_t>(bytes[0], size - 1);
      // The stored length is the corrected one. A length byte of 10 in a 6-byte resource gives a
      // 5-letter name.
      category[0] = static_cast<unsigned char>(n);
      std::memcpy(category + 1, bytes + 1, static_cast<size_t>(n));
      found = true;
    }
    tbx_release_resource_memory(resource);
  }
  tbx_select_resource_file(saved);
  return found;
}

NativePicture* load_variant_nib_picture(const unsigned char* library, const unsigned char* category,
                                        const unsigned char* variant) {
  if (!library) library = current_brush_library_name;
  TQZStringUTF8 path;
  variant_icon_path(library, category, variant, path, kUserBase);
  NativePicture* picture = NativePicture::CreateFromPath(path.Bytes(), 0, 1);
  // A variant with a user definition but no user icon gets null here, not the application's icon,
  // which could show a different brush.
  if (!picture && variant_definition_base(library, category, variant) == kApplicationBase) {
    variant_icon_path(library, category, variant, path, kApplicationBase);
    picture = NativePicture::CreateFromPath(path.Bytes(), 0, 1);
  }
  return picture;
}
