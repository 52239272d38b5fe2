// What the File Manager shares with the Resource Manager inside the layer.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "tbx_basics.h"

namespace plat {

// A program path (system code page, Windows or POSIX form) as an absolute, normalised POSIX
// path; "" for an empty or null path.
std::string tbx_posix_path(const char* native);
// A POSIX path as the program sees it (system code page, or whole behind plat::kWholePathMark).
std::string tbx_native_path(const std::string& posix);
// Whether the POSIX path comes back from the program's form as it was (only a path that is no
// UTF-8 does not); a path narrowed to '?' would name another file, and two such paths the same one.
bool tbx_code_page_keeps(const std::string& posix);
// Whether a program path holds a letter that was lost on its way into the code page: '?' and '*'
// are no letters of a file name, so such a path names no file the user meant.
bool tbx_lost_letters(const char* native);
// The POSIX path of name inside (volume, folder id); the folder must exist. A null or empty
// name gives the folder itself. Names longer than a FileLocation holds are refused.
TbxResult tbx_location_path(int16_t volume, uint32_t folder_id, const unsigned char* name,
                            std::string* out);
// Volume and parent folder id of a POSIX path (the path need not exist; its folder should).
void tbx_location_of(const std::string& posix, int16_t* volume, uint32_t* parent_id);
TbxResult tbx_result_from_errno(int error);
// Records a file's type and creator beside it, its file time kept (as tbx_set_file_info does).
TbxResult tbx_store_file_info(const std::string& posix, uint32_t type, uint32_t creator);

// File reference numbers: data forks and resource files share one space of positive numbers.
// 0 when every number is in use.
int16_t tbx_allocate_file_reference();
void tbx_release_file_reference(int16_t ref);

// Answered by the Resource Manager: the path and permission of an open resource file, and
// whether a path is open as a resource file.
bool tbx_resource_file_location(int16_t ref, std::string* path, int8_t* permission);
bool tbx_resource_file_is_open(const std::string& path);

// One lock for the file and resource state, so that calls between the two never wait on each
// other in opposite orders.
std::recursive_mutex& tbx_file_system_mutex();

}  // namespace plat
