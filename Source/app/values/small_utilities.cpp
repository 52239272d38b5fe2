/*
 * Switches the keyboard script around text entry, runs the pseudo-random generator, and offers
 * independent helpers for lists, fills, tile memory and core objects. The script functions form a
 * bracket, and the first one's result tells whether there is a script to restore. The generator's
 * functions share the state word and the seeded flag, and each draw steps the state through
 * next_high_bits.
 */
#include "app/values/small_utilities.h"

#include <algorithm>

#include "QZFile.h"
#include "QZString.h"
#include "Tiles/tile_manager.h"
#include "kernel_time.h"
#include "rip.h"
#include "tbx_text.h"

int32_t g_random_state = 0;
uint8_t g_random_seeded = 0;

namespace {

constexpr int32_t kParkMillerModulus = 2147483647;
constexpr int32_t kParkMillerMultiplier = 16807;
constexpr int32_t kSchrageQuotient = 127773;  // modulus / multiplier
constexpr int32_t kSchrageRemainder = 2836;   // modulus % multiplier
constexpr uint64_t kFreeMemoryRetryBytes = 10000;

void seed_if_needed() {
  if (g_random_seeded != 0) return;
  const uint32_t ticks = GetTickCount();
  // A zero state would stick: the next step gives 2147483647, and so does each step after it.
  g_random_state = ticks != 0 ? static_cast<int32_t>(ticks) : kRandomSeedWhenNoTicks;
  g_random_seeded = 1;
}

uint16_t next_high_bits() {
  advance_random_seed();
  return static_cast<uint16_t>((g_random_state >> 15) & 0xFFFF);
}

}  // namespace

bool force_roman_key_script(int16_t* saved_script) {
  const auto current = static_cast<int16_t>(tbx_get_script_variable(kTbxScriptVarKeyboardScript));
  // With Roman already active saved_script is not written, so its value means something only after
  // a true result.
  if (current == kTbxScriptRoman) return false;
  *saved_script = current;
  tbx_set_keyboard_script(kTbxScriptRoman);
  return true;
}

void restore_key_script(int16_t saved_script) {
  const auto current = static_cast<int16_t>(tbx_get_script_variable(kTbxScriptVarKeyboardScript));
  // A keyboard that is no longer Roman has been switched in the meantime, and that choice is kept.
  if (current == kTbxScriptRoman && saved_script != current) tbx_set_keyboard_script(saved_script);
}

void advance_random_seed() {
  seed_if_needed();
  const int32_t state = g_random_state;
  int32_t next = kParkMillerMultiplier * (state % kSchrageQuotient) - kSchrageRemainder * (state / kSchrageQuotient);
  // State 1 simply gives 16807; state 127773 gives -2836, which becomes 2147480811.
  if (next <= 0) next += kParkMillerModulus;
  g_random_state = next;
}

uint16_t random16() { return next_high_bits(); }

int32_t random_seed_value() {
  seed_if_needed();
  return g_random_state;
}

uint16_t random_centre_distance16() {
  const int32_t a = next_high_bits();
  const int32_t b = next_high_bits();
  const int32_t c = next_high_bits();
  // Averaging three draws crowds the mean around 32768, which makes small distances common. A mean
  // of 30000 gives -2768 and so 5536.
  const int32_t mean = (a + b + c) / 3;
  const int32_t offset = mean - 32768;
  return static_cast<uint16_t>(2 * (offset < 0 ? -offset : offset));
}

ListNode* list_init(ListNode* head) {
  head->next = head;
  head->prev = head;
  return head;
}

bool list_is_empty(const ListNode* head) { return head == nullptr || head->next == head; }

int32_t list_count(const ListNode* head) {
  if (head == nullptr || head->next == nullptr) return 0;
  int32_t count = 0;
  for (const ListNode* n = head->next; n != head && n != nullptr; n = n->next) ++count;
  return count;
}

void list_insert_front(ListNode* head, ListNode* node) {
  // The head must already be linked, for instance by list_init, because the old first node is
  // written through below.
  ListNode* first = head->next;
  node->next = first;
  node->prev = head;
  head->next = node;
  first->prev = node;
}

void list_unlink(ListNode* node) {
  // Null links are skipped, so a node that was never linked may be passed.
  if (node->prev != nullptr) node->prev->next = node->next;
  if (node->next != nullptr) node->next->prev = node->prev;
}

ListNode* list_reverse(ListNode* head) {
  ListNode* n = head;
  do {
    // The head's links are swapped too, which makes the old last node the first.
    std::swap(n->next, n->prev);
    n = n->prev;  // the old next
  } while (n != head && n != nullptr);
  return head->next;
}

void fill_longs(uint32_t* array, int32_t count, uint32_t value) {
  if (count > 0) std::fill_n(array, count, value);
}

void fill_longs_short_count(uint32_t* array, uint16_t count, uint32_t value) {
  std::fill_n(array, count, value);
}

void fill_shorts(uint16_t* array, uint16_t count, uint16_t value) { std::fill_n(array, count, value); }

bool try_free_memory() { return RIP_instance().GetTileManager().memory_prep(kFreeMemoryRetryBytes); }

void destroy_tqzstring(TQZString& string) { string.FromWide(std::wstring()); }

void dispose_qzfile(TQZFile** file) {
  if (*file == nullptr) return;
  (*file)->Dispose();
  *file = nullptr;
}

void no_operation() {}
