// The picture type of the interface: one bitmap, owned by one holder that deletes it through the
// virtual destructor. Data sources and picture keepers hold pictures by pointer; loading them
// from files and drawing them comes with the pictures' own code.
#pragma once

class NativePicture {
 public:
  NativePicture() = default;
  virtual ~NativePicture() = default;
  NativePicture(const NativePicture&) = delete;
  NativePicture& operator=(const NativePicture&) = delete;
};
