/*
 * Finds the user's documents folder as a volume and folder id, turns these into a path and fills
 * the output only once both calls have succeeded.
 */
#include "effects/documents_folder.h"

#include "tbx_file.h"

TbxResult get_documents_folder(TQZStringUTF8& out) {
  int16_t volume = 0;
  uint32_t folder_id = 0;
  TbxResult result = tbx_find_special_folder(kTbxUserDomain, kTbxDocumentsFolder, true, &volume, &folder_id);
  if (result != kTbxNoErr) return result;
  char path[1024] = {};
  result = tbx_folder_path(folder_id, volume, path, sizeof path);
  if (result != kTbxNoErr) return result;
  out = TQZStringUTF8(std::string(path));
  return kTbxNoErr;
}
