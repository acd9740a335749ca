/*
 * Runs a modal open-file dialog from a request. The request's filter string becomes Qt name
 * filters whose letters match either case. The 1-based filter index picks the selected filter. The
 * chosen file comes back with native separators, or nothing when the dialog is cancelled.
 */
#include "platform/forms/WidgetFileDialogService.h"

#include "platform/forms/Placement.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace forms {

namespace {

// "*.csv" as "*.[cC][sS][vV]"; "*.*" as "*".
QString caseBlindPattern(const QString& pattern)
{
    // Treated as all files, so names with no extension match too.
    if (pattern == QLatin1String("*.*"))
        return QStringLiteral("*");
    QString out;
    for (const QChar c : pattern) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        // Only characters that have two distinct cases become a bracket class; '*', '.' and digits
        // are kept as they are.
        if (lower != upper)
            out += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

} // namespace

QStringList nameFiltersOf(const QString& filter)
{
    QStringList names;
    for (const FileFilter& entry : parseFileFilters(filter)) {
        QStringList patterns;
        for (const QString& pattern : entry.patterns)
            patterns << caseBlindPattern(pattern);
        names << entry.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                     QLatin1Char(')');
    }
    return names;
}

std::optional<QString> WidgetFileDialogService::openFile(const FileOpenRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.initialFolder);
    dialog.setObjectName(request.control);
    // Called before exec, so the very first show is already placed.
    placeWhenShown(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The user sees the filter's own description, not the case-blind patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = nameFiltersOf(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1. A value of 0 (index -1) or one past the list, such as 5 with
        // 3 filters, selects the first filter.
        const qsizetype index = request.filterIndex - 1;
        dialog.selectNameFilter(filters.at(index >= 0 && index < filters.size() ? index : 0));
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Cancelling, closing the window, or accepting with nothing selected all give nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

} // namespace forms
