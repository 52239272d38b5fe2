// One colour transform between two profiles, with the colour-matching engine that built it: a
// document's display transform (its profile to the monitor's) or a plain one between any two
// profiles (converting a document into another profile). Pixels go through it with
// CMSManager::TranslatePixels. A transform stays usable after the profiles that built it close.
#pragma once

#include <cstdint>
#include <string>

class Win_CMProfile;

class Win_CMTransform {
 public:
  // A new object without a transform, for the engine of the settings; null when memory is short.
  static Win_CMTransform* Create();

  Win_CMTransform(const Win_CMTransform&) = delete;
  Win_CMTransform& operator=(const Win_CMTransform&) = delete;

  // Builds the transform from source to destination with the engine and intent; true when one
  // exists afterwards. A profile that is not open makes the build fail.
  bool Create(const Win_CMProfile* source, const Win_CMProfile* destination, uint32_t engine, int32_t intent);
  // From the document's profile to the monitor's, with the engine and intent of the settings.
  bool CreateDisplayTransform(const Win_CMProfile* document);
  uint32_t EngineId() const { return engineId; }
  // Deletes the transform and the monitor profile and destroys the object.
  void Release();

  uint32_t engineId = 0;
  void* handle = nullptr;  // the colour engine's transform
  Win_CMProfile* monitor = nullptr;

 private:
  Win_CMTransform() = default;
  ~Win_CMTransform() = default;
  void Delete();
};

// The file path of the monitor's colour profile; empty when the display has none.
std::wstring get_monitor_profile_path();
