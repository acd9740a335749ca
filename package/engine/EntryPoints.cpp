// The four entry points of the engine library. One library file holds every
// version's class; each installed copy registers the class of the version its
// file name belongs to (all of them under any other name).
#include "package/engine/Engine.h"
#include "package/engine/EngineClasses.h"
#include "platform/automation/InprocServer.h"
#include "platform/basic/RuntimeError.h"

#include <QFileInfo>

#include <utility>

namespace {

// Creates engines of the single version code it was built with. DllGetClassObject keeps one of
// these per class.
class EngineFactory : public automation::ClassFactory
{
public:
    explicit EngineFactory(QString version) : m_version(std::move(version)) {}
    automation::ObjectRef createInstance() override { return std::make_shared<vdo::Engine>(m_version); }

private:
    QString m_version;
};

// Matching is by file name alone, with case ignored, so copies of the one library under different
// names each pick out their own class.
std::vector<const vdo::EngineClass*> classesOfThisFile(const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    std::vector<const vdo::EngineClass*> out;
    for (const auto& c : vdo::engineClasses())
        if (file.compare(c.library, Qt::CaseInsensitive) == 0)
            out.push_back(&c);
    if (out.empty())
        for (const auto& c : vdo::engineClasses())
            out.push_back(&c);
    return out;
}

} // namespace

QUILLAR_INPROC_EXPORT int32_t DllRegisterServer()
{
    return automation::guardedEntry([] {
        // The library's own path, found from the address of one of its functions. It is given to
        // registerClass with each class this file name selects.
        const QString path = automation::libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer));
        for (const auto* c : classesOfThisFile(path))
            automation::registerClass(c->classId, c->progId, path,
                                      QStringLiteral("Vorlen data engine %1").arg(c->versionCode));
    });
}

QUILLAR_INPROC_EXPORT int32_t DllUnregisterServer()
{
    return automation::guardedEntry([] {
        // Uses the same address and the same file-name matching as DllRegisterServer, so it
        // removes the classes that registering under this name added.
        const QString path = automation::libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer));
        for (const auto* c : classesOfThisFile(path))
            automation::unregisterClass(c->classId, c->progId);
    });
}

// Looks the id up among every engine class, not only this file's own, with case ignored. Returns 0
// with the factory, or ClassNotRegistered with the factory set to null.
QUILLAR_INPROC_EXPORT int32_t DllGetClassObject(const char16_t* classId, automation::ClassFactory** factory)
{
    if (!classId || !factory)
        return basic::err::Fail;
    const QString id = QString::fromUtf16(classId);
    const std::vector<vdo::EngineClass>& classes = vdo::engineClasses();
    for (const auto& c : classes) {
        if (id.compare(c.classId, Qt::CaseInsensitive) == 0) {
            // The library owns its factories: one per class, kept while it is loaded.
            static std::vector<std::unique_ptr<EngineFactory>> factories(classes.size());
            // The class's offset in the static table indexes its factory. Both containers are
            // function statics of the same size, so the index stays in range.
            auto& f = factories[size_t(&c - classes.data())];
            // Made on the first request and reused afterwards. The caller receives a borrowed
            // pointer and never owns the factory.
            if (!f)
                f = std::make_unique<EngineFactory>(c.versionCode);
            *factory = f.get();
            return 0;
        }
    }
    *factory = nullptr;
    return basic::err::ClassNotRegistered;
}

QUILLAR_INPROC_EXPORT int32_t DllCanUnloadNow()
{
    // Reports 0, meaning the library may be unloaded, only while no engine objects are alive, and
    // 1 otherwise.
    return vdo::liveObjects() == 0 ? 0 : 1;
}
