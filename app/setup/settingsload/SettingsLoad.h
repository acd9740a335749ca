#pragma once

#include <QString>

#include <vector>

// The settings form's Load of the boxes the settings store keeps, without the form:
// the keys, the order and the rules of the load (a text box takes the stored text;
// a check box the stored text as a whole number 0, 1 or 2, any other value leaving
// it as it was; an error skips the rest of its step). The form applies it to its
// controls; the scenario runner to the import's view of the form, so the scenarios
// walk the form's own load.
namespace setup {

// Where the load puts what it read, box by box (the names are the form's control
// names).
class SettingsLoadTarget
{
public:
    virtual ~SettingsLoadTarget() = default;
    virtual QString text(const char* box) const = 0;
    virtual void setText(const char* box, const QString& text) = 0;
    virtual void setCheckValue(const char* box, int value) = 0;
};

// The check boxes of the store in Save's order: the key as Save writes it, the
// spelling Load reads it in (the store compares names without regard to case), the
// box.
struct StoredCheckBox
{
    const char* key;
    const char* loadKey;
    const char* box;
};
const std::vector<StoredCheckBox>& storedCheckBoxes();

// Every box the load fills, text boxes and check boxes.
std::vector<const char*> loadedBoxes();

// Load's reading of the store into the boxes, in Load's order: the company and
// login texts, the check boxes, the batch texts, then the Interval box turned from
// milliseconds into minutes.
void loadStoredBoxes(SettingsLoadTarget& form);

} // namespace setup
