/*
 * Builds the engine class list once, on the first call, from the package version table. Versions
 * without an engine library are skipped, and every field of an entry is derived from the version's
 * major number.
 */
#include "package/engine/EngineClasses.h"

#include "package/versions/PackageVersions.h"

namespace vdo {

const std::vector<EngineClass>& engineClasses()
{
    static const std::vector<EngineClass> classes = [] {
        std::vector<EngineClass> out;
        for (const vorlen::PackageVersion& version : vorlen::packageVersions) {
            if (!version.engineLibrary)
                continue;
            // Major 10 gives "V10", prog id "VorlenVDO.Engine.10" and 10 in both %1 places of the
            // class id. Major 9 is padded to "09" in the class id only.
            const QString number = QString::number(version.major);
            out.push_back(
                {QStringLiteral("V") + number, QString::fromLatin1(version.engineLibrary),
                 QStringLiteral("{7A1D00%1-5644-4F45-8E47-0000000000%1}").arg(number, 2, QLatin1Char('0')),
                 QStringLiteral("VorlenVDO.Engine.") + number});
        }
        return out;
    }();
    return classes;
}

} // namespace vdo
