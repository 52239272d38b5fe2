// The transform object over the platform's colour-management interface. It owns the monitor's
// profile, opened again at every display or proofing build so that a change of the monitor's
// profile reaches a document at its next rebuild.
#pragma once

#include <string>

#include "color/ICMTransform.h"

class Win_CMTransform : public ICMTransform {
 public:
  // A new object without a transform, for the engine of the settings; null when memory is short.
  static ICMTransform* Create();

  bool CreateDisplayTransform(const ICMProfile* document) override;
  bool CreateProofTransform(const ICMProfile* document) override;
  bool Create(const ICMProfile* source, const ICMProfile* destination, uint32_t engine, int32_t intent) override;
  void Release() override;

  ICMProfile* monitor = nullptr;

 private:
  Win_CMTransform() = default;
  void Delete();
};

// The file path of the monitor's colour profile; empty when the display has none.
std::wstring get_monitor_profile_path();
