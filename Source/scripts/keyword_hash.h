// The keyword hash the script text compiler looks each line's keyword up in: 47 buckets, each
// keeping its keywords in the order of the keyword table, so that the earliest row of a keyword
// is found first. It exists only while a text is compiled.
#pragma once

#include <cstdint>
#include <string>

constexpr int kKeywordHashBuckets = 47;

// The 15-bit key of a keyword: h rotated left by 3 bits plus each character (as a signed byte).
uint16_t script_keyword_key(const std::string& keyword);
// Enters every row of the keyword table, up to the first empty keyword: a keyword beginning
// with "(" is left out, one of the form "[n]word" is entered as word with the value n, any other
// with its row number. False (and no hash) when memory is short.
bool build_keyword_hash();
// The value of the keyword's first entry; false when it has none or no hash is built.
bool lookup_script_keyword(const std::string& keyword, int32_t* value);
void free_keyword_hash();
