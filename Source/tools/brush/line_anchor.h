// The straight-line anchor of the brush tools as the toolbox commands show it again.
#pragma once

class BrslEditArea;

// The view draws the straight-line anchor again on its next paint.
void draw_line_anchor(BrslEditArea* area);
