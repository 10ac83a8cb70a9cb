/*
 * Draws and manages a themed navigation bar: a scrolling column of section frames, each a rounded
 * header over a light body of clickable icon-and-caption items. The bar owns its Section records,
 * while the frames, headers and items belong to the Qt parent chain under the scroll content.
 * Every painter reads its colours from the bar's current theme through theme(). For that reason
 * applyTheme() runs after each theme switch and each new section: it resets fonts, header colour
 * and margins, then repaints all children. A click reaches itemClicked with the indices fixed when
 * the item was added, unless that item's handler flag is off.
 */
#include "ExplorerBar.h"

#include <QAbstractButton>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Square side of every item icon in pixels; it feeds the size hints, the caption's left edge and
// the icon's vertical centring.
constexpr int IconSize = 20;
// Left and right margin of the sections column, counted twice in sizeHint.
constexpr int PanelMargin = 6;
constexpr int BodyMargin = 1; // between the section frame and its items
constexpr int HeaderRadius = 5;
constexpr int RightPadding = 2; // the longest caption still fits the narrowest bar

// Towards white by the given share; tints of the base colour keep dark themes dark only where meant.
QColor tint(const QColor& colour, qreal whiteShare)
{
    // Each channel moves the given share of its distance towards 255; for the body colour, a blue
    // channel of 99 with share 0.88 gives 99 + 156 * 0.88 = 236.28, rounded to 236.
    auto channel = [whiteShare](int value) { return qRound(value + (255 - value) * whiteShare); };
    return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()));
}

