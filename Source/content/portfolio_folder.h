// The library files of one kind (pattern, nozzle or image portfolio) in one content sub-folder:
// the names of those found, and the first of them kept open. Its owner deletes a folder whose
// library stayed closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/item_library_file.h"

class portfolio_folder {
 public:
  // With a library name that file in (volume, folder id) is opened; otherwise the sub-folder of
  // (volume, folder id) is searched for files of the signature, and when it holds none and a
  // default name is given an empty library of that name is made there.
  portfolio_folder(const unsigned char* sub_folder, int16_t volume, uint32_t folder_id, uint32_t signature,
                   const unsigned char* default_name, const unsigned char* library_name);
  virtual ~portfolio_folder();
  portfolio_folder(const portfolio_folder&) = delete;
  portfolio_folder& operator=(const portfolio_folder&) = delete;

  // The folder that holds the open library; 0 while none was found.
  int16_t volume = 0;
  uint32_t folder_id = 0;
  ItemLibraryFile* library = nullptr;  // owned
  // The library files found, in the folder's order (a made default included).
  std::vector<std::string> names;
};
