// The workspace archives' way into the archive library: the library is loaded by its file name
// for one operation, both its halves are initialised, one request runs and the library is
// unloaded again, so nothing of it stays in the program between exports and imports.
#pragma once

#include <cstdint>

#include "win32_module.h"

class ZipArchiveBridge {
 public:
  ZipArchiveBridge() = default;
  ZipArchiveBridge(const ZipArchiveBridge&) = delete;
  ZipArchiveBridge& operator=(const ZipArchiveBridge&) = delete;
  ~ZipArchiveBridge();

  // Paths are the program's 8-bit texts, UTF-8, as the workspaces name their folders. True when the library unpacked the archive
  // (packed the folder, with everything in it) without error; false when it is missing, a path
  // is too long for the library's 260-character buffers, or the operation failed.
  bool Unzip(const char* archive_path, const char* folder_path);
  bool Zip(const char* folder_path, const char* archive_path);

  HMODULE module = nullptr;
  FARPROC unzip_init = nullptr;
  FARPROC zip_init = nullptr;
  FARPROC unzip = nullptr;
  FARPROC zip = nullptr;

 private:
  bool load();
  void unload();
};
