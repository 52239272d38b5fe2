/*
 * Builds colour transforms from chains of open profiles and runs bitmaps through them.
 * CreateMultiProfileTransform parses a fresh lcms2 profile for each chain entry, builds a first
 * transform to prove that the chain works, and files the object under a handle.
 * TranslateBitmapBits looks the handle up, gets the transform for the requested pair of layouts
 * from build_for, which caches it in the object, and converts row by row. DeleteColorTransform
 * removes the handle and frees the object with its profiles and cached transforms.
 */
#include <lcms2.h>

#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "icm.h"
#include "icm_internal.h"
#include "icm_places.h"
#include "win32_error.h"

namespace plat::icm {

namespace {

// Stays at CMM_WINDOWS_DEFAULT, since SelectCMM stores that value even when it is given 0.
DWORD g_selected_cmm = CMM_WINDOWS_DEFAULT;

// One profile of a transform's chain: the engine's own copy, so the chain outlives the handles
// it was built from.
struct ChainProfile {
  cmsHPROFILE profile = nullptr;
  cmsUInt32Number intent = 0;
};

// Owns the lcms2 handles in both containers but has no destructor for them, so it must be released
// through free_transform and not by a plain delete.
struct TransformObject {
  std::vector<ChainProfile> chain;
  DWORD engine = CMM_WINDOWS_DEFAULT;
  // Built per pair of bitmap layouts, on first use (the first layout pair at creation).
  std::map<std::pair<DWORD, DWORD>, cmsHTRANSFORM> built;
};

std::mutex& live_mutex() {
  static std::mutex m;
  return m;
}
// Numbers never handed out twice, as for profiles.
std::map<uintptr_t, TransformObject*>& live_transforms() {
  static std::map<uintptr_t, TransformObject*> live;
  return live;
}
// Starts at an address ending in 8 and moves by 16, which keeps these numbers apart from the
// profile handles, which end in 0.
uintptr_t g_next_handle = 0x2008;

TransformObject* transform_from_handle(HTRANSFORM handle) {
  std::lock_guard<std::mutex> lock(live_mutex());
  auto found = live_transforms().find(reinterpret_cast<uintptr_t>(handle));
  return found == live_transforms().end() ? nullptr : found->second;
}

void free_transform(TransformObject* t) {
  for (auto& entry : t->built) cmsDeleteTransform(entry.second);
  for (ChainProfile& p : t->chain) cmsCloseProfile(p.profile);
  delete t;
}

// These are the two spaces ICC profiles connect through; any other counts as a device space when
// the chain is laid out.
bool is_pcs(cmsColorSpaceSignature space) { return space == cmsSigXYZData || space == cmsSigLabData; }

// The engine's pixel type for a bitmap layout, or 0 when the layout and the space disagree.
cmsUInt32Number pixel_type(DWORD format, cmsColorSpaceSignature space) {
  // On a little-endian machine the lowest byte of the pixel word comes first in memory. Blue is
  // lowest in an xRGB word, giving the order B, G, R, x; black is lowest in a CMYK word, giving K,
  // Y, M, C.
  if (format == BM_xRGBQUADS && space == cmsSigRgbData) return TYPE_BGRA_8;
  if (format == BM_CMYKQUADS && space == cmsSigCmykData) return TYPE_KYMC_8;
  return 0;
}

// The returned transform belongs to t and must not be deleted by the caller. A failure is not
// cached, so the same pair is tried again on the next call.
cmsHTRANSFORM build_for(TransformObject* t, DWORD in_format, DWORD out_format) {
  const auto key = std::make_pair(in_format, out_format);
  auto found = t->built.find(key);
  if (found != t->built.end()) return found->second;
  const cmsColorSpaceSignature in_space = cmsGetColorSpace(t->chain.front().profile);
  const cmsColorSpaceSignature out_space = cmsGetColorSpace(t->chain.back().profile);
  const cmsUInt32Number in_type = pixel_type(in_format, in_space);
  const cmsUInt32Number out_type = pixel_type(out_format, out_space);
  // A chain that starts or ends in grey or Lab has no matching layout and stops here.
  if (!in_type || !out_type) return nullptr;
  std::vector<cmsHPROFILE> profiles;
  std::vector<cmsUInt32Number> intents;
  std::vector<cmsBool> black_point;
  std::vector<cmsFloat64Number> adaptation;
  // lcms2 takes parallel arrays with one element per chain entry, so the four vectors must grow
  // together. Black point compensation is off throughout.
  for (const ChainProfile& p : t->chain) {
    profiles.push_back(p.profile);
    intents.push_back(p.intent);
    black_point.push_back(FALSE);
    adaptation.push_back(1.0);
  }
  // The unused byte of an xRGB pixel goes through unchanged when both sides have one.
  const cmsUInt32Number flags = (in_format == BM_xRGBQUADS && out_format == BM_xRGBQUADS) ? cmsFLAGS_COPY_ALPHA : 0;
  cmsHTRANSFORM built = cmsCreateExtendedTransform(nullptr, static_cast<cmsUInt32Number>(profiles.size()),
                                                   profiles.data(), black_point.data(), intents.data(),
                                                   adaptation.data(), nullptr, 0, in_type, out_type, flags);
  if (built) t->built.emplace(key, built);
  return built;
}

}  // namespace

DWORD selected_cmm() { return g_selected_cmm; }

}  // namespace plat::icm

using plat::icm::TransformObject;

