#include "app/setup/settingsload/SettingsLoad.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/settings/SettingsStore.h"

#include <cstdint>

namespace setup {

namespace {

struct StoredText
{
    const char* key;
    const char* box;
};

// Load's two steps of text boxes: an error in one skips the rest of that step.
const std::vector<StoredText> companyAndLogin{
    {"VorlenCompanyName", "txthiddencompanyname"},
    {"VorlenVersion", "TxtHiddenVersion"},
    {"VorlenProgramPath", "Vorlenpath"},
    {"VorlenDataPath", "TxtDatapath"},
    {"pellmoorconfigdir", "TxtConfigPath"},
    {"VorlenUsername", "txtUserName"},
    {"VorlenPassword", "txtPassword"},
};
const std::vector<StoredText> batchTexts{
    {"BatchSourcePath", "TextSourcePath"},
    {"BatchErrorlogPath", "TextErrorLogPath"},
    {"BatchSuccessPath", "TextSuccessPath"},
    {"BatchInterval", "TextInterval"},
};

// One step of the load whose errors skip the step and go on with the next.
template <class Step> void skipOnError(Step&& step)
{
    try {
        step();
    } catch (const basic::RuntimeError&) {
    }
}

void loadTexts(SettingsLoadTarget& form, const std::vector<StoredText>& texts)
{
    skipOnError([&] {
        for (const StoredText& stored : texts)
            form.setText(stored.box, settings::readSetting(QLatin1String(stored.key)));
    });
}

// A stored check-box key: the text as a whole number; anything but 0, 1 (ticked)
// and 2 (grey) raises, leaving the box as it was.
int checkValue(const QString& stored)
{
    const int16_t value = basic::CInt(basic::Variant(stored));
    if (value < 0 || value > 2)
        throw basic::RuntimeError(basic::err::InvalidPropertyValue,
                                  basic::errorDescription(basic::err::InvalidPropertyValue));
    return value;
}

} // namespace

const std::vector<StoredCheckBox>& storedCheckBoxes()
{
    static const std::vector<StoredCheckBox> boxes{
        {"ImportHeaders", "ImportHeaders", "chxColumn"},
        {"CheckFileFormat", "CheckFileFormat", "CbxFileFormat"},
        {"CheckRndQty", "CheckRndQty", "cbxrndqty"},
        {"CheckRndPrice", "CheckRndPrice", "Cbxrndprice"},
        {"CheckCustomerPricing", "CheckCustomerPricing", "CbxCustomerPricing"},
        {"CheckSettlementDiscount", "CheckSettlementDiscount", "CbxSettlementDiscount"},
        {"CheckCarriageCharge", "CheckCarriageCharge", "CbxCarriageCharge"},
        {"CheckDeliveryAddress", "CheckDeliveryAddress", "cbxdeliveryaddress"},
        {"Checkfcprice", "CheckFcPrice", "cbxfcprice"},
        {"Checkcashwithinvoice", "CheckCashWithInvoice", "cbxCashWithInvoice"},
        {"iors", "iors", "CbxImportToSop"},
        {"OverrideVorlenProductDescription", "OverrideVorlenProductDescription",
         "Cbxoverridevorlenproductdescription"},
        {"TakeVorlenPriceIfPriceZEro", "TakeVorlenPriceIfPriceZero", "Cbxtakevorlenpriceifpricezero"},
        {"ImportTransno", "Importtransno", "cbximporttransno"},
        {"BatchUpdateEnabled", "BatchUpdateEnabled", "CheckEnableTranImport"},
    };
    return boxes;
}

std::vector<const char*> loadedBoxes()
{
    std::vector<const char*> boxes;
    for (const auto* texts : {&companyAndLogin, &batchTexts})
        for (const StoredText& stored : *texts)
            boxes.push_back(stored.box);
    for (const StoredCheckBox& stored : storedCheckBoxes())
        boxes.push_back(stored.box);
    return boxes;
}

void loadStoredBoxes(SettingsLoadTarget& form)
{
    using settings::readSetting;
    loadTexts(form, companyAndLogin);
    // Load reads the keys in spellings of its own; the order of the two pricing and
    // settlement boxes does not matter, as neither has a handler.
    for (const StoredCheckBox& stored : storedCheckBoxes())
        skipOnError([&] {
            form.setCheckValue(stored.box,
                               checkValue(readSetting(QLatin1String(stored.loadKey), QStringLiteral("0"))));
        });
    loadTexts(form, batchTexts);
    skipOnError([&] {
        const QString interval = form.text("TextInterval");
        if (!interval.isEmpty())
            form.setText("TextInterval",
                         basic::formatDouble(basic::CDbl(basic::Variant(interval)) / 60000.0));
    });
}

} // namespace setup
