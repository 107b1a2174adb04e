// Art of 24-bit colours on the screen: the text mode has 16 colours, so such a view is drawn,
// as its PNG is, into the 640x480 256-colour VESA mode with a palette of the colours it shows.
// A terminal shows the text screen's letters in 24-bit colour: there the view stays text, and
// the frontend is told each cell's own colours.
#pragma once

#include "viewer/canvas.h"
#include "viewer/draw.h"

namespace viewer {

// Whether any cell of the canvas has a colour of its own.
bool HasRgbCells(const Canvas& canvas);

// Sets the VESA mode; false when the BIOS lacks it (the text mode then stays).
bool OpenRgbScreen();

// The rows of the canvas that show whole on the VESA screen in the font of `settings`.
int RgbViewRows(const Canvas& canvas, const DrawSettings& settings);

// Draws the view of 80 columns from (left, top) with 8-dot letters and the DAC set to its
// colours; a view of more than 256 colours shows the nearest of its first 256 for the rest.
void ShowRgbRows(const Canvas& canvas, const DrawSettings& settings, int top, int left);

// Tells the frontend the colours of the view of 80 columns from (left, top), `rows` rows, as
// the PNG draws them; the text screen holds the same view in the nearest of the 16.
void ShowExactColours(const Canvas& canvas, const DrawSettings& settings, int top, int left,
                      int rows);

}  // namespace viewer
