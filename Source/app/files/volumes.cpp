#include "app/files/volumes.h"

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
  tbx_set_option_bits(kVolumeSpaceOption, kVolumeSpaceOption, 0, 0);
  tbx_pb_get_volume_info(&pb);
  tbx_set_option_bits(kVolumeSpaceOption, 0, 0, 0);
  VolumeSpace space;
  std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  if (text.size() > 1023) text.resize(1023);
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
