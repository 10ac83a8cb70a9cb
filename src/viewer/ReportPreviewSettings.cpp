/*
 * Finds or creates the preview settings kept as a direct child object of a report engine.
 */
#include "ReportPreviewSettings.h"

#include "ReportEngine.h"

ReportPreviewSettings::ReportPreviewSettings(QObject* parent)
    : QObject(parent)
{
}

ReportPreviewSettings& ReportPreviewSettings::of(ReportEngine& report)
{
    // The first call for a report makes the object; later calls return that same object, so its
    // settings last as long as the engine.
    if (ReportPreviewSettings* settings = find(&report))
        return *settings;
    // Parented to the engine, which owns it and deletes it along with itself.
    return *new ReportPreviewSettings(&report);
}

ReportPreviewSettings* ReportPreviewSettings::find(const ReportEngine* report)
{
    // A null report gives nullptr. Only direct children are searched, so settings belonging to
    // some nested object of the engine are not picked up.
    return report ? report->findChild<ReportPreviewSettings*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
