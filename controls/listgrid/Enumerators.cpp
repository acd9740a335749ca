/*
 * Implements the enumerators behind For Each on items, cells and selected rows. CEnum builds Next
 * and Skip, with their S_Ok/S_False results, on a subclass's next(). CEnum answers every
 * automation name or id lookup by throwing. Each subclass keeps a plain position or cursor into
 * the shared window. Clone copies that position, so the copy continues from the same place while
 * sharing the window.
 */
#include "controls/listgrid/Enumerators.h"

#include "controls/listgrid/Items.h"
#include "controls/listgrid/ListViewWnd.h"

#include "platform/automation/MemberTable.h"

namespace listgrid {

int32_t CEnum::Next(uint32_t count, std::vector<basic::Variant>& elements)
{
    elements.clear();
    basic::Variant element;
    // element is cleared after each push, so next() always starts from an empty variant rather
    // than the previous element.
    while (elements.size() < count && next(element)) {
        elements.push_back(element);
        element = {};
    }
    // Asking for 3 with 2 left returns those 2 and S_False. Asking for 0 returns S_Ok with no
    // elements.
    return elements.size() == count ? S_Ok : S_False;
}

int32_t CEnum::Skip(uint32_t count)
{
    basic::Variant element;
    uint32_t skipped = 0;
    while (skipped < count && next(element))
        ++skipped;
    // Skipping past the end stops at the last element and reports S_False.
    return skipped == count ? S_Ok : S_False;
}

QString CEnum::className() const
{
    return QStringLiteral("IEnumVARIANT");
}
automation::DispId CEnum::idOfName(const QString& name) const
{
    // No named member exists on the enumerator, so every lookup throws.
    automation::throwUnknownName(name);
}
basic::Variant CEnum::invoke(automation::DispId id, automation::Invoke, automation::Args&,
                             const basic::Variant&)
{
    automation::throwMemberNotFound(id);
}

CEnumItems::CEnumItems(std::shared_ptr<CListViewWnd> owner, int32_t position)
    : m_owner(std::move(owner)), m_position(position)
{
}

bool CEnumItems::next(basic::Variant& element)
{
    // The row count is read on each call, so rows added or removed during a walk change where it
    // stops.
    if (m_position >= m_owner->GetRowCount())
        return false;
    element = newItem(m_owner, m_position++);
    return true;
}

std::shared_ptr<CEnum> CEnumItems::Clone() const
{
    return std::make_shared<CEnumItems>(m_owner, m_position);
}

CEnumCells::CEnumCells(std::shared_ptr<CListViewWnd> owner, int32_t row, int16_t position)
    : m_owner(std::move(owner)), m_row(row), m_position(position)
{
}

bool CEnumCells::next(basic::Variant& element)
{
    if (m_position >= m_owner->ColumnCount())
        return false;
    // The position advances after the cell is made, so cells 0 to ColumnCount - 1 of m_row are
    // returned in order.
    element = basic::ObjectRef(std::make_shared<CCell>(m_owner, m_row, m_position++));
    return true;
}

std::shared_ptr<CEnum> CEnumCells::Clone() const
{
    return std::make_shared<CEnumCells>(m_owner, m_row, m_position);
}

CEnumSelectedItems::CEnumSelectedItems(std::shared_ptr<CListViewWnd> owner, int32_t cursor)
    : m_owner(std::move(owner)), m_cursor(cursor)
{
}

bool CEnumSelectedItems::next(basic::Variant& element)
{
    // Cursor 0 makes the call go to FirstSelected, and any other value to NextSelected. A negative
    // row ends the walk.
    const int32_t row = m_cursor == 0 ? m_owner->FirstSelected(m_cursor) : m_owner->NextSelected(m_cursor);
    if (row < 0)
        return false;
    element = newItem(m_owner, row);
    return true;
}

std::shared_ptr<CEnum> CEnumSelectedItems::Clone() const
{
    // The clone shares the window and starts from the same cursor value.
    return std::make_shared<CEnumSelectedItems>(m_owner, m_cursor);
}

} // namespace listgrid
