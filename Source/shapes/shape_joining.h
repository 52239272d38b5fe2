// Join Endpoints: two selected end points of open contours are joined: the two ends of one
// contour close it, the ends of two contours append the second to the first, which takes its
// place. Recorded as "join". Also the reversal of an open contour that the join, the pen and
// quick curves use to put a selected end last.
#pragma once

#include <cstdint>

class shape;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kJoinOpcode = 201;

// Exactly two selected anchors, each the first or last point of an open contour.
bool can_join_endpoints();
void join_endpoints();
// The contour runs the other way, each segment the same curve backwards; the new last point's
// leaving handle mirrors its arriving one. Nothing for fewer than 2 points.
void reverse_contour(shape* s);

void record_join();
bool join_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
