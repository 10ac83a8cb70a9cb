/*
 * Draws the startup window from an SVG artwork widget, a styled version label and a single-shot
 * timer. TPicture wraps a QSvgRenderer and paints the picture either stretched over the whole
 * widget or at its own size, centred. The TdlgSplash constructor lays out fixed geometry. Each
 * show that does not come from the window system sets the version text, centres the window on its
 * screen and starts the 8-second timer, whose timeout closes the window.
 */
#include "udlgSplash.h"

#include "Version.h"

#include <QFontInfo>
#include <QGraphicsDropShadowEffect>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QSvgRenderer>
#include <QTimer>

TPicture::TPicture(const QString& resource, Fit fit, QWidget* parent)
    : QWidget(parent)
    , m_renderer(new QSvgRenderer(resource, this))
    , m_fit(fit)
{
}

bool TPicture::isValid() const
{
    return m_renderer->isValid();
}

QSize TPicture::sizeHint() const
{
    // When the resource failed to load, the base widget's hint is used instead of the renderer's
    // default size.
    return m_renderer->isValid() ? m_renderer->defaultSize() : QWidget::sizeHint();
}

void TPicture::paintEvent(QPaintEvent*)
{
    // An unloaded resource paints nothing, so only the background the widget fills shows.
    if (!m_renderer->isValid()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF target = rect();
    // Centre example: a 100x50 picture in a 300x200 widget renders into the rectangle from
    // (100,75) to (200,125); Stretch renders into the whole rectangle.
    if (m_fit == Fit::Centre) {
        QRectF own(QPointF(), m_renderer->defaultSize());
        own.moveCenter(target.center());
        target = own;
    }
    m_renderer->render(&painter, target);
}

void StyleVersionLabel(QLabel* label, int pixelSize)
{
    QFont font(QStringLiteral("Arial Rounded MT Bold"));
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    // The rounded face is heavy by design; where it is missing, a bold substitute keeps the weight.
    if (QFontInfo(font).family() != font.family()) {
        font.setBold(true);
    }
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    auto* shadow = new QGraphicsDropShadowEffect(label);
    // A shadow 2 pixels below and to the right of the text, in black at alpha 110 of 255.
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(3);
    shadow->setColor(QColor(0, 0, 0, 110));
    label->setGraphicsEffect(shadow);
}

TdlgSplash::TdlgSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , LMDLImage1(new TPicture(QStringLiteral(":/about/artwork.svg"), TPicture::Fit::Stretch, this))
    , LMDslVersion(new QLabel(this))
    , Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("dlgSplash"));
    setWindowTitle(QStringLiteral("Quorvane"));
    setWindowIcon(QIcon(QStringLiteral(":/about/icon.svg")));
    // The picture fills the top 333 rows and the label the bottom 35 (from y 335), so rows 333 and
    // 334 show the window's Button-role background.
    setFixedSize(435, 370);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    LMDLImage1->setObjectName(QStringLiteral("LMDLImage1"));
    LMDLImage1->setGeometry(0, 0, 435, 333);
    QPalette grey = LMDLImage1->palette();
    grey.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    LMDLImage1->setPalette(grey);
    LMDLImage1->setAutoFillBackground(true);
    LMDLImage1->setAccessibleName(QStringLiteral("Ilustração: oficiais de justiça"));

    LMDslVersion->setObjectName(QStringLiteral("LMDslVersion"));
    // With the fixed size of 435x370, this places the label at y 335, spanning the full width.
    LMDslVersion->setGeometry(0, height() - 35, width(), 35);
    LMDslVersion->setAlignment(Qt::AlignCenter);
    LMDslVersion->setAccessibleName(QStringLiteral("Versão do programa"));
    StyleVersionLabel(LMDslVersion, 24);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(8000);
    // Fires once per start; FormShow starts it again on each show.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TdlgSplash::Timer1Timer);
}

void TdlgSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window system restoring the window is not a new show.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TdlgSplash::FormShow()
{
    // The version text is filled in at show time, not in the constructor.
    LMDslVersion->setText(VersionLine());
    if (const QScreen* screen = this->screen()) {
        QRect frame = geometry();
        // Centres on the screen's available area, which leaves out task bars. With no screen, the
        // window stays where it is.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    Timer1->start();
}

void TdlgSplash::Timer1Timer()
{
    Timer1->stop();
    close();
}
