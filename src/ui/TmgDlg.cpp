/*
 * Builds the program's own modal message box: a style icon, the message as plain text and one push
 * button per requested answer. Clicking a button records it in m_pressed and accepts the dialog.
 * Escape or the close box goes through reject, which records Cancelar when that button is shown
 * and None otherwise. defaultIndex counts only the shown buttons and picks the default, focused
 * one.
 */
#include "TmgDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QStyle::StandardPixmap standardPixmapOf(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
    case Dialogs::Icon::None: // the program's own box always shows one
        return QStyle::SP_MessageBoxInformation;
    case Dialogs::Icon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case Dialogs::Icon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case Dialogs::Icon::Error:
        return QStyle::SP_MessageBoxCritical;
    }
    // Reached only for a value outside the enumeration's cases.
    return QStyle::SP_MessageBoxInformation;
}

QString objectNameOf(Dialogs::Button button)
{
    switch (button) {
    case Dialogs::Button::Sim:
        return QStringLiteral("btnSim");
    case Dialogs::Button::Nao:
        return QStringLiteral("btnNao");
    case Dialogs::Button::Entendido:
        return QStringLiteral("btnEntendido");
    case Dialogs::Button::Cancelar:
        return QStringLiteral("btnCancelar");
    case Dialogs::Button::None:
        break;
    }
    // None, or any value outside the cases, gets an empty object name.
    return {};
}

// Texts come from Windows-era code where #13 ends a line; "\r\n" stays a single break.
QString withLineBreaks(const QString& text)
{
    QString lines = text;
    // Order matters. Replacing "\r\n" first keeps "a\r\nb" as one break, where replacing "\r"
    // alone first would give two. "a\r\rb" still becomes two breaks.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

} // namespace

TmgDlg::TmgDlg(const QString& caption, const QString& text, Dialogs::Icon icon, const QList<Dialogs::Button>& buttons,
               int defaultIndex, QWidget* parent)
    : QDialog(parent)
    , m_icon(icon)
{
    setObjectName(QStringLiteral("mgDlg"));
    setWindowTitle(caption);
    setModal(true);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    // The icon takes the style's message-box icon size, drawn for this dialog.
    const int iconExtent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("lblIcon"));
    iconLabel->setPixmap(style()->standardIcon(standardPixmapOf(icon), nullptr, this).pixmap(iconExtent));
    iconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* textLabel = new QLabel(this);
    textLabel->setObjectName(QStringLiteral("lblText"));
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setText(withLineBreaks(text));
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The text can be selected and copied, but not edited.
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(iconLabel, 0, Qt::AlignTop);
    top->addWidget(textLabel, 1);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch();
    QList<QPushButton*> shown;
    for (Dialogs::Button button : buttons) {
        // None entries make no button, so indices into shown skip them: for {None, Sim, Nao} with
        // defaultIndex 1, Nao becomes the default.
        if (button == Dialogs::Button::None)
            continue;
        auto* push = new QPushButton(captionOf(button), this);
        push->setObjectName(objectNameOf(button));
        push->setAccessibleName(captionOf(button));
        push->setMinimumSize(75, 25);
        // Without auto-default the focused button never becomes the default by itself: only defaultIndex does.
        push->setAutoDefault(false);
        connect(push, &QPushButton::clicked, this, [this, button] {
            m_pressed = button;
            done(QDialog::Accepted);
        });
        if (button == Dialogs::Button::Cancelar)
            m_hasCancel = true;
        row->addWidget(push);
        shown.append(push);
    }
    row->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(16);
    layout->addLayout(top);
    layout->addLayout(row);
    // The box takes the size of its text and buttons and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // An out-of-range defaultIndex, such as −1, sets no default and focuses the first shown
    // button; with no buttons shown, nothing takes focus.
    if (defaultIndex >= 0 && defaultIndex < shown.size()) {
        shown[defaultIndex]->setDefault(true);
        shown[defaultIndex]->setFocus();
    } else if (!shown.isEmpty()) {
        shown.first()->setFocus();
    }
}

QString TmgDlg::captionOf(Dialogs::Button button)
{
    switch (button) {
    case Dialogs::Button::Sim:
        return QStringLiteral("Sim");
    case Dialogs::Button::Nao:
        return QStringLiteral("Não");
    case Dialogs::Button::Entendido:
        return QStringLiteral("Entendido");
    case Dialogs::Button::Cancelar:
        return QStringLiteral("Cancelar");
    case Dialogs::Button::None:
        break;
    }
    return {};
}

void TmgDlg::reject()
{
    m_pressed = m_hasCancel ? Dialogs::Button::Cancelar : Dialogs::Button::None;
    QDialog::reject();
}
