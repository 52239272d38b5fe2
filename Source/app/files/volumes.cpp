/*
 * Answers questions about volumes, flushes them, turns document paths into the file layer's
 * references and back, and chooses and makes the scratch folder. The document functions convert
 * between the program's UTF-8 paths and the layer's code page at each crossing. The scratch
 * functions work on plain paths and ask the system directly: scratch_folder_of_volume() only works
 * out a name, and make_scratch_folder() creates it.
 */
#include "app/files/volumes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/files/file_references.h"
#include "document/tree/canvas.h"
#include "kernel_paths.h"
#include "QZVolume.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "TbxVolumeInfoBlock.h"

namespace {

constexpr uint32_t kVolumeSpaceOption = 0x4000;
constexpr int32_t kLocationPathSize = 1024;
constexpr size_t kDocumentPathLimit = 5000;

struct VolumeSpace {
  uint64_t first = 0;
  uint64_t free = 0;
};

// The volume's name from the layer (asked with the space option on), then the core library's
// counts for the file system of that name.
VolumeSpace volume_space(int16_t volume) {
  unsigned char name[256] = {};
  TbxVolumeInfoBlock pb;
  pb.volume = volume;
  pb.name = name;
  // The option is switched on for this one query and off again straight after it, so that later
  // volume queries run without it.
  tbx_set_option_bits(kVolumeSpaceOption, kVolumeSpaceOption, 0, 0);
  tbx_pb_get_volume_info(&pb);
  tbx_set_option_bits(kVolumeSpaceOption, 0, 0, 0);
  VolumeSpace space;
  // The name is length-prefixed: byte 0 holds the length and the text starts at byte 1.
  std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  if (text.size() > 1023) text.resize(1023);
  // When no volume object can be made, both counts stay 0, which callers see as a volume without
  // room.
  if (TQZVolume* object = TQZVolume::Create(TQZStringUTF8(text))) {
    object->GetSpace(&space.first, &space.free);
    object->Dispose();
  }
  return space;
}

}  // namespace

bool volume_is_locked(int16_t volume) {
  TbxVolumeInfoBlock pb;
  pb.volume = volume;
  tbx_pb_get_volume_info(&pb);
  return (pb.attributes & kTbxVolumeLocked) != 0;
}

uint64_t volume_bytes_first(int16_t volume) { return volume_space(volume).first; }
uint64_t volume_free_bytes(int16_t volume) { return volume_space(volume).free; }

TbxResult flush_volume(int16_t volume) {
  if (volume == 0) return 0;
  TbxVolumeInfoBlock pb;
  pb.volume = volume;
  return tbx_pb_flush_volume(&pb);
}

void flush_volume_of_file_ref(const FileRef* ref) {
  // Volume 0 makes flush_volume() do nothing, so a reference that yields no volume is passed over.
  int16_t volume = 0;
  fsref_get_volume(ref, &volume);
  flush_volume(volume);
}

void flush_document_volume(const canvas* document) {
  if (!document) return;
  FileRef ref;
  if (tbx_path_to_file_ref(plat::ansi_from_path(document->full_path()).c_str(), &ref, nullptr) != 0) return;
  tbx_check_file_ref(&ref);
  flush_volume_of_file_ref(&ref);
}

TbxResult folder_path_from_location(TQZStringUTF8& out, int16_t volume, uint32_t folder_id) {
  char path[kLocationPathSize] = {};
  TbxResult result = fsref_make_path(volume, folder_id, nullptr, path, kLocationPathSize);
  // The file layer names paths in the system code page; the program keeps them in UTF-8.
  out = TQZStringUTF8(plat::path_from_ansi(path));
  return result;
}

TbxResult set_document_folder_from_location(canvas* document, int16_t volume, uint32_t folder_id) {
  if (!document) return kMissingArgumentErr;
  char path[kLocationPathSize] = {};
  TbxResult result = fsref_make_path(volume, folder_id, nullptr, path, kLocationPathSize);
  // A location that names no folder leaves the document where it was.
  if (result == 0) document->set_folder_path(plat::path_from_ansi(path));
  return result;
}

