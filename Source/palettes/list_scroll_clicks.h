// A press in the scroll bar of a palette's list: the part pressed is tracked and the bar's value
// moves by one line for an arrow or by the list's page for the bar beside the thumb, kept within
// the bar's range.
#pragma once

#include <cstdint>
#include <functional>

struct TbxEventRecord;
struct TbxWindowRecord;

// 0 when the press is on no part of a control of the window; otherwise 1, with the bar's new
// value in *moved_to (set on the bar), or -1 there when the value stays. The page step is asked
// with the bar's maximum.
int32_t track_list_scroll_click(TbxWindowRecord* window, const TbxEventRecord* event,
                                const std::function<int32_t(int32_t maximum)>& page_step, int32_t* moved_to);
