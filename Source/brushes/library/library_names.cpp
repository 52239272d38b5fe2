#include "brushes/library/library_names.h"

#include <utility>
#include <vector>

#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brushes/library/brush_library_state.h"
#include "content/contents_manager.h"

namespace {

constexpr int16_t kProgramFilesList = 3;
constexpr int16_t kDefaultLibraryScriptItem = 2;
constexpr int16_t kOlderLibraryItems[] = {30, 46, 48, 50, 52, 54, 56, 58};

struct NamePair {
  PStr255 stored;
  PStr255 script;
};

// The rows in table order. An item the string lists lack reads as "~3_n~", a text no library
// name takes, so its row never matches.
std::vector<NamePair> name_pairs() {
  std::vector<NamePair> rows(1 + std::size(kOlderLibraryItems));
  ContentsManager::GetContentName(rows[0].stored, kDefaultLibraryContentName, 0);
  get_indexed_pstring(rows[0].script, kProgramFilesList, kDefaultLibraryScriptItem);
  for (size_t i = 0; i < std::size(kOlderLibraryItems); ++i) {
    get_indexed_pstring(rows[i + 1].stored, kProgramFilesList, kOlderLibraryItems[i]);
    get_indexed_pstring(rows[i + 1].script, kProgramFilesList, static_cast<int16_t>(kOlderLibraryItems[i] + 1));
  }
  return rows;
}

// Each row sees the name as the rows before it left it.
void translate(unsigned char* name, bool to_script) {
  for (const NamePair& row : name_pairs()) {
    const unsigned char* from = to_script ? row.stored : row.script;
    const unsigned char* to = to_script ? row.script : row.stored;
    if (pstring_equal(name, from)) pstring_copy(name, to);
  }
}

}  // namespace

void library_name_to_script_form(unsigned char* name) { translate(name, true); }
void library_name_to_stored_form(unsigned char* name) { translate(name, false); }
