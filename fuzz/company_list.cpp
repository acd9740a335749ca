// The package's company list: any file gives entries whose folders are bounded
// paths, from at most the lines the list reads, and one box at most for the lines
// it skips, or the reader's own error.
#include "fuzz/FuzzSupport.h"

#include "app/setup/companies/CompanyList.h"
#include "platform/basic/RuntimeError.h"
#include "platform/forms/MessageService.h"

#include <climits>
#include <memory>

namespace {

// Counts the boxes and keeps none of them, so that a long run holds no more
// memory than its first input.
class CountedMessages : public forms::MessageService
{
public:
    forms::Answer messageBox(const QString&, int32_t style, const QString&) override
    {
        ++shown;
        return forms::defaultAnswer(style);
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString& defaultText,
                                    forms::InputEcho) override
    {
        return defaultText;
    }
    int shown = 0;
};

CountedMessages& counted()
{
    static CountedMessages* messages = [] {
        auto owned = std::make_unique<CountedMessages>();
        CountedMessages* kept = owned.get();
        forms::setMessageService(std::move(owned));
        return kept;
    }();
    return *messages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzing::inputFile(data, size, "COMPANY");
    const auto setup = [](const QString&) {
        return companies::SetupFileContent{QStringLiteral("Company"), QStringLiteral("23.0")};
    };
    CountedMessages& messages = counted();
    messages.shown = 0;
    try {
        const auto entries = companies::GetCompanyName(path, setup);
        if (entries.size() > size_t(companies::MaxCompanyFileLines))
            fuzzing::fail("more companies than the lines the list reads");
        for (const auto& entry : entries)
            if (entry.dataFolder.size() > PATH_MAX)
                fuzzing::fail("a company folder longer than a path");
        (void)companies::companyRows(entries, QStringLiteral("/data/company"));
    } catch (const basic::RuntimeError&) {
    }
    if (messages.shown > 1)
        fuzzing::fail("a box for each line skipped");
    return 0;
}
