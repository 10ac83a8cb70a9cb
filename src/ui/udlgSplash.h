#pragma once

#include <QWidget>

class QLabel;
class QSvgRenderer;
class QTimer;

// One of the program's SVG pictures, drawn at the widget's size so it stays sharp on any screen scale.
class TPicture : public QWidget
{
    Q_OBJECT

public:
    enum class Fit {
        Stretch, // fills the widget, ignoring the picture's proportions
        Centre, // keeps the picture's own size, centred
    };

    TPicture(const QString& resource, Fit fit, QWidget* parent = nullptr);

    bool isValid() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* m_renderer;
    Fit m_fit;
};

// The version line's look: "Arial Rounded MT Bold" in black with a drop shadow.
void StyleVersionLabel(QLabel* label, int pixelSize);

// The window shown while the program starts: the artwork and the version line; it closes itself after 8 seconds.
class TdlgSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TdlgSplash(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Timer1Timer();

    TPicture* LMDLImage1;
    QLabel* LMDslVersion;
    QTimer* Timer1;
};
