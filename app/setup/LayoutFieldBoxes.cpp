/*
 * Builds the layout editor's label-and-box pairs, one pair per slot, and arranges them in two grid
 * columns. makeFieldBoxes runs first and returns a vector in which element i - 1 is box i.
 * placeFieldBoxes takes that vector and splits it at FirstColumnRows.
 */
#include "app/setup/LayoutFieldBoxes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace setup {

std::vector<FieldBox> makeFieldBoxes(std::span<const importer::LayoutSlot> slots, QWidget& parent)
{
    // Only the count of offerable slots is used, not which slots they are. With 40 slots of which
    // 3 are Never, boxes 38 to 40 are hidden, wherever the Never slots sit in the table.
    const auto shown = std::count_if(slots.begin(), slots.end(), [](const importer::LayoutSlot& s) {
        return s.columnList != importer::EditorOffer::Never;
    });
    std::vector<FieldBox> boxes;
    boxes.reserve(slots.size());
    // Counting from 1 lets i serve directly as the number in both object names and in the label
    // text.
    for (int i = 1; i <= int(slots.size()); ++i) {
        auto* label = new QLabel(&parent);
        label->setObjectName(QStringLiteral("lblField_%1").arg(i));
        label->setText(i == 1 ? QStringLiteral("Field 1") : QString::number(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

        auto* box = new QLineEdit(&parent);
        box->setObjectName(QStringLiteral("TxtField_%1").arg(i));
        box->setToolTip(QStringLiteral("Double Click to select fields"));
        box->setReadOnly(true);
        box->setMinimumSize(200, 0);

        if (i > shown) {
            label->hide();
            box->hide();
        }
        boxes.push_back({label, box});
    }
    return boxes;
}

void placeFieldBoxes(const std::vector<FieldBox>& boxes, QGridLayout& firstColumn, QGridLayout& secondColumn)
{
    for (int i = 1; i <= int(boxes.size()); ++i) {
        QGridLayout& grid = i <= FirstColumnRows ? firstColumn : secondColumn;
        // For example, box 33 goes to the first column at row 32, and box 34 starts the second
        // column at row 0.
        const int row = i <= FirstColumnRows ? i - 1 : i - 1 - FirstColumnRows;
        grid.addWidget(boxes[size_t(i - 1)].label, row, 0);
        grid.addWidget(boxes[size_t(i - 1)].box, row, 1);
    }
}

} // namespace setup
