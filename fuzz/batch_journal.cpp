// The batch journal: any bytes read as a journal, never a crash; what reading
// leaves (the records of the files still unfinished, each whole and checked)
// reads back to the same records, so compacting it twice gives the same bytes.
#include "fuzz/FuzzSupport.h"

#include "app/mainwindow/batch/BatchJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray once = batch::BatchJournal::compacted(fuzzing::bytesOf(data, size));
    if (batch::BatchJournal::compacted(once) != once)
        fuzzing::fail("a compacted journal changed when compacted again");
    return 0;
}
