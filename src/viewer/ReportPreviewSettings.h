#pragma once

#include <QObject>
#include <QString>
#include <functional>

class ReportEngine;

// How a banded report wants to be previewed, and its preview event. Kept beside the report (a child object of
// its engine), so the viewer finds them from the printer the engine hands over.
class ReportPreviewSettings : public QObject
{
    Q_OBJECT

public:
    enum class InitialZoom {
        FitPage = 0,
        FitWidth = 1,
        Other = 2,
    };

    // kind 0: the viewer is created; 1: it closes; 5 with text "Load": a saved report is about to be loaded.
    // Setting handled takes the command over.
    using PreviewEvent = std::function<void(QObject* sender, int kind, bool& handled, const QString& text)>;

    bool PrevShowThumbs = true;
    bool PrevShowSearch = true;
    InitialZoom PrevInitialZoom = InitialZoom::FitPage;
    int Zoom = 100; // percent; the starting zoom with InitialZoom::Other
    int PagesInPreview = 0; // 0: no limit; otherwise the build stops once that many pages are shown
    PreviewEvent OnPreview;

    // The report's settings, made with their defaults on first use.
    static ReportPreviewSettings& of(ReportEngine& report);
    // The report's settings if it has any.
    static ReportPreviewSettings* find(const ReportEngine* report);

private:
    explicit ReportPreviewSettings(QObject* parent);
};
