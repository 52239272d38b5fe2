// Writing a file the user keeps without putting the earlier one at risk: the new content goes to
// a temporary file in the same folder, which replaces the old file only once it is complete.
#pragma once

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "TbxFileLocation.h"

// How a write ended.
enum class SafeWriteResult {
  kWritten,
  kCannotCreate,  // no temporary file could be made in the folder (missing or read-only)
  kWriteFailed,   // the writer failed (a full disk, an encoder error) or the file could not replace
                  // the old one; the old file is as it was
};

// The file a path leads to once symbolic links are followed (a relative link from the link's
// folder): writing goes there, so that a link the user made to a file kept elsewhere stays a link
// and that file gets the new content. A path that is not a link, or a dangling link's last
// target, comes back as it is; a loop of links leaves the path as given.
std::string file_behind_links(const std::string& path);
// Calls write with the temporary file's path (beside the file behind any links, see above); the writer returns whether it wrote everything. The
// new file is flushed to the disk before it replaces the old one; a flush that fails fails the
// write.
SafeWriteResult write_file_safely(const std::string& path, const std::function<bool(const std::string&)>& write);
// The same for a writer of a stdio stream, opened on the temporary file with mode ("w", "wb"):
// a stream that reported an error on the way or on closing fails the write as the writer would.
SafeWriteResult write_stdio_file_safely(const std::string& path, const char* mode,
                                        const std::function<bool(std::FILE*)>& write);
// The same for a writer of a C++ stream (opened binary, so the bytes go out as written); a stream
// that failed on the way, on flushing or on closing fails the write.
SafeWriteResult write_stream_file_safely(const std::string& path, const std::function<bool(std::ostream&)>& write);
// The same for a file that the Toolbox layer makes by its folder and name (a library file, a
// resource file): make is given the temporary file's location (an empty file stands there) and
// fills it; the file replaces an earlier one of the name only once make succeeded, so a failure on
// the way keeps that file whole.
SafeWriteResult make_located_file_safely(int16_t volume, uint32_t folder_id, const unsigned char* name,
                                         const std::function<bool(const FileLocation&)>& make);
// Tells the user that the file at the path could not be written (the earlier one, if any, is
// kept): the string table's "File could not be created" with the path.
void report_file_not_created(const std::string& path);
