// Effects > Esoterica > Blobs: round blobs of random size dropped at random places, each pushing
// the picture around it outward and filled with one colour, the clipboard picture or the clone
// source scaled to it; edges between blobs are supersampled. A seed makes a run repeatable.
// Undoable, recorded as "blobs" (opcode 60).
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kBlobsOpcode = 60;
constexpr int16_t kBlobsDialog = 86;
constexpr int16_t kBlobsMethodMenu = 2;
// With the seed, without it, and the oldest records (without method and seed).
constexpr int32_t kBlobsRecordLength = 26;
constexpr int32_t kBlobsUnseededLength = 22;
constexpr int32_t kBlobsOldLength = 20;

enum : int16_t { kBlobsClipboard = 1, kBlobsColour = 2, kBlobsCloneSource = 3 };

struct BlobsParams {
  int16_t count = 40;
  float minimum_size = 50.0f;  // diameters in pixels
  float maximum_size = 70.0f;
  int16_t subsample = 4;
  int16_t method = kBlobsColour;
  int32_t seed = 0;  // 0: draw one
};
BlobsParams& blobs_params();

struct Blob {
  float centre_h = 0, centre_v = 0;  // canvas pixels
  float half_over_radius = 0;        // 0.5 / radius
  float radius_squared = 0;
  uint32_t colour = 0;  // 0x00RRGGBB
};

// Follows the point (canvas pixels) through the blobs in order: each blob it lies outside pushes
// it outward; the index of the blob it ends inside, or -1. The point is moved in place.
int32_t follow_blob_chain(const Blob* blobs, int32_t n, float* h, float* v);

void run_blobs(bool from_script);
bool blobs_dialog(BlobsParams* params);
// True when every row was done; false after message 11 or a stop (the rows then undone).
bool render_blobs(picture* target, canvas* c, const ShortRect& rect, int16_t count, float minimum_size,
                  float maximum_size, int16_t subsample, int32_t seed, bool masked);

bool blobs_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
