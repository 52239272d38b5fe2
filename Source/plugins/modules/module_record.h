// One third-party module a module file declares (a filter, an acquire or an export module, or a
// file-format module that is registered but never offered), the program-wide list of them in
// discovery order, the handles the menus keep and the iterator that hands them out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fourcc.h"
#include "plugins/modules/module_interface.h"

class TQZFile;
struct HINSTANCE__;


constexpr uint32_t kModuleKindFilter = plat::fourcc("8BFM");
constexpr uint32_t kModuleKindAcquire = plat::fourcc("8BAM");
constexpr uint32_t kModuleKindExport = plat::fourcc("8BEM");
constexpr uint32_t kModuleKindFormat = plat::fourcc("8BIF");

// Menu classes.
constexpr uint32_t kModuleClassCanRead = 2;
constexpr uint32_t kModuleClassCanWrite = 4;
constexpr uint32_t kModuleClassAcquire = 8;
constexpr uint32_t kModuleClassExport = 16;
constexpr uint32_t kModuleClassFilter = 32;
constexpr uint32_t kModuleClassesOffered = kModuleClassAcquire | kModuleClassExport | kModuleClassFilter;

// Image modes, the published mode flags in the high half.
constexpr uint32_t kModuleModesBitmap = 0x80000000u;
constexpr uint32_t kModuleModesGray = 0x40000000u;
constexpr uint32_t kModuleModesIndexed = 0x20000000u;
constexpr uint32_t kModuleModesRGB = 0x10000000u;
constexpr uint32_t kModuleModesCMYK = 0x08000000u;
// What the host can hand a module at all.
constexpr uint32_t kModuleModesUsable =
    kModuleModesBitmap | kModuleModesGray | kModuleModesIndexed | kModuleModesRGB | kModuleModesCMYK;

// Host result codes.
constexpr int32_t kModuleGeneralFailure = static_cast<int32_t>(0x80010001u);
constexpr int32_t kModuleModeNotSupported = static_cast<int32_t>(0x80010006u);
constexpr int32_t kModuleRunCancelled = static_cast<int32_t>(0x80010080u);

constexpr uint32_t kModuleOperationRead = plat::fourcc("Read");
constexpr uint32_t kModuleOperationSave = plat::fourcc("Save");

// How a filter handles one of the seven filter cases.
struct ModuleFilterCase {
  uint8_t input_handling = 0;
  uint8_t output_handling = 0;
  uint8_t dont_copy_to_destination = 0;
  uint8_t works_with_blank_data = 0;
  uint8_t filters_layer_mask = 0;
  uint8_t writes_outside_selection = 0;
};
constexpr int kModuleFilterCases = 7;
constexpr int kModuleFormatTypes = 8;

struct ThirdPartyModuleRecord {
  ThirdPartyModuleRecord();
  ~ThirdPartyModuleRecord();
  ThirdPartyModuleRecord(const ThirdPartyModuleRecord&) = delete;
  ThirdPartyModuleRecord& operator=(const ThirdPartyModuleRecord&) = delete;

  std::unique_ptr<TQZFile> file;  // the module file
  std::string name;               // system code page
  std::string category;
  uint32_t kind = 0;
  uint32_t menu_classes = 0;
  uint32_t stamp = 0;
  uint32_t file_value_a = 0, file_value_b = 0;  // the file's time stamps at discovery
  int16_t resource_index = 0;                   // old-style resources only
  uint32_t image_modes = 0;
  uint8_t valid = 0;
  uint8_t loaded = 0;
  int32_t resolve_count = 0;
  int32_t run_count = 0;
  std::string path;
  void* parameters = nullptr;  // the parameter block of the module's last interactive run
  HINSTANCE__* library = nullptr;
  std::string entry_name;
  ModuleEntryProc entry = nullptr;
  uint8_t progress_shown = 0;
  uint8_t running = 0;
  uint8_t cancelled = 0;
  uint8_t can_read = 0, can_write = 0;
  uint8_t can_read_copy = 0, can_write_copy = 0;
  int32_t max_channels = 0;
  uint32_t write_type = 0, second_write_code = 0, write_extension = 0;
  int32_t read_type_count = 0;
  uint32_t read_types[kModuleFormatTypes] = {};
  int32_t read_extension_count = 0;
  uint32_t read_extensions[kModuleFormatTypes] = {};
  ModuleFilterCase filter_cases[kModuleFilterCases];
};

// What the menus keep of a module.
struct ThirdPartyModuleHandle {
  ThirdPartyModuleRecord* record = nullptr;
};

// What the menu builder reads of a module.
struct ModuleDescription {
  uint32_t menu_classes = 0;
  std::string name;
  std::string category;
};

std::vector<ThirdPartyModuleRecord*>& ThirdPartyModuleList();

// The records whose menu classes meet a mask, in list order. The handles it hands out belong to
// the caller.
class ThirdPartyModuleIterator {
 public:
  explicit ThirdPartyModuleIterator(uint32_t class_mask);
  ThirdPartyModuleHandle* first();
  ThirdPartyModuleHandle* next();
  bool has_current() const { return current_ != nullptr; }

 private:
  ThirdPartyModuleHandle* hand_out();
  uint32_t class_mask_;
  ThirdPartyModuleRecord* current_ = nullptr;
  std::vector<ThirdPartyModuleRecord*>* list_;
  size_t index_ = 0;
};
