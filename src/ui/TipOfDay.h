#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

// The tip-of-the-day window: a random tip first, then the following ones in turn, and a check box that decides
// whether the tips show again at start-up.
class TJvTipOfDay : public QObject
{
    Q_OBJECT

public:
    enum TipOption {
        ShowAtStartUp = 0x1,
        UseAppStorage = 0x2,
        ShowWhenFormShown = 0x4,
        HideStartUpCheckBox = 0x8,
    };
    Q_DECLARE_FLAGS(TipOptions, TipOption)
    Q_FLAG(TipOptions)

    // Given the number of tips, returns the index of the first one to show.
    using RandomSource = std::function<int(int)>;

    explicit TJvTipOfDay(QObject* parent = nullptr);

    TipOptions options() const { return m_options; }
    void setOptions(TipOptions options);

    static QStringList tips();

    // Replaces the uniform random pick of the first tip; an empty function restores it.
    void setRandomSource(RandomSource source);

    // Shows the tips modally; on closing, the check box sets or clears ShowAtStartUp.
    void execute(QWidget* parent = nullptr);

signals:
    void optionsChanged();

private:
    TipOptions m_options = TipOptions(ShowAtStartUp | ShowWhenFormShown);
    RandomSource m_randomSource;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TJvTipOfDay::TipOptions)
