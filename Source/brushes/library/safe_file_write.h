// Writing a brush library file without putting the earlier one at risk: the new content goes to
// a temporary file in the same folder, which replaces the old file only once it is complete.
#pragma once

#include <functional>
#include <string>

// How a write ended.
enum class SafeWriteResult {
  kWritten,
  kCannotCreate,  // no temporary file could be made in the folder (missing or read-only)
  kWriteFailed,   // the writer failed (a full disk, an encoder error) or the file could not replace
                  // the old one; the old file is as it was
};

// Calls write with the temporary file's path; the writer returns whether it wrote everything.
SafeWriteResult write_file_safely(const std::string& path, const std::function<bool(const std::string&)>& write);
// Tells the user that the file at the path could not be written (the earlier one, if any, is
// kept): the string table's "File could not be created" with the path.
void report_file_not_created(const std::string& path);
