// The archive library: packs a folder into a ZIP archive and unpacks one into a folder. The
// program does not link it; it loads "zarc32.dll" by name for each operation, hands both halves
// their callback tables, runs one request and unloads it.
#pragma once

#include <cstdint>

extern "C" {

// The program's answers to the library's questions (overwrite, progress, passwords, ...).
using ZarcCallback = int32_t (*)();

// Numeric words keep their places of the library's request layout (word i at byte 4 i); the
// texts a request names travel as pointers to zero-terminated wide strings (the program's wide texts) that live until
// the call returns.
struct UnzipRequest {
  static constexpr int kWords = 44;  // 176 bytes
  int32_t words[kWords];             // word 0: the status on the way out, 0 for no error
  const wchar_t* archive_path;      // in word 20 of the layout
  const wchar_t* folder_path;       // in word 21
};

// The files to pack: a folder path followed by "\*.*" (every file, sub-folders included).
struct ZipFileSpecList {
  static constexpr int kWords = 5;  // 20 bytes
  int32_t words[kWords];
  const wchar_t* pattern;  // in word 1
};

struct ZipRequest {
  static constexpr int kWords = 37;  // 148 bytes
  int32_t words[kWords];             // word 0: the status on the way out, 0 for no error
  const wchar_t* temp_folder;       // in word 5
  const wchar_t* archive_path;      // in word 6
  const ZipFileSpecList* files;     // in word 10
};

int32_t unzip_init(ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                   ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                   ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                   int32_t* user_value);
int32_t zip_init(ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                 ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                 ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                 ZarcCallback, int32_t* user_value);
// 0 (or 1: done with warnings) with status 0 on success; otherwise the status says why.
int32_t unzip(UnzipRequest* request);
int32_t zip(ZipRequest* request);

}  // extern "C"

// Status words.
constexpr int32_t kZarcNoError = 0;
constexpr int32_t kZarcBadRequest = 10;     // a missing path or file list
constexpr int32_t kZarcCannotRead = 11;     // the archive or a file to pack could not be read
constexpr int32_t kZarcCannotWrite = 12;    // the archive or an unpacked file could not be written
constexpr int32_t kZarcBadArchive = 13;     // not a ZIP archive, or damaged
constexpr int32_t kZarcUnsafeName = 14;     // an entry would land outside the destination folder
constexpr int32_t kZarcUnsupported = 15;    // an entry's method, or an archive too large
