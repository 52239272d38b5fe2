// Circular, doubly linked lists of ListNode; the operations never allocate or free.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"  // the one list node, kept with the document tree that chains most lists

ListNode* list_init(ListNode* head);
bool list_is_empty(const ListNode* head);  // null counts as empty
int32_t list_count(const ListNode* head);
void list_insert_front(ListNode* head, ListNode* node);
void list_unlink(ListNode* node);  // the node's own links stay as they were
ListNode* list_reverse(ListNode* head);  // returns the new first node
