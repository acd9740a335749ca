#pragma once

#include "app/import/LayoutSlots.h"

#include <span>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace setup {

// The layout editor's column boxes, made from a slot table: one box per slot, so
// that a layout can place every known field. Box i is the QLineEdit "TxtField_i"
// (read-only, tool tip "Double Click to select fields") with the label
// "lblField_i" ("Field 1" for the first, the bare number for the others).
struct FieldBox
{
    QLabel* label;
    QLineEdit* box;
};

// Boxes 1 to FirstColumnRows stand in the editor's first column, the rest in the second.
constexpr int FirstColumnRows = 33;

// Makes the boxes and labels as children of `parent`, in box order. Only as many
// boxes are shown as there are titles the column list can offer in some mode; the
// boxes past them exist for layouts written by other means and are hidden with
// their labels. Element i - 1 is box i.
std::vector<FieldBox> makeFieldBoxes(std::span<const importer::LayoutSlot> slots, QWidget& parent);

// Puts each box beside its label: boxes 1 to FirstColumnRows in `firstColumn`,
// the rest in `secondColumn`, a row each.
void placeFieldBoxes(const std::vector<FieldBox>& boxes, QGridLayout& firstColumn, QGridLayout& secondColumn);

} // namespace setup
