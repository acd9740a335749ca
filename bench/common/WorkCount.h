#pragma once

#include <QtGlobal>

// A count of the work a run did that the machine's load does not change: the
// instructions the process ran in user space where the processor's counters can be
// read (perf_event_open), else the allocations it made (every operator new of the
// process; this library replaces it to count). Printed beside the time ratios, it
// tells a slower run from a run that did more.
namespace bench {

// "instructions" or "allocations": what workCount() counts on this machine.
const char* workUnit();
// The count since the process started (or since the counter was opened).
quint64 workCount();

} // namespace bench
