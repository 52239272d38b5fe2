// A row of a picture database handed out as pointers straight into locked tiles; the tiles stay
// locked until the next row is asked for or the iterator is destroyed.
#pragma once

#include <cstdint>

class ITile;
class IPictureDatabase;

class ScanLineIter {
 public:
  uint32_t** segment_begins;
  uint32_t** segment_ends;
  uint32_t* current_end;
  int32_t segment_count;
  uint32_t* current_position;
  ITile** locked_tiles;
  void* inline_room[60];
  int32_t current_segment;
  uint32_t capacity;
  bool owns_block;

  ScanLineIter();
  ~ScanLineIter();
  ScanLineIter(const ScanLineIter&) = delete;
  ScanLineIter& operator=(const ScanLineIter&) = delete;

  int32_t count() const { return segment_count; }
  uint32_t* begin_of(int32_t segment) const { return segment_begins[segment]; }
  uint32_t* end_of(int32_t segment) const { return segment_ends[segment]; }

 private:
  friend class IPictureDatabase;
  void unlock_tiles();
  bool reserve(uint32_t segments);
};
