// The two layout files as the layout editor reads them (readForEditor): the input
// up to its first form feed is qfm.cfg, the rest qfm2.cfg (without a form feed
// both hold the whole input). Any pair gives the boxes' texts within the bound, or
// the reader's own error; what the editor shows agrees with what the import reads.
#include "fuzz/FuzzSupport.h"

#include "app/import/LayoutFiles.h"
#include "app/import/LayoutSlots.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"

#include <QFileInfo>

using importer::LayoutFiles;

namespace {

template <class Texts> qsizetype charactersOf(const Texts& texts)
{
    qsizetype n = 0;
    for (const QString& text : texts)
        n += text.size();
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzzing::bytesOf(data, size);
    const qsizetype split = input.indexOf('\f');
    const QByteArray columns = split < 0 ? input : input.left(split);
    const QByteArray groups = split < 0 ? input : input.mid(split + 1);
    const QString columnFile = fuzzing::inputFile(reinterpret_cast<const uint8_t*>(columns.constData()),
                                                  size_t(columns.size()), "qfm.cfg");
    fuzzing::inputFile(reinterpret_cast<const uint8_t*>(groups.constData()), size_t(groups.size()),
                       "qfm2.cfg");
    const QString folder = QFileInfo(columnFile).path();

    importer::EditorLayout layout;
    try {
        layout = LayoutFiles::readForEditor(folder);
    } catch (const basic::RuntimeError& e) {
        if (e.number() == basic::err::OutOfStringSpace &&
            !e.description().startsWith(QStringLiteral("The layout file ")))
            fuzzing::fail("a layout past the bound refused without naming the file");
        return 0;
    }
    // Windows-1252: a character a byte, so the bound of the bytes read bounds the texts.
    if (charactersOf(layout.columns) > LayoutFiles::MaxLayoutFileLength ||
        charactersOf(layout.groups) > LayoutFiles::MaxLayoutFileLength)
        fuzzing::fail("the editor holds more than the bound of a layout file");

    // A title the import finds at column p is the one the editor shows in box p.
    try {
        const importer::ImportLayout read =
            LayoutFiles::readColumnLayout(LayoutFiles::columnFilePath(folder));
        for (int slot = 1; slot <= importer::SlotCount; ++slot) {
            const int position = read.colPos[size_t(slot)];
            if (position > 0 && position <= importer::SlotCount &&
                importer::slotOfTitle(basic::Trim(layout.columns[size_t(position - 1)])) != slot)
                fuzzing::fail("the editor and the import disagree on a column");
        }
    } catch (const basic::RuntimeError&) {
        // The import reads the whole file, the editor its first 54 items.
    }
    // The grouping titles the import reads are the editor's, trimmed.
    try {
        const auto titles = LayoutFiles::readGroupTitles(LayoutFiles::groupFilePath(folder));
        for (size_t i = 0; titles && i < titles->size(); ++i)
            if ((*titles)[i] != basic::Trim(layout.groups[i]))
                fuzzing::fail("the editor and the import disagree on a grouping title");
        if (!titles)
            for (const QString& title : layout.groups)
                if (!title.isEmpty())
                    fuzzing::fail("an empty grouping file shows a title");
    } catch (const basic::RuntimeError&) {
    }
    return 0;
}
