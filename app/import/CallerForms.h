#pragma once

#include <QLatin1String>

// Who runs the two stages (their CallerForm): the main window's commands, or the
// error list's Refresh. Stage one closes the import file at its end for the error
// list; stage two posts only for the main window.
namespace importer {

inline constexpr QLatin1String CallerMainWindow{"frmmain"};
inline constexpr QLatin1String CallerErrorList{"frmerrlog"};

} // namespace importer
