#pragma once

namespace importer {

class ImportContext;

// The main window's load, once it shows the package version: Apply Customer
// Pricing on the settings form is shown, with the stored choice ticked or not,
// for a version that prices by customer; for any other it is hidden and cleared.
// The settings form was loaded while the version label was still blank, so its
// own rule had hidden and cleared the box: the stored choice is put back here, or
// the import would ignore it and the next Save would store "0".
void showCustomerPricingForVersion(ImportContext& context);

} // namespace importer
