/*
 * Copies the given bounds text into each recent-files entry whose UTF-8 path equals the given
 * path.
 */
#include "prefs/recent_file_bounds.h"

#include "prefs/recent_files.h"
#include "QZCharset.h"

void recent_file_set_bounds(const std::wstring& path, const std::string& bounds_text) {
  const std::string utf8 = w_to_utf8(path);
  for (RecentFile& entry : recent_files())
    if (entry.path == utf8) entry.bounds_text = bounds_text;
}
