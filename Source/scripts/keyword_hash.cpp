/*
 * Builds a temporary table from script keywords to numbers, which build_keyword_hash fills,
 * lookup_script_keyword searches and free_keyword_hash drops; all three share the one static table
 * behind buckets().
 */
#include "scripts/keyword_hash.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "scripts/script_registry.h"

namespace {

struct KeywordEntry {
  uint16_t key = 0;
  int32_t value = 0;
  std::string keyword;
};

std::vector<std::vector<KeywordEntry>>& buckets() {
  static std::vector<std::vector<KeywordEntry>> table;
  return table;
}

}  // namespace

uint16_t script_keyword_key(const std::string& keyword) {
  uint16_t h = 0;
  for (char c : keyword) {
    // The uint16_t cast drops the bits rotated past the top; "ab" gives 97, then 97 * 8 + 98 =
    // 874, which lands in bucket 874 % 47 = 28.
    h = static_cast<uint16_t>(static_cast<uint16_t>(h << 3 | h >> 13) + static_cast<int16_t>(static_cast<signed char>(c)));
  }
  return static_cast<uint16_t>(h & 0x7FFF);
}

bool build_keyword_hash() {
  free_keyword_hash();
  try {
    auto& table = buckets();
    table.assign(kKeywordHashBuckets, {});
    const int32_t rows = script_keyword_count();
    for (int32_t row = 0; row < rows; ++row) {
      std::string keyword = script_keyword_at(row);
      if (keyword.empty()) break;
      if (keyword[0] == '(') continue;
      int32_t value = row;
      if (keyword[0] == '[') {
        const size_t close = keyword.find(']');
        if (close == std::string::npos) continue;
        // "[12]undo" has its closing bracket at 3, so "12" becomes the value and erasing 4
        // characters leaves "undo".
        value = std::atoi(keyword.substr(1, close - 1).c_str());
        keyword.erase(0, close + 1);
      }
      const uint16_t key = script_keyword_key(keyword);
      table[key % kKeywordHashBuckets].push_back(KeywordEntry{key, value, keyword});
    }
  } catch (const std::bad_alloc&) {
    free_keyword_hash();
    return false;
  }
  return true;
}

bool lookup_script_keyword(const std::string& keyword, int32_t* value) {
  const auto& table = buckets();
  if (table.empty()) return false;
  const uint16_t key = script_keyword_key(keyword);
  for (const KeywordEntry& e : table[key % kKeywordHashBuckets])
    if (e.key == key && e.keyword == keyword) {
      if (value) *value = e.value;
      return true;
    }
  return false;
}

// Swapping with a temporary leaves the table empty, which lookup_script_keyword takes as no hash
// built.
void free_keyword_hash() { std::vector<std::vector<KeywordEntry>>().swap(buckets()); }
