// The view of an edit area set again after its zoom changed: the picture centred in the window
// and the scroll bars following.
#pragma once

class BrslEditArea;

void refit_view_after_zoom(BrslEditArea* area);
