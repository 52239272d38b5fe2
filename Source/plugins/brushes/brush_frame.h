// What the brush plug-ins compiled into the program share: their suites and globals block, the
// dispatch of the host's selectors, the registration of their variants as dab methods, and
// Lock and Unlock, which install and give back a variant's procedure and its buffers.
//
// A plug-in gives its frame a traits record: whether it acquires the picture suite, its
// globals size (its globals record begins with BrushPluginGlobals), its variant table and the
// hooks that fill and restore its own globals fields. Each variant row names the Lock action
// that prepares and installs its procedure and, when Lock allocates, the Unlock action that
// frees it again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/brush_plugin_suite.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/basic_suite.h"
#include "plugins/suites/block_suite.h"
#include "plugins/suites/brush_suite.h"
#include "plugins/suites/picture_suite.h"

// The fields every brush plug-in's globals block begins with.
struct BrushPluginGlobals {
  const BlockSuite* block_suite = nullptr;
  const AIBrushSuite* brush_suite = nullptr;
  const PictureSuite* picture_suite = nullptr;  // null in a plug-in that does not acquire it
  int32_t saved_random_state = 0;
  uint8_t saved_random_seeded = 0;
};

class BrushPluginFrame;

struct BrushVariant {
  uint32_t number;
  const char* ui_key;      // "Plugins|..._Brush"
  const char* identifier;  // what brush variants store
  int32_t (*lock)(BrushPluginFrame& frame);    // prepares and installs the variant's procedure
  int32_t (*unlock)(BrushPluginFrame& frame);  // null: the variant holds nothing to free
};

struct BrushPluginTraits {
  bool picture_suite;     // the suite table's third row
  size_t globals_size;    // at least sizeof(BrushPluginGlobals)
  const BrushVariant* variants;
  size_t variant_count;
  // At start-up, once the head is filled: the plug-in's own fields (null: none).
  void (*fill_globals)(BrushPluginFrame& frame);
  // On Reload: the plug-in's own static copies of its globals fields (null: none).
  void (*restore_globals)(BrushPluginFrame& frame);
  // Lock restores the picture suite too (the glow plug-in's leaves it to Reload).
  bool lock_restores_picture;
};

// The one variant-number bit the host may set on Lock and Unlock that does not count.
constexpr uint32_t kVariantNumberMask = 0x7FFFFFFF;
constexpr char kBrushUiTextSuffix[] = "_Brush";

class BrushPluginFrame {
 public:
  explicit BrushPluginFrame(const BrushPluginTraits& traits);
  // The selectors in this order: Unload, Reload, Startup, Shutdown, About, Lock, Unlock; any
  // other answers 0.
  int32_t entry(const char* selector, void* message);

  int32_t startup(PluginMessage* m);
  int32_t register_variants(PluginMessage* m);
  int32_t lock(PluginMessage* m);
  int32_t unlock(PluginMessage* m);

  // The variant row of a message's number, or null.
  const BrushVariant* variant_of(const PluginMessage* m) const;
  // Through the block suite; the pointer is null after a failure.
  int32_t allocate(int32_t size, void** block) const;
  int32_t free(void* block) const;
  int32_t install_pixel_proc(BrushPixelProc proc, int32_t kind) const;
  int32_t install_dab_proc(BrushDabProc proc) const;

  // The static suite variables the procedures read, and the globals block.
  const BlockSuite* block_suite = nullptr;
  const AIBrushSuite* brush_suite = nullptr;
  const PictureSuite* picture_suite = nullptr;
  BrushPluginGlobals* globals = nullptr;

 private:
  void restore_from(const BrushPluginGlobals* g, bool picture);
  int32_t shutdown(const PluginMessage* m);

  const BrushPluginTraits& traits_;
};

// The row setup of every dab procedure's walk: the stride, the walked area and the offsets
// into the head of the context (a DabRowHead).
void setup_dab_rows(int32_t ignored, const ShortRect* area, int32_t offsets, int32_t ignored2, int32_t ignored3,
                    void* context);
