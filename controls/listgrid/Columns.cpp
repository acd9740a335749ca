/*
 * Backs the list grid's automation objects: a column, the collection of columns, and each column's
 * popup columns. Each CColumn keeps its ColumnSettings in m_s, the stored design, and when the
 * owning window exists it mirrors those settings into a ColumnDefinition that it inserts into the
 * window or edits there. Setters always update m_s first and then reach the window: they edit the
 * definition in place, rebuild the whole column, or call a window helper. CColumns keeps the
 * collection order, numbering each column's m_index from 1, and saves and loads every column's
 * settings as one block. A column finds its place in the window by a 16-bit id drawn from a
 * process-wide pool, because the user can move columns in the window.
 */
#include "controls/listgrid/Columns.h"

#include "controls/listgrid/ColumnsBlock.h"
#include "controls/listgrid/ComboBoxControl.h"
#include "controls/listgrid/Enumerators.h"
#include "controls/listgrid/ListViewWnd.h"
#include "controls/listgrid/OptionalArgs.h"

#include "package/listwindow/EditorWindows.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"

#include <QSet>

#include <algorithm>
#include <cstring>

namespace listgrid {

using automation::Args;
using automation::DispId;
using automation::Invoke;
using automation::MemberTable;
using basic::Variant;
using namespace vllist;

// ---- column ids ----

namespace {

// Each id still held by a live CColumn, kept as its low 16 bits because the window stores column
// ids in 16 bits (definition() narrows m_id the same way).
QSet<uint16_t>& liveIds()
{
    static QSet<uint16_t> ids;
    return ids;
}

} // namespace

// Hands out ids in increasing order starting at 10000 and skips any whose low 16 bits are already
// live. For example, the first two calls return 10000 and 10001. Once the counter passes 65535,
// ids repeat their low bits, so 75536 is taken only if 10000 has been released.
uint32_t allocateColumnId()
{
    static uint32_t next = 10000;
    // One more try than there are 16-bit values, so the loop throws only when every value is live.
    // The counter is not reset, so later calls go on from where this one stopped.
    for (int tries = 0; tries <= 0x10000; ++tries) {
        const uint32_t id = next++;
        if (!liveIds().contains(uint16_t(id))) {
            liveIds().insert(uint16_t(id));
            return id;
        }
    }
    throw basic::RuntimeError(7, QStringLiteral("Out of memory"), QStringLiteral("Columns"));
}

// Frees the id's 16-bit value for reuse. The CColumn destructor calls this once per column.
void releaseColumnId(uint32_t id)
{
    liveIds().remove(uint16_t(id));
}

// ---- popup columns ----

const MemberTable<CPopupColumn>& CPopupColumn::members()
{
    // Built once on first use and shared by every popup column. DataField is its only member,
    // readable and writable.
    static const auto t = MemberTable<CPopupColumn>().property(
        1, "DataField", [](CPopupColumn& c, Args&) { return Variant(c.m_dataField); },
        [](CPopupColumn& c, Args&, const Variant& v) { c.m_dataField = basic::CStr(v); });
    return t;
}

// Popup columns are also reached by an index argument. Item and _Item return Nothing for an index
// that is not found, while CColumns' Item throws instead.
const MemberTable<CPopupColumns>& CPopupColumns::members()
{
    static const auto t =
        MemberTable<CPopupColumns>()
            .property(1, "Count", [](CPopupColumns& c, Args&) { return Variant(c.count()); })
            .method(2, "Add",
                    [](CPopupColumns& c, Args& a) {
                        // A missing argument adds a popup column with an empty DataField, and the
                        // new object is returned to the caller.
                        return Variant(basic::ObjectRef(
                            c.add(optionalString(automation::optionalArg(a, 0)).value_or(QString()))));
                    })
            .method(3, "Clear",
                    [](CPopupColumns& c, Args&) {
                        c.clear();
                        return Variant();
                    })
            .method(4, "Remove",
                    [](CPopupColumns& c, Args& a) {
                        c.remove(automation::optionalArg(a, 0));
                        return Variant();
                    })
            .property(5, "Item",
                      [](CPopupColumns& c, Args& a) {
                          const int32_t at = c.find(automation::optionalArg(a, 0));
                          return at < 0 ? Variant::nothing()
                                        : Variant(basic::ObjectRef(c.m_items[size_t(at)]));
                      })
            .property(automation::DispIdValue, "_Item",
                      [](CPopupColumns& c, Args& a) {
                          const int32_t at = c.find(automation::optionalArg(a, 0));
                          return at < 0 ? Variant::nothing()
                                        : Variant(basic::ObjectRef(c.m_items[size_t(at)]));
                      })
            .method(automation::DispIdNewEnum, "_NewEnum", [](CPopupColumns& c, Args&) {
                // The enumerator holds shared_from_this(), so the collection stays alive while it
                // is being enumerated. The collection must therefore already be owned by a
                // shared_ptr, as popupColumns() makes it.
                return Variant(basic::ObjectRef(
                    std::make_shared<CEnumVariant<CPopupColumn>>(c.shared_from_this(), c.m_items)));
            });
    return t;
}

std::shared_ptr<CPopupColumn> CPopupColumns::add(const QString& dataField)
{
    auto column = std::make_shared<CPopupColumn>(dataField);
    m_items.push_back(column);
    return column;
}

// Returns a 0-based position or -1. A text index is matched against DataField and an object index
// by identity, and in either case the first match wins.
int32_t CPopupColumns::find(const Variant& index) const
{
    int32_t found = -1;
    if (index.isString()) {
        for (size_t i = 0; i < m_items.size() && found < 0; ++i)
            if (m_items[i]->m_dataField == index.stringValue())
                found = int32_t(i);
    } else if (index.isObject()) {
        for (size_t i = 0; i < m_items.size() && found < 0; ++i)
            if (m_items[i] == index.objectValue())
                found = int32_t(i);
    }
    // A number, or a text that reads as one, always selects by position.
    if (const auto number = optionalInteger(index))
        found = *number >= 1 && *number <= count() ? *number - 1 : -1;
    // The numeric reading overrides any text match. With popup fields "2", "A" and "B", the index
    // "2" gives position 1 (the "A" column), not position 0, and "7" gives -1.
    return found;
}

// An index that is not found is ignored without an error.
void CPopupColumns::remove(const Variant& index)
{
    const int32_t at = find(index);
    if (at >= 0)
        m_items.erase(m_items.begin() + at);
}

// DataFields in collection order. storedSettings() saves them through this.
QStringList CPopupColumns::fields() const
{
    QStringList out;
    for (const auto& c : m_items)
        out << c->m_dataField;
    return out;
}

// ---- column ----

namespace {

// Indexed by ColumnDataType, so the order must follow the enum: String is Varchar, Long is
// Integer, Integer is SmallInt, Double is Double, Single is Float, Date is Timestamp and Bit is
// Bit.
constexpr int16_t sqlTypeOf[DataTypeCount] = {sql::Varchar, sql::Integer,   sql::SmallInt, sql::Double,
                                              sql::Float,   sql::Timestamp, sql::Bit};

// One window editor per control type: its window class name and the style bits added for it.
struct Editor
{
    const char* className;
    uint32_t baseStyle;
};
// Indexed by ColumnControlType and must keep that order, from Edit to ComboBox.
constexpr Editor editors[ControlTypeCount] = {
    {"EDIT", 0x80},         {"#VL32NUMBEREDIT", 0x8}, {"#VL32CALCEDIT", 0x8},
    {"#VL32DATEEDIT", 0x8}, {"#VL32POPUP", 0x10},     {"ComboBox", 0x200003},
};

// Maps a field's SQL type back to a column data type. Numeric and Decimal fields become
// lstDataInteger, and any type not listed becomes a string column.
int16_t dataTypeOfSql(int16_t sqlType)
{
    switch (sqlType) {
    case sql::Numeric:
    case sql::Decimal:
    case sql::SmallInt:
    case sql::TinyInt:
        return lstDataInteger;
    case sql::Integer:
        return lstDataLong;
    case sql::Float:
        return lstDataSingle;
    case sql::Real:
    case sql::Double:
        return lstDataDouble;
    case sql::DateTime:
    case sql::Timestamp:
        return lstDataDate;
    case sql::Bit:
        return lstDataBit;
    default:
        return lstDataString;
    }
}

// Type codes 2 through 8, plus TinyInt and Bit, count as numeric. setDataField right-aligns
// columns of these types.
bool isNumericSql(int16_t sqlType)
{
    return (sqlType >= 2 && sqlType <= 8) || sqlType == sql::TinyInt || sqlType == sql::Bit;
}

// An alignment of 1 gives the right bit and 2 the centre bit. Zero and any other value give no
// bit, which leaves the text on the left.
uint32_t alignBits(int16_t alignment, uint32_t right, uint32_t centre)
{
    return alignment == 1 ? right : alignment == 2 ? centre : 0;
}

// Writes the text as Latin-1 into a fixed char buffer, cut to size - 1 bytes. The buffer is
// zero-filled first, so the result always ends with a zero byte. size must be at least 1.
void copyText(char* field, size_t size, const QString& text)
{
    const QByteArray bytes = text.toLatin1().left(qsizetype(size - 1));
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

// Keeps maxLength + 1 within 16 bits. definition() stores that sum as the cell buffer size, so
// 32767 gives 32768.
void checkMaxLength(int32_t value)
{
    if (value < 1 || value > MaxColumnLength)
        throw basic::RuntimeError(basic::err::InvalidPropertyValue,
                                  QStringLiteral("MaxLength must lie between 1 and %1").arg(MaxColumnLength),
                                  QStringLiteral("Column"));
}

// Accepts only 0 through count - 1, so DataType takes 0..6 and ControlType takes 0..5. It throws
// before the setter stores anything.
template <class T> void checkRange(int32_t value, T count, const char* what)
{
    if (value < 0 || value >= int32_t(count))
        throw basic::RuntimeError(
            basic::err::InvalidPropertyValue,
            QStringLiteral("%1 must lie between 0 and %2").arg(QLatin1String(what)).arg(int32_t(count) - 1),
            QStringLiteral("Column"));
}

// Reads the value as a signed long and keeps its bits. The colour getters cast back to int32_t, so
// 0x80000005 reads back as -2147483643 and round-trips unchanged.
uint32_t oleColour(const Variant& v)
{
    return uint32_t(basic::CLng(v));
}

using ColumnTable = MemberTable<CColumn>;

// The getter reads the bool setting. The setter goes through setFlag, which updates the setting
// and toggles the matching window flag bit.
template <bool ColumnSettings::*Member, uint32_t Bit>
ColumnTable& flagProperty(ColumnTable& t, DispId id, const char* name)
{
    return t.property(
        id, name, [](CColumn& c, Args&) { return Variant(c.settings().*Member); },
        [](CColumn& c, Args&, const Variant& v) { c.setFlag(Member, Bit, basic::CBool(v)); });
}

// Cell colours go through setCellColour, which resends all four cell colours together.
template <uint32_t ColumnSettings::*Member>
ColumnTable& cellColourProperty(ColumnTable& t, DispId id, const char* name)
{
    return t.property(
        id, name, [](CColumn& c, Args&) { return Variant(int32_t(c.settings().*Member)); },
        [](CColumn& c, Args&, const Variant& v) { c.setCellColour(Member, oleColour(v)); });
}

// Caption colours go through setCaptionColour, which sends both caption colours together.
template <uint32_t ColumnSettings::*Member>
ColumnTable& captionColourProperty(ColumnTable& t, DispId id, const char* name)
{
    return t.property(
        id, name, [](CColumn& c, Args&) { return Variant(int32_t(c.settings().*Member)); },
        [](CColumn& c, Args&, const Variant& v) { c.setCaptionColour(Member, oleColour(v)); });
}

} // namespace

// Built once by a lambda on first use. The number given to each property is its DispId, so
// changing one changes what a caller reaches under that id.
const ColumnTable& CColumn::members()
{
    static const ColumnTable t = [] {
        ColumnTable t;
        t.property(
             1, "Key", [](CColumn& c, Args&) { return Variant(c.settings().key); },
             [](CColumn& c, Args&, const Variant& v) { c.setKey(basic::CStr(v)); })
            .property(
                2, "Caption", [](CColumn& c, Args&) { return Variant(c.settings().caption); },
                [](CColumn& c, Args&, const Variant& v) { c.setCaption(basic::CStr(v)); })
            .property(
                3, "DataType", [](CColumn& c, Args&) { return Variant(c.settings().dataType); },
                [](CColumn& c, Args&, const Variant& v) { c.setDataType(basic::CInt(v)); })
            .property(
                4, "MaxLength", [](CColumn& c, Args&) { return Variant(c.settings().maxLength); },
                [](CColumn& c, Args&, const Variant& v) { c.setMaxLength(basic::CLng(v)); })
            .property(
                5, "DecimalPlaces", [](CColumn& c, Args&) { return Variant(c.settings().decimalPlaces); },
                [](CColumn& c, Args&, const Variant& v) { c.setDecimalPlaces(basic::CInt(v)); })
            .property(
                6, "DataField", [](CColumn& c, Args&) { return Variant(c.settings().dataField); },
                [](CColumn& c, Args&, const Variant& v) { c.setDataField(basic::CStr(v)); })
            .property(
                7, "ControlType", [](CColumn& c, Args&) { return Variant(c.settings().controlType); },
                [](CColumn& c, Args&, const Variant& v) { c.setControlType(basic::CInt(v)); })
            .property(
                8, "Width", [](CColumn& c, Args&) { return Variant(c.settings().width); },
                [](CColumn& c, Args&, const Variant& v) { c.setWidth(basic::CInt(v)); })
            .property(
                9, "CaptionAlignment",
                [](CColumn& c, Args&) { return Variant(c.settings().captionAlignment); },
                [](CColumn& c, Args&, const Variant& v) { c.setCaptionAlignment(basic::CInt(v)); })
            .property(
                10, "ColumnAlignment",
                [](CColumn& c, Args&) { return Variant(c.settings().columnAlignment); },
                [](CColumn& c, Args&, const Variant& v) { c.setColumnAlignment(basic::CInt(v)); })
            .property(
                11, "Visible", [](CColumn& c, Args&) { return Variant(c.settings().visible); },
                [](CColumn& c, Args&, const Variant& v) { c.setVisible(basic::CBool(v)); })
            .property(
                12, "Enabled", [](CColumn& c, Args&) { return Variant(c.settings().enabled); },
                [](CColumn& c, Args&, const Variant& v) { c.setEnabled(basic::CBool(v)); });
        // Ids 13 through 17 come from the flag template, each pairing a bool setting with its
        // window flag bit.
        flagProperty<&ColumnSettings::allowMove, ColumnFlag::AllowMove>(t, 13, "AllowMove");
        flagProperty<&ColumnSettings::allowSelect, ColumnFlag::AllowSelect>(t, 14, "AllowSelect");
        flagProperty<&ColumnSettings::allowSize, ColumnFlag::AllowSize>(t, 15, "AllowSize");
        flagProperty<&ColumnSettings::autoSize, ColumnFlag::AutoSize>(t, 16, "AutoSize");
        flagProperty<&ColumnSettings::fixed, ColumnFlag::Fixed>(t, 17, "Fixed");
        // The Sort getter reads the window's definition, not m_s.sort, so it returns 0 while there
        // is no window.
        t.property(
             18, "Sort", [](CColumn& c, Args&) { return Variant(c.sort()); },
             [](CColumn& c, Args&, const Variant& v) { c.setSort(basic::CInt(v)); })
            .property(
                19, "ControlStyle", [](CColumn& c, Args&) { return Variant(c.settings().controlStyle); },
                [](CColumn& c, Args&, const Variant& v) { c.setControlStyle(basic::CLng(v)); });
        cellColourProperty<&ColumnSettings::backColor>(t, 20, "BackColor");
        cellColourProperty<&ColumnSettings::foreColor>(t, 21, "ForeColor");
        cellColourProperty<&ColumnSettings::highlightedBackColor>(t, 22, "HighlightedBackColor");
        cellColourProperty<&ColumnSettings::highlightedForeColor>(t, 23, "HighlightedForeColor");
        // Index and the Top/Bottom/Left/Right positions are read-only. Their position() sides run
        // 0 to 3 in that order.
        t.property(24, "Index", [](CColumn& c, Args&) { return Variant(c.index()); })
            .property(25, "PopupColumns",
                      [](CColumn& c, Args&) { return Variant(basic::ObjectRef(c.popupColumns())); })
            .property(26, "Top", [](CColumn& c, Args&) { return Variant(c.position(0)); })
            .property(27, "Bottom", [](CColumn& c, Args&) { return Variant(c.position(1)); })
            .property(28, "Left", [](CColumn& c, Args&) { return Variant(c.position(2)); })
            .property(29, "Right", [](CColumn& c, Args&) { return Variant(c.position(3)); })
            .method(30, "ShowPopup", [](CColumn& c, Args&) {
                c.showPopup();
                return Variant();
            });
        // The caption colours come after ShowPopup, at ids 31 and 32.
        captionColourProperty<&ColumnSettings::captionBackColor>(t, 31, "CaptionBackColor");
        captionColourProperty<&ColumnSettings::captionForeColor>(t, 32, "CaptionForeColor");
        // Control returns Nothing for anything but a combo box column.
        t.property(33, "Control", [](CColumn& c, Args&) { return c.control(); })
            .property(
                34, "CurrentWidth", [](CColumn& c, Args&) { return Variant(c.currentWidth()); },
                [](CColumn& c, Args&, const Variant& v) { c.setCurrentWidth(basic::CInt(v)); })
            .property(
                35, "CurrentIndex", [](CColumn& c, Args&) { return Variant(c.currentIndex()); },
                [](CColumn& c, Args&, const Variant& v) { c.setCurrentIndex(basic::CInt(v)); })
            .property(
                36, "AllowDrillDown", [](CColumn& c, Args&) { return Variant(c.allowDrillDown()); },
                [](CColumn& c, Args&, const Variant& v) { c.setAllowDrillDown(basic::CBool(v)); });
        return t;
    }();
    return t;
}

// The combo box object is created on first use and then reused. It is rebound on every call, to
// the current editor handle, or to 0 while there is no window, so it never keeps a stale editor
// handle.
Variant CColumn::control()
{
    if (m_s.controlType != lstCtlComboBox)
        return Variant::nothing();
    if (!m_combo)
        m_combo = std::make_shared<CComboBoxControl>();
    m_combo->bind(m_owner->IsCreated() ? m_owner->GetColumnEditor(m_id) : 0);
    return Variant(basic::ObjectRef(m_combo));
}

// Every column takes a live id when it is constructed. The owner must not be null, since the
// setters call into it without checking.
CColumn::CColumn(std::shared_ptr<CListViewWnd> owner) : m_owner(std::move(owner)), m_id(allocateColumnId()) {}
CColumn::~CColumn()
{
    releaseColumnId(m_id);
}

// m_s never keeps popup fields (setSettings clears them), so they are read back here from the
// popup collection.
ColumnSettings CColumn::storedSettings() const
{
    ColumnSettings s = m_s;
    s.popupFields = m_popups ? m_popups->fields() : QStringList();
    return s;
}

// Takes settings without validating them and without touching the window or the modified mark.
// definition() clamps data and control types that are out of range.
void CColumn::setSettings(const ColumnSettings& settings)
{
    m_s = settings;
    // Existing popup columns are cleared even when the new list is empty. The collection is
    // created only when there are fields to add.
    if (!settings.popupFields.isEmpty() || m_popups) {
        popupColumns()->clear();
        for (const QString& field : settings.popupFields)
            m_popups->add(field);
    }
    // From here on, the popup collection is the only place the fields are held.
    m_s.popupFields.clear();
}

// The key lives only in the collection and never in the window, so only the modified mark is
// needed.
void CColumn::setKey(const QString& key)
{
    m_s.key = key;
    m_owner->SetModified();
}

std::shared_ptr<CPopupColumns> CColumn::popupColumns()
{
    if (!m_popups)
        m_popups = std::make_shared<CPopupColumns>();
    return m_popups;
}

// A width of -1 means a default chosen by data type. For example, a string column with MaxLength
// 50 gets 32, one with MaxLength 10 gets 16, and a Bit column gets 5.
int16_t CColumn::resolvedWidth(int16_t width) const
{
    if (width != -1)
        return width;
    switch (m_s.dataType) {
    case lstDataString:
        return m_s.maxLength >= 32 ? 32 : 16;
    case lstDataLong:
    case lstDataInteger:
        return 10;
    case lstDataDouble:
        return 12;
    case lstDataSingle:
        return 8;
    case lstDataDate:
        return 16;
    case lstDataBit:
        return 5;
    default:
        return 16;
    }
}

// Builds the full window definition from m_s alone. applyToWindow uses it for every insertion and
// setControlStyle uses it for the editor style.
ColumnDefinition CColumn::definition() const
{
    ColumnDefinition d;
    // The clamps keep unchecked values from a loaded block inside the two tables.
    const int16_t dataType = std::clamp<int16_t>(m_s.dataType, 0, DataTypeCount - 1);
    const Editor& editor = editors[std::clamp<int16_t>(m_s.controlType, 0, ControlTypeCount - 1)];
    d.sqlType = sqlTypeOf[dataType];
    // Decimal places apply only to Single and Double columns and are zero for every other type.
    d.decimalPlaces = (d.sqlType == sql::Float || d.sqlType == sql::Double) ? m_s.decimalPlaces : 0;
    d.width = resolvedWidth(m_s.width);
    d.bufferSize = uint16_t(m_s.maxLength + 1);
    d.flags = alignBits(m_s.captionAlignment, 1, 2) | alignBits(m_s.columnAlignment, 0x100, 0x200) |
              (m_s.allowMove ? ColumnFlag::AllowMove : 0) | (m_s.allowSize ? ColumnFlag::AllowSize : 0) |
              (m_s.allowSelect ? ColumnFlag::AllowSelect : 0) | (m_s.fixed ? ColumnFlag::Fixed : 0) |
              (m_s.sort == 1   ? ColumnFlag::SortAscending
               : m_s.sort == 2 ? ColumnFlag::SortDescending
                               : 0) |
              (m_s.autoSize ? ColumnFlag::AutoSize : 0);
    d.columnId = uint16_t(m_id);
    // Style bits from controlStyle are merged with the editor's base style. The next two steps
    // then force the Visible and Enabled bits to follow the settings, whatever controlStyle holds.
    d.editorStyle = EditorStyle::Base | editor.baseStyle | uint32_t(m_s.controlStyle);
    d.editorStyle =
        m_s.visible ? d.editorStyle | EditorStyle::Visible : d.editorStyle & ~EditorStyle::Visible;
    d.editorStyle =
        m_s.enabled ? d.editorStyle | EditorStyle::Enabled : d.editorStyle & ~EditorStyle::Enabled;
    copyText(d.editorClass, sizeof d.editorClass, QLatin1String(editor.className));
    copyText(d.caption, sizeof d.caption, m_s.caption);
    return d;
}

// Finds the column in the window by its id, not by m_index, because the window order can differ
// from the collection order. Returns false when there is no window or the id is not found.
bool CColumn::windowIndex(int32_t& index) const
{
    if (!m_owner->IsCreated())
        return false;
    index = m_owner->FindColumnById(m_id);
    return index >= 0;
}

bool CColumn::readDefinition(int32_t& index, ColumnDefinition& definition) const
{
    if (!windowIndex(index))
        return false;
    m_owner->GetColumnDefinition(index, definition);
    return true;
}

// Reads, edits and writes back the column's window definition, then repaints it. Without a window
// or a matching column it does nothing, so the caller's m_s change is only applied later, by
// applyToWindow.
void CColumn::editDefinition(const std::function<void(ColumnDefinition&)>& edit)
{
    int32_t index = -1;
    ColumnDefinition d;
    if (!readDefinition(index, d))
        return;
    edit(d);
    m_owner->SetColumnDefinition(index, d);
    invalidate();
}

// Repaints by collection position (m_index - 1), not by the id lookup that editDefinition uses.
void CColumn::invalidate() const
{
    m_owner->RepaintColumn(m_index - 1);
}

void CColumn::sendCellColours()
{
    int32_t index = -1;
    if (!windowIndex(index))
        return;
    // Each stored colour is passed with its default, and all four are sent together whenever any
    // one of them changes.
    m_owner->SetColumnColours(index, {windowColour(m_s.backColor, colours::Back),
                                      windowColour(m_s.foreColor, colours::Fore),
                                      windowColour(m_s.highlightedBackColor, colours::HighlightedBack),
                                      windowColour(m_s.highlightedForeColor, colours::HighlightedFore)});
}

// Inserts the column at window position, then applies what the definition does not carry: cell
// colours, the combo entries of a Bit column, caption colours and visibility. Nothing happens
// before the window exists. CColumns::load then calls applyAll once the window is created.
void CColumn::applyToWindow(int32_t position)
{
    if (!m_owner->IsCreated())
        return;
    ColumnDefinition d = definition();
    m_owner->InsertColumn(position, d);
    sendCellColours();
    if (m_s.dataType == lstDataBit && m_s.controlType == lstCtlComboBox) {
        // A Bit column picked from a list offers its two values.
        CComboBoxControl entries;
        // A temporary control is bound to the new editor just to add the two entries, which are
        // added in the order No, Yes.
        entries.bind(m_owner->GetColumnEditor(m_id));
        entries.add(QStringLiteral("No"));
        entries.add(QStringLiteral("Yes"));
    }
    int32_t index = -1;
    if (windowIndex(index)) {
        // Caption colours are stored with the design, so a loaded column brings its own.
        if (m_s.captionBackColor != colours::CaptionBack || m_s.captionForeColor != colours::CaptionFore)
            m_owner->SetCaptionColours(index, windowColour(m_s.captionBackColor, colours::CaptionBack),
                                       windowColour(m_s.captionForeColor, colours::CaptionFore));
        m_owner->ShowColumn(index, m_s.visible);
    }
    m_owner->Repaint();
}

// Rebuilds the column at its current window index with a fresh definition. Setters that change the
// buffer size, the type or the editor use this. Redraw is turned off only if it was on, and turned
// back on after EndColumnRebuild, so the rebuild is not painted halfway.
void CColumn::recreate()
{
    int32_t index = -1;
    if (!windowIndex(index))
        return;
    const bool redraw = m_owner->IsAutoRedraw();
    if (redraw)
        m_owner->SetRedraw(false);
    m_owner->BeginColumnRebuild();
    m_owner->DeleteColumn(index);
    applyToWindow(index);
    m_owner->EndColumnRebuild();
    if (redraw)
        m_owner->SetRedraw(true);
}

// The caption is copied into the existing definition, cut to the window's caption buffer, without
// rebuilding the column.
void CColumn::setCaption(const QString& caption)
{
    m_s.caption = caption;
    editDefinition([&](ColumnDefinition& d) { copyText(d.caption, sizeof d.caption, caption); });
    m_owner->SetModified();
}

// The shared tail of setters that need a rebuild: recreate the column, repaint it, and mark the
// control modified.
void CColumn::recreated()
{
    recreate();
    invalidate();
    m_owner->SetModified();
}

void CColumn::setDataType(int16_t value)
{
    checkRange(value, DataTypeCount, "DataType");
    m_s.dataType = value;
    recreated();
}

void CColumn::setMaxLength(int32_t value)
{
    checkMaxLength(value);
    m_s.maxLength = int16_t(value);
    recreated();
}

// There is no range check here. The recreate builds the definition again from settings, and there
// definition() keeps decimal places only for Single and Double columns.
void CColumn::setDecimalPlaces(int16_t value)
{
    m_s.decimalPlaces = value;
    editDefinition([&](ColumnDefinition& d) { d.decimalPlaces = value; });
    recreated();
}

// An empty field name or "None" skips the field lookup, as does a failed ReadFieldInfo. In those
// cases only the name changes, though the column is still rebuilt.
void CColumn::setDataField(const QString& field)
{
    m_s.dataField = field;
    FieldInfo info;
    if (!field.isEmpty() && field != QLatin1String("None") && m_owner->ReadFieldInfo(field, info)) {
        // A field size outside 1 to 32767 leaves MaxLength as it was.
        if (info.size >= 1 && info.size <= MaxColumnLength)
            m_s.maxLength = int16_t(info.size);
        m_s.dataType = dataTypeOfSql(info.sqlType);
        m_s.decimalPlaces = info.decimalPlaces;
        m_s.columnAlignment = isNumericSql(info.sqlType) ? 1 : 0;
    }
    recreated();
}

void CColumn::setControlType(int16_t value)
{
    checkRange(value, ControlTypeCount, "ControlType");
    m_s.controlType = value;
    recreated();
}

// With a window, -1 is resolved at once and the resolved width replaces it in m_s. For example, a
// date column then stores 16. Without a window, -1 stays in m_s until definition() resolves it.
void CColumn::setWidth(int16_t value)
{
    m_s.width = value;
    if (m_owner->IsCreated()) {
        m_s.width = resolvedWidth(value);
        editDefinition([&](ColumnDefinition& d) { d.width = m_s.width; });
    }
    m_owner->SetModified();
}

// Only the caption alignment bits are replaced in the window's flags. The other flags are kept.
void CColumn::setCaptionAlignment(int16_t value)
{
    m_s.captionAlignment = value;
    editDefinition([&](ColumnDefinition& d) {
        d.flags = (d.flags & ~ColumnFlag::CaptionAlignMask) | alignBits(value, 1, 2);
    });
    m_owner->SetModified();
}

void CColumn::setColumnAlignment(int16_t value)
{
    m_s.columnAlignment = value;
    editDefinition([&](ColumnDefinition& d) {
        d.flags = (d.flags & ~ColumnFlag::ColumnAlignMask) | alignBits(value, 0x100, 0x200);
    });
    m_owner->SetModified();
}

// In user mode only the window's show state changes. Otherwise the column is rebuilt, so that the
// editor style's Visible bit follows the setting too.
void CColumn::setVisible(bool value)
{
    m_s.visible = value;
    int32_t index = -1;
    if (windowIndex(index)) {
        if (m_owner->IsUserMode())
            m_owner->ShowColumn(index, value);
        else
            recreate();
        invalidate();
    }
    m_owner->SetModified();
}

// Two places change: the definition, for editors opened later, and the window style of the editor
// found at the column's index, if there is one.
void CColumn::setEnabled(bool value)
{
    m_s.enabled = value;
    editDefinition([&](ColumnDefinition& d) {
        d.editorStyle = value ? d.editorStyle | EditorStyle::Enabled : d.editorStyle & ~EditorStyle::Enabled;
    });
    int32_t index = -1;
    if (windowIndex(index))
        if (auto* editor = vllist::windowFromHandle(m_owner->GetColumnEditorAt(index))) {
            const uint32_t style = editor->windowStyle();
            editor->setWindowStyle(value ? style | EditorStyle::Enabled : style & ~EditorStyle::Enabled);
        }
    m_owner->SetModified();
}

void CColumn::setFlag(bool ColumnSettings::*member, uint32_t bit, bool value)
{
    m_s.*member = value;
    // Turning AllowMove on calls setColumnMapping first, before the flag is written. Turning it
    // off calls nothing extra.
    if (m_owner->IsCreated() && bit == ColumnFlag::AllowMove && value)
        m_owner->setColumnMapping();
    editDefinition([&](ColumnDefinition& d) { d.flags = value ? d.flags | bit : d.flags & ~bit; });
    m_owner->SetModified();
}

// Without a window only m_s.sort changes, and sort() goes on returning 0 until applyToWindow
// builds the flags from it. The window is told the sort before the definition's sort bits are
// written back.
void CColumn::setSort(int16_t value)
{
    m_s.sort = value;
    int32_t index = -1;
    ColumnDefinition d;
    if (readDefinition(index, d)) {
        d.flags = (d.flags & ~ColumnFlag::SortMask) | (value == 1   ? ColumnFlag::SortAscending
                                                       : value == 2 ? ColumnFlag::SortDescending
                                                                    : 0);
        m_owner->SetColumnSort(index, value);
        m_owner->SetColumnDefinition(index, d);
        invalidate();
    }
    m_owner->SetModified();
}

int16_t CColumn::sort() const
{
    int32_t index = -1;
    ColumnDefinition d;
    if (!readDefinition(index, d))
        return 0;
    // Ascending is tested first, so if both bits are set the result is 1.
    return (d.flags & ColumnFlag::SortAscending) ? 1 : (d.flags & ColumnFlag::SortDescending) ? 2 : 0;
}

// Outside user mode the column is simply rebuilt. In user mode the definition and the open editor
// are updated in place instead, and without a window only m_s changes.
void CColumn::setControlStyle(int32_t value)
{
    m_s.controlStyle = value;
    int32_t index = -1;
    if (windowIndex(index)) {
        if (!m_owner->IsUserMode()) {
            recreate();
            invalidate();
            m_owner->SetModified();
            return;
        }
        // Editors opened from now on take the style from the column's definition.
        editDefinition([&](ColumnDefinition& d) { d.editorStyle = definition().editorStyle; });
        if (auto* editor = vllist::windowFromHandle(m_owner->GetColumnEditor(m_id))) {
            // The editor's button and lock messages, by editor kind.
            struct EditorMessages
            {
                Message button;
                uint32_t buttonHidden;
                Message lock;
            };
            // Indexed by control type. A zero entry sends nothing, so a combo box editor gets no
            // message.
            static constexpr EditorMessages byType[ControlTypeCount] = {
                {0, 0, 0x00CF},         {0x1409, 0x40, 0x140A},  {0x140B, 0x40, 0x140C},
                {0x1411, 0x10, 0x1412}, {0x1408, 0x400, 0x1409}, {0, 0, 0}};
            const auto& m = byType[std::clamp<int16_t>(m_s.controlType, 0, ControlTypeCount - 1)];
            // The button message's last argument is 0 when the style has that editor's hidden bit,
            // otherwise 1.
            if (m.button)
                editor->sendMessage(m.button, 0, (uint32_t(value) & m.buttonHidden) ? 0 : 1);
            // A plain edit takes its lock state from bit 0x800 of the style, passed as wParam. The
            // other editors take it from bit 0x20, as 1 or 0 in lParam.
            if (m_s.controlType == lstCtlEdit)
                editor->sendMessage(m.lock, WParam(uint32_t(value) & 0x800), 0);
            else if (m.lock)
                editor->sendMessage(m.lock, 0, (value & 0x20) ? 1 : 0);
        }
        invalidate();
    }
    m_owner->SetModified();
}

// The stored colour changes in every case. It reaches the window only while the window exists.
void CColumn::setCellColour(uint32_t ColumnSettings::*member, uint32_t value)
{
    m_s.*member = value;
    if (m_owner->IsCreated()) {
        sendCellColours();
        invalidate();
    }
    m_owner->SetModified();
}

void CColumn::setCaptionColour(uint32_t ColumnSettings::*member, uint32_t value)
{
    m_s.*member = value;
    int32_t index = -1;
    if (windowIndex(index)) {
        m_owner->SetCaptionColours(index, windowColour(m_s.captionBackColor, colours::CaptionBack),
                                   windowColour(m_s.captionForeColor, colours::CaptionFore));
        invalidate();
    }
    m_owner->SetModified();
}

// CurrentWidth, CurrentIndex, the popup positions and invalidate all address the window by
// collection position (m_index - 1). Without a window the width reads 0 and setting it does
// nothing.
int16_t CColumn::currentWidth() const
{
    return m_owner->IsCreated() ? int16_t(m_owner->GetColumnWidthNow(m_index - 1)) : 0;
}

void CColumn::setCurrentWidth(int16_t value)
{
    if (m_owner->IsCreated())
        m_owner->SetColumnWidthNow(m_index - 1, value);
}

int16_t CColumn::currentIndex() const
{
    // Returns the 1-based position in the window. Without a window it falls back to the collection
    // index.
    return m_owner->IsCreated() ? int16_t(m_owner->GetColumnPosition(m_index - 1) + 1) : m_index;
}

void CColumn::setCurrentIndex(int16_t value)
{
    // Moves the column in the window only. m_index and the collection order stay the same.
    if (m_owner->IsCreated())
        m_owner->MoveColumnTo(m_index - 1, int16_t(value - 1));
}

// Only in the window, found by the column's id wherever the user or CurrentIndex
// moved it; not a change of the design, so the control is not marked.
bool CColumn::allowDrillDown() const
{
    int32_t index = -1;
    ColumnDefinition d;
    return readDefinition(index, d) && (d.flags & ColumnFlag::DrillDown) != 0;
}

// Without a window the value is dropped. definition() never sets DrillDown, so a recreate or a new
// insertion also clears it.
void CColumn::setAllowDrillDown(bool value)
{
    int32_t index = -1;
    ColumnDefinition d;
    if (!readDefinition(index, d))
        return;
    d.flags = value ? d.flags | ColumnFlag::DrillDown : d.flags & ~ColumnFlag::DrillDown;
    m_owner->SetColumnDefinition(index, d);
}

// The outside window has no frame of its own, so its client rectangle is its window
// rectangle and each side converts as it is.
double CColumn::position(int side) const
{
    Rect r;
    if (!m_owner->IsCreated() || !m_owner->GetColumnRect(m_index - 1, r))
        return 0;
    const int32_t sides[4] = {r.top, r.bottom, r.left, r.right};
    // side must be 0 to 3, in the order top, bottom, left, right. Returns 0 when there is no
    // window or the window returns no rectangle.
    return m_owner->ToContainerUnits(sides[side]);
}

// Only calculator, date and popup columns open a popup. For other control types the call does
// nothing.
void CColumn::showPopup()
{
    if (m_s.controlType == lstCtlCalculator || m_s.controlType == lstCtlDate ||
        m_s.controlType == lstCtlPopup)
        m_owner->ShowColumnPopup(*this);
}

// ---- columns ----

const MemberTable<CColumns>& CColumns::members()
{
    // Shared by Item and _Item. An index that is not found throws, where the popup collection
    // returns Nothing instead.
    static const auto item = [](CColumns& c, Args& a) {
        const auto column = c.at(c.findColumn(automation::optionalArg(a, 0)));
        if (!column)
            throwBadIndex(QStringLiteral("Columns"));
        return Variant(basic::ObjectRef(column));
    };
    static const auto t =
        MemberTable<CColumns>()
            .property(1, "Count", [](CColumns& c, Args&) { return Variant(c.count()); })
            .method(2, "Clear",
                    [](CColumns& c, Args&) {
                        c.clear();
                        return Variant();
                    })
            .method(3, "Add",
                    [](CColumns& c, Args& a) {
                        // All four arguments are optional: the 1-based position, the key, the
                        // caption and the width.
                        return Variant(basic::ObjectRef(
                            c.add(automation::optionalArg(a, 0), automation::optionalArg(a, 1),
                                  automation::optionalArg(a, 2), automation::optionalArg(a, 3))));
                    })
            .method(4, "Remove",
                    [](CColumns& c, Args& a) {
                        c.remove(automation::optionalArg(a, 0));
                        return Variant();
                    })
            .property(5, "Item", item)
            .property(automation::DispIdValue, "_Item", item)
            .method(automation::DispIdNewEnum, "_NewEnum", [](CColumns& c, Args&) {
                return Variant(basic::ObjectRef(
                    std::make_shared<CEnumVariant<CColumn>>(c.shared_from_this(), c.items())));
            });
    return t;
}

CColumns::CColumns(std::shared_ptr<CListViewWnd> owner) : m_owner(std::move(owner)) {}

std::shared_ptr<CColumn> CColumns::at(int32_t position) const
{
    return position >= 0 && position < count() ? m_items[size_t(position)] : nullptr;
}

// Returns a 0-based position or -1. Text matches Key only, with no numeric fallback, so "2" finds
// a column keyed "2" and never position 1. With duplicate keys the first one wins.
int32_t CColumns::findColumn(const Variant& index) const
{
    if (index.isString()) {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i]->settings().key == index.stringValue())
                return int32_t(i);
        return -1;
    }
    if (index.isObject()) {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == index.objectValue())
                return int32_t(i);
        return -1;
    }
    const auto number = optionalLong(index);
    // Numbers are 1-based. Anything outside 1 to count, or anything that is not a number, gives
    // -1.
    return number && *number >= 1 && *number <= count() ? *number - 1 : -1;
}

