#pragma once

#include "Dialogs.h"

#include <QDialog>

// The program's message box: a caption, a left-aligned text in which a carriage return breaks the line, an icon
// by type, some of the buttons "Sim", "Não", "Entendido" and "Cancelar", and a default button.
class TmgDlg : public QDialog
{
    Q_OBJECT

public:
    TmgDlg(const QString& caption, const QString& text, Dialogs::Icon icon, const QList<Dialogs::Button>& buttons,
           int defaultIndex, QWidget* parent = nullptr);

    // The button that closed the box; None when it was closed some other way.
    Dialogs::Button pressed() const { return m_pressed; }
    Dialogs::Icon icon() const { return m_icon; }

    static QString captionOf(Dialogs::Button button);

public slots:
    // Escape and the close button: "Cancelar" when the box shows it, as Windows answers IDCANCEL there.
    void reject() override;

private:
    Dialogs::Icon m_icon;
    bool m_hasCancel = false;
    Dialogs::Button m_pressed = Dialogs::Button::None;
};
