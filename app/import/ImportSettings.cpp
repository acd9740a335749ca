/*
 * Reads the import's settings once into the context's shared ImportSettings and answers switch
 * lookups from that copy. readImportSettings fills a fresh ImportSettings from the settings store
 * and the settings form, marks it Held and moves it in. importSettingNumber reads it all on first
 * use and adds any switch outside the fixed list the first time it is asked for, so later calls in
 * the same import see the same value.
 */
#include "app/import/ImportSettings.h"

#include "app/import/ImportContext.h"
#include "app/import/ImportLine.h"
#include "app/import/SettingsFormView.h"

#include "platform/basic/Conversions.h"
#include "platform/settings/SettingsStore.h"

namespace importer {

namespace {

// The switches stage one's checks and stage two read.
constexpr const char* ImportSwitches[] = {
    "CheckDeliveryAddress", "CheckSettlementDiscount", "CheckCustomerPricing", "checkfcprice",
    "CheckCarriageCharge",  "CheckCashwithinvoice",    "CheckRndQty",          "CheckRndPrice"};

// A missing switch defaults to "0", so an unset switch reads as off.
QString readSwitch(const QString& key)
{
    return settings::readSetting(key, QStringLiteral("0"));
}

} // namespace

void readImportSettings(ImportContext& context)
{
    ImportSettings read;
    read.ImportToSop = basic::CInt(settings::readSetting(QStringLiteral("iors"), QStringLiteral("0")));
    read.TransNoFromFile =
        basic::CInt(settings::readSetting(QStringLiteral("importtransno"), QStringLiteral("0")));
    read.EveryLineCommaCount =
        settings::readSetting(QStringLiteral("CheckFileFormat"), QStringLiteral("0")) == QLatin1String("1");
    read.HeadingLineSkipped = headingLineSkipped();
    for (const char* key : ImportSwitches)
        read.Switches.emplace(QLatin1String(key), readSwitch(QLatin1String(key)));
    const SettingsFormView& form = context.settingsForm;
    read.CustomerPricingBox = form.cbxCustomerPricing();
    read.OverrideDescriptionBox = form.cbxoverridevorlenproductdescription();
    read.TakePriceIfZeroBox = form.cbxtakevorlenpriceifpricezero();
    read.UserName = form.txtUserName();
    read.Held = true;
    // Built in a local and moved in whole, so a throw part-way leaves the held settings as they
    // were.
    context.state.settings = std::move(read);
}

double importSettingNumber(ImportContext& context, const char* key)
{
    ImportSettings& held = context.state.settings;
    if (!held.Held)
        readImportSettings(context);
    const QString name = QLatin1String(key);
    auto it = held.Switches.find(name);
    if (it == held.Switches.end())
        it = held.Switches.emplace(name, readSwitch(name)).first;
    // Converted where it is used, so that a value that is no number fails the
    // pass that reads it, as it always has.
    return basic::CDbl(basic::Variant(it->second));
}

bool importSwitch(ImportContext& context, const char* key)
{
    // The comparison is exact: any other value, such as "2", counts as off.
    return importSettingNumber(context, key) == 1;
}

} // namespace importer