// The control is marked modified first. The column gets its settings before it is inserted, and
// the collection is renumbered before applyToWindow, so the column's m_index is correct by the
// time the window is reached.
std::shared_ptr<CColumn> CColumns::add(const Variant& index, const Variant& key, const Variant& caption,
                                       const Variant& width)
{
    m_owner->SetModified();
    const int32_t wanted = optionalLong(index).value_or(-1);
    // The position is 1-based and clamped. With 3 columns, an index of 2 inserts at position 1.
    // Both 0 and 1 insert first, while a missing index, -5 or 4 appends at position 3.
    const int32_t position = wanted < 0 || wanted > count() ? count() : std::max(0, wanted - 1);
    auto column = std::make_shared<CColumn>(m_owner);
    ColumnSettings s;
    s.key = optionalString(key).value_or(QString());
    s.caption = optionalString(caption).value_or(QStringLiteral("Column"));
    s.width = optionalInteger(width).value_or(int16_t(16));
    column->setSettings(s);
    m_items.insert(m_items.begin() + position, column);
    renumber();
    column->applyToWindow(position);
    return column;
}

// The collection position doubles as the window index for DeleteColumn. An index that is not found
// does nothing.
void CColumns::remove(const Variant& index)
{
    const int32_t position = findColumn(index);
    if (position < 0)
        return;
    m_items.erase(m_items.begin() + position);
    renumber();
    if (m_owner->IsCreated())
        m_owner->DeleteColumn(position);
    m_owner->SetModified();
}