QColor mix(const QColor& from, const QColor& to, qreal share)
{
    // Linear blend per channel: share 0 gives from, 1 gives to; items use 0.4 while hovered and
    // 0.7 while pressed.
    auto channel = [share](int a, int b) { return qRound(a + (b - a) * share); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

QColor bodyColour(const ExplorerBarTheme& theme)
{
    // The light body behind the items, shared by the section frame and the item hover fill, so the
    // blend starts from the colour actually under the item.
    return tint(theme.base, 0.88);
}

QFont arial(int pixelSize, bool bold)
{
    // The sans-serif style hint lets font matching fall back to a sans family when Arial is
    // missing; sizes are set in pixels, not points.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

ExplorerBarTheme makeTheme(const QString& name, const QColor& base, const QColor& itemText, const QColor& itemHighlight,
                           const QColor& itemDisabled, const QColor& headerText)
{
    ExplorerBarTheme theme;
    theme.name = name;
    theme.base = base;
    // The accent equals the base colour for every theme built here.
    theme.highlight = base;
    theme.itemText = itemText;
    theme.itemHighlight = itemHighlight;
    theme.itemDisabled = itemDisabled;
    theme.headerText = headerText;
    // Headers are 13 px bold and items 12 px regular; the spacing fields keep the struct's
    // defaults.
    theme.headerFont = arial(13, true);
    theme.itemFont = arial(12, false);
    return theme;
}

// The classic blue explorer bar, which themes fall back to for the colours they leave open.
const QColor DefaultBase(99, 117, 214);
const QColor DefaultItemText(33, 93, 198);
const QColor DefaultItemHighlight(66, 142, 255);
const QColor DefaultItemDisabled(148, 166, 222);
const QColor DefaultHeaderText(33, 93, 198);

// Caption label painted over a band with rounded top corners, fading from white to a tint of the
// base colour, with an accent rule along its bottom.
class SectionHeader : public QLabel
{
public:
    SectionHeader(const TLMDExplorerBar* bar, const QString& caption, QWidget* parent)
        : QLabel(caption, parent)
        , m_bar(bar)
    {
        setAccessibleName(caption);
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setContentsMargins(10, 5, 8, 5);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const ExplorerBarTheme& theme = m_bar->theme();
        {
            // This painter lives in its own block so it is destroyed before QLabel::paintEvent
            // opens another on the same widget, since a widget takes only one active painter at a
            // time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // Half-pixel insets put 1 px edges on pixel centres so antialiased lines stay sharp;
            // the bottom is not inset because the band runs to the widget's lower edge.
            const QRectF band = QRectF(rect()).adjusted(0.5, 0.5, -0.5, 0);
            QPainterPath path;
            // The outline runs up the left side, round both top corners by quarter arcs of radius
            // HeaderRadius, and down the right side, leaving the bottom corners square to meet the
            // body.
            path.moveTo(band.bottomLeft());
            path.lineTo(band.left(), band.top() + HeaderRadius);
            path.arcTo(band.left(), band.top(), 2 * HeaderRadius, 2 * HeaderRadius, 180, -90);
            path.lineTo(band.right() - HeaderRadius, band.top());
            path.arcTo(band.right() - 2 * HeaderRadius, band.top(), 2 * HeaderRadius, 2 * HeaderRadius, 90, -90);
            path.lineTo(band.bottomRight());
            path.closeSubpath();
            // Horizontal gradient: solid white over the first 35 % of the width, then fading to
            // the base colour lightened by 55 %.
            QLinearGradient gradient(band.topLeft(), band.topRight());
            gradient.setColorAt(0, Qt::white);
            gradient.setColorAt(0.35, Qt::white);
            gradient.setColorAt(1, tint(theme.base, 0.55));
            painter.fillPath(path, gradient);
            // The accent line parts the caption from the items, as in the classic bar.
            painter.setPen(QPen(theme.highlight, 1));
            painter.drawLine(QPointF(band.left(), height() - 0.5), QPointF(band.right(), height() - 0.5));
        }
        QLabel::paintEvent(event);
    }

private:
    const TLMDExplorerBar* m_bar;
};

// Navigation link drawn by hand: icon and caption, filled and underlined while hovered or pressed,
// with a dotted frame only for keyboard focus.
class ExplorerBarItem : public QAbstractButton
{
public:
    ExplorerBarItem(const TLMDExplorerBar* bar, const QString& caption, const QIcon& icon, QWidget* parent)
        : QAbstractButton(parent)
        , m_bar(bar)
    {
        setText(caption);
        setIcon(icon);
        setAccessibleName(caption);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // WA_Hover makes the widget repaint on entering and leaving, which the hot look in
        // paintEvent depends on.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Read by the click connection made in addItem; when false the button still clicks but no
    // itemClicked is emitted.
    bool handlerEnabled = true;

    QSize sizeHint() const override
    {
        const ExplorerBarTheme& theme = m_bar->theme();
        const QFontMetrics metrics(font());
        const int spacing = theme.itemHorizontalSpacing;
        // With the default spacing 4 and a 100 px caption: 8 + 20 + 100 + 2 = 130 wide; with a 15
        // px font height, max(20, 15) + 16 = 36 high.
        return {2 * spacing + IconSize + metrics.horizontalAdvance(text()) + RightPadding,
                qMax(IconSize, metrics.height()) + theme.itemVerticalSpacing};
    }
    QSize minimumSizeHint() const override
    {
        // The width without any caption, 30 px at the default spacing, so a narrow bar elides
        // captions before it clips the icon.
        return {2 * m_bar->theme().itemHorizontalSpacing + IconSize + RightPadding, 0};
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Buttons answer only Space by themselves; a navigation link also answers Enter.
        if (!event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            // Auto-repeated presses fall through to the base class, so holding Enter clicks only
            // once.
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        // A focus frame after a mouse click would linger on the clicked item; show it for the keyboard only.
        m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
        QAbstractButton::focusInEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractButton::resizeEvent(event);
        // The full caption becomes the tooltip only when the caption area is narrower than the
        // text, which is exactly when paintEvent elides it; otherwise the tooltip is cleared.
        setToolTip(captionRect().width() < QFontMetrics(font()).horizontalAdvance(text()) ? text() : QString());
    }

    void paintEvent(QPaintEvent*) override
    {
        const ExplorerBarTheme& theme = m_bar->theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset 2.5 px top and bottom so the hover fills of stacked items stay apart from each
        // other.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 2.5, -0.5, -2.5);
        // A disabled item never takes the hot look, whatever the mouse does.
        const bool hot = isEnabled() && (underMouse() || isDown());
        if (hot) {
            painter.setPen(QPen(theme.itemHighlight, 1));
            // The fill is an opaque blend from the body colour rather than a translucent overlay,
            // so it matches the frame it sits on.
            painter.setBrush(mix(bodyColour(theme), theme.itemHighlight, isDown() ? 0.7 : 0.4));
            painter.drawRoundedRect(frame, 3, 3);
        }
        if (hasFocus() && m_keyboardFocus) {
            painter.setPen(QPen(theme.itemText, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            // The focus frame sits 2 px inside the hover frame so both can show at once.
            painter.drawRoundedRect(frame.adjusted(2, 2, -2, -2), 2, 2);
        }

        const int spacing = theme.itemHorizontalSpacing;
        const QPixmap pixmap = icon().pixmap(QSize(IconSize, IconSize), devicePixelRatio(),
                                             isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // The icon sits at x = spacing, centred vertically; in a 36 px item that is (36 - 20) / 2
        // = 8.
        painter.drawPixmap(QPoint(spacing, (height() - IconSize) / 2), pixmap);

        QFont captionFont = font();
        // The hot look also underlines the caption, as a link would.
        captionFont.setUnderline(hot);
        painter.setFont(captionFont);
        const QRect caption = captionRect();
        // Elided with the font actually drawn, underline included, so the cut matches the painted
        // width.
        const QString shown = QFontMetrics(captionFont).elidedText(text(), Qt::ElideRight, caption.width());
        if (!isEnabled()) {
            // Light disabled colours need an etched edge to stay visible on the light panel.
            painter.setPen(theme.itemDisabled.darker(135));
            // The shadow copy goes one pixel down and right first; the normal draw below covers
            // all of it but its edge.
            painter.drawText(caption.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
        painter.setPen(isEnabled() ? theme.itemText : theme.itemDisabled);
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QRect captionRect() const
    {
        const int spacing = m_bar->theme().itemHorizontalSpacing;
        const int left = 2 * spacing + IconSize;
        // The caption starts after both spacings and the icon and stops RightPadding short of the
        // edge; the width is clamped at zero on a very narrow item.
        return {left, 0, qMax(0, width() - left - RightPadding), height()};
    }

    const TLMDExplorerBar* m_bar;
    // Set on each focus-in: true unless the focus came from a mouse click.
    bool m_keyboardFocus = false;
};

// One section: the header on top, the items on a light body framed in white.
class SectionFrame : public QWidget
{
public:
    SectionFrame(const TLMDExplorerBar* bar, QWidget* parent)
        : QWidget(parent)
        , m_bar(bar)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The body starts HeaderRadius pixels down, so nothing of the frame's square outline shows
        // beside the header's rounded corners; the header child paints over the rest of the top.
        const QRectF body = QRectF(rect()).adjusted(0.5, HeaderRadius, -0.5, -0.5);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(bodyColour(m_bar->theme()));
        painter.drawRect(body);
    }

private:
    const TLMDExplorerBar* m_bar;
};

} // namespace

// Bookkeeping for one section. The frame is parented to the scroll content once it is laid out,
// and the header and items are children of the frame, so Qt deletes those widgets; the bar deletes
// only this struct.
struct TLMDExplorerBar::Section
{
    QString name;
    QString caption;
    SectionFrame* frame = nullptr;
    SectionHeader* header = nullptr;
    QVBoxLayout* itemsLayout = nullptr;
    QList<ExplorerBarItem*> items;
};

// Starts on the blue theme, entry 1 of themes(), so themeIndex() is 1 rather than -1 before any
// setThemeController call.
TLMDExplorerBar::TLMDExplorerBar(QWidget* parent)
    : QWidget(parent)
    , m_theme(themes().at(1))
    , m_themeIndex(1)
{
    setMinimumWidth(MinimumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    // Sections that do not fit a short window scroll instead of being squeezed.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("explorerBarScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content widget follows the viewport width; with the horizontal bar off, wide captions
    // are elided rather than scrolled.
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes straight from item to item
    auto* content = new QWidget;
    m_sectionsLayout = new QVBoxLayout(content);
    // The trailing stretch keeps the sections packed at the top; addSection inserts each new frame
    // just before it.
    m_sectionsLayout->addStretch(1);
    scroll->setWidget(content);
    // The gradient painted by the bar shows through the scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Sets margins and spacing from the starting theme while there are still no sections.
    applyTheme();
}

TLMDExplorerBar::~TLMDExplorerBar()
{
    // Only the Section records are freed here; their widgets go with the Qt parent chain under
    // this bar.
    qDeleteAll(m_sections);
}

int TLMDExplorerBar::addSection(const QString& name, const QString& caption)
{
    // A section index is its position in m_sections and never changes, since sections are only
    // appended.
    const int index = int(m_sections.size());
    auto* section = new Section;
    section->name = name;
    section->caption = caption;
    // Created without a parent; inserting it into the sections layout below reparents it to the
    // scroll content.
    section->frame = new SectionFrame(this, nullptr);
    // An empty name falls back to section_N, so the third unnamed section is named section_2.
    section->frame->setObjectName(name.isEmpty() ? QStringLiteral("section_%1").arg(index) : name);
    section->header = new SectionHeader(this, caption, section->frame);
    section->header->setObjectName(QStringLiteral("header_%1").arg(index));

    auto* frameLayout = new QVBoxLayout(section->frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(section->header);
    section->itemsLayout = new QVBoxLayout;
    section->itemsLayout->setContentsMargins(BodyMargin, 4, BodyMargin, 4);
    section->itemsLayout->setSpacing(0);
    frameLayout->addLayout(section->itemsLayout);

    // count() - 1 is the trailing stretch, so the frame lands below the earlier sections and above
    // the stretch.
    m_sectionsLayout->insertWidget(m_sectionsLayout->count() - 1, section->frame);
    m_sections.append(section);
    // Run again so the new header gets the theme's font and text colour.
    applyTheme();
    return index;
}

int TLMDExplorerBar::addItem(int sectionIndex, const QString& caption, const QIcon& icon)
{
    // An out-of-range section index yields -1 and adds nothing.
    Section* owner = section(sectionIndex);
    if (!owner) {
        return -1;
    }
    const int index = int(owner->items.size());
    auto* entry = new ExplorerBarItem(this, caption, icon, owner->frame);
    entry->setObjectName(QStringLiteral("item_%1_%2").arg(sectionIndex).arg(index));
    entry->setFont(m_theme.itemFont);
    // The indices are captured at creation and stay the item's place, since items are only
    // appended.
    connect(entry, &QAbstractButton::clicked, this, [this, entry, sectionIndex, index] {
        if (entry->handlerEnabled) {
            emit itemClicked(sectionIndex, index);
        }
    });
    owner->itemsLayout->addWidget(entry);
    owner->items.append(entry);
    // The bar's width hint depends on the widest item, so the layouts holding the bar are told to
    // recompute.
    updateGeometry();
    return index;
}

int TLMDExplorerBar::sectionCount() const
{
    return int(m_sections.size());
}

int TLMDExplorerBar::itemCount(int sectionIndex) const
{
    const Section* owner = section(sectionIndex);
    return owner ? int(owner->items.size()) : 0;
}

QString TLMDExplorerBar::sectionName(int sectionIndex) const
{
    const Section* owner = section(sectionIndex);
    return owner ? owner->name : QString();
}

QString TLMDExplorerBar::sectionCaption(int sectionIndex) const
{
    const Section* owner = section(sectionIndex);
    return owner ? owner->caption : QString();
}

QLabel* TLMDExplorerBar::sectionHeader(int sectionIndex) const
{
    const Section* owner = section(sectionIndex);
    return owner ? owner->header : nullptr;
}

QAbstractButton* TLMDExplorerBar::item(int sectionIndex, int itemIndex) const
{
    const Section* owner = section(sectionIndex);
    // Both indices are range-checked; any out-of-range pair gives nullptr.
    return owner && itemIndex >= 0 && itemIndex < owner->items.size() ? owner->items.at(itemIndex) : nullptr;
}

void TLMDExplorerBar::setItemHandlerEnabled(int sectionIndex, int itemIndex, bool enabled)
{
    // items holds only ExplorerBarItem objects, so the downcast fits whatever item() returns; a
    // null result makes the call do nothing.
    if (auto* entry = static_cast<ExplorerBarItem*>(item(sectionIndex, itemIndex))) {
        entry->handlerEnabled = enabled;
    }
}

bool TLMDExplorerBar::isItemHandlerEnabled(int sectionIndex, int itemIndex) const
{
    const auto* entry = static_cast<const ExplorerBarItem*>(item(sectionIndex, itemIndex));
    // An out-of-range item reports false.
    return entry && entry->handlerEnabled;
}

void TLMDExplorerBar::setItemEnabled(int sectionIndex, int itemIndex, bool enabled)
{
    if (QAbstractButton* entry = item(sectionIndex, itemIndex)) {
        entry->setEnabled(enabled);
    }
}

QList<ExplorerBarTheme> TLMDExplorerBar::themes()
{
    // The order is part of the interface: themeIndex() counts into this list and the constructor
    // picks entry 1. The list is built anew on every call.
    return {
        makeTheme(QStringLiteral("LMDEBCYellow"), QColor(255, 255, 0), QColor(0, 0, 0), DefaultItemHighlight,
                  DefaultItemDisabled, QColor(0, 0, 0)),
        makeTheme(QStringLiteral("LMDEBCBlue"), DefaultBase, DefaultItemText, DefaultItemHighlight, DefaultItemDisabled,
                  QColor(82, 82, 198)),
        makeTheme(QStringLiteral("LMDEBCRed"), QColor(255, 0, 0), QColor(255, 0, 0), QColor(187, 102, 187),
                  QColor(222, 180, 222), QColor(255, 0, 0)),
        makeTheme(QStringLiteral("LMDEBCBlack"), QColor(0, 0, 0), QColor(0, 0, 0), QColor(97, 97, 97),
                  QColor(197, 197, 197), QColor(0, 0, 0)),
        makeTheme(QStringLiteral("LMDEBCPurpura"), QColor(128, 0, 128), QColor(128, 0, 128), QColor(255, 245, 55),
                  QColor(255, 251, 164), QColor(128, 0, 128)),
        makeTheme(QStringLiteral("LMDEBCGreen"), QColor(0, 128, 0), QColor(0, 128, 0), QColor(47, 215, 97),
                  QColor(147, 234, 173), QColor(0, 128, 0)),
    };
}

ExplorerBarTheme TLMDExplorerBar::defaultTheme()
{
    // Unnamed, so no setThemeController name can match it; it differs from the blue theme only in
    // its header text colour.
    return makeTheme(QString(), DefaultBase, DefaultItemText, DefaultItemHighlight, DefaultItemDisabled,
                     DefaultHeaderText);
}

bool TLMDExplorerBar::setThemeController(const QString& themeName)
{
    // The call succeeds whether or not a theme was in force, and the signal fires only on an
    // actual change.
    if (themeName.isEmpty()) {
        if (m_themeIndex != -1) {
            m_themeIndex = -1;
            m_theme = defaultTheme();
            applyTheme();
            emit themeChanged(QString());
        }
        return true;
    }
    const QList<ExplorerBarTheme> all = themes();
    for (int index = 0; index < all.size(); ++index) {
        // Names compare exactly, case included.
        if (all.at(index).name != themeName) {
            continue;
        }
        // Choosing the theme already in force returns true without reapplying or signalling.
        if (index != m_themeIndex) {
            m_themeIndex = index;
            m_theme = all.at(index);
            applyTheme();
            emit themeChanged(themeName);
        }
        return true;
    }
    // For an unknown name the theme and index stay as they were.
    return false;
}

QString TLMDExplorerBar::themeController() const
{
    // Under the default look the name is empty, the same value setThemeController takes to restore
    // that look.
    return m_themeIndex < 0 ? QString() : m_theme.name;
}

int TLMDExplorerBar::themeIndex() const
{
    return m_themeIndex;
}

const ExplorerBarTheme& TLMDExplorerBar::theme() const
{
    return m_theme;
}

QIcon TLMDExplorerBar::navigationIcon(int imageIndex)
{
    // Image index 3 looks for :/icons/nav-3.svg among the resources; a missing file gives a null
    // QIcon, which callers can test with isNull().
    const QString path = QStringLiteral(":/icons/nav-%1.svg").arg(imageIndex);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QSize TLMDExplorerBar::sizeHint() const
{
    // Wide enough for the longest caption, never under the minimum the main window relies on.
    QSize hint = QWidget::sizeHint();
    int widest = 0;
    for (const Section* owner : m_sections) {
        // Header hints already include the label's contents margins; item hints get the body's
        // side margins added.
        widest = qMax(widest, owner->header->sizeHint().width());
        for (const ExplorerBarItem* entry : owner->items) {
            widest = qMax(widest, entry->sizeHint().width() + 2 * BodyMargin);
        }
    }
    // A widest item hint of 130 becomes 132, plus 12 for the panel margins gives 144, which is
    // raised to MinimumWidth 158.
    hint.setWidth(qMax(MinimumWidth, widest + 2 * PanelMargin));
    return hint;
}

void TLMDExplorerBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Vertical gradient: the base lightened by 35 % at the top, the pure base at the bottom.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, tint(m_theme.base, 0.35));
    gradient.setColorAt(1, m_theme.base);
    painter.fillRect(rect(), gradient);
}

void TLMDExplorerBar::applyTheme()
{
    // The theme's section spacing serves as the top and bottom margins as well as the gap between
    // sections.
    m_sectionsLayout->setContentsMargins(PanelMargin, m_theme.sectionSpacing, PanelMargin, m_theme.sectionSpacing);
    m_sectionsLayout->setSpacing(m_theme.sectionSpacing);
    for (Section* owner : m_sections) {
        owner->header->setFont(m_theme.headerFont);
        QPalette palette = owner->header->palette();
        // Headers draw their caption through QLabel, so the text colour goes through the palette;
        // items read their colours straight from the theme while painting.
        palette.setColor(QPalette::WindowText, m_theme.headerText);
        owner->header->setPalette(palette);
        for (ExplorerBarItem* entry : owner->items) {
            entry->setFont(m_theme.itemFont);
            // Font metrics drive the item size hints, so each item's geometry is invalidated after
            // the font changes.
            entry->updateGeometry();
        }
    }
    updateGeometry();
    update();
    // Children paint from the theme too and are not covered by the bar's own repaint.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->update();
    }
}

TLMDExplorerBar::Section* TLMDExplorerBar::section(int index) const
{
    // The range check shared by every accessor that takes a section index.
    return index >= 0 && index < m_sections.size() ? m_sections.at(index) : nullptr;
}
