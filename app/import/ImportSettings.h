#pragma once

namespace importer {

class ImportContext;

// Reads every setting the import uses into ImportState::settings: the import
// options, the heading line, the switches stage two reads and the settings form's
// boxes. Stage one calls it at its start, so one import runs on one reading.
void readImportSettings(ImportContext& context);

// A switch of stage two ("CheckDeliveryAddress" and the like) as the import read
// it: true when its value reads as the number 1. One the import did not read at
// its start is read now and kept for the rest of the import.
bool importSwitch(ImportContext& context, const char* key);

} // namespace importer
