// One colour transform between two or three profiles, with the colour-matching engine that
// built it: a document's display transform (its profile to the monitor's), its proofing
// transform (through the proof profile to the monitor's) or a plain one between any two
// profiles. Pixels go through it with CMSManager::TranslatePixels and TranslateToRgb. A
// transform stays usable after the profiles that built it close.
#pragma once

#include <cstdint>

#include "icm.h"

class ICMProfile;

class ICMTransform {
 public:
  virtual bool CreateDisplayTransform(const ICMProfile* document) = 0;
  virtual bool CreateProofTransform(const ICMProfile* document) = 0;
  // From source to destination with the engine and intent (the interface's intent numbers);
  // true when a transform exists afterwards.
  virtual bool Create(const ICMProfile* source, const ICMProfile* destination, uint32_t engine, int32_t intent) = 0;
  virtual void Release() { delete this; }
  virtual uint32_t EngineId() const { return engineId; }

  uint32_t engineId = 0;
  HTRANSFORM handle = nullptr;

 protected:
  ICMTransform();
  virtual ~ICMTransform() = default;
  ICMTransform(const ICMTransform&) = delete;
  ICMTransform& operator=(const ICMTransform&) = delete;
};
