#pragma once

// Root's overrides taken out of the calling thread's effective capabilities while
// the object lives (and put back at the end), so that a test run as root meets
// what a program of an ordinary user meets: CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH (file modes), CAP_LEASE (leases on others' files).

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace testsupport {

class LoweredCapabilities
{
public:
    explicit LoweredCapabilities(std::initializer_list<int> capabilities)
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        for (const int capability : capabilities)
            lowered[capability / 32].effective &= ~(1u << (capability % 32));
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~LoweredCapabilities()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
    }
    LoweredCapabilities(const LoweredCapabilities&) = delete;
    LoweredCapabilities& operator=(const LoweredCapabilities&) = delete;
    bool lowered() const { return m_lowered; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

} // namespace testsupport
