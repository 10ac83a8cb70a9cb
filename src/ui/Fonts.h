#pragma once

// The interface is drawn in Tahoma and Arial; where those are not installed, metric-compatible free fonts stand in.
void InstallFontSubstitutes();
