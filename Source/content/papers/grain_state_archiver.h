// The grain settings each paper had when it was last left, by paper name, so that choosing a
// paper again brings its scale, contrast, brightness and inversion back. Across runs they live in
// the paper library, one 'PDTA' resource per paper named by it: read when the archiver is made,
// written back when it goes at shutdown.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "content/papers/paper_grain.h"
#include "tbx_basics.h"

constexpr uint32_t kGrainSettingsType = fourcc("PDTA");

// One paper's settings as stored: four 32-bit values.
struct GrainSettings {
  int32_t inverted = 0;
  int32_t scale = 0x10000;
  int32_t contrast = 0x10000;
  int32_t brightness = 0x8000;
};
static_assert(sizeof(GrainSettings) == 16);

class GrainStateArchiver {
 public:
  // Made on first use, reading the open paper library's stored settings.
  static GrainStateArchiver& Instance();
  // The current settings under the current paper's name (nothing while the name is empty).
  void StoreCurrent(const std::string& current_name);
  // The settings of the name; a name not met before gets the defaults, and an entry with them.
  PaperGrainSettings Lookup(const std::string& name);
  // Every entry into the open paper library, ids from 0 in name order (byte order).
  void WriteAll() const;

  GrainStateArchiver();
  virtual ~GrainStateArchiver() = default;

 private:
  std::map<std::string, GrainSettings> entries_;
};

// At shutdown: the current paper's settings are stored and everything is written; without an
// archiver nothing happens.
void flush_grain_settings();
