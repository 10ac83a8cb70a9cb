#include "QRSimplePreview.h"

#include "ReportEngine.h"
#include "uViewRel.h"

TViewRel* TQRSimplePreview::Show(ReportPrinter& printer)
{
    TViewRel* viewer = TViewRel::CreatePreview(nullptr, printer);
    viewer->Show();
    return viewer;
}

TViewRel* TQRSimplePreview::ShowModal(ReportPrinter& printer)
{
    TViewRel* viewer = TViewRel::CreatePreview(nullptr, printer);
    // Modal without a loop of its own: the engine builds the pages and waits for the window to close.
    viewer->setWindowModality(Qt::ApplicationModal);
    viewer->Show();
    return viewer;
}

void TQRSimplePreview::Register()
{
    ReportEngine::SetPreviewHandler([](ReportPrinter& printer) {
        TQRSimplePreview preview;
        preview.Show(printer);
    });
}
