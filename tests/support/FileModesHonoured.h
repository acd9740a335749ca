#pragma once

// Root reads and writes any file whatever its mode: while this lives the calling
// thread honours file modes as any other user does.

#include "tests/support/LoweredCapabilities.h"

namespace testsupport {

class FileModesHonoured : public LoweredCapabilities
{
public:
    FileModesHonoured() : LoweredCapabilities({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {}
};

} // namespace testsupport
