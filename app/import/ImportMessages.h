#pragma once

#include "platform/forms/MessageService.h"

#include <QString>

#include <cstdint>

namespace importer {

class ImportContext;
struct BatchState;

// The one path for every message the import would show in a box. While batch mode
// runs no box is shown: the text goes into the batch error list and the box's
// default button is taken as the answer.
forms::Answer importMessage(ImportContext& context, const QString& text, int32_t style = forms::OKOnly,
                            const QString& title = {});

// How the message of a stop on an unforeseen run-time error ends, after its number
// and step: the user is asked to check the file's structure, unless the program ran
// out of memory, which is no fault of the file.
QString stopAdvice(int32_t number);

// Appends one text to the batch error list, without its line breaks.
void addBatchError(BatchState& batch, const QString& text);

} // namespace importer
