// Small services of the shell: keyboard script switching, the program's one pseudo-random
// generator, circular lists, fills, freeing tile memory before a retry, and core-object
// helpers.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"  // the one list node, kept with the document tree that chains most lists

class TQZFile;
class TQZString;

// Keyboard input script around text entry. force_roman_key_script saves a non-Roman script and
// switches to Roman (true); restore_key_script switches back only if the keyboard is still
// Roman and the saved script differs.
bool force_roman_key_script(int16_t* saved_script);
void restore_key_script(int16_t saved_script);

// Park-Miller minimal standard generator. The state word is shared: other code reads it after
// stepping and steps it with the same formula.
extern int32_t g_random_state;   // 1 .. 2147483646 once seeded
extern uint8_t g_random_seeded;  // 0 until the first use
constexpr int32_t kRandomSeedWhenNoTicks = 0x1234567;
void advance_random_seed();
uint16_t random16();  // bits 15-30 of the new state
int32_t random_seed_value();  // seeds when needed, does not step
// Twice the distance of the mean of three draws from the centre: 0 .. 65534, mostly small.
uint16_t random_centre_distance16();

// Circular lists; the operations never allocate or free.
ListNode* list_init(ListNode* head);
bool list_is_empty(const ListNode* head);  // null counts as empty
int32_t list_count(const ListNode* head);
void list_insert_front(ListNode* head, ListNode* node);
void list_unlink(ListNode* node);  // the node's own links stay as they were
ListNode* list_reverse(ListNode* head);  // returns the new first node

void fill_longs(uint32_t* array, int32_t count, uint32_t value);  // count <= 0: nothing
void fill_longs_short_count(uint32_t* array, uint16_t count, uint32_t value);
void fill_shorts(uint16_t* array, uint16_t count, uint16_t value);

// Asks the tile engine for 10000 free bytes; true when the caller may retry its allocation.
bool try_free_memory();

// Empties a core string held by value so its life can end; the object stays destructible.
void destroy_tqzstring(TQZString& string);
// Disposes of the file object when the pointer is set, and clears the pointer.
void dispose_qzfile(TQZFile** file);
void no_operation();
