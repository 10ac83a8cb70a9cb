#pragma once

#include <QFont>

// The interface is drawn in Tahoma and Arial; where those are not installed, metric-compatible free fonts stand in.
void InstallFontSubstitutes();

// The font of captions that must fit a fixed width (the grid titles): Tahoma where installed, else the narrow
// stand-in, since the free stand-ins of Tahoma are wider than Tahoma. Only the family is set: size and style come
// from the widget's parent.
QFont NarrowCaptionFont();
