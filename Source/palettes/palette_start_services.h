// What the palette windows set up as the program starts: the list of the plug-in menu's icons,
// kept in the preferences, and the pictures the sliders draw with.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "tbx_basics.h"

constexpr uint32_t kPluginIconType = fourcc("KWBI");
// The picture a plug-in without one of its own shows.
constexpr uint32_t kPluginIconDefaultType = fourcc("PICH");
constexpr int16_t kPluginIconDefaultId = 1;
constexpr uint32_t kSliderPictureType = fourcc("J3BB");
constexpr uint32_t kSliderShadowType = fourcc("J3BS");

class CScanConverterBase;
class curve_work_area;
class font_cache;

// The outline text engine of the palettes and the text drawing, made as the first step of
// start-up: the scan converter, the curve work area (split depth 9), the cache of installed fonts
// and the current font (item 125 of list 400) with its number in the drawing layer (-3 when the
// layer does not list it).
constexpr int kOutlineSubdivisionDepth = 9;
constexpr int16_t kOutlineFontNameList = 400;
constexpr int16_t kDefaultFontNameItem = 125;
constexpr int16_t kUnlistedFontNumber = -3;
struct OutlineTextEngine {
  std::unique_ptr<CScanConverterBase> converter;  // also program_scan_converter
  std::unique_ptr<curve_work_area> curves;
  std::unique_ptr<font_cache> fonts;
  int16_t font_number = 0;
  OutlineTextEngine();
  ~OutlineTextEngine();
};
OutlineTextEngine& outline_text_engine();
// False when the scan converter or the curve work area cannot be made.
bool init_outline_text_engine();
void release_outline_text_engine();

struct PluginIcon {
  TbxHandle picture = nullptr;
  uint8_t flag = 0;
  unsigned char name[64] = {};  // length-prefixed, at most 63 characters
};

// The icons stored this run, the newest first.
const std::list<PluginIcon>& plugin_icons();
void init_plugin_icon_list();
// Frees the icons' pictures at the end of the run.
void release_plugin_icons();
// Stores the picture (none: the program's default icon) in the preferences as the next icon of
// this run (ids from 1, replacing what an earlier run stored under the id) and puts it at the
// front of the list. Null when no memory is left for it.
const PluginIcon* store_plugin_icon(uint8_t flag, TbxHandle picture, const unsigned char* name);

// The slider pictures of the program's resource file, each kept for the run only when every
// one before it was found, with the sizes their first 8 bytes (a rectangle) give.
struct SliderPictures {
  TbxHandle bars[4] = {};     // 'J3BB' 1 to 4; the fourth is the narrow slider's
  TbxHandle shadows[3] = {};  // 'J3BS' 4 to 6
  int16_t bar_height = 0, bar_width = 0;  // of 'J3BB' 1
  int16_t second_bar_width = 0;           // of 'J3BB' 2
  int16_t narrow_height = 0, narrow_width = 0;  // of 'J3BB' 4
  int16_t shadow_widths[2] = {};          // of 'J3BS' 4 and 5
};
const SliderPictures& slider_pictures();
// Frees what an earlier call held and loads the pictures again from the resource file.
void load_slider_pictures(int16_t resource_file);
void release_slider_pictures();
