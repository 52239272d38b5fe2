/*
 * Links nodes into a ring through a head that is itself a node. An empty ring is a head pointing
 * at itself, so insertion needs no special case for it.
 */
#include "app/values/circular_lists.h"

#include <utility>

ListNode* list_init(ListNode* head) {
  head->next = head;
  head->prev = head;
  return head;
}

bool list_is_empty(const ListNode* head) { return head == nullptr || head->next == head; }

int32_t list_count(const ListNode* head) {
  // A head whose links are still null counts as empty instead of being followed.
  if (head == nullptr || head->next == nullptr) return 0;
  int32_t count = 0;
  for (const ListNode* n = head->next; n != head && n != nullptr; n = n->next) ++count;
  return count;
}

void list_insert_front(ListNode* head, ListNode* node) {
  ListNode* first = head->next;
  node->next = first;
  node->prev = head;
  head->next = node;
  first->prev = node;
}

void list_unlink(ListNode* node) {
  if (node->prev != nullptr) node->prev->next = node->next;
  if (node->next != nullptr) node->next->prev = node->prev;
}

ListNode* list_reverse(ListNode* head) {
  ListNode* n = head;
  do {
    std::swap(n->next, n->prev);
    // The swap has moved the old next into prev, so the walk still goes forwards.
    n = n->prev;  // the old next
  } while (n != head && n != nullptr);
  return head->next;
}
