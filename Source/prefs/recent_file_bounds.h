// The window bounds a document had when it was closed, kept with its recent-files entry so that
// it opens where it was.
#pragma once

#include <string>

// The entry of that path (UTF-8) takes the bounds text; nothing when the list has no such entry.
void recent_file_set_bounds(const std::wstring& path, const std::string& bounds_text);
