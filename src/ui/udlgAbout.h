#pragma once

#include <QLabel>
#include <QUrl>
#include <QWidget>
#include <functional>

class QTextEdit;
class TPicture;

// A label that behaves as a link: hand cursor, reachable with Tab, activated by a click, Enter or Space.
class TLinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void activated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
};

// The "Acerca de" page shown in the main window's content area: artwork, version, ownership, the author's
// address and the notes on warranty, terms of use and orthography.
class TdlgAbout : public QWidget
{
    Q_OBJECT

public:
    using UrlOpener = std::function<void(const QUrl&)>;

    explicit TdlgAbout(QWidget* parent = nullptr);

    static QString mailAddress();
    // How a "mailto:" address is opened; an empty opener restores the desktop's own.
    static void setUrlOpener(UrlOpener opener);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void LMDslMailClick();

    QWidget* pnlAllLeft;
    QWidget* pnlClient;
    QWidget* pnlAllRight;
    TPicture* imgAboutForm;
    QLabel* LMDslFerias;
    QLabel* LMDLabelFill1;
    QLabel* JvlblEmail;
    TLinkLabel* LMDslMail;
    TPicture* imgCentral;
    QLabel* JvlblWarning;
    QTextEdit* RichEdit;
};
