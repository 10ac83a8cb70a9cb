#pragma once

class ReportPrinter;
class TViewRel;

// The program's preview class: the report engine hands it a printer and it opens the report viewer over it.
class TQRSimplePreview
{
public:
    virtual ~TQRSimplePreview() = default;

    // Creates the viewer (owned by the application) and shows it as an ordinary window.
    virtual TViewRel* Show(ReportPrinter& printer);
    // The same, shown modally.
    virtual TViewRel* ShowModal(ReportPrinter& printer);

    // Makes this class the preview of every later ReportEngine::Preview() call.
    static void Register();
};
