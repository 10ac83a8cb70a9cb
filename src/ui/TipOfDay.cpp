/*
 * Shows the tip-of-the-day window and keeps its options. execute picks a first tip from the fixed
 * list in tips(), using the injected random source or a uniform random number. It builds a modal
 * dialog with a drawn light bulb, the tip, a start-up check box and next and close buttons, and
 * runs it through Dialogs. The next button walks the list in order from that first tip and wraps
 * at the end. On closing, the check box's state becomes the ShowAtStartUp flag, and setOptions
 * emits optionsChanged only if the options differ.
 */
#include "TipOfDay.h"

#include "Dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace {

// Delphi's clCream, the colour of the tip panel.
const QColor cream(255, 251, 240);

// Removes every ampersand, so "&Fechar" becomes "Fechar" for the accessible name.
QString withoutMnemonic(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// Draws on a 48-unit grid scaled by u = extent / 48, so at extent 48 one unit is one pixel. The
// pixmap holds extent × ratio device pixels and carries the ratio, so it lays out at extent
// logical pixels while staying sharp on high-density screens.
QPixmap lightBulb(int extent, qreal ratio)
{
    QPixmap pixmap(QSize(extent, extent) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = extent / 48.0;

    // Glass: a circle narrowing into the neck.
    QPainterPath glass;
    glass.moveTo(17 * u, 34 * u);
    glass.cubicTo(17 * u, 28 * u, 9 * u, 24 * u, 9 * u, 16 * u);
    glass.cubicTo(9 * u, 7 * u, 16 * u, 2 * u, 24 * u, 2 * u);
    glass.cubicTo(32 * u, 2 * u, 39 * u, 7 * u, 39 * u, 16 * u);
    glass.cubicTo(39 * u, 24 * u, 31 * u, 28 * u, 31 * u, 34 * u);
    glass.closeSubpath();
    // The highlight centre sits up and to the left of the glass, fading from pale to deep yellow
    // over 22 units.
    QRadialGradient light(QPointF(20 * u, 12 * u), 22 * u);
    light.setColorAt(0, QColor(255, 255, 220));
    light.setColorAt(1, QColor(250, 210, 40));
    p.setPen(QPen(QColor(150, 110, 0), 1.2 * u));
    p.setBrush(light);
    p.drawPath(glass);

    // Filament.
    p.setPen(QPen(QColor(170, 90, 0), 1.2 * u));
    p.setBrush(Qt::NoBrush);
    QPainterPath filament;
    filament.moveTo(20 * u, 33 * u);
    filament.lineTo(20 * u, 22 * u);
    filament.lineTo(22 * u, 18 * u);
    filament.lineTo(24 * u, 22 * u);
    filament.lineTo(26 * u, 18 * u);
    filament.lineTo(28 * u, 22 * u);
    filament.lineTo(28 * u, 33 * u);
    p.drawPath(filament);

    // Screw base.
    QLinearGradient metal(QPointF(17 * u, 0), QPointF(31 * u, 0));
    metal.setColorAt(0, QColor(120, 120, 120));
    metal.setColorAt(0.4, QColor(230, 230, 230));
    metal.setColorAt(1, QColor(110, 110, 110));
    p.setPen(QPen(QColor(80, 80, 80), 1 * u));
    p.setBrush(metal);
    // Three thread bands, each 3.5 units tall, stacked from y 34 to y 44.5.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(17 * u, (34 + i * 3.5) * u, 14 * u, 3.5 * u), 1.5 * u, 1.5 * u);
    p.setBrush(QColor(70, 70, 70));
    // Angles are in sixteenths of a degree: starting at 180° and sweeping 180° draws the lower
    // half of the ellipse as the base's tip.
    p.drawChord(QRectF(20 * u, 42 * u, 8 * u, 6 * u), 180 * 16, 180 * 16);
    return pixmap;
}

} // namespace

TJvTipOfDay::TJvTipOfDay(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("JvTipOfDay"));
}

void TJvTipOfDay::setOptions(TipOptions options)
{
    // Equal options emit nothing, so listeners see optionsChanged only on a real change.
    if (options == m_options)
        return;
    m_options = options;
    emit optionsChanged();
}

QStringList TJvTipOfDay::tips()
{
    return {
        QStringLiteral("Pode alterar o ano de marcação de férias na Apresentação."),
        QStringLiteral("As cores do painel esquerdo podem ser alteradas."),
        QStringLiteral("O número máximo de funcionários que pode registar para uma Unidade Orgânica é de 9."),
        QStringLiteral(
            "Quando inserir o tempo de serviço e os dias já gozados, são mostrados os dias de férias a que o "
            "funcionário tem direito e os que pode marcar."),
        QStringLiteral("Na aba 'Marcação de férias', escolha o nome do funcionário na caixa pendente e clique, no "
                       "calendário do lado esquerdo, nos dias de férias escolhidas."),
        QStringLiteral("Se se enganar no dia de férias escolhido pelo funcionário, clique nesse dia na lista do meio e "
                       "elimine-o."),
        QStringLiteral(
            "No 'Mapa geral de férias', escolha as datas de início e de fim do relatório, ou as férias de um "
            "funcionário, e visualize numa nova janela, para poder imprimir."),
    };
}

