/*
 * Sets the settings form's Apply Customer Pricing box from the version the main window shows, and
 * reads the stored choice only when that version prices by customer.
 */
#include "app/import/CustomerPricing.h"

#include "app/import/ImportContext.h"
#include "app/import/MainWindowView.h"
#include "app/import/PackageVersions.h"
#include "app/import/SettingsFormView.h"

#include "platform/settings/SettingsStore.h"

namespace importer {

void showCustomerPricingForVersion(ImportContext& context)
{
    SettingsFormView& settingsForm = context.settingsForm;
    if (pricesByCustomer(context.mainWindow.lblCorvelVersion())) {
        settingsForm.setCbxCustomerPricingVisible(true);
        // Only the exact stored text "1" ticks the box; any other value, a missing one too, leaves
        // it unticked.
        settingsForm.setCbxCustomerPricing(
            settings::readSetting(QStringLiteral("CheckCustomerPricing")) == QLatin1String("1") ? 1 : 0);
    } else {
        settingsForm.setCbxCustomerPricingVisible(false);
        settingsForm.setCbxCustomerPricing(0);
    }
}

} // namespace importer
