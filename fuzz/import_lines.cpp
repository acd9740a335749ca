// The import file's reader: every line of any file, taken as the import takes it
// (takeImportFile) and read as both stages read it (openImportSnapshot), is read
// within the line bound and split into fields, or the taking or the reading ends
// in the reader's own error.
#include "fuzz/FuzzSupport.h"

#include "app/import/ImportLine.h"
#include "platform/basic/FileSnapshot.h"
#include "platform/basic/RuntimeError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto snapshot = importer::takeImportFile(fuzzing::inputFile(data, size, "import.csv"));
        auto file = importer::openImportSnapshot(*snapshot);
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
