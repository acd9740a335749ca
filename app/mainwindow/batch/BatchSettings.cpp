/*
 * Fills the batch part of the import context's state, first from the settings form's three path
 * boxes and then from the settings store, which replaces the error and source folders and supplies
 * the interval and the enabled flag. Each step's text goes to an optional progress callback after
 * the step, so a throw leaves the previous step as the last one reported. The interval text is
 * turned into whole milliseconds by batchIntervalFrom, and batchControlsEnabled reads back the
 * stored enabled number.
 */
#include "app/mainwindow/batch/BatchSettings.h"

#include "app/mainwindow/batch/BatchMode.h"

#include "app/import/ImportContext.h"
#include "app/import/SettingsFormView.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/settings/SettingsStore.h"

#include <cmath>
#include <limits>

namespace batch {

int32_t batchIntervalFrom(const QString& setting)
{
    const basic::Variant text(setting);
    // A setting that is empty or not a number falls back to 60 without raising anything.
    if (!basic::IsNumeric(text))
        return 60;
    // Rounds half to even before the range check, so "2.5" gives 2 and "3.5" gives 4.
    const double ms = basic::roundHalfEven(basic::CDbl(text));
    // Written as a negated range test so that a NaN, which fails both comparisons, also raises
    // Overflow.
    if (!(ms >= double(std::numeric_limits<int32_t>::min()) &&
          ms <= double(std::numeric_limits<int32_t>::max())))
        throw basic::RuntimeError(basic::err::Overflow);
    return int32_t(ms);
}

int loadBatchSettings(importer::ImportContext& context, const LoadProgress& progress)
{
    // An empty callback is allowed; each step then runs without reporting.
    const auto reached = [&progress](const QString& text) {
        if (progress)
            progress(text);
    };
    const auto read = [](const char* key, const char* defaultValue = "") {
        return settings::readSetting(QString::fromLatin1(key), QString::fromLatin1(defaultValue));
    };
    auto& batch = context.state.batch;
    importer::SettingsFormView& settingsForm = context.settingsForm;

    batch.SourceFolder = settingsForm.textSourcePath();
    reached(QStringLiteral("source path  ") + batch.SourceFolder);
    batch.SuccessFolder = settingsForm.textSuccessPath();
    reached(QStringLiteral("sucesspath ") + batch.SuccessFolder);
    batch.ErrorFolder = settingsForm.textErrorLogPath();
    reached(QStringLiteral("errorpath ") + batch.ErrorFolder);
    batch.FilingCounter = 0;

    // These two store values are only reported; neither is kept in the batch state.
    reached(QStringLiteral("check strdatapath ") + read("VorlenDataPath"));
    reached(QStringLiteral("Successpath  ") + read("BatchSuccessPath"));
    // Replaces the error folder just taken from the form; the same happens to the source folder
    // below.
    batch.ErrorFolder = read("BatchErrorlogPath");
    reached(QStringLiteral("errorpath  ") + batch.ErrorFolder);
    batch.SourceFolder = read("BatchSourcePath");
    reached(QStringLiteral("sourcpath ") + batch.SourceFolder);
    const QString interval = read("BatchInterval");
    // An Overflow raised here comes before the "interval" text is reported.
    batch.BatchIntervalMs = batchIntervalFrom(interval);
    reached(QStringLiteral("interval ") + interval);
    const QString enabled = read("BatchUpdateEnabled", "0");
    batch.BatchModeEnabled = basic::CLng(basic::Variant(enabled));
    reached(QStringLiteral("Batchuploadenabled   ") + enabled);
    // The return value is whatever passTimerInterval gives for the interval just stored.
    return passTimerInterval(batch.BatchIntervalMs);
}

bool batchControlsEnabled(const importer::ImportContext& context)
{
    return context.state.batch.BatchModeEnabled != 0;
}

} // namespace batch
