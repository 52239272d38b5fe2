// Volumes (locked, room, flushing) and the conversions between a document's folder or file and
// the layer's locations, references and file locations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The folder the tile engine's temp file goes to for what the preferences keep as the scratch
// volume: a volume (a mount point) gives a folder of the user's own on it, the home folder's
// scratch folder for the volume that holds it; a folder kept by an earlier record stays itself.
// The result ends with '/', as the engine puts the file's name straight after it.
std::string scratch_folder_of_volume(const std::string& stored, const std::string& home_scratch_folder);
// The entry of the volume names that holds the folder (the longest mount point above it); -1
// when none does.
int32_t volume_holding_folder(const std::vector<std::string>& volumes, const std::string& folder);
// Makes the scratch folder, open to its owner only, when it is missing. False when it cannot be
// made or the user cannot make files in it.
bool make_scratch_folder(const std::string& folder);
