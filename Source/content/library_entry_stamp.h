// A stamp of one entry of an open content library as the library holds it, taken when a picker
// makes the entry current: a later refill of the picker compares it with the entry it finds then
// and keeps what the user has done to the current item since while the library still holds that
// entry as it was loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// Never 0, which stands for an item that came from anywhere else. Equal stamps: the same bytes
// at the same place (the values that name the library file and the entry in it).
uint64_t library_entry_stamp(std::initializer_list<int64_t> place, const void* bytes, size_t size);

// Whether the current item (its name and the stamp of the entry it was loaded from, 0 for none)
// is the named entry and the library still holds that entry as it was then; stamp_now gives the
// named entry's stamp as the library holds it now and runs only when the names agree.
template <typename StampNow>
bool current_entry_still_held(uint64_t current_stamp, const unsigned char* current_name, const unsigned char* name,
                              StampNow stamp_now) {
  if (current_stamp == 0 || !current_name || !name || name[0] == 0 || current_name[0] != name[0]) return false;
  for (int i = 1; i <= name[0]; ++i)
    if (current_name[i] != name[i]) return false;
  return stamp_now() == current_stamp;
}
