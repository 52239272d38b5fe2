// Closed outlines built from the short segments a mask tracer hands over one at a time: each
// segment is joined to the open chain that ends where it begins or ends, two chains that it
// connects become one, and a chain whose ends meet becomes an outline frisket of the trace's
// group, straight runs thinned out. Points and chains come from pools of blocks that live for one
// trace. Interface thread only: the trace state is a single one.
#pragma once

#include <cstdint>

#include "selection/frisket.h"

class picture;

// The texts of string list 1 that name the traced outlines and their group (formats with one
// number).
constexpr int16_t kOutlineNameItem = 297;
constexpr int16_t kOutlineGroupNameItem = 302;

// Shared by the names of the traced groups and outlines: each name takes the next number.
int16_t& outline_name_counter();
// The text of the item of string list 1 with the counter's number in it; the counter goes up.
void next_outline_name(int16_t item, unsigned char* name);

// Starts a trace whose closed outlines become members of the group (not owned by the trace):
// no chain open, the pools empty, the failure flag clear.
void begin_outline_trace(Frisket* group);
// The segment from p to q (16.16) joined into the open chains; tag is the tracer's byte for its
// direction, kept at the chain's end it extends. A chain that closes becomes a member of the
// group when its bounds are more than 2 pixels wide or high or cover more than a square pixel.
// Failures (alert 11 when a pool cannot grow) set the failure flag.
void add_outline_segment(uint8_t tag, const FrisketPoint& p, const FrisketPoint& q);
// Gives back the points of the chains still open and frees the pools; true when something could
// not be had during the trace.
bool end_outline_trace();

// Frees the picture's friskets flagged as automatic outlines: members of groups at any depth,
// and a top-level group that is left without members.
void purge_flagged_friskets(picture* p);
// The recursive part: a flagged frisket is unlinked and freed (true); a group has its members
// purged and stays, even when empty (false).
bool purge_flagged_member(Frisket* f);