BOOL SelectCMM(DWORD cmm_id) {
  // The one engine of this layer answers to its own identifier and to "the default".
  if (cmm_id != 0 && cmm_id != CMM_WINDOWS_DEFAULT) {
    SetLastError(ERROR_INVALID_CMM);
    return FALSE;
  }
  plat::icm::g_selected_cmm = CMM_WINDOWS_DEFAULT;
  return TRUE;
}

HTRANSFORM CreateMultiProfileTransform(PHPROFILE profiles, DWORD profile_count, PDWORD intents, DWORD intent_count,
                                       DWORD, DWORD) {
  // One intent may serve the whole chain; otherwise there must be exactly one per profile.
  if (!profiles || !intents || profile_count < 2 || (intent_count != profile_count && intent_count != 1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* t = new (std::nothrow) TransformObject();
  if (!t) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  t->engine = plat::icm::g_selected_cmm;
  bool ok = true;
  for (DWORD i = 0; i < profile_count && ok; ++i) {
    plat::icm::ProfileObject* p = plat::icm::profile_from_handle(profiles[i]);
    // An open handle is not enough: a profile whose bytes lcms2 could not parse is refused as
    // well.
    if (!p || !p->engine_profile) {
      ok = false;
      break;
    }
    const cmsUInt32Number intent = intents[intent_count == 1 ? 0 : i];
    // Each chain entry gets its own parse, owned by the transform.
    auto add = [&]() {
      cmsHPROFILE own = cmsOpenProfileFromMem(p->bytes.data(), static_cast<cmsUInt32Number>(p->bytes.size()));
      if (!own) ok = false;
      else t->chain.push_back({own, intent});
    };
    add();
    // A device profile inside the chain is a proof: colours go into its device space and come
    // out of it again toward the next profile.
    const bool inside = i > 0 && i + 1 < profile_count;
    // The chain sRGB, CMYK, sRGB becomes four entries, with CMYK twice: once from the connection
    // space into ink, once from ink back out. A Lab or XYZ profile in the middle is added once.
    if (ok && inside && !plat::icm::is_pcs(cmsGetColorSpace(static_cast<cmsHPROFILE>(p->engine_profile)))) add();
  }
  if (ok) {
    const cmsColorSpaceSignature in_space = cmsGetColorSpace(t->chain.front().profile);
    const cmsColorSpaceSignature out_space = cmsGetColorSpace(t->chain.back().profile);
    const DWORD in_format = in_space == cmsSigCmykData ? BM_CMYKQUADS : BM_xRGBQUADS;
    const DWORD out_format = out_space == cmsSigCmykData ? BM_CMYKQUADS : BM_xRGBQUADS;
    // Building now makes an unusable chain fail at creation and not at the first bitmap. Spaces
    // other than CMYK are tried as xRGB, so a grey end is refused by pixel_type.
    ok = plat::icm::build_for(t, in_format, out_format) != nullptr;
  }
  if (!ok) {
    // The chain may be only partly filled; free_transform closes the entries added so far.
    plat::icm::free_transform(t);
    SetLastError(ERROR_INVALID_PROFILE);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(plat::icm::live_mutex());
  const uintptr_t handle = plat::icm::g_next_handle += 16;
  plat::icm::live_transforms()[handle] = t;
  return reinterpret_cast<HTRANSFORM>(handle);
}

BOOL DeleteColorTransform(HTRANSFORM handle) {
  TransformObject* t = plat::icm::transform_from_handle(handle);
  if (!t) {
    SetLastError(ERROR_INVALID_TRANSFORM);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(plat::icm::live_mutex());
    plat::icm::live_transforms().erase(reinterpret_cast<uintptr_t>(handle));
  }
  plat::icm::free_transform(t);
  return TRUE;
}

BOOL TranslateBitmapBits(HTRANSFORM handle, void* source, BMFORMAT source_format, DWORD width, DWORD height,
                         DWORD source_stride, void* destination, BMFORMAT destination_format,
                         DWORD destination_stride, PBMCALLBACKFN callback, LPARAM callback_data) {
  TransformObject* t = plat::icm::transform_from_handle(handle);
  if (!t) {
    SetLastError(ERROR_INVALID_TRANSFORM);
    return FALSE;
  }
  if (!source || !destination) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  cmsHTRANSFORM built = plat::icm::build_for(t, source_format, destination_format);
  if (!built) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Placed after the layout check, so an empty bitmap in the wrong layout still fails.
  if (width == 0 || height == 0) return TRUE;
  // Both layouts are four bytes a pixel.
  if (source_stride == 0) source_stride = width * 4;
  // Zero means packed rows: a width of 3 gives 12 bytes.
  if (destination_stride == 0) destination_stride = width * 4;
  if (source_stride < width * 4 || destination_stride < width * 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* in = static_cast<uint8_t*>(source);
  auto* out = static_cast<uint8_t*>(destination);
  for (DWORD row = 0; row < height; ++row) {
    // The offset is computed as size_t because row 70000 at a stride of 65536 is already past 32
    // bits.
    cmsDoTransform(built, in + size_t{row} * source_stride, out + size_t{row} * destination_stride, width);
    // The callback gets the total and the rows done so far. Cancelling keeps the rows already
    // converted, and a refusal after the last row still returns FALSE.
    if (callback && !callback(height, row + 1, callback_data)) {
      SetLastError(ERROR_CANCELLED);
      return FALSE;
    }
  }
  return TRUE;
}
