// What each composite method is called outside the layer stack: the merge-mode text the
// interface toolkit's data source names it by, and the PSD blend key a layer of the method is
// written with and read back from. The merge-mode data source and the PSD reader and writer all
// read this one table, so a method's names cannot drift apart between them.
#pragma once

#include <cstdint>

#include "composite_methods.h"
#include "tbx_basics.h"

struct CompositeMethodRow {
  int16_t method;
  const wchar_t* merge_mode;  // null: no merge-mode text gives the method
  uint32_t psd_written;       // 0: the format has no key for the method; the layer goes out as normal
  uint32_t psd_written_wet;   // the key while the layer holds wet paint, where it differs (else 0)
  bool psd_read;              // reading psd_written gives this method back
};

// One row per method, in method order.
inline constexpr CompositeMethodRow kCompositeMethodTable[kCompositeMethodCount] = {
    {kCompositeNormal, L"alg_opacity", fourcc("norm"), 0, false},
    // The darkening absorption is multiply to other programs only while the paint is wet.
    {kCompositeAbsorption, L"alg_dye_absorption", fourcc("dark"), fourcc("mul "), false},
    {kCompositeColour, nullptr, fourcc("colr"), 0, false},
    {kCompositeReverse, nullptr, fourcc("norm"), 0, false},
    {kCompositeMultiply, nullptr, fourcc("mul "), 0, false},
    {kCompositeLighterLuminance, nullptr, fourcc("lite"), 0, false},
    {kCompositeLuminanceToHue, nullptr, fourcc("norm"), 0, false},
    {kCompositeUnassigned7, nullptr, 0, 0, false},
    {kCompositeNormalAlike, nullptr, fourcc("norm"), 0, true},
    {kCompositeDissolve, L"alg_dissolve", fourcc("diss"), 0, true},
    {kCompositeUnassigned10, nullptr, 0, 0, false},
    {kCompositeMultiplyAlike, L"alg_multiply", fourcc("mul "), 0, true},
    {kCompositeScreen, L"alg_screen", fourcc("scrn"), 0, true},
    {kCompositeOverlay, L"alg_overlay", fourcc("over"), 0, true},
    {kCompositeSoftLight, L"alg_soft_light", fourcc("sLit"), 0, true},
    {kCompositeHardLight, L"alg_hard_light", fourcc("hLit"), 0, true},
    {kCompositeUnassigned16, nullptr, 0, 0, false},
    {kCompositeDarken, L"alg_darken", fourcc("dark"), 0, true},
    {kCompositeLighten, L"alg_lighten", fourcc("lite"), 0, true},
    {kCompositeDifference, L"alg_difference", fourcc("diff"), 0, true},
    {kCompositeUnassigned20, nullptr, 0, 0, false},
    {kCompositeHue, nullptr, fourcc("hue "), 0, true},
    {kCompositeSaturation, nullptr, fourcc("sat "), 0, true},
    {kCompositeColourByValue, nullptr, fourcc("colr"), 0, true},
    {kCompositeValue, nullptr, fourcc("lum "), 0, true},
    {kCompositeAbsorptionGlaze, nullptr, 0, 0, false},
};

static_assert([] {
  for (int16_t m = 0; m < kCompositeMethodCount; ++m)
    if (kCompositeMethodTable[m].method != m) return false;
  return true;
}(), "the table runs in method order");
static_assert([] {
  for (const CompositeMethodRow& a : kCompositeMethodTable)
    for (const CompositeMethodRow& b : kCompositeMethodTable)
      if (&a != &b && a.psd_read && b.psd_read && a.psd_written == b.psd_written) return false;
  return true;
}(), "a PSD key reads back as one method");
