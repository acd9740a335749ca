// The mount table the drive letters come from: any text gives "C:" for "/" and
// then letters in order, each for one absolute mount point named once.
#include "fuzz/FuzzSupport.h"

#include "platform/shell/Drives.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto drives = shell::drivesFromMountTable(QString::fromUtf8(fuzzing::bytesOf(data, size)));
    if (drives.empty() || drives.front().letter != QLatin1Char('C') ||
        drives.front().mountPoint != QLatin1String("/"))
        fuzzing::fail("no C: drive for the root");
    QSet<QString> seen;
    char16_t expected = u'C';
    for (const shell::Drive& drive : drives) {
        if (drive.letter.unicode() != expected++ || expected > u'Z' + 1)
            fuzzing::fail("drive letters out of order or past Z:");
        if (!drive.mountPoint.startsWith(QLatin1Char('/')) || seen.contains(drive.mountPoint))
            fuzzing::fail("a drive for a relative mount point, or one named twice");
        seen.insert(drive.mountPoint);
    }
    return 0;
}
