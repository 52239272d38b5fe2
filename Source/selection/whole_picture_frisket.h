// A freshly made picture (a floating selection, a transformed layer) given a selection of its
// own: one frisket covering the whole picture.
#pragma once

class canvas;
class picture;

// Nothing for a null picture, a picture that is not an image or watercolour layer, one that
// already holds its whole-picture frisket or has friskets. Otherwise the picture's mask is
// cleared, a marked, active five-point frisket around the picture (named by the default frisket
// name rule) goes into its list and is rasterised into the mask, and the picture is marked as
// holding it.
void add_whole_picture_frisket(canvas* c, picture* p);
