#include "udlgAbout.h"

#include "Version.h"
#include "udlgSplash.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A function-local static, so every about page shares one opener, built on first use and empty
// until setUrlOpener fills it.
TdlgAbout::UrlOpener& urlOpener()
{
    static TdlgAbout::UrlOpener opener;
    return opener;
}

// Sizes are in pixels, not points.
QFont tahoma(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Only WindowText changes, in a copy of the widget's palette, so the other roles keep what the
// widget already had.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // Plain text, so the label's text is shown as typed and never read as rich text.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets both Tab and a click give the focus, which keyPressEvent needs in order to
    // receive Enter or Space.
    setFocusPolicy(Qt::StrongFocus);
    // A fixed width keeps the clickable area to the text itself; the row's stretch takes the
    // remaining width.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms the click; a press with any other button disarms it.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Like a button: releasing outside the link cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // The armed state is cleared on every release, whether or not it ends in a click.
    m_pressed = false;
    event->accept();
    if (click) {
        emit activated();
    }
}

void TLinkLabel::keyPressEvent(QKeyEvent* event)
{
    // Keys on the keypad carry KeypadModifier, so it is masked out and keypad Enter counts as
    // plain. Any key with Ctrl, Alt or Shift goes on to QLabel.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        event->accept();
        emit activated();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TLinkLabel::paintEvent(QPaintEvent* event)
{
    // The base class paints the text first, so the focus frame is drawn over it.
    QLabel::paintEvent(event);
    if (hasFocus()) {
        // Keyboard users need to see where Enter will go.
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

// Every child is parented to this page or to pnlClient, so Qt deletes them together with the page.
TdlgAbout::TdlgAbout(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , pnlAllLeft(new QWidget(this))
    , pnlClient(new QWidget(this))
    , pnlAllRight(new QWidget(this))
    , imgAboutForm(new TPicture(QStringLiteral(":/about/artwork.svg"), TPicture::Fit::Stretch, pnlClient))
    , LMDslFerias(new QLabel(pnlClient))
    , LMDLabelFill1(new QLabel(QStringLiteral("© 2022-2026 Quorvane — Oficina de Software Judicial"), pnlClient))
    , JvlblEmail(new QLabel(QStringLiteral("Endereço electrónico:"), pnlClient))
    , LMDslMail(new TLinkLabel(mailAddress(), pnlClient))
    , imgCentral(new TPicture(QStringLiteral(":/about/mark.svg"), TPicture::Fit::Centre, pnlClient))
    , JvlblWarning(new QLabel(QStringLiteral("IMPORTANTE "), pnlClient))
    , RichEdit(new QTextEdit(pnlClient))
{
    setObjectName(QStringLiteral("dlgAbout"));
    setWindowTitle(QStringLiteral("Acerca do Quorvane"));
    setFont(tahoma(11));
    resize(695, 654);

    pnlAllLeft->setObjectName(QStringLiteral("pnlAllLeft"));
    // Both side panels are fixed at 80 pixels and the client panel has stretch 1. At the initial
    // width of 695 the client column gets 695 − 160 = 535 pixels.
    pnlAllLeft->setFixedWidth(80);
    pnlAllRight->setObjectName(QStringLiteral("pnlAllRight"));
    pnlAllRight->setFixedWidth(80);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    all->addWidget(pnlAllLeft);
    all->addWidget(pnlClient, 1);
    all->addWidget(pnlAllRight);

    imgAboutForm->setObjectName(QStringLiteral("imgAboutForm"));
    imgAboutForm->setFixedHeight(333);
    // The Ignored horizontal policy lets the artwork take whatever width the column gives, while
    // the height stays at 333.
    imgAboutForm->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    imgAboutForm->setAccessibleName(QStringLiteral("Ilustração: oficiais de justiça"));

    LMDslFerias->setObjectName(QStringLiteral("LMDslFerias"));
    LMDslFerias->setFixedHeight(40);
    LMDslFerias->setAlignment(Qt::AlignCenter);
    LMDslFerias->setAccessibleName(QStringLiteral("Versão do programa"));
    StyleVersionLabel(LMDslFerias, 27);

    LMDLabelFill1->setObjectName(QStringLiteral("LMDLabelFill1"));
    LMDLabelFill1->setFixedHeight(28);
    LMDLabelFill1->setAlignment(Qt::AlignCenter);
    LMDLabelFill1->setFont(tahoma(13));
    LMDLabelFill1->setAccessibleName(QStringLiteral("Direitos de autor"));
    QPalette fill = LMDLabelFill1->palette();
    fill.setColor(QPalette::Window, Qt::white);
    fill.setColor(QPalette::WindowText, Qt::black);
    LMDLabelFill1->setPalette(fill);
    // Without autoFill the white Window colour set above would not be painted behind the text.
    LMDLabelFill1->setAutoFillBackground(true);

    JvlblEmail->setObjectName(QStringLiteral("JvlblEmail"));
    JvlblEmail->setFixedWidth(281);
    JvlblEmail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    JvlblEmail->setFont(tahoma(12));
    JvlblEmail->setAccessibleName(QStringLiteral("Endereço electrónico"));
    JvlblEmail->setBuddy(LMDslMail);

    LMDslMail->setObjectName(QStringLiteral("LMDslMail"));
    QFont link = tahoma(11);
    link.setUnderline(true);
    LMDslMail->setFont(link);
    setTextColour(LMDslMail, Qt::blue);
    LMDslMail->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The accessible name is the address itself, so a screen reader reads what the link shows.
    LMDslMail->setAccessibleName(mailAddress());
    LMDslMail->setAccessibleDescription(QStringLiteral("Escrever ao autor por correio electrónico"));
    LMDslMail->setToolTip(QStringLiteral("Escrever ao autor por correio electrónico"));
    connect(LMDslMail, &TLinkLabel::activated, this, &TdlgAbout::LMDslMailClick);

    auto* mailRow = new QHBoxLayout;
    mailRow->setContentsMargins(0, 0, 0, 0);
    mailRow->setSpacing(6);
    mailRow->addWidget(JvlblEmail);
    mailRow->addWidget(LMDslMail);
    // The stretch after the link keeps the caption and the link side by side at the row's left,
    // instead of spreading them out.
    mailRow->addStretch(1);

    imgCentral->setObjectName(QStringLiteral("imgCentral"));
    imgCentral->setFixedHeight(36);
    imgCentral->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    imgCentral->setAccessibleName(QStringLiteral("Ornamento"));

    JvlblWarning->setObjectName(QStringLiteral("JvlblWarning"));
    JvlblWarning->setFixedHeight(16);
    JvlblWarning->setAlignment(Qt::AlignCenter);
    JvlblWarning->setFont(tahoma(13, true));
    setTextColour(JvlblWarning, Qt::red);
    JvlblWarning->setAccessibleName(QStringLiteral("Importante"));

    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setFixedHeight(156);
    RichEdit->setFrameShape(QFrame::NoFrame);
    RichEdit->setFont(tahoma(11));
    RichEdit->document()->setDefaultFont(tahoma(11));
    RichEdit->setUndoRedoEnabled(false);
    // Read-only first: it resets the interaction flags. Keyboard selection keeps the notes copyable.
    RichEdit->setReadOnly(true);
    RichEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A zero-width cursor hides the caret while keyboard selection still works.
    RichEdit->setCursorWidth(0);
    QPalette face = RichEdit->palette();
    // The notes take the palette's Button colour as their Base, so they look like part of the page
    // rather than an input box.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    RichEdit->setPalette(face);
    RichEdit->setAccessibleName(QStringLiteral("Notas"));

    auto* column = new QVBoxLayout(pnlClient);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(imgAboutForm);
    column->addWidget(LMDslFerias);
    column->addWidget(LMDLabelFill1);
    column->addSpacing(2);
    column->addLayout(mailRow);
    column->addWidget(imgCentral);
    column->addWidget(JvlblWarning);
    column->addSpacing(4);
    column->addWidget(RichEdit);
    // The final stretch keeps every item at the top when the page is taller than their total
    // height.
    column->addStretch(1);

    // Tab goes from the link to the notes.
    setTabOrder(LMDslMail, RichEdit);
}

QString TdlgAbout::mailAddress()
{
    return QStringLiteral("suporte@quorvane.pt");
}

void TdlgAbout::setUrlOpener(UrlOpener opener)
{
    // An empty function switches LMDslMailClick back to QDesktopServices, because the empty opener
    // tests false there.
    urlOpener() = std::move(opener);
}

void TdlgAbout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs on every show event, not only the first, so the version and the notes are set
    // again each time the page appears.
    FormShow();
}

void TdlgAbout::FormShow()
{
    LMDslFerias->setText(VersionLine());
    QFile notes(QStringLiteral(":/about/notes.html"));
    // setHtml replaces the document, so showing the page again never repeats the notes.
    RichEdit->setHtml(notes.open(QIODevice::ReadOnly) ? QString::fromUtf8(notes.readAll()) : QString());
}

void TdlgAbout::LMDslMailClick()
{
    const QUrl url(QStringLiteral("mailto:") + mailAddress());
    // An empty std::function converts to false, so the desktop services open the URL.
    if (const UrlOpener& opener = urlOpener()) {
        opener(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}
