#include "brushes/method_categories.h"

#include <iterator>

#include "paint/brush_plugins.h"

int16_t current_method_category = 1;
int16_t current_submethod_index = 0;

namespace {

struct CategoryMethods {
  const int16_t* methods;
  int16_t count;
};

constexpr int16_t kSubtractive[] = {3, 6, 21, 9, 10};
constexpr int16_t kCover[] = {1, 2, 4, 5, 7, 8};
constexpr int16_t kEraser[] = {15, 19, 20, 16, 34};
constexpr int16_t kDrop[] = {17, 26, 25, 27};
constexpr int16_t kCloning[] = {13, 11, 14, 12, 18};
constexpr int16_t kWatercolour[] = {22, 24, 23};
constexpr int16_t kWetPaint[] = {35, 37, 36};
constexpr int16_t kMarker[] = {38, 39};

// Category 4 shares category 1's list; category 9 takes its methods from the plug-in host.
constexpr CategoryMethods kCategoryMethods[kMethodCategoryCount] = {
    {kSubtractive, std::size(kSubtractive)}, {kCover, std::size(kCover)},
    {kEraser, std::size(kEraser)},           {kDrop, std::size(kDrop)},
    {kCover, std::size(kCover)},             {kCloning, std::size(kCloning)},
    {kWatercolour, std::size(kWatercolour)}, {kWetPaint, std::size(kWetPaint)},
    {kMarker, std::size(kMarker)},           {nullptr, 0},
};

struct Choice {
  int16_t category;
  int16_t index;
};

// The first list that holds the method wins, so the shared list reads as category 1.
Choice choice_of(int16_t method) {
  if (method >= kFirstPluginMethod) return {kMethodCategoryPlugin, static_cast<int16_t>(method - kFirstPluginMethod)};
  for (int16_t c = 0; c < kMethodCategoryCount; ++c)
    for (int16_t i = 0; i < kCategoryMethods[c].count; ++i)
      if (kCategoryMethods[c].methods[i] == method) return {c, i};
  return {1, 0};
}

}  // namespace

int16_t get_method_category() { return current_method_category; }

void set_method_category(int16_t category) { current_method_category = category; }

void set_method_subcategory(int16_t index) { current_submethod_index = index; }

const int16_t* category_methods(int16_t category, int16_t* count) {
  const bool known = category >= 0 && category < kMethodCategoryCount;
  if (count) *count = known ? kCategoryMethods[category].count : 0;
  return known ? kCategoryMethods[category].methods : nullptr;
}

int16_t method_for_choice(int16_t category, int16_t index) {
  if (category == kMethodCategoryPlugin) return static_cast<int16_t>(kFirstPluginMethod + index);
  int16_t count = 0;
  const int16_t* methods = category_methods(category, &count);
  if (!methods || index < 0 || index >= count) return -1;
  return methods[index];
}

int16_t set_method_controls(int16_t method) {
  const Choice c = choice_of(method);
  current_method_category = c.category;
  current_submethod_index = c.index;
  return c.category;
}

int16_t method_category_of(int16_t method) { return choice_of(method).category; }
