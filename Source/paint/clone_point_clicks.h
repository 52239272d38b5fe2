// Placing clone reference points by clicking into a document: the brush tools' option-click
// (a source point) and shift+option-click (a destination point). The tool's own variant is in
// force while the point is placed, so that the clone type is the one the tool paints with.
#pragma once

#include "tools/DocMousePoint.h"

void add_clone_source_point(Vantyr::Brisal::Tools::DocMousePoint& point);
void add_clone_destination_point(Vantyr::Brisal::Tools::DocMousePoint& point);
