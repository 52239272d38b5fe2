// What a brush category remembers: its current variant, in the user copy's
// "CategoryData.xml" (the name in the file names' character set, each byte stored as two
// letters 'a' + its high and low four bits); and across runs, the current category itself, as
// resource 'MRUB' 1 of the preference resource file. Also the loading of a variant's icon for
// drag images and the brush creator's tracker.
#pragma once

#include <cstdint>
#include <string>

#include "QZStringUTF8.h"

class NativePicture;

constexpr uint32_t kRememberedCategoryType = 0x4D525542;  // 'MRUB'
constexpr int16_t kRememberedCategoryId = 1;

// The letter pairs of a name's bytes, and the bytes of letter pairs ((16 x l1 + l2 - 0x71) mod
// 256 per pair; an odd last letter is dropped).
std::string encode_category_data_name(const std::string& bytes);
std::string decode_category_data_name(const std::string& letters);

// Writes the category data file at the path naming the variant (system character set); false
// when the file cannot be written (its folder missing, say). An earlier file stays as it was then.
bool write_category_current_variant(const unsigned char* variant, const TQZStringUTF8& path);
// The remembered variant of a category of the current library, read from the user copy only;
// nonzero when found, variant then holding the name in the system character set.
int32_t read_category_current_variant(const unsigned char* category, unsigned char* variant);
// Stores current_category_name as the remembered category.
void save_current_category_resource();
// The remembered category, or false when the preference file holds none.
bool read_remembered_category(unsigned char* category);
// The variant's icon picture (the user copy's, or the application copy's when the variant is
// defined only there); null when none loads. library null: the current library.
NativePicture* load_variant_nib_picture(const unsigned char* library, const unsigned char* category,
                                        const unsigned char* variant);
