#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace importer {
class ImportContext;
}

// The batch part of the main window's load: the three folders, the interval and
// whether batch mode is offered, from the settings form and the settings store.
namespace batch {

// "BatchInterval" as milliseconds: numeric text rounded to a whole number (half
// to even), anything else 60.
int32_t batchIntervalFrom(const QString& setting);

// Told each step's progress text as the step is done; an error message of the
// load quotes the last one.
using LoadProgress = std::function<void(const QString& progress)>;

// The batch steps of the main window's load, as the window runs them: the three
// folders from the settings form's boxes (which loads the form), FilingCounter 0,
// then from the store ErrorFolder ("BatchErrorlogPath"), SourceFolder
// ("BatchSourcePath"), BatchIntervalMs ("BatchInterval") and BatchModeEnabled
// ("BatchUpdateEnabled", default 0, as a number); SuccessFolder stays the form's.
// Returns Timer2's interval. Raises basic::RuntimeError for a "BatchUpdateEnabled"
// that is no number (the load reports it with the last progress text).
int loadBatchSettings(importer::ImportContext& context, const LoadProgress& progress = {});

// ChkBatchEnabled: whether the batch controls are enabled (BatchModeEnabled not 0).
bool batchControlsEnabled(const importer::ImportContext& context);

} // namespace batch
