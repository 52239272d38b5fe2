// Moving a whole list from one head to another, for the document tree's circular lists.
#pragma once

#include "document/tree/ListNode.h"

// Trades what two list heads hold, each left well formed (an empty list stays empty).
inline void list_trade(ListHead& a, ListHead& b) {
  const bool a_empty = list_head_empty(a), b_empty = list_head_empty(b);
  ListNode* a_first = a.next;
  ListNode* a_last = a.prev;
  ListNode* b_first = b.next;
  ListNode* b_last = b.prev;
  list_head_init(a);
  list_head_init(b);
  if (!b_empty) {
    a.next = b_first;
    a.prev = b_last;
    b_first->prev = &a;
    b_last->next = &a;
  }
  if (!a_empty) {
    b.next = a_first;
    b.prev = a_last;
    a_first->prev = &b;
    a_last->next = &b;
  }
}
