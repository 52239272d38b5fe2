// The rulers of a document: the record the canvas owns, whose first word says whether they are
// shown.
#pragma once

class canvas;
struct RulerState;

bool rulers_shown(const canvas* c);
void free_rulers(RulerState* rulers);
