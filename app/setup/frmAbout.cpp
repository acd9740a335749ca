/*
 * Implements the About box. Loading it shows the program title and version text. OK or Escape
 * unloads it. The system-information button looks up the tool's location in the local machine
 * registry, first as a full path and then as a folder to which the tool's file name is appended.
 * If neither lookup leads to a program that starts, it shows a message instead. GetKeyValue
 * performs each lookup through the registry wrapper and reads at most ValueBufferSize bytes of the
 * value.
 */
#include "app/setup/frmAbout.h"
#include "ui_frmAbout.h"

#include "app/session/ProgramSession.h"

#include "platform/forms/FormNames.h"
#include "platform/forms/HandlerBoundary.h"
#include "platform/forms/MessageService.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/Paths.h"
#include "platform/shell/ProgramStarter.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>

#include <optional>

namespace {

// Where the system keeps its information tool.
const QString ToolKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
// ToolValue holds the full path of the tool. ToolFolderValue, under the second key, holds only the
// folder, to which ToolFile is appended.
const QString ToolValue = QStringLiteral("PATH");
const QString ToolFolderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString ToolFolderValue = QStringLiteral("MSINFO");
const QString ToolFile = QStringLiteral("\\MSINFO32.EXE");

// This is the byte cap passed to queryValue; longer values are not read by GetKeyValue.
constexpr uint32_t ValueBufferSize = 1024;

QString programTitle()
{
    return QString::fromLatin1(forms::ProgramTitle);
}

} // namespace

frmAbout::frmAbout() : m_ui(std::make_unique<Ui::frmAbout>())
{
    m_ui->setupUi(this);
    setObjectName(QLatin1String(forms::formnames::frmAbout));
    forms::connectHandler(m_ui->cmdOK, &QPushButton::clicked, this, QStringLiteral("cmdOK_Click"),
                          [this] { cmdOK_Click(); });
    forms::connectHandler(m_ui->cmdSysInfo, &QPushButton::clicked, this, QStringLiteral("cmdSysInfo_Click"),
                          [this] { cmdSysInfo_Click(); });
}

frmAbout::~frmAbout() = default;

void frmAbout::formLoad()
{
    setWindowTitle(QStringLiteral("About ") + programTitle());
    m_ui->lblVersion->setText(session::ProgramSession::versionText());
    m_ui->lblTitle->setText(programTitle());
}

void frmAbout::cmdOK_Click()
{
    unload();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the box like OK. Every other key goes to the base form.
    if (event->key() == Qt::Key_Escape) {
        unload();
        return;
    }
    forms::Form::keyPressEvent(event);
}

void frmAbout::StartSysInfo()
{
    QString path;
    // The branches are exclusive. If the first key is found but the program fails to start, the
    // folder key is not tried, and the message follows.
    if (GetKeyValue(HKEY_LOCAL_MACHINE, ToolKey, ToolValue, path)) {
        if (shell::startProgram(shell::nativePath(path)))
            return;
    } else if (GetKeyValue(HKEY_LOCAL_MACHINE, ToolFolderKey, ToolFolderValue, path)) {
        const QString tool = shell::nativePath(path + ToolFile);
        // The built path is checked to be an existing file before it is started.
        if (QFileInfo(tool).isFile() && shell::startProgram(tool))
            return;
    }
    forms::MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), forms::OKOnly,
                  programTitle());
}

bool frmAbout::GetKeyValue(int32_t KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal)
{
    // Cleared first, so every false return leaves the output empty.
    KeyVal.clear();
    std::optional<registry::Hive> hive;
    // Only these two roots are mapped. Any other KeyRoot returns false before any registry call.
    if (KeyRoot == HKEY_LOCAL_MACHINE)
        hive = registry::Hive::LocalMachine;
    else if (KeyRoot == HKEY_CURRENT_USER)
        hive = registry::Hive::CurrentUser;
    if (!hive)
        return false;

    std::optional<registry::Key> key;
    // Failing to open the key, or an open that yields no key, returns false.
    if (registry::openKey(*hive, KeyName, registry::Access::ReadWrite, key) != registry::Success || !key)
        return false;
    registry::ValueType type = registry::ValueType::String;
    QByteArray data;
    if (key->queryValue(SubKeyRef, type, data, ValueBufferSize, registry::Chars::Narrow) != registry::Success)
        return false;
    // The value is cut at its first zero byte before UTF-8 decoding. A value that is not a string
    // still returns true, with KeyVal left empty.
    const qsizetype zero = data.indexOf('\0');
    if (type == registry::ValueType::String)
        KeyVal = QString::fromUtf8(zero < 0 ? data : data.left(zero));
    return true;
}
