/*
 * Packs and unpacks folders by handing one request structure to a library that is loaded just for
 * that call. Unzip and Zip first turn their paths into wide buffers on the stack, so a path that
 * does not fit fails before anything is loaded. Then load resolves the entry points and
 * initialises both halves, the request runs, and unload drops the library before the outcome is
 * judged. The requests hold bare pointers to those buffers, which therefore have to live until the
 * library call returns.
 */
#include "content/zip_archive_bridge.h"

#include <cstring>
#include <string>

#include "kernel_files.h"
#include "win32_module.h"
#include "win32_strings.h"
#include "zarc32.h"

namespace {

constexpr char kArchiveLibrary[] = "zarc32.dll";
constexpr size_t kPathUnits = 260;

// The library's questions and the program's constant answers, by their place in each table.
template <int32_t Answer>
int32_t answer() {
  // Each Answer gives a separate function, so a constant can be passed as a plain function
  // pointer.
  return Answer;
}

// The one value both halves are handed; the program never reads it.
int32_t& library_value() {
  // Static, so the address given to the library stays valid after load returns.
  static int32_t value = 0;
  return value;
}

using UnzipInit = decltype(&::unzip_init);
using ZipInit = decltype(&::zip_init);
using UnzipProc = decltype(&::unzip);
using ZipProc = decltype(&::zip);

// A path in a cleared buffer of 260 wide units with room for its terminator (and for the suffix
// when one is given); false when it does not fit.
bool fill_path(wchar_t (&buffer)[kPathUnits], const char* path, const wchar_t* suffix = nullptr) {
  // The clearing also supplies the terminator, since only the characters are copied below.
  std::memset(buffer, 0, sizeof buffer);
  if (!path) return false;
  std::wstring wide = plat::widen(path, CP_UTF8);
  if (suffix) wide += suffix;
  // 259 units still fit. With the four units of the suffix that Zip adds, a folder path may have
  // 255.
  if (wide.size() + 1 > kPathUnits) return false;
  std::copy(wide.begin(), wide.end(), buffer);
  return true;
}

// A request succeeded when its status word stayed 0 and the library answered at most 1.
bool succeeded(int32_t status, int32_t result) { return status == 0 && result <= 1; }

}  // namespace

ZipArchiveBridge::~ZipArchiveBridge() { unload(); }

bool ZipArchiveBridge::load() {
  // A library already loaded has had its set-up and does not get it twice.
  if (module) return true;
  module = LoadLibraryA(kArchiveLibrary);
  if (!module) return false;
  unzip = GetProcAddress(module, "unzip");
  unzip_init = GetProcAddress(module, "unzip_init");
  zip_init = GetProcAddress(module, "zip_init");
  zip = GetProcAddress(module, "zip");
  // All four entry points are required, whichever operation is asked for; a partial set is
  // unloaded again.
  if (!unzip || !unzip_init || !zip_init || !zip) {
    unload();
    return false;
  }
  // Answers are matched to questions by position alone, so their order must not change. Both
  // set-ups run on each fresh load, before any request.
  plat::proc_cast<UnzipInit>(unzip_init)(answer<0>, answer<0>, answer<0>, answer<0>, answer<1>, answer<0>, answer<2>,
                                         answer<0>, answer<0>, answer<2>, answer<5>, answer<5>, answer<5>, answer<2>,
                                         answer<0>, answer<1>, answer<0>, answer<2>, &library_value());
  plat::proc_cast<ZipInit>(zip_init)(answer<0>, answer<0>, answer<0>, answer<0>, answer<1>, answer<0>, answer<0>,
                                     answer<0>, answer<0>, answer<2>, answer<0>, answer<0>, answer<0>, answer<2>,
                                     answer<0>, answer<0>, answer<0>, answer<0>, answer<0>, &library_value());
  return true;
}

void ZipArchiveBridge::unload() {
  // These point into the library and would dangle once it is freed.
  unzip_init = zip_init = unzip = zip = nullptr;
  if (module) FreeLibrary(module);
  module = nullptr;
}

bool ZipArchiveBridge::Unzip(const char* archive_path, const char* folder_path) {
  wchar_t archive[kPathUnits], folder[kPathUnits];
  if (!fill_path(archive, archive_path) || !fill_path(folder, folder_path)) return false;
  if (!load()) return false;
  // Zeroed, so the status word read at the end starts at 0.
  UnzipRequest request{};
  for (int word : {1, 4, 8, 19, 34, 37}) request.words[word] = 1;  // bytes 4, 16, 32, 76, 136, 148
  request.archive_path = archive;
  request.folder_path = folder;
  const int32_t result = plat::proc_cast<UnzipProc>(unzip)(&request);
  unload();
  // The request lies on this stack, so its status can still be read after the unload.
  return succeeded(request.words[0], result);
}

bool ZipArchiveBridge::Zip(const char* folder_path, const char* archive_path) {
  wchar_t archive[kPathUnits], temp[kPathUnits], pattern[kPathUnits];
  char temp_path[kPathUnits + 1] = {};
  const DWORD temp_length = GetTempPathA(static_cast<DWORD>(kPathUnits), temp_path);
  // GetTempPathA gives 0 on failure and the size it needs when the buffer is too small.
  if (temp_length == 0 || temp_length >= kPathUnits) return false;
  // The pattern selects the folder's contents: "C:\work" becomes "C:\work\*.*".
  if (!fill_path(archive, archive_path) || !fill_path(temp, temp_path) || !fill_path(pattern, folder_path, L"\\*.*"))
    return false;
  if (!load()) return false;
  ZipFileSpecList files{};
  files.words[3] = 3;  // byte 12
  files.words[4] = 1;  // byte 16
  files.pattern = pattern;
  ZipRequest request{};
  request.words[2] = 8;  // byte 8
  request.words[3] = 9;  // byte 12
  for (int word : {4, 11, 18}) request.words[word] = 1;  // bytes 16, 44, 72
  request.temp_folder = temp;
  request.archive_path = archive;
  // Only the address is stored, so the list must outlive the call below.
  request.files = &files;
  const int32_t result = plat::proc_cast<ZipProc>(zip)(&request);
  unload();
  return succeeded(request.words[0], result);
}
