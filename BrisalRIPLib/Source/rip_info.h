// Tile statistics of the engine, as IRIP::GetRIPInfo reports them.
#pragma once

#include <cstdint>

struct RIPInfo {
  int32_t tiles_allocated;
  int32_t tiles_locked;
  int32_t tiles_free;
};
