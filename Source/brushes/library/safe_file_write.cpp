/*
 * Writes a file through a hidden temporary neighbour that takes its place only after the caller's
 * writer returns true. On failure the temporary file is removed and the result says which stage
 * failed; telling the user is left to a separate call.
 */
#include "brushes/library/safe_file_write.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/dialogs/message_boxes.h"
#include "brushes/brush_library_faults.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"

namespace {

// The permissions a file made with open() would have had.
mode_t default_file_mode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

SafeWriteResult write_file_safely(const std::string& path, const std::function<bool(const std::string&)>& write) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // For "lib/a.xml" this is "lib/.a.xml.XXXXXX"; mkstemp overwrites the six X's in the buffer,
  // hence the writable, null-ended copy.
  std::string pattern = folder + "." + name + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) return SafeWriteResult::kCannotCreate;
  ::fchmod(fd, default_file_mode());
  ::close(fd);
  const std::string temporary(buffer.data());
  if (!write(temporary) || brush_library_faults().replace_file(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return SafeWriteResult::kWriteFailed;
  }
  return SafeWriteResult::kWritten;
}

void report_file_not_created(const std::string& path) {
  const std::wstring text = StringTable::Instance()->Lookup(L"Error Messages", L"File could not be created");
  show_message_with_text(text, TQZStringUTF8(path));
}