void TJvTipOfDay::setRandomSource(RandomSource source)
{
    m_randomSource = std::move(source);
}

void TJvTipOfDay::execute(QWidget* parent)
{
    const QStringList all = tips();
    const int count = int(all.size());
    // The default source returns 0 to count − 1. For seven tips, an injected source returning 9
    // gives index 2, and one returning −1 gives index 6.
    int picked = m_randomSource ? m_randomSource(count) : QRandomGenerator::global()->bounded(count);
    // An injected source may stray outside the list; fold it back in rather than index past the end.
    int index = ((picked % count) + count) % count;

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("JvTipOfDayDialog"));
    dialog.setWindowTitle(QStringLiteral("Dicas & Truques"));
    dialog.setModal(true);
    // Fixed-size hint added and context help button removed.
    dialog.setWindowFlags((dialog.windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    auto* panel = new QFrame(&dialog);
    panel->setObjectName(QStringLiteral("pnlTip"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::Window, cream);
    panel->setPalette(panelPalette);

    auto* bulb = new QLabel(panel);
    bulb->setObjectName(QStringLiteral("imgBulb"));
    // Drawn at the dialog's device pixel ratio, so the 48-pixel bulb is not blurred.
    bulb->setPixmap(lightBulb(48, dialog.devicePixelRatioF()));
    bulb->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* header = new QLabel(QStringLiteral("Sabia que..."), panel);
    header->setObjectName(QStringLiteral("lblHeader"));
    QFont headerFont = header->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.5);
    header->setFont(headerFont);

    auto* rule = new QFrame(panel);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* tip = new QLabel(all.at(index), panel);
    tip->setObjectName(QStringLiteral("lblTip"));
    // Plain text, so a tip is never read as markup.
    tip->setTextFormat(Qt::PlainText);
    tip->setWordWrap(true);
    tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the longest tip, so the window keeps its size while the tips change.
    const int tipWidth = 300;
    int tipHeight = 0;
    // Measures each tip wrapped at 300 pixels in the label's font and keeps the tallest; one extra
    // line height is then added as slack.
    for (const QString& text : all)
        tipHeight = qMax(
            tipHeight, tip->fontMetrics().boundingRect(QRect(0, 0, tipWidth, 10000), Qt::TextWordWrap, text).height());
    tip->setFixedSize(tipWidth, tipHeight + tip->fontMetrics().height());

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(header);
    texts->addWidget(rule);
    texts->addWidget(tip);
    texts->addStretch();

    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(12, 12, 16, 12);
    panelLayout->setSpacing(12);
    panelLayout->addWidget(bulb, 0, Qt::AlignTop);
    panelLayout->addLayout(texts, 1);

    const QString checkCaption = QStringLiteral("&Mostrar Dicas no arranque");
    auto* showOnStartUp = new QCheckBox(checkCaption, &dialog);
    showOnStartUp->setObjectName(QStringLiteral("cbShowOnStartUp"));
    showOnStartUp->setAccessibleName(withoutMnemonic(checkCaption));
    // The check box starts from ShowAtStartUp. It is hidden, not removed, under
    // HideStartUpCheckBox, so its state still feeds back on closing.
    showOnStartUp->setChecked(m_options.testFlag(ShowAtStartUp));
    showOnStartUp->setVisible(!m_options.testFlag(HideStartUpCheckBox));

    const QString nextCaption = QStringLiteral("&Dica Seguinte");
    auto* next = new QPushButton(nextCaption, &dialog);
    next->setObjectName(QStringLiteral("btnNext"));
    next->setAccessibleName(withoutMnemonic(nextCaption));
    // Focus alone never makes a button the default; only Fechar is, so Enter closes the window.
    next->setAutoDefault(false);

    const QString closeCaption = QStringLiteral("&Fechar");
    auto* close = new QPushButton(closeCaption, &dialog);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAccessibleName(withoutMnemonic(closeCaption));
    close->setAutoDefault(false);
    close->setDefault(true);

    // The lambda holds index and all by reference. Both outlive it, because exec blocks until the
    // dialog, which owns the connection, closes within this scope. From the last tip, index 6 of
    // 7, it wraps to 0.
    QObject::connect(next, &QPushButton::clicked, &dialog, [&index, tip, &all, count] {
        index = (index + 1) % count;
        tip->setText(all.at(index));
    });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(showOnStartUp);
    row->addStretch();
    row->addWidget(next);
    row->addWidget(close);

    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(panel);
    layout->addLayout(row);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    close->setFocus();

    Dialogs::current().exec(dialog);

    // Closing by any way keeps the check box's choice, as the user sees it when leaving.
    TipOptions options = m_options;
    options.setFlag(ShowAtStartUp, showOnStartUp->isChecked());
    setOptions(options);
}
