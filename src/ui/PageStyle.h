#pragma once

#include <QString>

class QGroupBox;
class QLabel;
class QWidget;

// The look shared by the work pages: group captions in maroon italics over fields in the normal font.
QGroupBox* MaroonGroupBox(const QString& name, const QString& caption, QWidget* parent);
// A label's colour and weight, in the page font.
void SetLabelLook(QLabel* label, const QString& colour, bool bold, int pixelSize = 11);
