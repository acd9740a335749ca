#pragma once

namespace importer {

class ImportContext;

// Reads every setting the import uses into ImportState::settings: the import
// options, the heading line, the switches stage one's checks and stage two read and the settings form's
// boxes. Stage one calls it at its start, so one import runs on one reading.
void readImportSettings(ImportContext& context);

// A switch of the import ("CheckDeliveryAddress", "CheckRndPrice" and the like) as
// the import read it, as a number. One the import did not read at its start is
// read now and kept for the rest of the import. A value that is no number fails
// the pass that reads it.
double importSettingNumber(ImportContext& context, const char* key);
// The same switch: true when its value reads as the number 1.
bool importSwitch(ImportContext& context, const char* key);

} // namespace importer
