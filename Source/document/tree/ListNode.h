// The node of the circular, doubly linked lists of the document tree (child lists, shape members,
// frisket, block and channel lists). A list head is a node too, its next being the first item and
// its prev the last; an empty head points to itself both ways. Links point at the neighbour's node,
// never at the item that contains it.
#pragma once

struct ListNode {
  ListNode* next = nullptr;
  ListNode* prev = nullptr;
};

using ListHead = ListNode;

inline void list_head_init(ListHead& head) { head.next = head.prev = &head; }

// A null link ends a walk as the head does.
inline bool list_head_empty(const ListHead& head) {
  return head.next == nullptr || head.next == &head;
}

inline void list_append(ListHead& head, ListNode& node) {
  node.next = &head;
  node.prev = head.prev;
  head.prev->next = &node;
  head.prev = &node;
}

inline void list_prepend(ListHead& head, ListNode& node) {
  node.prev = &head;
  node.next = head.next;
  head.next->prev = &node;
  head.next = &node;
}

// Takes the node out of its list; the node keeps its own links (undo puts items back by them).
inline void list_unlink(ListNode& node) {
  if (node.prev) node.prev->next = node.next;
  if (node.next) node.next->prev = node.prev;
}
