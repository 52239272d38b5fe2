// A private folder for the file and resource tests, and the hand-over records they run under.
// $HOME and the XDG folders point into it before the first file call, so nothing touches the
// real home; it is removed when the test program ends.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tbx_file.h"
#include "tbx_globals.h"
#include "tbx_resource.h"

namespace tbxtest {

inline void remove_tree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        remove_tree(path + "/" + e->d_name);
      }
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

inline const std::string& sandbox() {
  static const std::string root = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/tbxfiles-XXXXXX";
    char* made = mkdtemp(pattern.data());
    std::string r = made ? std::string(made) : std::string();
    char resolved[4096];
    if (made && realpath(made, resolved)) r = resolved;
    setenv("HOME", (r + "/home").c_str(), 1);
    setenv("XDG_CACHE_HOME", (r + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (r + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (r + "/config").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_DESKTOP_DIR");
    mkdir((r + "/home").c_str(), 0700);
    return r;
  }();
  // Registered once the path is complete, so that it runs before the path is destroyed.
  static const bool cleanup = [] {
    std::atexit([] { remove_tree(sandbox()); });
    return true;
  }();
  (void)cleanup;
  return root;
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A length-prefixed copy of text.
struct PStr {
  unsigned char bytes[256] = {};
  explicit PStr(const std::string& text) {
    bytes[0] = static_cast<unsigned char>(text.size());
    std::memcpy(bytes + 1, text.data(), text.size());
  }
  operator const unsigned char*() const { return bytes; }
};

inline std::string text_of(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// A new folder of the sandbox for the running test.
inline std::string test_folder(const std::string& prefix) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : name)
    if (c == '/') c = '_';
  std::string dir = sandbox() + "/" + prefix + name;
  remove_tree(dir);
  mkdir(dir.c_str(), 0700);
  return dir;
}

// (volume, folder id) of an existing folder, through the folder look-up blocks.
inline bool folder_location(const std::string& path, int16_t* volume, uint32_t* folder) {
  TbxFolderLookupBlock a, b;
  tbx_pb_begin_folder_lookup(&a);
  b.path = path.c_str();
  if (tbx_pb_folder_from_path(&b) != kTbxNoErr || tbx_pb_folder_info(&b) != kTbxNoErr) return false;
  tbx_pb_end_folder_lookup(&a);
  *volume = b.volume;
  *folder = b.folderId;
  return true;
}

// A new, empty resource file in an existing folder, opened with the permission (as
// tbx_open_resource_file takes it): its reference, or -1. The folder's location is given back
// for the tests that name the file by it again.
inline int16_t open_new_resource_file(const std::string& folder_path, const std::string& name, int8_t permission,
                                      int16_t* volume, uint32_t* folder) {
  if (!folder_location(folder_path, volume, folder)) return -1;
  tbx_create_resource_file(*volume, *folder, PStr(name), 0, 0, -1);
  return tbx_open_resource_file(*volume, *folder, PStr(name), permission);
}

inline int16_t open_new_resource_file(const std::string& folder_path, const std::string& name, int8_t permission) {
  int16_t volume = 0;
  uint32_t folder = 0;
  return open_new_resource_file(folder_path, name, permission, &volume, &folder);
}

// A copy of a resource file (a fixture the build made) in an existing folder, opened with the
// permission: its reference, or -1. The copy keeps the fixture itself unchanged.
inline int16_t open_resource_file_copy_in(const std::string& folder, const std::string& name, const std::string& source,
                                          int8_t permission) {
  write_file(folder + "/" + name, read_file(source));
  int16_t volume = 0;
  uint32_t id = 0;
  if (!folder_location(folder, &volume, &id)) return -1;
  return tbx_open_resource_file(volume, id, PStr(name), permission);
}

// The same in a fresh test folder named from prefix.
inline int16_t open_resource_file_copy(const std::string& prefix, const std::string& name, const std::string& source,
                                       int8_t permission) {
  return open_resource_file_copy_in(test_folder(prefix), name, source, permission);
}

// Hand-over records of the tests' own, so that nothing another test left behind is used.
inline TbxGlobalsTable& test_globals() {
  static uint8_t loading = 1;
  static int16_t dialog_volume = 0;
  static uint32_t dialog_folder = 0;
  static TbxGlobalsTable table = [] {
    TbxGlobalsTable t;
    t.resourceLoading = &loading;
    t.dialogFolderVolume = &dialog_volume;
    t.dialogFolderId = &dialog_folder;
    return t;
  }();
  return table;
}

inline void install_hand_over(TbxInitRecord* record) {
  sandbox();
  tbx_init_layer(record);
  *test_globals().resourceLoading = 1;
  tbx_set_program_globals(&test_globals());
}

}  // namespace tbxtest
