#pragma once

// The version rules (hasEngine, engineClassFor, ...) come with the connection.
#include "app/import/PackageVersions.h"

#include <QString>

// The one connection to the package's engine, and the version display.
namespace importer {

class ImportContext;

// True when a connection is open afterwards. Messages go through the import's
// message path, so batch mode never waits for a click.
bool ConnectToVorlen(ImportContext& context);
// Closes the connection when one is open. A failing Disconnect raises to the
// caller with VdoConnected still True.
void DisconnectFromVorlen(ImportContext& context);
// The same for an error handler: the connection is given up even when Disconnect
// fails, and nothing is raised.
void disconnectAfterError(ImportContext& context);
// Checks that dataFolder holds "setup.dta" and shows the version code and the
// company name of the settings form's hidden boxes on the main window.
void ShowVorlenVersion(ImportContext& context, const QString& dataFolder);
// The main window's load: ShowVorlenVersion for the company the settings name
// (VorlenDataPath).
void showStoredCompanyVersion(ImportContext& context);

} // namespace importer
