#pragma once

#include "ReportDocument.h"

#include <QImage>
#include <QRectF>

class QPainter;

// Draws one page of a document into a rectangle of the painter's device, scaled so the whole sheet fills the
// rectangle: first a white sheet, then lines, then pictures, then the texts on top of them. Serves the screen,
// thumbnails, printing and PDF. Fonts are sized for the painter's device, so text stays sharp at every zoom.
// An index out of range draws nothing.
void RenderPage(QPainter& painter, const ReportDocument& document, int pageIndex, const QRectF& targetPixels);

// The sheet's size in device pixels at a zoom in percent and a resolution in dots per inch.
QSizeF PageSizePixels(const ReportDocument& document, int pageIndex, double zoomPercent, double dpi = 96);

// The page as an image at a zoom in percent (100 is the sheet's real size at the given resolution).
// An index out of range gives a null image.
QImage RenderPageImage(const ReportDocument& document, int pageIndex, double zoomPercent, double dpi = 96);
