/*
 * Builds the presentation page and handles its three controls. Picking a year stores any open
 * employee edit, sets the main window's planning year and reopens the employee table on that year.
 * When the picked year follows the one active at activation and has no names yet, it offers to
 * copy the previous year's names in one transaction. FormActivate, which the main window calls
 * after showing the page, records that year's list index and opens tblAcessoria on its table as
 * the copy source. Colour buttons select explorer-bar themes by index, and Fechar ends the
 * program.
 */
#include "udlgApresenta.h"

#include "DataError.h"
#include "DataErrorBox.h"
#include "Dialogs.h"
#include "ExplorerBar.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Sizes are in pixels, not points.
QFont tahoma(int pixels)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    return font;
}

// The six captions' positions are the radio button ids, and LMDRGColorClick uses those ids as
// theme indices.
const QStringList ColourCaptions{QStringLiteral("Amarelo"), QStringLiteral("Azul"),    QStringLiteral("Encarnado"),
                                 QStringLiteral("Preto"),   QStringLiteral("Púrpura"), QStringLiteral("Verde")};

} // namespace

// Index 0 is the prompt, so the year at list index i is item i. FormActivate takes its index from
// this same list, which keeps ii in step with the combo box. A planning year that is not listed
// gives ii = -1, so ii + 1 = 0, an index LMDComboBoxChange always turns away.
QStringList TdlgApresenta::yearItems()
{
    return {QStringLiteral("[seleccione o ano]"),
            QStringLiteral("2022"),
            QStringLiteral("2023"),
            QStringLiteral("2024"),
            QStringLiteral("2025"),
            QStringLiteral("2026"),
            QStringLiteral("2027"),
            QStringLiteral("2028"),
            QStringLiteral("2029"),
            QStringLiteral("2030")};
}

TdlgApresenta::TdlgApresenta(TdlgMain& main, QWidget* parent)
    : QWidget(parent)
    , m_main(main)
{
    setObjectName(QStringLiteral("dlgApresenta"));
    setFont(tahoma(11));
    // A minimum size, so the page can grow with the content area but never get smaller than this.
    setMinimumSize(695, 654);

    JvlblBemVindo = new QLabel(QStringLiteral("Bem vindo(a)!"), this);
    JvlblBemVindo->setObjectName(QStringLiteral("JvlblBemVindo"));
    JvlblBemVindo->setAlignment(Qt::AlignCenter);
    JvlblBemVindo->setFont(tahoma(15));

    RichEdit = new QTextBrowser(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setFixedHeight(199);
    RichEdit->setFrameShape(QFrame::NoFrame);
    RichEdit->setAccessibleName(QStringLiteral("Apresentação do programa"));
    // Read-only text that can be selected and copied, without a visible text cursor.
    RichEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RichEdit->setCursorWidth(0);
    QPalette richPalette = RichEdit->palette();
    // Base takes the page's own Button colour.
    richPalette.setColor(QPalette::Base, palette().color(QPalette::Button));
    RichEdit->setPalette(richPalette);

    JvLabel1 = new QLabel(QStringLiteral("Ano de marcação de férias pretendido:"), this);
    JvLabel1->setObjectName(QStringLiteral("JvLabel1"));
    JvLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    JvLabel1->setFont(tahoma(13));
    LMDComboBox = new QComboBox(this);
    LMDComboBox->setObjectName(QStringLiteral("LMDComboBox"));
    LMDComboBox->setFixedWidth(132);
    LMDComboBox->setFont(tahoma(12));
    LMDComboBox->addItems(yearItems());
    JvLabel1->setBuddy(LMDComboBox);
    // activated is emitted only for a user's choice, not for setCurrentIndex, so the reset to the
    // prompt in FormShow never runs LMDComboBoxChange.
    connect(LMDComboBox, &QComboBox::activated, this, &TdlgApresenta::LMDComboBoxChange);

    JvLabel2 = new QLabel(QStringLiteral("Pode alterar a cor do painel principal:"), this);
    JvLabel2->setObjectName(QStringLiteral("JvLabel2"));
    JvLabel2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    JvLabel2->setFont(tahoma(13));
    auto* colourBox = new QGroupBox(QStringLiteral("Cores disponíveis:"), this);
    colourBox->setObjectName(QStringLiteral("LMDRGColor"));
    colourBox->setFixedSize(331, 63);
    LMDRGColor = colourBox;
    colourOptions = new QButtonGroup(this);
    auto* colourGrid = new QGridLayout(colourBox);
    colourGrid->setContentsMargins(8, 2, 8, 4);
    colourGrid->setVerticalSpacing(0);
    for (int i = 0; i < ColourCaptions.size(); ++i) {
        auto* option = new QRadioButton(ColourCaptions[i], colourBox);
        option->setObjectName(QStringLiteral("colour%1").arg(i));
        // The button id equals the caption's position. Grid row is i % 2 and column is i / 2, so i
        // = 3 ("Preto") sits in row 1, column 1, under "Encarnado".
        colourOptions->addButton(option, i);
        // Three columns, filled top to bottom.
        colourGrid->addWidget(option, i % 2, i / 2);
    }
    // The buddy is the first option only; the group itself cannot take the focus.
    JvLabel2->setBuddy(colourOptions->button(0));
    // idClicked passes the id given in addButton, which is the caption's position.
    connect(colourOptions, &QButtonGroup::idClicked, this, &TdlgApresenta::LMDRGColorClick);

    LMDsbClose = new QPushButton(QStringLiteral("Fechar"), this);
    LMDsbClose->setObjectName(QStringLiteral("LMDsbClose"));
    LMDsbClose->setFixedSize(103, 26);
    LMDsbClose->setCursor(Qt::PointingHandCursor);
    connect(LMDsbClose, &QPushButton::clicked, this, &TdlgApresenta::LMDsbCloseClick);

    auto* layout = new QVBoxLayout(this);
    // Every gap in the column is a fixed spacing in pixels, with layout spacing at 0, so the rows
    // keep their distances whatever the height.
    layout->setContentsMargins(20, 0, 20, 12);
    layout->setSpacing(0);
    layout->addSpacing(20);
    layout->addWidget(JvlblBemVindo);
    layout->addSpacing(29);
    layout->addWidget(RichEdit);
    layout->addSpacing(24);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(JvLabel1, 1);
    yearRow->addSpacing(8);
    yearRow->addWidget(LMDComboBox);
    layout->addLayout(yearRow);
    layout->addSpacing(24);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(JvLabel2, 1);
    colourRow->addSpacing(8);
    colourRow->addWidget(colourBox);
    layout->addLayout(colourRow);
    // This stretch takes all extra height, which keeps the close button on the bottom row.
    layout->addStretch();
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(LMDsbClose);
    layout->addLayout(closeRow);
}

void TdlgApresenta::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs on every show, so the text, the year prompt and the colour option are set
    // again each time.
    FormShow();
}

