/*
 * Opens and closes the one automation connection to the package's engine, which is held in
 * context.state.package, and shows the version code and company name on the main window.
 * ConnectToVorlen reads the data path, user name and password from settings. It reuses a workspace
 * that is already connected; otherwise it creates the engine around the registration tool, adds a
 * workspace and connects it. A RuntimeError on the failing connect path, or in
 * disconnectAfterError, clears both VdoConnected and VdoWorkspace. ShowVorlenVersion runs after
 * every connect attempt that neither throws nor stops at an empty version code.
 */
#include "app/import/VorlenConnection.h"

#include "app/import/ImportContext.h"
#include "app/import/ImportMessages.h"
#include "app/import/MainWindowView.h"
#include "app/import/SettingsFormView.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Object.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/FileIO.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/settings/SettingsStore.h"

#include <QStringList>

namespace importer {

namespace {

const QString WorkspaceName = QStringLiteral("Quillar");

// The platform's text for the error number stands in when the exception carries no description of
// its own.
QString descriptionOf(const basic::RuntimeError& e)
{
    return e.description().isEmpty() ? basic::errorDescription(e.number()) : e.description();
}

// Runs the registration tool from the program folder on the library under its vdo folder, with the
// "/s" switch. For example, folder C:/P and library x.dll give C:/P/vdo/x.dll.
void startRegistration(ImportContext& context, const QString& library)
{
    const QString folder = context.programFolder;
    context.startCommand(folder + QLatin1Char('/') + QString::fromLatin1(automation::RegistrationToolName),
                         QStringList{folder + QStringLiteral("/vdo/") + library, QStringLiteral("/s")});
}

// Closes whatever a failed connect left open, ignoring a second failure: the
// connection must not stay open once VdoConnected says it is closed.
void dropWorkspace(ImportContext& context)
{
    auto& package = context.state.package;
    // Disconnect is called only when the state says connected and a workspace is held. The handle
    // and the flag are reset in every case.
    if (package.VdoConnected && package.VdoWorkspace) {
        try {
            package.VdoWorkspace->call(QStringLiteral("Disconnect"));
        } catch (const basic::RuntimeError&) {
        }
    }
    package.VdoWorkspace.reset();
    package.VdoConnected = false;
}

} // namespace

// Returns true at once when the flag and a workspace are both held, still refreshing the version
// display first.
bool ConnectToVorlen(ImportContext& context)
{
    auto& package = context.state.package;
    const QString dataPath = basic::Trim(settings::readSetting(QStringLiteral("VorlenDataPath")));
    const QString userName = basic::Trim(settings::readSetting(QStringLiteral("VorlenUsername")));
    const QString password = basic::Trim(settings::readSetting(QStringLiteral("VorlenPassword")));
    // The data folder is the trimmed path plus "\accdata". For example, "D:\Co1" gives
    // "D:\Co1\accdata".
    const QString dataFolder = dataPath + QStringLiteral("\\accdata");

    if (package.VdoConnected && package.VdoWorkspace) {
        ShowVorlenVersion(context, dataFolder);
        return true;
    }
    // A connection said to be open whose workspace is gone (a failed disconnect,
    // a workspace dropped by its owner) is no connection: connect anew.
    package.VdoConnected = false;

    bool result = false;
    try {
        // The version code is read back from the main window's label that ShowVorlenVersion fills.
        // An empty code returns false with no message and no version refresh.
        const QString code = context.mainWindow.lblCorvelVersion();
        if (code.isEmpty())
            return false;
        // An empty library name creates no engine here, so only an engine left from an earlier
        // call can pass the test below.
        const QString library = engineLibraryFor(code);
        if (!library.isEmpty()) {
            // The version rules decide whether the engine exists before the registration tool is
            // started or is created after it.
            if (engineCreatedBeforeRegistration(code)) {
                package.VdoEngine = context.createEngine(engineClassFor(code));
                startRegistration(context, library);
            } else {
                startRegistration(context, library);
                package.VdoEngine = context.createEngine(engineClassFor(code));
            }
        }
        // Raising here sends a missing engine through the same catch, message and cleanup as a
        // failed call.
        if (!package.VdoEngine)
            throw basic::RuntimeError(basic::err::ObjectVariableNotSet);

        const ObjectRef workspaces =
            automation::toObject(package.VdoEngine->get(QStringLiteral("Workspaces")));
        package.VdoWorkspace = automation::toObject(workspaces->call(QStringLiteral("Add"), {WorkspaceName}));
        // Connect is given the data folder, user, password and the workspace name used for Add.
        const basic::Variant connected = package.VdoWorkspace->call(
            QStringLiteral("Connect"), {dataFolder, userName, password, WorkspaceName});
        // Only a result that compares equal to true counts as connected. Any other answer drops
        // the workspace without a message.
        if (basic::compare(connected, basic::Variant(true)) == 0) {
            package.VdoConnected = true;
            result = true;
            // Edition 2 captions the label "Aldwick Plus", 4 "Aldwick" and 1 "Ferriby". Any other
            // value leaves the label as it was. The field checks read this label as the edition.
            const int32_t edition = basic::CLng(package.VdoWorkspace->get(QStringLiteral("ProgramType")));
            if (edition == 2)
                context.mainWindow.setLblVersion(QStringLiteral("Aldwick Plus"));
            else if (edition == 4)
                context.mainWindow.setLblVersion(QStringLiteral("Aldwick"));
            else if (edition == 1)
                context.mainWindow.setLblVersion(QStringLiteral("Ferriby"));
        } else {
            package.VdoConnected = false;
            package.VdoWorkspace.reset();
            result = false;
        }
    } catch (const basic::RuntimeError& e) {
        // A failure after the connect succeeded closes that connection again, so the
        // result, VdoConnected and the package agree.
        dropWorkspace(context);
        // The error text gets a hint to fix the login in settings.
        importMessage(context,
                      descriptionOf(e) + QStringLiteral(" . Enter correct Vorlen login in settings."),
                      forms::OKOnly);
        return false;
    }
    // Reached after a success or a plain refusal, not after an exception.
    ShowVorlenVersion(context, dataFolder);
    return result;
}

void DisconnectFromVorlen(ImportContext& context)
{
    auto& package = context.state.package;
    // Returns when not connected, even if a workspace handle is still held.
    if (!package.VdoConnected)
        return;
    if (package.VdoWorkspace)
        package.VdoWorkspace->call(QStringLiteral("Disconnect"));
    package.VdoWorkspace.reset();
    package.VdoConnected = false;
}

void disconnectAfterError(ImportContext& context)
{
    try {
        DisconnectFromVorlen(context);
    } catch (const basic::RuntimeError&) {
        // Clears the flag and workspace when Disconnect raises, so the connection counts as closed
        // anyway.
        context.state.package.VdoWorkspace.reset();
        context.state.package.VdoConnected = false;
    }
}

void ShowVorlenVersion(ImportContext& context, const QString& dataFolder)
{
    try {
        // The file length is discarded: the call only raises when setup.dta is missing or open.
        // The whole path is trimmed, not just the data folder.
        basic::FileLen(basic::Trim(dataFolder + QStringLiteral("\\setup.dta")));
        // When versionCodeFor yields nothing, the version label keeps its text.
        if (const auto code = versionCodeFor(context.settingsForm.txtHiddenVersion()))
            context.mainWindow.setLblCorvelVersion(*code);
        context.mainWindow.setLblconame(context.settingsForm.txthiddencompanyname());
    } catch (const basic::RuntimeError& e) {
        // With the settings form's data path box empty, a missing or open file passes silently.
        if (e.number() == basic::err::FileNotFound || e.number() == basic::err::FileAlreadyOpen) {
            if (context.settingsForm.txtDatapath().isEmpty())
                return;
            importMessage(
                context,
                e.number() == basic::err::FileNotFound
                    ? QStringLiteral("Vorlen data not found - check settings ")
                    : QStringLiteral("File already Open unable to read Vorlen version - check settings "),
                forms::OKOnly, QStringLiteral("Quillar"));
            // Clearing the box makes a later call that meets the same file error return silently
            // at the empty-box test.
            context.settingsForm.setTxtDatapath(QString());
            context.mainWindow.setLblCorvelVersion(
                QStringLiteral("Unable to read version information please check datapath in settings"));
            return;
        }
        // Any other error is reported by its number alone.
        importMessage(context,
                      QStringLiteral("An error has occurred, error number ") + QString::number(e.number()),
                      forms::OKOnly, QStringLiteral("Quillar - Vorlen Version"));
    }
}

void showStoredCompanyVersion(ImportContext& context)
{
    // The stored data path is used untrimmed here; ShowVorlenVersion trims only the whole file
    // path.
    ShowVorlenVersion(context,
                      settings::readSetting(QStringLiteral("VorlenDataPath")) + QStringLiteral("\\accdata"));
}

} // namespace importer
