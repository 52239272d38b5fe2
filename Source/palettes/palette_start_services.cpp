/*
 * Sets up and releases three things kept for the whole run: the outline text engine, the list of
 * plug-in icons and the slider pictures. Each lives in a function's static object, made at first
 * use and reached through its accessor. The icons and slider pictures own their handles, so their
 * release functions free them, and initialising the icon list or loading the slider pictures
 * releases the earlier set first.
 */
#include "palettes/palette_start_services.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "QZFont.h"
#include "app/files/preferences.h"
#include "app/text/string_lists.h"
#include "shapes/outline_engine.h"
#include "shapes/raster/scan_converter.h"
#include "tbx_port.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

std::list<PluginIcon>& icon_list() {
  static std::list<PluginIcon> icons;
  return icons;
}

SliderPictures& pictures() {
  static SliderPictures held;
  return held;
}

// Bottom and right of the rectangle a slider picture starts with (zero for a short one).
void picture_size(TbxHandle picture, int16_t* height, int16_t* width) {
  // Stays zero for a null, unloaded or short picture, so the callers need no check of their own.
  int16_t rect[4] = {};
  if (picture && *picture && tbx_get_handle_size(picture) >= static_cast<int32_t>(sizeof rect))
    std::memcpy(rect, *picture, sizeof rect);
  if (height) *height = rect[2];
  if (width) *width = rect[3];
}

// The resource of the current file, loaded and the caller's to keep; null when it is missing.
TbxHandle keep_resource(uint32_t type, int16_t id) {
  TbxHandle resource = tbx_find_resource_in_current_file(type, id);
  if (!resource) return nullptr;
  tbx_load_resource_data(resource);
  if (!*resource) return nullptr;
  tbx_take_over_resource(resource);
  return resource;
}

}  // namespace

// Defined here and not in the header, where the member classes are only declared: the unique
// pointers need the complete types to delete them.
OutlineTextEngine::OutlineTextEngine() = default;
OutlineTextEngine::~OutlineTextEngine() = default;

OutlineTextEngine& outline_text_engine() {
  static OutlineTextEngine engine;
  return engine;
}

bool init_outline_text_engine() {
  OutlineTextEngine& engine = outline_text_engine();
  engine.converter.reset(create_scan_converter());
  if (!engine.converter) return false;
  // A plain pointer to the converter the engine owns; the release clears it before the converter
  // goes.
  program_scan_converter = engine.converter.get();
  try {
    engine.curves = std::make_unique<curve_work_area>(2, -1);
  } catch (const std::bad_alloc&) {
    release_outline_text_engine();
    return false;
  }
  if (!engine.curves->SetDepth(kOutlineSubdivisionDepth)) {
    release_outline_text_engine();
    return false;
  }
  // The cache is given the converter's bare pointer, so it is made after the converter and
  // released before it.
  engine.fonts = std::make_unique<font_cache>(TFontList::GetFontList(), engine.converter.get());
  engine.fonts->Fill();
  unsigned char name[256] = {};
  get_indexed_pstring(name, kOutlineFontNameList, kDefaultFontNameItem);
  // The name is length-prefixed: byte 0 is the count and the characters start at byte 1.
  engine.fonts->SetCurrentFont(std::string(reinterpret_cast<const char*>(name + 1), name[0]));
  engine.font_number = tbx_font_number_from_name(name);
  if (engine.font_number == 0) engine.font_number = kUnlistedFontNumber;
  return true;
}

void release_outline_text_engine() {
  OutlineTextEngine& engine = outline_text_engine();
  engine.fonts.reset();
  engine.curves.reset();
  program_scan_converter = nullptr;
  engine.converter.reset();
  engine.font_number = 0;
}

const std::list<PluginIcon>& plugin_icons() { return icon_list(); }

void release_plugin_icons() {
  for (PluginIcon& icon : icon_list()) tbx_free_handle(icon.picture);
  icon_list().clear();
}

void init_plugin_icon_list() { release_plugin_icons(); }

const PluginIcon* store_plugin_icon(uint8_t flag, TbxHandle picture, const unsigned char* name) {
  PluginIcon node;
  node.flag = flag;
  // Copies the length byte and at most 63 characters, filling the 64 bytes at most. A name of 200
  // copies 64 bytes, and the next line lowers its length to 63.
  if (name) std::copy_n(name, std::min<int>(name[0], 63) + 1, node.name);
  node.name[0] = static_cast<unsigned char>(std::min<int>(node.name[0], 63));
  if (!picture) picture = keep_resource(kPluginIconDefaultType, kPluginIconDefaultId);
  node.picture = picture;
  // Counted before the icon joins the list, so the first of a run gets 1 and the next 2.
  const auto id = static_cast<int16_t>(icon_list().size() + 1);
  if (picture && *picture) {
    remove_preference_resource(kPluginIconType, id);
    store_named_preference_resource(kPluginIconType, id, node.name, *picture, tbx_get_handle_size(picture));
  }
  try {
    icon_list().push_front(node);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &icon_list().front();
}

const SliderPictures& slider_pictures() { return pictures(); }

void release_slider_pictures() {
  SliderPictures& held = pictures();
  for (TbxHandle& h : held.bars) tbx_free_handle(h), h = nullptr;
  for (TbxHandle& h : held.shadows) tbx_free_handle(h), h = nullptr;
  held = SliderPictures{};
}

void load_slider_pictures(int16_t resource_file) {
  release_slider_pictures();
  SliderPictures& held = pictures();
  const int16_t previous = tbx_selected_resource_file();
  // With -1 the pictures come from the file already selected.
  if (resource_file != -1) tbx_select_resource_file(resource_file);
  // Each picture is taken only when every one before it was there: a set is whole or stops.
  [&] {
    // The return leaves only the lambda, so the sizes and the earlier file selection are still set
    // below. If the third bar is missing, the first two stay, the later handles are null and their
    // sizes are 0.
    for (int16_t i = 0; i < 4; ++i)
      if (!(held.bars[i] = keep_resource(kSliderPictureType, static_cast<int16_t>(i + 1)))) return;
    for (int16_t i = 0; i < 3; ++i)
      if (!(held.shadows[i] = keep_resource(kSliderShadowType, static_cast<int16_t>(i + 4)))) return;
  }();
  picture_size(held.bars[0], &held.bar_height, &held.bar_width);
  picture_size(held.bars[1], nullptr, &held.second_bar_width);
  picture_size(held.bars[3], &held.narrow_height, &held.narrow_width);
  picture_size(held.shadows[0], nullptr, &held.shadow_widths[0]);
  picture_size(held.shadows[1], nullptr, &held.shadow_widths[1]);
  tbx_select_resource_file(previous);
}