void TdlgApresenta::FormShow()
{
    QFile text(QStringLiteral(":/presentation/apresenta.html"));
    if (text.open(QIODevice::ReadOnly)) {
        // When the resource cannot be read, the text is left as it was, which is empty on the
        // page's first show.
        RichEdit->setHtml(QString::fromUtf8(text.readAll()));
    }
    // The list never shows the planning year.
    LMDComboBox->setCurrentIndex(0);
    // The checked colour follows the bar's current theme, even when it was changed somewhere other
    // than this page.
    selectThemeOption();
}

void TdlgApresenta::selectThemeOption()
{
    const int index = m_main.LMDExplorerBar1->themeIndex();
    // QButtonGroup::button returns null for an id it does not hold, so a theme index outside 0–5
    // leaves the options as they were.
    if (QAbstractButton* option = colourOptions->button(index)) {
        option->setChecked(true);
    }
}

void TdlgApresenta::FormActivate()
{
    // indexOf returns a qsizetype and is narrowed to int. The prompt is never a year, so a listed
    // year gives 1 or more.
    ii = int(yearItems().indexOf(m_main.planningYear()));
    TdlgDM1& dm = m_main.dm();
    try {
        // tblAcessoria is opened on the planning year as it is at activation, which makes it the
        // source importNames copies from. If this fails, the message is shown and the page carries
        // on; LMDComboBoxChange later checks isOpen before offering the import.
        dm.tblAcessoria.reopenOn(QStringLiteral("OFICIAIS_") + m_main.planningYear());
    } catch (const EDatabaseError& e) {
        Dialogs::current().error(e.message());
    }
    selectThemeOption();
}

