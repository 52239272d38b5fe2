/*
 * Fills the dialog's five word lists from constant tables and looks up a word's glossary entry in
 * the same tables. Each table row pairs a word code with the position of its text in the string
 * list kHuespeakWordTextList. A build empties the lists, appends the words in table order and,
 * while the dialog is open, sets up the scroll bars last, since their range depends on the word
 * counts. The lists own their words until they are emptied.
 */
#include "color/huespeak/huespeak_vocabulary.h"

#include <iterator>

#include "app/text/string_lists.h"
#include "color/huespeak/huespeak_compiler.h"
#include "color/huespeak/huespeak_dialog.h"
#include "color/huespeak/huespeak_word_lists.h"
#include "color/huespeak/huespeak_words.h"

namespace {

struct VocabularyWord {
  int16_t code, item;
};

constexpr VocabularyWord kChannelsAndColours[] = {
    {16, 1},  {17, 2},  {18, 3},  {19, 4},  {23, 5},  {24, 6},  {25, 7},  {26, 8},  {27, 9},
    {28, 10}, {29, 11}, {30, 12}, {31, 13}, {32, 14}, {33, 15}, {37, 16}, {38, 17}, {39, 18},
    {40, 19}, {41, 20}, {42, 21}, {43, 22}, {44, 23}, {45, 24}, {46, 25}, {47, 26}, {51, 27},
    {52, 28}, {53, 29}, {54, 30}, {55, 31}, {56, 32}, {57, 33}, {61, 34}, {62, 35}, {63, 36},
};
constexpr VocabularyWord kOperators[] = {
    {7, 38}, {8, 39}, {9, 40}, {10, 41}, {11, 42}, {12, 43}, {13, 44},
    {14, 45}, {15, 46}, {1, 47}, {2, 48}, {3, 49}, {4, 50},
};
constexpr VocabularyWord kFunctions[] = {
    {64, 51}, {65, 52}, {80, 53}, {84, 54}, {85, 55}, {66, 56}, {67, 57}, {68, 58}, {69, 59},
    {70, 60}, {71, 61}, {72, 62}, {73, 63}, {74, 64}, {75, 65}, {76, 66}, {77, 67}, {78, 68},
    {79, 69}, {81, 70}, {82, 71}, {83, 72}, {86, 73}, {87, 89}, {88, 90}, {89, 91}, {90, 104},
};
// 0, 1, 2, 3, 4, 1/2, 1/3, 2/3, 1/4, 3/4 and 0.1 to 0.9 without 0.5, in 4.12.
constexpr VocabularyWord kNumbers[] = {
    {0, 74},    {4096, 75}, {8192, 92}, {12288, 93}, {16384, 94}, {2048, 76}, {1365, 77},
    {2731, 78}, {1024, 79}, {3072, 80}, {410, 81},   {819, 82},   {1229, 83}, {1638, 84},
    {2458, 85}, {2867, 86}, {3277, 87}, {3686, 88},
};
// The variables share one code and the value 0, so only the text tells these nine words apart.
constexpr int16_t kFirstVariableItem = 95, kLastVariableItem = 103;

ListHead& list_head(int list) {
  static ListHead lists[kHuespeakWordLists] = {};
  // An index out of range falls back to list 0. The static heads start zeroed, so each access
  // makes sure of the links first.
  ListHead& head = lists[list < 0 || list >= kHuespeakWordLists ? 0 : list];
  ensure_word_list(head);
  return head;
}

void add_word(int16_t list, int16_t code, int16_t value, int16_t item) {
  unsigned char text[256] = {};
  get_indexed_pstring(text, kHuespeakWordTextList, item);
  if (HuespeakWord* w = new_huespeak_word(list, code, value, text)) append_word(list_head(list), w);
}

}  // namespace

ListHead& huespeak_word_list(int list) { return list_head(list); }

void add_vocabulary_word(int16_t list, int16_t code, int16_t item) { add_word(list, code, 0, item); }

void add_number_word(int16_t item, int16_t value) { add_word(3, kHuespeakNumberCode, value, item); }

void empty_huespeak_word_lists() {
  // The selected word is owned by one of these lists, so the pointer to it is dropped before the
  // words are freed.
  forget_selected_list_word();
  for (int i = 0; i < kHuespeakWordLists; ++i) free_words(list_head(i));
}

void build_huespeak_vocabulary() {
  empty_huespeak_word_lists();
  for (const VocabularyWord& w : kChannelsAndColours) add_vocabulary_word(0, w.code, w.item);
  for (const VocabularyWord& w : kOperators) add_vocabulary_word(1, w.code, w.item);
  for (const VocabularyWord& w : kFunctions) add_vocabulary_word(2, w.code, w.item);
  // In kNumbers the code field holds the number's value: the row {2048, 76} becomes a word with
  // kHuespeakNumberCode, value 2048 and text 76.
  for (const VocabularyWord& w : kNumbers) add_number_word(w.item, w.code);
  for (int16_t item = kFirstVariableItem; item <= kLastVariableItem; ++item)
    add_vocabulary_word(4, kHuespeakVariableCode, item);
  if (huespeak_dialog_window())
    for (int16_t list = 0; list < kHuespeakWordLists; ++list) setup_list_scroll_bar(list);
}

int16_t huespeak_glossary_entry(const HuespeakWord& w) {
  if (w.code == kHuespeakVariableCode || w.code == kHuespeakNumberCode || w.code == kHuespeakEndCode) return 0;
  const VocabularyWord* tables[3] = {kChannelsAndColours, kOperators, kFunctions};
  const size_t sizes[3] = {std::size(kChannelsAndColours), std::size(kOperators), std::size(kFunctions)};
  // No code occurs in two of these tables, so the first match is the only one; code 64 gives entry
  // 51.
  for (int t = 0; t < 3; ++t)
    for (size_t i = 0; i < sizes[t]; ++i)
      if (tables[t][i].code == w.code) return tables[t][i].item;
  return 0;
}
