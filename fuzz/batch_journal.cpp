// The batch journal: any bytes read as a journal, never a crash; what reading
// leaves (the records of the files still unfinished, each whole and checked)
// reads back to the same records, so compacting it twice gives the same bytes.
// A journal holding a whole record of a kind the program does not know (a newer
// version's) is refused, and what reading leaves is never refused.
#include "fuzz/FuzzSupport.h"

#include "app/mainwindow/batch/BatchJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray once;
    try {
        once = batch::BatchJournal::compacted(fuzzing::bytesOf(data, size));
    } catch (const batch::UnknownJournalRecord&) {
        return 0;
    }
    try {
        if (batch::BatchJournal::compacted(once) != once)
            fuzzing::fail("a compacted journal changed when compacted again");
    } catch (const batch::UnknownJournalRecord&) {
        fuzzing::fail("a compacted journal holds a record not known");
    }
    return 0;
}
