// The engine object: callbacks and settings handed over by the main program, initialisation,
// database creation, and the floating-selection combine state. The class has no data of its own;
// every setting is engine-wide static state.
#pragma once

#include <cstdint>

#include "PicDB/tile_data_type.h"
#include "rip_info.h"
#include "Tiles/rip_rect.h"

class ITile;
class ITileManager;
class IPictureDatabase;
class IRandomData;

using RipErrorCallback = void (*)(int16_t error, const unsigned char* pascal_text);
using FreeMemoryRequestCallback = bool (*)();
using FloatCombineProc = void (*)(uint32_t* dst, const uint32_t* src, int16_t count);
using CombineCoordsHook = void (*)(int32_t h, int32_t v);
using ViewTracingProc = void (*)(ITile* t1, ITile* t2, ITile* t3, ITile* t4, ITile* t5,
                                 uint32_t* out, int16_t src_row_step, int16_t out_stride,
                                 int16_t sample_step, const Rect* rect);

class IRIP {
 public:
  IRIP() = default;
  IRIP& operator=(const IRIP&) { return *this; }

  static void SetReportRipErrorCallback(RipErrorCallback proc);
  static void SetFreeMemoryRequestCallback(FreeMemoryRequestCallback proc);
  static void SetAbsorbtionDensityTables(const int16_t* absorption, const uint8_t* density);
  static void SetTempFileName(const unsigned char* pascal_name);
  static void SetPhysicalMemoryUsage(int32_t percent);
  static void SetSystemPreferences(const unsigned char* pascal_folder, bool mmx);
  static bool init();
  static uint64_t GetTotalMemForApp();
  static RIPInfo GetRIPInfo();
  static ViewTracingProc get_view_tracing(int16_t mode);

  static ITileManager& GetTileManager();
  static IRandomData& GetRandomData();
  static IPictureDatabase* CreatePictureDatabase(int16_t width, int16_t height, uint32_t const_value,
                                                 tile_data_type type, double min_val, double max_val);
  static IPictureDatabase* CreatePictureDatabase(int16_t width, int16_t height,
                                                 IPictureDatabase* model);

  // Floating-selection combine: one current procedure, opacity and coordinate hook per thread, so
  // that threads compositing parts of one image each combine with their own layer's set-up. A
  // thread sees only what it set up itself; a program that combines on one thread is unaffected.
  static void float_combine_setup(uint16_t opacity, bool show_mask, int16_t method,
                                  bool item_masking, bool item_mask_inverted,
                                  bool background_masking, bool background_inverted,
                                  bool composite_coverage);
  static void float_combine_setup_shapes(uint16_t opacity, int16_t method);
  static FloatCombineProc GetFloatCombineProc();
  static void SetFloatCombineProc(FloatCombineProc proc);
  static uint16_t GetFloatCombineOpacity();
  static void SetFloatCombineOpacity(uint16_t opacity);
  static void SetCombineCoordinates(int32_t h, int32_t v);
  // The calling thread's whole combine state, to hand one thread's set-up to others exactly.
  // A method number with no procedure of its own (7, 10, 16, 20, or outside 0..25) is set up as
  // method 0, so the state never carries over from an earlier item.
  struct CombineState {
    FloatCombineProc proc = nullptr;
    uint16_t opacity = 0;
    CombineCoordsHook coordinates = nullptr;
  };
  static CombineState GetCombineState();
  static void SetCombineState(const CombineState& state);

  static thread_local uint16_t float_combine_opacity;
  static thread_local FloatCombineProc float_combine_proc;

 private:
  friend struct CombineAccess;
  static thread_local CombineCoordsHook set_combine_coords;
};

IRIP& RIP_instance();

// The floating-selection procedures of method 0 that the main program calls by name.
extern "C" {
void RIP_fc_max_mask_inv(uint32_t* dst, const uint32_t* src, int16_t count);
void RIP_fc_max_mask_norm(uint32_t* dst, const uint32_t* src, int16_t count);
void RIP_fc_max_mask_flat(uint32_t* dst, const uint32_t* src, int16_t count);
void RIP_fc_opacity_mask_inv(uint32_t* dst, const uint32_t* src, int16_t count);
void RIP_fc_opacity_mask_norm(uint32_t* dst, const uint32_t* src, int16_t count);
void RIP_fc_opacity_mask_flat(uint32_t* dst, const uint32_t* src, int16_t count);
}

// The tracing-view procedures chosen by IRIP::get_view_tracing.
void view_tracing_2(ITile* t1, ITile* t2, ITile* t3, ITile* t4, ITile* t5, uint32_t* out,
                    int16_t src_row_step, int16_t out_stride, int16_t sample_step, const Rect* rect);
void view_tracing_3(ITile* t1, ITile* t2, ITile* t3, ITile* t4, ITile* t5, uint32_t* out,
                    int16_t src_row_step, int16_t out_stride, int16_t sample_step, const Rect* rect);
void view_tracing_4(ITile* t1, ITile* t2, ITile* t3, ITile* t4, ITile* t5, uint32_t* out,
                    int16_t src_row_step, int16_t out_stride, int16_t sample_step, const Rect* rect);
void view_tracing_5(ITile* t1, ITile* t2, ITile* t3, ITile* t4, ITile* t5, uint32_t* out,
                    int16_t src_row_step, int16_t out_stride, int16_t sample_step, const Rect* rect);
