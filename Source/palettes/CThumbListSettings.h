// The thumbnail sizes of the layers list and of the channels list (0 none, 1 small, 2 medium,
// 3 large), kept across runs as 'ThSz' 1 and 2 "PRTS" in the preference resource file.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr uint32_t kThumbnailSizeType = fourcc("ThSz");
// The controls that show the two lists.
constexpr int16_t kLayerListControl = 192;
constexpr int16_t kChannelListControl = 222;

class CThumbListSettings {
 public:
  virtual ~CThumbListSettings() = default;
  int32_t LayerSizeIndex() const { return layer_index_; }
  int32_t MaskSizeIndex() const { return mask_index_; }
  // 14 pixels for index 0 (no picture), else 32, 64 or 96.
  int16_t LayerThumbnailSize() const { return size_of(layer_index_); }
  int16_t MaskThumbnailSize() const { return size_of(mask_index_); }
  // A value above 3, or the one in force, changes nothing; otherwise the list redraws.
  void SetLayerSizeIndex(int16_t index);
  void SetMaskSizeIndex(int16_t index);
  // A missing or stored value outside 0 to 3 reads as 1.
  void Load();
  void Save() const;

 private:
  static int16_t size_of(int32_t index);
  int32_t layer_index_ = 1;
  int32_t mask_index_ = 1;
};

CThumbListSettings& thumb_list_settings();
