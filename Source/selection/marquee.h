// Whether a document shows the marching-ants marquee around its selection.
#pragma once

class canvas;

// Switches the marquee of the canvas's window on or off. The first showing traces the outline
// of the whole mask; hiding repaints the area the ants were drawn in.
void show_marquee(canvas* c, bool on);
// The canvas's marquee hidden and its traced outline forgotten, before the segment pool's blocks
// go with the rest of the document's selection.
void clear_marquee_switch(canvas* c);
