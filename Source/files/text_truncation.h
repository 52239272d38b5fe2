// Names shortened for titles and alert texts: the head and the tail kept around "...".
#pragma once

#include <cstddef>
#include <string>

// A UTF-8 text longer than max characters (code points) becomes its first head characters,
// "..." and its last tail characters, with tail = (max - 3) / 2 and head = max - 3 - tail;
// nothing changes for a text of at most max characters or for max of 3 or less.
void truncate_middle_with_ellipsis(std::string& text, size_t max);
