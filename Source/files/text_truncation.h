// Names shortened for titles and alert texts: the head and the tail kept around "...", or the
// head alone for a name that holds a limited count of characters.
#pragma once

#include <cstddef>
#include <string>

// A UTF-8 text longer than max characters (code points) becomes its first head characters,
// "..." and its last tail characters, with tail = (max - 3) / 2 and head = max - 3 - tail;
// nothing changes for a text of at most max characters or for max of 3 or less.
void truncate_middle_with_ellipsis(std::string& text, size_t max);

// The first max characters (code points) of a UTF-8 text, never cut inside a character; the
// whole text when it holds no more.
std::string first_characters(const std::string& text, size_t max);

// The length in bytes of the longest head of a UTF-8 text that fits in limit bytes without
// ending inside a character: for names stored in a field of a fixed byte count.
size_t cut_at_character(const std::string& text, size_t limit);
