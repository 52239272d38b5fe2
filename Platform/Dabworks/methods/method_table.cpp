/*
 * Holds a constant table with one row per painting method and answers lookups by number. The row
 * for method n sits at index n - 1, so a lookup is a bounds check and one index rather than a
 * search, and the rows must stay in number order without gaps. Numbers outside the table get a
 * shared empty entry, so a caller receives a usable reference whatever it asks for. The data is
 * constexpr, so it is ready before any dynamic initialisation runs and needs no locking.
 */
#include "methods/method_table.h"

#include <array>

namespace dabworks {

namespace {

using F = MethodFamily;
using G = GrainForm;

// Method 5 has no name; it stands in the cover list between the grain forms of cover, so it is
// the pressure-sensitive grain cover (as 6 is for buildup and 32 for the mask).
constexpr std::array kMethods = {
    MethodInfo{1, "FlatOverwrite", F::kCover, G::kNone, true, false},
    MethodInfo{2, "Opacity", F::kCover, G::kNone, false, false},
    MethodInfo{3, "Subtractive", F::kBuildup, G::kNone, false, false},
    MethodInfo{4, "GrainFlatOpacity", F::kCover, G::kGrain, false, false},
    MethodInfo{5, "", F::kCover, G::kPen, false, false},
    MethodInfo{6, "GrainPenSubtractive", F::kBuildup, G::kPen, false, false},
    MethodInfo{7, "GrainThresholdOverwrite", F::kCover, G::kThreshold, true, false},
    MethodInfo{8, "GrainBandpassOpacity", F::kCover, G::kGrainBandpass, false, false},
    MethodInfo{9, "GrainBandpassSubtractive", F::kBuildup, G::kGrainBandpass, false, false},
    MethodInfo{10, "BandpassSubtractive", F::kBuildup, G::kBandpass, false, false},
    MethodInfo{11, "CloneOpacity", F::kCover, G::kNone, false, true},
    MethodInfo{12, "GrainCloneOpacity", F::kCover, G::kGrain, false, true},
    MethodInfo{13, "CloneFlatOverwrite", F::kCover, G::kNone, true, true},
    MethodInfo{14, "GrainCloneBandpassOpacity", F::kCover, G::kGrainBandpass, false, true},
    MethodInfo{15, "Eraser", F::kEraser, G::kNone, false, false},
    MethodInfo{16, "MaskColorize", F::kColorize, G::kNone, false, false},
    MethodInfo{17, "Drop", F::kDrip, G::kAmount, false, false},
    MethodInfo{18, "CloneDrop", F::kDrip, G::kAmount, false, true},
    MethodInfo{19, "RemoveDensity", F::kRemoveDensity, G::kNone, false, false},
    MethodInfo{20, "IncreaseDensity", F::kIncreaseDensity, G::kNone, false, false},
    MethodInfo{21, "GrainThresholdSubtractive", F::kBuildup, G::kThreshold, false, false},
    MethodInfo{22, "GrainWetSubtractive", F::kWet, G::kGrain, false, false},
    MethodInfo{23, "WetRemoveDensity", F::kWet, G::kNone, false, false},
    MethodInfo{24, "WetDiffuseSubtractive", F::kWet, G::kGrain, false, false},
    MethodInfo{25, "GrainDrop", F::kDrip, G::kGrain, false, false},
    MethodInfo{26, "HardDrop", F::kDrip, G::kAmount, true, false},
    MethodInfo{27, "HardGrainDrop", F::kDrip, G::kGrain, true, false},
    MethodInfo{28, "Frisket", F::kMask, G::kNone, false, false},
    MethodInfo{29, "FlatFrisket", F::kMask, G::kNone, true, false},
    MethodInfo{30, "GrainBandpassOpacityMask", F::kMask, G::kGrainBandpass, false, false},
    MethodInfo{31, "GrainThresholdOverwriteMask", F::kMask, G::kThreshold, true, false},
    MethodInfo{32, "GrainPenOpacityMask", F::kMask, G::kPen, false, false},
    MethodInfo{33, "Linoleum", F::kMask, G::kCut, false, false},
    MethodInfo{34, "GrainColorize", F::kColorize, G::kGrain, false, false},
    MethodInfo{35, "GrainDirezazIdaSubtractive", F::kDigitalWet, G::kGrain, false, false},
    MethodInfo{36, "DirezazIdaRemoveDensity", F::kDigitalWet, G::kNone, false, false},
    MethodInfo{37, "DirezazIdaDiffuseSubtractive", F::kDigitalWet, G::kGrain, false, false},
    MethodInfo{38, "GrainMarkerSubtractive", F::kMarkerBuildup, G::kGrain, false, false},
    MethodInfo{39, "GrainMarkerOpacity", F::kMarkerCover, G::kGrain, false, false},
};

// The array's size is deduced from its rows, so a dropped or extra row stops the build here. Only
// the count is checked: two swapped rows would still compile and answer for each other's numbers.
static_assert(kMethods.size() == 39);

// Its defaults are method 0, family kNone and both flags false. Tell it by the family, not by the
// empty name, which method 5 has too.
constexpr MethodInfo kNoMethod{};

}  // namespace

const MethodInfo& method_info(int16_t method) {
  // Zero, negative numbers and 40 upwards end here, and so do the plug-in numbers from 100, which
  // have no row of their own.
  if (method < 1 || method > static_cast<int16_t>(kMethods.size())) return kNoMethod;
  // Method 1 reads index 0 and method 39 index 38; operator[] checks nothing itself, so it relies
  // on the test above.
  return kMethods[static_cast<size_t>(method - 1)];
}

// A view of the static array, not a copy, so it stays valid for the whole run; the empty entry is
// not in it.
std::span<const MethodInfo> method_table() { return kMethods; }

}  // namespace dabworks
