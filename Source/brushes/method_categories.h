// Brush methods are chosen in two steps on the brush controls: a method category, then one
// method of that category. The two choices are program-wide; the stroke code, the tools and the
// brush engine ask which category the current brush's method belongs to.
#pragma once

#include <cstdint>

constexpr int16_t kMethodCategoryCount = 10;
constexpr int16_t kMethodCategoryCloning = 5;
constexpr int16_t kMethodCategoryPlugin = 9;

// 0 to 9; 1 at start.
extern int16_t current_method_category;
// The method's place in its category's list; 0 at start.
extern int16_t current_submethod_index;

int16_t get_method_category();
void set_method_category(int16_t category);
void set_method_subcategory(int16_t index);

// The methods of a category in pop-up order (none for the plug-in category); count receives
// their number.
const int16_t* category_methods(int16_t category, int16_t* count);
// The method that a category and an index name: 100 + index for plug-in methods; -1 when the
// category is out of range or the index lies beyond its list.
int16_t method_for_choice(int16_t category, int16_t index);
// Sets both choices from a method number through the reverse of the category table; a method of
// no category (the mask methods) counts as a category 1 method at index 0. Returns the category.
int16_t set_method_controls(int16_t method);
// The category a method belongs to without changing the choices.
int16_t method_category_of(int16_t method);