TbxResult set_document_folder_from_spec(canvas* document, const VolumeFolder* location) {
  if (!document || !location) return kMissingArgumentErr;
  return set_document_folder_from_location(document, location->volume, location->folder_id);
}

TbxResult document_folder_ref(const canvas* document, FileRef* out) {
  if (!document || !out) return kMissingArgumentErr;
  return tbx_path_to_file_ref(plat::ansi_from_path(document->folder_path()).c_str(), out, nullptr);
}

TbxResult document_file_spec(const canvas* document, FileLocation* out) {
  if (!document || !out) return kMissingArgumentErr;
  std::string path = document->full_path();
  if (path.size() > kDocumentPathLimit) path.resize(kDocumentPathLimit);
  return file_spec_from_path(plat::ansi_from_path(path).c_str(), out);
}

TbxResult make_folder_file_spec(int16_t volume, uint32_t folder_id, const unsigned char* name, FileLocation* out) {
  if (!out) return kMissingArgumentErr;
  return tbx_make_file_spec_in_folder(volume, folder_id, name, out);
}

namespace {

// The closing slash makes prefix tests stop at whole folder names: "/mnt/big/" is no prefix of
// "/mnt/bigger/". An empty name becomes "/".
std::string with_slash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The device of the nearest folder above the path that exists (the home scratch folder may not
// have been made yet).
bool device_of(std::string path, dev_t* out) {
  struct stat st;
  for (;;) {
    if (::stat(path.c_str(), &st) == 0) {
      *out = st.st_dev;
      return true;
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t cut = path.find_last_of('/');
    if (cut == std::string::npos || path.size() <= 1) return false;
    path.resize(cut == 0 ? 1 : cut);
  }
}

// A mounted folder lies on another device than its parent. The root is its own parent, so that
// comparison could not recognise it and it is answered first.
bool is_mount_point(const std::string& folder) {
  if (folder == "/") return true;
  struct stat here, above;
  return ::stat(folder.c_str(), &here) == 0 && S_ISDIR(here.st_mode) &&
         ::stat((with_slash(folder) + "..").c_str(), &above) == 0 && here.st_dev != above.st_dev;
}

}  // namespace

std::string scratch_folder_of_volume(const std::string& stored, const std::string& home_scratch_folder) {
  if (stored.empty()) return with_slash(home_scratch_folder);
  if (!is_mount_point(stored)) return with_slash(stored);
  // If either device can't be found, the volume counts as a separate one and gets the user's own
  // folder on it.
  dev_t volume = 0, home = 0;
  if (device_of(stored, &volume) && device_of(home_scratch_folder, &home) && volume == home)
    return with_slash(home_scratch_folder);
  // Like the per-user trash folders on other volumes: hidden, and named for the user.
  return with_slash(stored) + ".Brisal-" + std::to_string(::getuid()) + "/";
}

// With the volumes "/" and "/mnt/big", the folder "/mnt/big/tmp" matches both; the second root is
// longer (9 characters against 1), so the result is 1. Of roots with equal length the first stays.
int32_t volume_holding_folder(const std::vector<std::string>& volumes, const std::string& folder) {
  int32_t best = -1;
  size_t best_length = 0;
  const std::string within = with_slash(folder);
  for (size_t i = 0; i < volumes.size(); ++i) {
    const std::string root = with_slash(volumes[i]);
    if (within.compare(0, root.size(), root) != 0) continue;
    if (best < 0 || root.size() > best_length) {
      best = static_cast<int32_t>(i);
      best_length = root.size();
    }
  }
  return best;
}

bool make_scratch_folder(const std::string& folder) {
  if (folder.empty()) return false;
  std::string made;
  size_t from = 0;
  while (from < folder.size()) {
    size_t next = folder.find('/', from);
    if (next == std::string::npos) next = folder.size();
    // Each pass makes one level, parents first: "/a/b/" gives "/", which is skipped, then "/a" and
    // "/a/b". Missing parents also get mode 0700, while folders already there keep their own mode.
    made = folder.substr(0, next == 0 ? 1 : next);
    from = next + 1;
    if (made.empty() || made == "/") continue;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also reported when a plain file has the name, so the last check asks for a folder.
  // Making files in it takes both write and search permission.
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}
