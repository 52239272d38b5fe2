#include "files/safe_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "app/dialogs/message_boxes.h"
#include "app/files/file_system_calls.h"
#include "app/files/synced_output_file.h"
#include "files/file_paths.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"
#include "tbx_file.h"

namespace {

constexpr int kTemporaryNameTries = 100;
// As many links as the system itself follows before it calls them a loop.
constexpr int kMostLinksFollowed = 40;

// A name beside the file's that no file has: ".<name>." and six letters or digits.
std::string temporary_name(const std::string& folder, const std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 draw{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string out = folder + "." + name + ".";
  for (int i = 0; i < 6; ++i) out += kLetters[pick(draw)];
  return out;
}

}  // namespace

std::string file_behind_links(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < kMostLinksFollowed; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(at.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<size_t>(length) >= target.size()) return path;
    target.resize(static_cast<size_t>(length));
    if (target.empty()) return path;
    const size_t slash = at.rfind('/');
    at = target.front() == '/' || slash == std::string::npos ? target : at.substr(0, slash + 1) + target;
  }
  return path;
}

SafeWriteResult write_file_safely(const std::string& given, const std::function<bool(const std::string&)>& write) {
  // The rename would put a plain file in the link's place and leave the linked file as it was.
  const std::string path = file_behind_links(given);
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Made new and only here, with the permissions any file made in the folder gets.
  std::string temporary;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kTemporaryNameTries; ++tries) {
    temporary = temporary_name(folder, name);
    fd = file_system_calls().open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return SafeWriteResult::kCannotCreate;
  file_system_calls().close(fd);
  // On the disk before it takes the old file's place: a crash or power cut just after the rename
  // must not leave an empty file where the old one was.
  if (!write(temporary) || !sync_file_to_disk(temporary) ||
      file_system_calls().rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return SafeWriteResult::kWriteFailed;
  }
  sync_folder_of(path);
  return SafeWriteResult::kWritten;
}

SafeWriteResult write_stdio_file_safely(const std::string& path, const char* mode,
                                        const std::function<bool(std::FILE*)>& write) {
  return write_file_safely(path, [&](const std::string& temporary) {
    std::FILE* file = std::fopen(temporary.c_str(), mode);
    if (!file) return false;
    const bool written = write(file);
    const bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
    return std::fclose(file) == 0 && written && !failed;
  });
}

SafeWriteResult write_stream_file_safely(const std::string& path, const std::function<bool(std::ostream&)>& write) {
  return write_file_safely(path, [&](const std::string& temporary) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const bool written = write(out);
    out.flush();
    const bool good = out.good();
    out.close();
    return written && good && !out.fail();
  });
}

SafeWriteResult make_located_file_safely(int16_t volume, uint32_t folder_id, const unsigned char* name,
                                         const std::function<bool(const FileLocation&)>& make) {
  if (!name || name[0] == 0 || name[0] > kTbxFileLocationNameMax) return SafeWriteResult::kCannotCreate;
  FileLocation file{};
  file.volume = volume;
  file.parentId = folder_id;
  std::memcpy(file.name, name, static_cast<size_t>(name[0]) + 1);
  TQZStringUTF8 path;
  if (!path_from_file_spec_converted(path, file)) return SafeWriteResult::kCannotCreate;
  return write_file_safely(path.Bytes(), [&](const std::string& temporary) {
    FileLocation made{};
    return tbx_path_to_file_location(temporary.c_str(), &made, nullptr) == 0 && make(made);
  });
}

void report_file_not_created(const std::string& path) {
  const std::wstring text = StringTable::Instance()->Lookup(L"Error Messages", L"File could not be created");
  show_message_with_text(text, TQZStringUTF8(path));
}
