#pragma once

// Reads of this test program made to fail as a disk fault (or a signal) would
// make them: the program's own read and pread come here first (the code under
// test is linked into it), and pass on to the system's unless armed.
namespace testsupport {

// The `nth` read (from 1) of a descriptor whose /proc/self/fd entry holds
// `match` fails with `error` (EIO; EINTR: interrupted, made again by a careful
// reader). Disarmed once it has failed.
void failRead(const char* match, int nth, int error);
// How many reads were made to fail since the last failRead.
int readsFailed();

} // namespace testsupport
