// Hot-folder names: any bytes are a name that comes back the same from its text,
// reads without a lone escape, and, made a file in a folder, is listed, looked up,
// taken and read by those same bytes.
#include "fuzz/FuzzSupport.h"

#include "platform/basic/FileNames.h"
#include "platform/shell/FileSystem.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool lonelyEscape(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzing::bytesOf(data, size);
    const QString text = basic::fileNameText(bytes);
    if (basic::fileNameBytes(text) != bytes)
        fuzzing::fail("a name's bytes changed through its text");
    if (lonelyEscape(basic::readableFileName(text)))
        fuzzing::fail("a readable name holds an escape");

    // What a folder can hold: no "/" or NUL, not "." or "..", at most 255 bytes.
    QByteArray name = bytes.left(255);
    name.replace('/', '_').replace('\0', '_');
    if (name.isEmpty() || name == "." || name == "..")
        return 0;
    static QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.path()) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, "x", 1) != 1 || ::close(fd) != 0)
        fuzzing::fail("cannot write the input's file");
    const shell::FolderListing listing = shell::listFolder(folder.path());
    const bool listed = listing.files.size() == 1 && basic::fileNameBytes(listing.files[0].name) == name;
    const QString named = folder.path() + QLatin1Char('/') + basic::fileNameText(name);
    const auto entry = shell::fileEntry(named);
    bool read = false;
    {
        const shell::TakenFile taken(named);
        read = taken.taken();
    }
    ::unlink(path.constData());
    if (!listed)
        fuzzing::fail("a file is not listed by its own name");
    if (!entry || entry->size != 1)
        fuzzing::fail("a listed name does not find its file");
    if (!read)
        fuzzing::fail("a listed file cannot be taken by its name");
    return 0;
}
