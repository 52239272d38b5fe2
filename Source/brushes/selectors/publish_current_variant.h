// What the interface layouts may show of the current variant, copied into five program-wide data
// sources after every choice in a variant selector: its picture, the brush tool's tooltip with
// its label, and whether it sprays nozzle images, responds to paper grain or paints a pattern;
// then the current category's index is told.
#pragma once

void publish_current_variant();
