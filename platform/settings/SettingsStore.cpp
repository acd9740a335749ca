/*
 * Reads and writes per-user string settings in the registry store's user hive, each application
 * and section mapping to one key under "Software\VB and VBA Program Settings". GetSetting reads
 * through readValue and falls back to the caller's default on any failure or non-string value.
 * SaveSetting creates the key, with its parents, through createKey before setting the value, and
 * logs any failure. readSetting and writeSetting bind both calls to the program's own section, and
 * a static table lists every key the program uses, looked up without regard to case.
 */
#include "platform/settings/SettingsStore.h"

#include "platform/registry/RegistryStore.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <mutex>
#include <set>

namespace settings {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "quillar.settings")

// A hive that cannot be read is reported once per kind of failure; reads go on
// with the callers' defaults and nothing replaces the file.
void reportOnce(registry::Status status)
{
    // Both statics live for the whole program; the mutex lets concurrent readers share the set,
    // which holds status texts, so each distinct failure text is warned about at most once.
    static std::mutex mutex;
    static std::set<QString> reported;
    const QString text = registry::statusText(status, registry::Hive::CurrentUser);
    std::lock_guard lock(mutex);
    if (reported.insert(text).second)
        qCWarning(lcSettings).noquote() << "Settings cannot be read:" << text;
}

} // namespace

QString settingsKeyPath(const QString& application, const QString& section)
{
    // For application "QUILLAR" and section "Settings" this gives "Software\VB and VBA Program
    // Settings\QUILLAR\Settings".
    return QStringLiteral("Software\\VB and VBA Program Settings\\") + application + u'\\' + section;
}

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    // An empty part would name no value, so the caller's default comes back without the hive being
    // read.
    if (application.isEmpty() || section.isEmpty() || key.isEmpty())
        return defaultValue;
    registry::Value value;
    const registry::Status status =
        registry::readValue(registry::Hive::CurrentUser, settingsKeyPath(application, section), key, value);
    // Only a corrupt or unreadable hive is warned about; FileNotFound, a key or value never saved,
    // is the ordinary case and stays silent.
    if (status == registry::InvalidData || status == registry::AccessDenied)
        reportOnce(status);
    // A value stored under this name as DWord or Binary counts as absent and yields the default.
    if (status != registry::Success || value.type != registry::ValueType::String)
        return defaultValue;
    return value.string;
}

bool SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value)
{
    if (application.isEmpty() || section.isEmpty() || key.isEmpty())
        return false;
    std::optional<registry::Key> k;
    registry::Status status =
        registry::createKey(registry::Hive::CurrentUser, settingsKeyPath(application, section), k);
    // setValue runs only after createKey succeeded, so k holds a key opened for writing; a failure
    // of either step reaches the warning below with its own status.
    if (status == registry::Success)
        status = k->setValue(key, registry::Value::fromString(value));
    if (status != registry::Success) {
        qCWarning(lcSettings).noquote()
            << "The setting" << key
            << "was not saved:" << registry::statusText(status, registry::Hive::CurrentUser);
        return false;
    }
    return true;
}

QString readSetting(const QString& key, const QString& defaultValue)
{
    return GetSetting(QLatin1String(ApplicationName), QLatin1String(SectionName), key, defaultValue);
}

bool writeSetting(const QString& key, const QString& value)
{
    return SaveSetting(QLatin1String(ApplicationName), QLatin1String(SectionName), key, value);
}

const std::vector<KeyInfo>& knownKeys()
{
    // Spellings are the ones the keys are saved under; readers that spell them
    // otherwise find the same value because names compare without regard to case.
    static const std::vector<KeyInfo> keys = {
        {"VorlenCompanyName", "", "txthiddencompanyname"},
        {"VorlenVersion", "", "TxtHiddenVersion"},
        {"VorlenProgramPath", "", "Vorlenpath"},
        {"VorlenDataPath", "", "TxtDatapath"},
        {"pellmoorconfigdir", "", "TxtConfigPath"},
        {"VorlenUsername", "", "txtUserName"},
        {"VorlenPassword", "", "txtPassword"},
        {"ImportHeaders", "0", "chxColumn"},
        {"CheckFileFormat", "0", "CbxFileFormat"},
        {"CheckRndQty", "0", "cbxrndqty"},
        {"CheckRndPrice", "0", "Cbxrndprice"},
        {"CheckCustomerPricing", "0", "CbxCustomerPricing"},
        {"CheckSettlementDiscount", "0", "CbxSettlementDiscount"},
        {"CheckCarriageCharge", "0", "CbxCarriageCharge"},
        {"CheckDeliveryAddress", "0", "cbxdeliveryaddress"},
        {"Checkfcprice", "0", "cbxfcprice"},
        {"Checkcashwithinvoice", "0", "cbxCashWithInvoice"},
        {"iors", "0", "CbxImportToSop"},
        {"OverrideVorlenProductDescription", "0", "Cbxoverridevorlenproductdescription"},
        {"TakeVorlenPriceIfPriceZEro", "0", "Cbxtakevorlenpriceifpricezero"},
        {"ImportTransno", "0", "cbximporttransno"},
        {"BatchUpdateEnabled", "0", "CheckEnableTranImport"},
        {"BatchSourcePath", "", "TextSourcePath"},
        {"BatchErrorlogPath", "", "TextErrorLogPath"},
        {"BatchSuccessPath", "", "TextSuccessPath"},
        {"BatchInterval", "", "TextInterval"},
        {"QuillarLogin", "", "txtUserName", forms::formnames::frmLogin},
        {"QuillarPassword", "", "txtPassword", forms::formnames::frmLogin},
        {"DefaultPrinter", "", "", ""},
        {"ImportPath", "", "", ""},
    };
    return keys;
}

const KeyInfo* findKnownKey(const QString& key)
{
    for (const KeyInfo& info : knownKeys()) {
        // A linear scan that returns the first entry matching in any case, so "importheaders"
        // finds the "ImportHeaders" entry.
        if (key.compare(QLatin1String(info.key), Qt::CaseInsensitive) == 0)
            return &info;
    }
    return nullptr;
}

QString storeFolder()
{
    // The folder comes from the hive's path alone, so it is returned even when the hive file does
    // not exist yet.
    return QFileInfo(registry::hivePath(registry::Hive::CurrentUser)).absolutePath();
}

} // namespace settings
