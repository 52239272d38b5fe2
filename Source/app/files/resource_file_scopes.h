// Scopes over the resource layer's program-wide state: a resource file made current, and the
// automatic loading of resource data turned off; each puts back what it found when it ends.
#pragma once

#include <cstdint>

#include "tbx_resource.h"

class CurrentResourceFile {
 public:
  explicit CurrentResourceFile(int16_t ref) : saved_(tbx_selected_resource_file()) { tbx_select_resource_file(ref); }
  ~CurrentResourceFile() { tbx_select_resource_file(saved_); }
  CurrentResourceFile(const CurrentResourceFile&) = delete;
  CurrentResourceFile& operator=(const CurrentResourceFile&) = delete;

 private:
  int16_t saved_;
};

// Only names, ids and sizes are read while it lasts.
class ResourceLoadingOff {
 public:
  ResourceLoadingOff() : saved_(tbx_resource_loading()) { tbx_set_resource_loading(0); }
  ~ResourceLoadingOff() { tbx_set_resource_loading(saved_ ? 1 : 0); }
  ResourceLoadingOff(const ResourceLoadingOff&) = delete;
  ResourceLoadingOff& operator=(const ResourceLoadingOff&) = delete;

 private:
  bool saved_;
};
