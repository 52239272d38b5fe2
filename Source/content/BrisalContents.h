// One content item of the contents manager: a file it keeps open for the run, with where it lies.
#pragma once

#include <cstdint>

class BrisalContents {
 public:
  // -1 while the item's file is not open.
  int16_t GetRefNum() const { return ref_num_; }
  int16_t GetVolume() const { return volume_; }
  uint32_t GetDirID() const { return dir_id_; }

  void Opened(int16_t ref_num, int16_t volume, uint32_t dir_id) {
    ref_num_ = ref_num;
    volume_ = volume;
    dir_id_ = dir_id;
  }
  // Writes what changed and closes the file.
  void Close();

 private:
  int16_t ref_num_ = -1;
  int16_t volume_ = 0;
  uint32_t dir_id_ = 0;
};
