// Volumes (locked, room, flushing) and the conversions between a document's folder or file and
// the layer's locations, references and file locations.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"
#include "tbx_basics.h"
#include "TbxFileLocation.h"
#include "TbxFileRef.h"

class canvas;

constexpr TbxResult kMissingArgumentErr = -50;

// A remembered location: the volume, then the folder id.
struct VolumeFolder {
  int16_t volume = 0;
  uint32_t folder_id = 0;
};

bool volume_is_locked(int16_t volume);
// 0: nothing can be written on the volume.
uint64_t volume_bytes_first(int16_t volume);
uint64_t volume_free_bytes(int16_t volume);
// 0 without flushing for volume 0.
TbxResult flush_volume(int16_t volume);
void flush_volume_of_file_ref(const FileRef* ref);
void flush_document_volume(const canvas* document);
TbxResult set_document_folder_from_location(canvas* document, int16_t volume, uint32_t folder_id);
TbxResult set_document_folder_from_spec(canvas* document, const VolumeFolder* location);
TbxResult folder_path_from_location(TQZStringUTF8& out, int16_t volume, uint32_t folder_id);
TbxResult document_folder_ref(const canvas* document, FileRef* out);
TbxResult document_file_spec(const canvas* document, FileLocation* out);
// The location of a name inside a folder (0, or -43 with the location filled when no such file
// exists yet); kMissingArgumentErr without an output.
TbxResult make_folder_file_spec(int16_t volume, uint32_t folder_id, const unsigned char* name, FileLocation* out);
