// Word lists of Huespeak: the circular lists of HuespeakWord that hold the current sentence, the
// five word lists of the dialog and the sentences of the history.
#pragma once

#include <cstdint>

#include "color/huespeak/HuespeakWord.h"

constexpr int16_t kHuespeakEndCode = 0;

// The sentence being built, program-wide.
ListHead& huespeak_sentence();

inline HuespeakWord* word_of(ListNode* node) { return reinterpret_cast<HuespeakWord*>(node); }
inline const HuespeakWord* word_of(const ListNode* node) { return reinterpret_cast<const HuespeakWord*>(node); }
inline HuespeakWord* first_word(ListHead& head) { return list_head_empty(head) ? nullptr : word_of(head.next); }
// The word after w on the list of head, none after the last.
inline HuespeakWord* next_word(ListHead& head, HuespeakWord* w) {
  return w->links.next == &head ? nullptr : word_of(w->links.next);
}

// An empty head: makes a head that was never used a valid empty list.
void ensure_word_list(ListHead& head);
// A new word, not on any list; none when memory is short.
HuespeakWord* new_huespeak_word(int16_t list, int16_t code, int16_t value, const unsigned char* text);
HuespeakWord* copy_huespeak_word(const HuespeakWord& w);
void append_word(ListHead& head, HuespeakWord* w);
void insert_word_before(ListHead& head, HuespeakWord* before, HuespeakWord* w);  // none: append
void unlink_word(HuespeakWord* w);
void free_huespeak_word(HuespeakWord* w);  // unlinks it first
void free_words(ListHead& head);
// Copies of every word of from, appended to into in order; false when memory ran short.
bool append_word_copies(ListHead& into, ListHead& from);
// Moves every word of from, in order, to the end of into.
void move_words(ListHead& into, ListHead& from);
int32_t word_count(ListHead& head);
