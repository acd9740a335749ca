// The batch journal: any bytes read as a journal, never a crash; what reading
// leaves (the records of the files still unfinished, each whole and checked)
// reads back to the same records, so compacting it twice gives the same bytes.
// A journal holding a whole record of a kind the program does not know (a newer
// version's), or damaged otherwise than by a crash's cut of its last line, is
// refused; what reading leaves is never refused, and a crash's cut of it (any
// prefix) is read without a refusal too.
#include "fuzz/FuzzSupport.h"

#include "app/mainwindow/batch/BatchJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray once;
    try {
        once = batch::BatchJournal::compacted(fuzzing::bytesOf(data, size));
    } catch (const batch::JournalRefused&) {
        return 0;
    }
    try {
        if (batch::BatchJournal::compacted(once) != once)
            fuzzing::fail("a compacted journal changed when compacted again");
        // A kill cuts the journal anywhere in its last write.
        const qsizetype cut = once.isEmpty() ? 0 : qsizetype(size % size_t(once.size()));
        batch::BatchJournal::compacted(once.left(cut));
    } catch (const batch::JournalRefused&) {
        fuzzing::fail("a compacted journal, or a crash's cut of it, is refused");
    }
    return 0;
}
