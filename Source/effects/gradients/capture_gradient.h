// Capture Gradient turns the colours along the longer edge of the operation area into a new
// colour-table gradient of the open library; Save Gradient stores the current gradient there
// under a name. Both ask for the name (not while a script plays), replace a gradient of that
// name after asking, give the library's gradients their icons and make the stored gradient
// current through the selector. Capturing is recorded as "capture_gradation". Interface thread
// only.
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kCaptureGradationOpcode = 120;
constexpr int16_t kGradientNameDialog = 173;
constexpr int16_t kReplaceGradientAlert = 174;
constexpr int16_t kCapturedGradientNameItem = 267;

// The captured gradient becomes current and is stored under the name (asked for unless a
// script plays, then given); false when nothing was stored.
bool capture_gradient_from_selection(unsigned char* name);
bool capture_gradient_command();
void save_gradient_command();
bool capture_gradation_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
