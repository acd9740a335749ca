// The import file's reader: every line of any file is read within the line bound
// and split into fields, or the read ends in the reader's own error.
#include "fuzz/FuzzSupport.h"

#include "app/import/ImportLine.h"
#include "platform/basic/RuntimeError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        auto file = importer::openImportBytes(fuzzing::bytesOf(data, size), QStringLiteral("import.csv"));
        importer::LineFieldArray fields{};
        bool insideCell = false;
        while (!file->eof()) {
            const QString line = file->lineInput();
            if (line.size() > importer::MaxImportLineLength)
                fuzzing::fail("a line longer than the bound was held");
            importer::splitImportLine(line, fields);
            (void)importer::countCommas(line);
            const auto open = importer::quotedCellLeftOpen(line, insideCell);
            if (open && open->text.size() > line.size())
                fuzzing::fail("an open cell longer than its line");
            insideCell = open.has_value();
        }
    } catch (const basic::RuntimeError&) {
        // The reader's own error: what the import reports for such a file.
    }
    return 0;
}
