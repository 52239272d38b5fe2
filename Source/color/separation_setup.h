// The two resources of a separation setup, as the program holds them after the resource flipper
// turned them into memory order: 'KWEP' (ink count, ink limits, ink curves and level tables, and
// the name of its lattice) and 'KWMX' (the measured colours of the ink combinations, the monitor
// primaries, the output gamma and a lattice of ink values over the RGB cube).
//
// Their 12-byte extended reals (sign and exponent, two padding bytes, a 64-bit mantissa with an
// explicit leading bit, stored big-endian) are reversed as a whole by the flipper, so in memory
// the mantissa is the first eight bytes and the sign and exponent the last two.
#pragma once

#include <cstdint>

#include "scripts/session_script.h"
#include "tbx_basics.h"

constexpr uint32_t kSeparationSetupType = fourcc("KWEP");
constexpr uint32_t kSeparationLatticeType = fourcc("KWMX");

// 'KWEP'.
constexpr int32_t kSetupFlags = 0;
constexpr uint16_t kSetupFourInks = 1 << 3;
constexpr uint16_t kSetupPerInkCurves = 1 << 4;
constexpr int32_t kSetupExtendedValues = 4;   // eight, unused here
constexpr int32_t kSetupInkLimits = 104;      // per ink a minimum and a maximum percentage
constexpr int32_t kSetupCharacters = 120;     // 358 bytes of text, kept as they are
constexpr int32_t kSetupCharacterBytes = 358;
constexpr int32_t kSetupLatticeName = 350;    // NUL-terminated
constexpr int32_t kSetupInkBlocks = 478;      // four blocks of 174 bytes, unused here
constexpr int32_t kSetupInkBlockBytes = 174;
constexpr int32_t kSetupCurveBlocks = 1174;   // four blocks of 294 bytes, one per ink
constexpr int32_t kSetupCurveBlockBytes = 294;
constexpr int32_t kCurvePointCount = 0;
constexpr int32_t kCurveX0 = 2;
constexpr int32_t kCurveUnused = 14;
constexpr int32_t kCurveDx = 26;
constexpr int32_t kCurvePoints = 42;          // up to 21 extended y values
constexpr int32_t kCurveMaxPoints = 21;
constexpr int32_t kSetupLevelTables = 2350;   // four tables of 256 16-bit coverages, A to D
constexpr int32_t kSetupLastField = 4398;
constexpr int32_t kSetupBytes = 4400;

// 'KWMX'.
constexpr int32_t kLatticeFlags = 0;
constexpr uint16_t kLatticeKeepLightest = 1 << 1;
constexpr uint16_t kLatticeScaledToLightest = 1 << 2;
constexpr int32_t kLatticeOutputGammaFlag = 1 << 4;
constexpr int32_t kLatticeSize = 2;           // points per RGB axis
constexpr int32_t kLatticeUnusedReals = 68;   // six extended values
constexpr int32_t kLatticeCombinations = 204; // sixteen (Y, x, y)
constexpr int32_t kLatticeMonitor = 780;      // red, green, blue, white (Y, x, y)
constexpr int32_t kLatticeShortFields = 924;  // four 16-bit fields, unused here
constexpr int32_t kLatticeOutputGamma = 932;
constexpr int32_t kLatticeNodes = 1436;       // n^3 nodes of four 16-bit inks, 0 ... 4096

// The lattice's byte count for n points per axis.
constexpr int32_t separation_lattice_bytes(int32_t n) { return kLatticeNodes + 8 * n * n * n; }

// A memory-order extended real of either resource to a double and back.
double setup_real(const uint8_t* p);
void put_setup_real(double value, uint8_t* p);
