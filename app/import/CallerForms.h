#pragma once

#include "platform/forms/FormNames.h"

#include <QLatin1String>
#include <QString>

// Who runs the two stages (their CallerForm): the main window's commands, or the
// error list's Refresh, each by its form's name. Stage one closes the import file at
// its end for the error list; stage two posts only for the main window.
namespace importer {

// Each with its length from the array: the constructor that measures a pointer
// compares it with null, which the sanitizer build does not take as constant.
inline constexpr QLatin1String CallerMainWindow{forms::formnames::frmmain,
                                                qsizetype(sizeof forms::formnames::frmmain) - 1};
inline constexpr QLatin1String CallerErrorList{forms::formnames::FrmErrlog,
                                               qsizetype(sizeof forms::formnames::FrmErrlog) - 1};

// Whether `callerForm` names `form`. Form names are compared without regard to case,
// as the system spells them: its error list calls the stages as "frmerrlog".
inline bool isCaller(const QString& callerForm, QLatin1String form)
{
    return callerForm.compare(form, Qt::CaseInsensitive) == 0;
}

} // namespace importer