// Removes from the front, deleting window column 0 each time and renumbering after each removal.
// It does not mark the control modified. Each column's id is freed when its last reference goes.
void CColumns::clear()
{
    while (!m_items.empty()) {
        m_items.erase(m_items.begin());
        renumber();
        if (m_owner->IsCreated())
            m_owner->DeleteColumn(0);
    }
}

// Inserts every column at its collection position, in order. CColumns::load calls this when the
// window already exists.
void CColumns::applyAll()
{
    for (int32_t i = 0; i < count(); ++i)
        m_items[size_t(i)]->applyToWindow(i);
}

void CColumns::renumber()
{
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->setIndex(int16_t(i + 1));
}

// writeColumnsBlock signals failure with an empty block and an error text, and that failure
// becomes a SaveFailed error here.
QByteArray CColumns::save() const
{
    std::vector<ColumnSettings> settings;
    for (const auto& c : m_items)
        settings.push_back(c->storedSettings());
    QString error;
    QByteArray block = writeColumnsBlock(settings, &error);
    if (block.isEmpty())
        throw basic::RuntimeError(SaveFailed, error, QStringLiteral("Columns"));
    return block;
}

void CColumns::load(const QByteArray& block)
{
    std::vector<ColumnSettings> settings;
    QString error;
    // A block that cannot be read throws before clear(), so the existing columns are left as they
    // were.
    if (!readColumnsBlock(block, settings, error))
        throw basic::RuntimeError(basic::err::InvalidPropertyValue, error, QStringLiteral("Columns"));
    clear();
    // An empty block still gives one column, with every setting at its default.
    if (settings.empty())
        settings.emplace_back();
    for (const auto& s : settings) {
        auto column = std::make_shared<CColumn>(m_owner);
        column->setSettings(s);
        m_items.push_back(column);
    }
    // Renumbering comes before applyAll so that each column's m_index is correct when it reaches
    // the window.
    renumber();
    // Loaded before the window exists, they reach it at window creation; a control
    // that already has its window shows them at once.
    if (m_owner->IsCreated())
        applyAll();
}

} // namespace listgrid