void TdlgApresenta::LMDComboBoxChange(int index)
{
    // Index 0 is the prompt; choosing it changes nothing.
    if (index < 1) {
        return;
    }
    const QString year = LMDComboBox->itemText(index);
    TdlgDM1& dm = m_main.dm();
    // An employee edit left open on the register is stored with the year it belongs to, as a move would store
    // it. When that is refused the year stays as it was and the record stays open.
    try {
        dm.tblFunc.checkBrowseMode();
    } catch (const EDatabaseError& e) {
        ShowDataError(e, this);
        // Signals from the list are blocked while it goes back to the prompt, so nothing connected
        // to it reacts to the reset.
        const QSignalBlocker blocker(LMDComboBox);
        LMDComboBox->setCurrentIndex(0);
        return;
    }
    // The year is set before the table is reopened, so a year whose tables are missing still
    // becomes the planning year.
    m_main.setPlanningYear(year);
    try {
        dm.tblFunc.reopenOn(QStringLiteral("OFICIAIS_") + year);
    } catch (const EDatabaseError& e) {
        // A year without its tables: the label shows it all the same, and the program goes on.
        Dialogs::current().error(e.message());
        return;
    }

    // The import is offered only when every condition holds. For example, with "2024" planned at
    // activation, ii = 3. Choosing "2025" (index 4) passes; choosing "2026" (index 5) returns. The
    // source must also be open and hold rows, and the new year's table must still be empty.
    if (index != ii + 1 || !dm.tblAcessoria.isOpen() || dm.tblAcessoria.isEmpty() || !dm.tblFunc.isEmpty()) {
        return;
    }
    // The default button is index 0, Sim.
    const auto answer = Dialogs::current().ask(
        QStringLiteral("Atenção"),
        QStringLiteral("Para o ano ") + year + QStringLiteral(" ainda não tem\ros nomes dos Oficiais de Justiça.\r")
            + QStringLiteral("Deseja importar do ano anterior?"),
        Dialogs::Icon::Question, {Dialogs::Button::Sim, Dialogs::Button::Nao}, 0, this);
    if (answer == Dialogs::Button::Sim) {
        importNames(year);
    }
}

void TdlgApresenta::importNames(const QString& year)
{
    TdlgDM1& dm = m_main.dm();
    // Rows are copied from the activation year's table into the newly opened year's table.
    Dataset& source = dm.tblAcessoria;
    Dataset& target = dm.tblFunc;
    QString failure;
    {
        // The transaction covers the whole copy. It is committed inside this block, before it goes
        // out of scope.
        Transaction transaction(dm.FDConnection);
        try {
            // Each source row becomes one appended and posted target row.
            for (source.first(); !source.eof(); source.next()) {
                target.append();
                for (const QString& field : {QStringLiteral("NOME"), QStringLiteral("CATEGORIA"),
                                             QStringLiteral("MECANOGRAFICO"), QStringLiteral("SRH")}) {
                    target.setValue(field, source.value(field));
                }
                // SERVICO is the source value plus one; a source value of 2 is stored as 3.
                target.setValue(QStringLiteral("SERVICO"), source.intValue(QStringLiteral("SERVICO")) + 1);
                for (const QString& field :
                     {QStringLiteral("DIREITO"), QStringLiteral("ANO_ANTERIOR"), QStringLiteral("MARCAR")}) {
                    // These three fields start at 0 in the new year instead of taking the source's
                    // values.
                    target.setValue(field, 0);
                }
                target.post();
            }
        } catch (const EDatabaseError& e) {
            failure = e.message();
            // cancel drops only the record that was being appended when the error came. Rows
            // posted before it remain and are committed.
            target.cancel();
        }
        // What was copied stays, also after a failure.
        transaction.commit();
    }
    // The target is refreshed and moved to its first row, so pages that read it see the imported
    // rows from the top.
    target.refresh();
    target.first();
    // After a failure only the error is shown, never the success message.
    if (!failure.isEmpty()) {
        Dialogs::current().error(failure);
        return;
    }
    // ask with a single Entendido button serves as an information box; its answer is not used.
    Dialogs::current().ask(
        QStringLiteral("Informação"),
        QStringLiteral("Os nomes foram importados com sucesso.\rAgora, altere os dados registados para o ano de ")
            + year
            + QStringLiteral(":\rem 'Registo de funcionários', pode alterar os dados\rdos funcionários, eliminar um "
                             "nome ou inserir um novo.\r(Nota: o número MÁXIMO é de 9 registos.)"),
        Dialogs::Icon::Information, {Dialogs::Button::Entendido}, 0, this);
}

void TdlgApresenta::LMDRGColorClick(int index)
{
    const QList<ExplorerBarTheme> themes = TLMDExplorerBar::themes();
    // An id with no matching theme does nothing.
    if (index >= 0 && index < themes.size()) {
        m_main.LMDExplorerBar1->setThemeController(themes[index].name);
    }
}

void TdlgApresenta::LMDsbCloseClick()
{
    // terminateProgram marks the close as direct, so closeEvent asks nothing about unsaved edits.
    m_main.terminateProgram();
}
