/*
 * Registers and unregisters a library of controls. The served classes (those with a `create`)
 * first go through the automation layer's own class registration. A guarded block then writes the
 * control keys under Software\Classes for each served class, for its two interfaces and for the
 * type library, and any RuntimeError thrown inside it comes back as the nonzero status
 * `automation::guardedEntry` returns. Registration writes into one hive, chosen by whether it can
 * be written. Unregistration goes through both hives, wherever they can be written, and a failed
 * registration runs it to take back whatever was written.
 */
#include "platform/controlframework/ControlServer.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/basic/RuntimeError.h"
#include "platform/registry/RegistryStore.h"

namespace controlframework {

using registry::Hive;

namespace {

// Prefix of every key written or removed here; it ends in a backslash, so the class, interface and
// library paths are appended directly.
const QString Classes = QStringLiteral("Software\\Classes\\");

// The hive automation::registerClass writes into.
Hive registrationHive()
{
    // The per-machine hive when this process can write it, otherwise the per-user hive.
    return registry::hiveWritable(Hive::LocalMachine) ? Hive::LocalMachine : Hive::CurrentUser;
}

// Creates or opens the key, then sets one string value; an empty name sets the key's default
// value. A failure in either step throws with the path and the status text for that hive.
void setValue(Hive hive, const QString& path, const QString& name, const QString& text)
{
    std::optional<registry::Key> key;
    // `key` is filled only when creation succeeds, and it is used only in that case.
    registry::Status status = registry::createKey(hive, path, key);
    if (status == registry::Success)
        status = key->setValue(name, registry::Value::fromString(text));
    if (status != registry::Success)
        throw basic::RuntimeError(
            basic::err::Fail,
            QStringLiteral("Unable to write \"%1\": %2").arg(path, registry::statusText(status, hive)));
}

void removeKey(Hive hive, const QString& path)
{
    const registry::Status status = registry::deleteKey(hive, path);
    // A key that is already absent counts as removed, so unregistering twice, or after a partial
    // registration, does not fail.
    if (status != registry::Success && status != registry::FileNotFound)
        throw basic::RuntimeError(
            basic::err::Fail,
            QStringLiteral("Unable to delete \"%1\": %2").arg(path, registry::statusText(status, hive)));
}

QString versionText(const TypeLibrary& library)
{
    // Major 1 and minor 0 give "1.0". The same text is the CLSID Version value, the Version of
    // each interface's TypeLib key and the last part of the TypeLib path.
    return QStringLiteral("%1.%2").arg(library.major).arg(library.minor);
}

} // namespace

std::vector<automation::ServedClass> servedControlClasses(std::span<const ControlClass> classes)
{
    std::vector<automation::ServedClass> served;
    for (const ControlClass& c : classes)
        if (c.create)
            served.push_back({c.classId, c.progId, c.name, c.create});
    return served;
}

int32_t registerControlLibrary(std::span<const ControlClass> classes, const TypeLibrary& library,
                               const void* anchor)
{
    const auto served = servedControlClasses(classes);
    // The automation layer's registration runs first; a nonzero status from it is returned before
    // any control key is written.
    if (const int32_t status = automation::registerServedClasses(served, anchor); status != 0)
        return status;
    const int32_t status = automation::guardedEntry([&] {
        const Hive hive = registrationHive();
        // The file that holds `anchor`; it goes into ToolboxBitmap32 and into the type library's
        // \0\lib value.
        const QString path = automation::libraryPathOf(anchor);
        const QString libId = QLatin1String(library.libId);
        const QString version = versionText(library);
        for (const ControlClass& c : classes) {
            if (!c.create)
                continue;
            const QString key = Classes + QStringLiteral("CLSID\\") + QLatin1String(c.classId);
            setValue(hive, key + QStringLiteral("\\Control"), {}, {});
            setValue(hive, key + QStringLiteral("\\MiscStatus"), {}, QStringLiteral("0"));
            setValue(hive, key + QStringLiteral("\\MiscStatus\\1"), {}, QString::number(c.miscStatus));
            setValue(hive, key + QStringLiteral("\\ToolboxBitmap32"), {},
                     QStringLiteral("%1, %2").arg(path).arg(c.toolboxBitmap));
            setValue(hive, key + QStringLiteral("\\TypeLib"), {}, libId);
            setValue(hive, key + QStringLiteral("\\Version"), {}, version);
            setValue(hive, key + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"),
                     QStringLiteral("Apartment"));
            const QString name = QLatin1String(c.name);
            // For a class named vlHmFrame, the default interface is registered as "_vlHmFrame" and
            // the event interface as "__vlHmFrame".
            for (const auto& [iid, interfaceName] :
                 {std::pair{c.defaultInterface, QLatin1Char('_') + name},
                  std::pair{c.eventInterface, QStringLiteral("__") + name}}) {
                const QString iface = Classes + QStringLiteral("Interface\\") + QLatin1String(iid);
                setValue(hive, iface, {}, interfaceName);
                setValue(hive, iface + QStringLiteral("\\TypeLib"), {}, libId);
                setValue(hive, iface + QStringLiteral("\\TypeLib"), QStringLiteral("Version"), version);
            }
        }
        // For version 1.0 this is TypeLib\{library id}\1.0, with the description as its default
        // value.
        const QString lib = Classes + QStringLiteral("TypeLib\\") + libId + QLatin1Char('\\') + version;
        setValue(hive, lib, {}, QLatin1String(library.description));
        setValue(hive, lib + QStringLiteral("\\0\\lib"), {}, path);
    });
    // Half a registration would offer classes a host cannot place: take it all back.
    if (status != 0)
        unregisterControlLibrary(classes, library);
    return status;
}

int32_t unregisterControlLibrary(std::span<const ControlClass> classes, const TypeLibrary& library)
{
    const auto served = servedControlClasses(classes);
    // Undoes the automation layer's registration first and stops on its failure, as registration
    // does.
    if (const int32_t status = automation::unregisterServedClasses(served); status != 0)
        return status;
    return automation::guardedEntry([&] {
        // Both hives are tried because registration may have used either one; a hive this process
        // cannot write is skipped.
        for (const Hive hive : {Hive::LocalMachine, Hive::CurrentUser}) {
            if (!registry::hiveWritable(hive))
                continue;
            for (const ControlClass& c : classes) {
                if (!c.create)
                    continue;
                removeKey(hive, Classes + QStringLiteral("Interface\\") + QLatin1String(c.defaultInterface));
                removeKey(hive, Classes + QStringLiteral("Interface\\") + QLatin1String(c.eventInterface));
            }
            // Removes the library id's whole key, every version under it included.
            removeKey(hive, Classes + QStringLiteral("TypeLib\\") + QLatin1String(library.libId));
        }
    });
}

} // namespace controlframework
