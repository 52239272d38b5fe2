// Reading vector artwork into the current document: the text of a file or of a block of memory
// is interpreted line by line into groups, compound paths and paths with their paint, placed so
// that the artwork's centre lands on the centre of the view. Gradient fills become blend groups
// or a flat average colour, as the user chooses once per read.
#pragma once

#include <cstdint>

#include "plugins/file_format/artwork_text.h"
#include "plugins/suites/art_suites.h"
#include "tbx_dialog.h"
#include "TbxEventRecord.h"

namespace FileFormatAI {

constexpr int16_t kArtworkFromMemory = 0;
constexpr int16_t kArtworkFromFile = 1;

// The question put at the first gradient fill of a read: 1 blend groups, 2 flat colour, any other
// answer cancels the read.
constexpr int16_t kGradientQuestionAlert = 15372;
constexpr int16_t kGradientAsBlendGroups = 1;
constexpr int16_t kGradientAsFlatColor = 2;
constexpr int16_t kGradientQuestionCancel = 3;

constexpr int32_t kArtworkMostOperands = 32;
constexpr int32_t kArtworkGroupDepth = 32;
constexpr int32_t kSpotColorLimit = 1000;
// The name of the group that holds a gradient's shrinking copies.
constexpr char kBlendGroupName[] = "Blend Group";
constexpr int32_t kArtNameLimit = 32;

struct SpotColorTable {
  int32_t count = 0;
  Fixed cmyk[kSpotColorLimit][4] = {};
};

// A file point on its way into the artwork: p' = p * scale + offset per axis.
struct ArtworkTransform {
  Fixed ox = 0, oy = 0;
  Fixed sx = kFixedOne, sy = kFixedOne;
};

// Everything one read keeps; nothing of it outlives the read.
struct ArtworkReadState {
  ArtworkSuites suites;
  ArtworkLineSource source;
  Fixed operands[kArtworkMostOperands] = {};
  int32_t operand_count = 0;
  char latest_string[256] = {};
  bool body = false;
  int16_t creator = 5;
  bool bounds_seen = false;
  ArtworkTransform transform;
  KmwPathStyle style;
  KmwArtHandle groups[kArtworkGroupDepth] = {};
  int32_t group_index = 1;
  KmwArtHandle path = nullptr;
  int16_t segment_index = 0;
  int16_t pending_kind = 1;  // 1 none yet, 2 after a moveto, 3 after a curve, 4 after a line
  Fixed pending_anchor[2] = {0, 0};
  Fixed pending_in[2] = {0, 0};
  uint8_t pending_corner = 0;
  Fixed path_start[2] = {0, 0};  // the first anchor of the path under construction, in file units
  bool text_object = false;
  bool paint_seen = false;
  GradientEntry gradients[kGradientTableSize];
  int16_t gradient_count = 0;
  bool gradient_pending = false;
  int32_t selected_gradient = -1;
  int16_t gradient_mode = kGradientAsBlendGroups;
  bool gradient_asked = false;
  SpotColorTable spots;
  const unsigned char* given_name = nullptr;  // the file's name as the caller gave it
  int32_t result = 0;  // a failure to report at the end
  bool ended = false;
};

// The gradient question's filter: Escape presses its Cancel button rather than its second choice.
bool gradient_question_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item);

// Mode kArtworkFromFile reads the named file, kArtworkFromMemory the handle in file_field.
// kArtworkCannotOpen when the file cannot be opened (the caller reports it); every other failure
// is reported here and the result is 0. The name is converted to the system's character set in
// place.
int16_t read_artwork(const ArtworkSuites& suites, void* file_field, int16_t mode, unsigned char* name,
                     int16_t volume, uint32_t directory_id);

// One line of artwork text interpreted into the state.
void interpret_artwork_line(ArtworkReadState& state, const char* line);

// Segment kinds handed to append_path_segment.
constexpr int16_t kSegmentFromCurve = 1;
constexpr int16_t kSegmentFromLine = 2;
int32_t append_path_segment(const ArtworkReadState& state, int16_t pending_kind, KmwArtHandle path,
                            int16_t segment_kind, int16_t* segment_index, uint8_t corner, const Fixed* in_point,
                            const Fixed* anchor, const Fixed* out_point);
// Segment 0 takes the incoming control of the repeated first point; the path is closed.
int32_t close_artwork_path(const ArtworkReadState& state, const Fixed* in_point, KmwArtHandle path);
int32_t new_art_in_group(ArtworkReadState& state, int16_t type, KmwArtHandle* current_group);
int32_t new_styled_path(ArtworkReadState& state, KmwArtHandle current_group, KmwArtHandle* path,
                        const KmwPathStyle& style, int16_t* segment_index);

// Gradient conversions.
int32_t average_gradient_fill(int32_t index, const GradientEntry* table, KmwPathStyle& style);
int32_t make_blend_group(ArtworkReadState& state, int32_t index, const GradientEntry* table, KmwArtHandle* path,
                         KmwArtHandle current_group);
int32_t copy_path_scaled(const ArtworkSuites& suites, Fixed scale, KmwArtHandle* path, KmwArtHandle group,
                         const KmwFixedPoint& centre, const KmwPathStyle& style);
int32_t path_bounds_and_centre(const ArtworkSuites& suites, KmwFixedPoint* centre, KmwFixedRect* bounds,
                               KmwArtHandle path);

}  // namespace FileFormatAI
