/*
 * Keeps words in circular doubly linked lists whose head is a bare node, so an empty list is a
 * head linked to itself. A list owns its words, and since the links are part of the word, a word
 * can be in one list at a time. Freeing a word unlinks it first.
 */
#include "color/huespeak/huespeak_words.h"

#include <algorithm>
#include <new>

ListHead& huespeak_sentence() {
  static ListHead head{&head, &head};
  return head;
}

void ensure_word_list(ListHead& head) {
  // A zeroed head has null links, which a walk would follow, so it is made an empty ring here.
  if (!head.next || !head.prev) list_head_init(head);
}

HuespeakWord* new_huespeak_word(int16_t list, int16_t code, int16_t value, const unsigned char* text) {
  auto* w = new (std::nothrow) HuespeakWord;
  if (!w) return nullptr;
  w->list = static_cast<uint8_t>(list);
  w->code = code;
  w->value = value;
  const int n = text ? std::min<int>(text[0], kHuespeakWordTextMax) : 0;
  w->text[0] = static_cast<unsigned char>(n);
  // Without a text both ends of the source range are the same, so nothing is copied.
  std::copy(text ? text + 1 : w->text + 1, text ? text + 1 + n : w->text + 1, w->text + 1);
  return w;
}

HuespeakWord* copy_huespeak_word(const HuespeakWord& w) {
  HuespeakWord* copy = new_huespeak_word(w.list, w.code, w.value, w.text);
  if (copy) copy->selected = w.selected;
  return copy;
}

void append_word(ListHead& head, HuespeakWord* w) {
  ensure_word_list(head);
  list_append(head, w->links);
}

void insert_word_before(ListHead& head, HuespeakWord* before, HuespeakWord* w) {
  if (!before) {
    append_word(head, w);
    return;
  }
  ListNode* after = before->links.prev;
  w->links.prev = after;
  w->links.next = &before->links;
  after->next = &w->links;
  before->links.prev = &w->links;
}

void unlink_word(HuespeakWord* w) {
  list_unlink(w->links);
  // Null links mark a word that is in no list; free_huespeak_word tests for this before unlinking.
  w->links.next = w->links.prev = nullptr;
}

void free_huespeak_word(HuespeakWord* w) {
  if (!w) return;
  if (w->links.next) unlink_word(w);
  delete w;
}

void free_words(ListHead& head) {
  ensure_word_list(head);
  while (!list_head_empty(head)) free_huespeak_word(word_of(head.next));
}

bool append_word_copies(ListHead& into, ListHead& from) {
  ensure_word_list(from);
  for (ListNode* n = from.next; n != &from; n = n->next) {
    HuespeakWord* copy = copy_huespeak_word(*word_of(n));
    // Copies already appended stay in the target list when an allocation fails. The two lists must
    // differ, or the walk would keep meeting its own copies.
    if (!copy) return false;
    append_word(into, copy);
  }
  return true;
}

void move_words(ListHead& into, ListHead& from) {
  ensure_word_list(from);
  while (!list_head_empty(from)) {
    HuespeakWord* w = word_of(from.next);
    unlink_word(w);
    append_word(into, w);
  }
}

int32_t word_count(ListHead& head) {
  ensure_word_list(head);
  int32_t n = 0;
  for (ListNode* p = head.next; p != &head; p = p->next) ++n;
  return n;
}
