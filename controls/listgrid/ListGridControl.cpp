/*
 * Base shared by the list and grid controls. It owns the window wrapper, columns, items and drag
 * data, creates the list window once the properties are initialised or loaded, and keeps the stock
 * and shared persisted properties. A data control, found by its DataSource name or given as an
 * object, is kept with its field layout and wired in by refresh, which picks the virtual row count
 * and the paged callback. Window notifications reach the derived notification through
 * windowCommand, and keys the view receives become KeyDown, KeyUp and KeyPress events through
 * Watcher. Derived classes supply styleBits, exchange, configureNewWindow, bindDataControl and
 * firstUnfreeze.
 */
#include "controls/listgrid/ListGridControl.h"

#include "controls/listgrid/Columns.h"
#include "controls/listgrid/ColumnsBlock.h"
#include "controls/listgrid/DropTarget.h"
#include "controls/listgrid/Items.h"
#include "controls/listgrid/LibraryState.h"
#include "controls/listgrid/RowPacking.h"
#include "controls/listgrid/VirtualKeys.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QWidget>

namespace listgrid {

using automation::Args;
using basic::Variant;
using controlframework::PropertyBag;
using controlframework::PropertyExchange;

namespace {

// One counter for every list and grid window of the process: the first gets 1.
int32_t nextControlId()
{
    // The counter only grows, so no number is handed out twice while the process runs.
    static int32_t last = 0;
    return ++last;
}

} // namespace

// Watches the control's widget (its placement) and the window's view (its keys).
class ListGridControl::Watcher : public QObject
{
public:
    // One filter is installed on both the control's widget and the window's view, so eventFilter
    // tells them apart by the watched object.
    explicit Watcher(ListGridControl& control) : m_control(control) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_control.widget() && event->type() == QEvent::Move)
            m_control.placed();
        // Keys only as the view gets them: a key it ignores goes on to the control's
        // widget, and must not be reported twice.
        else if (watched != m_control.widget() &&
                 (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
            return m_control.keyEvent(event);
        return false;
    }

private:
    ListGridControl& m_control;
};

// m_lock is built from the library's live-object counter. The wrapper is created first because
// columns and items share it. The widget takes no focus until createWindow makes the view its
// focus proxy.
ListGridControl::ListGridControl(bool grid) : m_lock(liveObjects()), m_grid(grid)
{
    if (grid)
        m_wnd = std::make_shared<CGridViewWnd>(this);
    else
        m_wnd = std::make_shared<CListViewWnd>(this);
    m_columns = std::make_shared<CColumns>(m_wnd);
    m_items = std::make_shared<CItems>(m_wnd);
    m_dataObjectForDrag = std::make_shared<CVBDataObject>();
    m_watcher = std::make_unique<Watcher>(*this);
    widget()->installEventFilter(m_watcher.get());
    widget()->setFocusPolicy(Qt::NoFocus);
}

// The data control is released first. The filter is removed from the widget before the window is
// destroyed.
ListGridControl::~ListGridControl()
{
    releaseDataControl();
    // Objects the host still holds find no control from here on.
    m_wnd->detach();
    if (widget())
        widget()->removeEventFilter(m_watcher.get());
    m_window.reset();
}

void ListGridControl::setModified()
{
    // An empty name is reported here, so setDataSource also names DataSource separately.
    propertyChanged(QString());
}

bool ListGridControl::isUserMode() const
{
    return hasHost() && host().ambientUserMode();
}

void ListGridControl::repaint()
{
    if (m_window)
        m_window->view()->viewport()->update();
    else if (widget())
        widget()->update();
}

const ClientSite* ListGridControl::clientSite() const
{
    // Returns nullptr without a host, or when the host is not a ClientSite.
    return hasHost() ? dynamic_cast<const ClientSite*>(&host()) : nullptr;
}

ClientSite* ListGridControl::clientSite()
{
    return hasHost() ? dynamic_cast<ClientSite*>(&host()) : nullptr;
}

// ---- life cycle ----

void ListGridControl::resetShared()
{
    // AutoRedraw is true here, while a saved state without it loads false. The font is the host's
    // ambient font, or a default FontInfo when there is no host.
    m_dataSource = NoSource;
    m_pagedCount = 0;
    m_visibleItems = 0;
    m_alternateItems = 0;
    m_alternate[0] = colours::Back;
    m_alternate[1] = colours::Fore;
    m_alternate[2] = colours::HighlightedBack;
    m_alternate[3] = colours::HighlightedFore;
    m_autoRedraw = true;
    m_oleDragMode = 0;
    m_oleDropMode = 0;
    m_appearance = 1;
    m_borderStyle = 0;
    m_enabled = true;
    m_font = ambientFont();
    applyFont();
}

void ListGridControl::initProperties()
{
    // Columns are loaded before createWindow because configureNewWindow applies them to the new
    // window.
    resetProperties();
    m_columns->load({});
    createWindow();
}

void ListGridControl::readProperties(const PropertyBag& bag)
{
    // The window is created only after every property is read, so styleBits and configureNewWindow
    // see the loaded values.
    PropertyExchange px(const_cast<PropertyBag&>(bag), PropertyExchange::Direction::Load, PersistVersion);
    exchangeStock(px);
    exchange(px);
    createWindow();
    // A stored value that could not be used (a damaged "Columns" block, a text where
    // a number belongs) is reported once the control is whole: with its window, the
    // default for what was damaged and every other property read.
    px.finish();
}

void ListGridControl::writeProperties(PropertyBag& bag) const
{
    PropertyExchange px(bag, PropertyExchange::Direction::Save, PersistVersion);
    // The exchange routines are non-const because loading goes through them too, hence the
    // const_cast.
    auto& self = const_cast<ListGridControl&>(*this);
    self.exchangeStock(px);
    self.exchange(px);
}

void ListGridControl::exchangeStock(PropertyExchange& px)
{
    px.exchange(QStringLiteral("Appearance"), m_appearance, int16_t(1));
    px.exchange(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(0));
    px.exchange(QStringLiteral("Enabled"), m_enabled, true);
    px.exchange(QStringLiteral("Font"), m_font, ambientFont());
    // The loaded Enabled and Font are pushed to the widget only when loading.
    if (px.isLoading()) {
        applyEnabled();
        applyFont();
    }
}

controlframework::FontInfo ListGridControl::ambientFont() const
{
    return hasHost() ? host().ambientFont() : controlframework::FontInfo{};
}

void ListGridControl::setFont(const controlframework::FontInfo& font)
{
    m_font = font;
    applyFont();
    setModified();
}

void ListGridControl::applyFont()
{
    if (!widget())
        return;
    // The window and its editors take the font from the control's widget.
    widget()->setFont(m_font.toQFont());
    if (m_window)
        m_window->fitRowsToFont();
}

void ListGridControl::exchangeColumns(PropertyExchange& px)
{
    QByteArray block;
    // A Columns entry stored as a plain value, or a block that load rejects, is kept in px for
    // later reporting. The control then falls back to no columns and loading goes on.
    if (px.isLoading()) {
        const QString name = QStringLiteral("Columns");
        try {
            if (!px.exchangeBinary(name, block))
                throw basic::RuntimeError(
                    basic::err::InvalidPropertyValue,
                    damagedColumnsBlock(QStringLiteral("it is stored as a value, not as a block")), name);
            m_columns->load(block);
        } catch (const basic::RuntimeError& e) {
            px.keep(e, name);
            m_columns->load({});
        }
    } else {
        // Saving writes the current columns as a binary block.
        block = m_columns->save();
        px.exchangeBinary(QStringLiteral("Columns"), block);
    }
}

void ListGridControl::createWindow()
{
    // The window is created once per control, and later calls do nothing.
    if (m_window)
        return;
    // The style the window is created with (the grid's paged bit is taken here).
    m_style = styleBits();
    m_window = vllist::ListWindow::create(
        QLatin1String(m_grid ? vllist::GridViewClass : vllist::ListViewClass), this, widget());
    m_controlId = nextControlId();
    m_window->setWindowStyle(m_style);
    m_window->setGeometry(widget()->rect());
    // The view is watched for keys. The widget's focus is forwarded to the view because the widget
    // itself takes none.
    m_window->view()->installEventFilter(m_watcher.get());
    registerDropTarget();
    widget()->setFocusProxy(m_window->view());
    m_window->show();
    configureNewWindow();
    // A refresh done by configureNewWindow's connect is forgotten here. m_refreshed therefore
    // records only refreshes made after window creation, which firstUnfreeze checks.
    m_refreshed = false;
    // placed then works out the starting Enabled state from the widget's position.
    placed();
}

void ListGridControl::resize()
{
    if (m_window)
        m_window->setGeometry(widget()->rect());
}

void ListGridControl::show()
{
    // The first show unfreezes events, unless the host has frozen them, which runs firstUnfreeze
    // once.
    if (!m_initialised && !m_frozen)
        freezeEvents(false);
}

void ListGridControl::freezeEvents(bool freeze)
{
    // Freezing only records the state that windowCommand checks. Unfreezing runs firstUnfreeze the
    // first time only, and only once a window exists.
    m_frozen = freeze;
    if (freeze || m_initialised || !m_window)
        return;
    m_initialised = true;
    try {
        firstUnfreeze();
    } catch (const basic::RuntimeError&) {
        // A data source that cannot be bound leaves the control unbound; there is no
        // caller here to tell.
    }
}

void ListGridControl::updateStyle()
{
    m_style = styleBits();
    if (m_window)
        m_window->setWindowStyle(m_style);
    m_wnd->RefreshStyle();
    repaint();
}

// ---- placement, Enabled ----

void ListGridControl::placed()
{
    // This runs only in user mode. Enabled is reapplied only when the away flag changes. For
    // example, a 200-wide widget at x -300 is away, while one at x -100 still reaches x 100 and is
    // not.
    if (!isUserMode() || !widget())
        return;
    const QRect g = widget()->geometry();
    // Wholly left of the container's origin, as a hidden tab page places it.
    const bool away = g.left() < 0 && g.left() + g.width() < 0;
    if (away == m_placedAway)
        return;
    m_placedAway = away;
    applyEnabled();
}

void ListGridControl::applyEnabled()
{
    // m_enabledBusy makes a setEnabled that arrives while the widget changes here return at once.
    // It therefore cannot overwrite m_enabled with the value forced by placement.
    m_enabledBusy = true;
    widget()->setEnabled(m_enabled && !m_placedAway);
    m_enabledBusy = false;
}

void ListGridControl::setEnabled(bool enabled)
{
    if (m_enabledBusy)
        return;
    m_enabled = enabled;
    applyEnabled();
    setModified();
}

void ListGridControl::setAppearance(int16_t value)
{
    m_appearance = value;
    // A nonzero Appearance gives a styled panel frame and 0 a plain box. Without a window, only
    // the value is stored.
    if (m_window)
        m_window->view()->setFrameShape(value ? QFrame::StyledPanel : QFrame::Box);
    setModified();
}

void ListGridControl::setBorderStyle(int16_t value)
{
    // BorderStyle is only stored and persisted here.
    m_borderStyle = value;
    setModified();
}

void ListGridControl::setMousePointerValue(int32_t value)
{
    m_mousePointer = value;
    // The window under the pointer shows it: its own rule decides which is busy.
    m_wnd->SetMousePointer(value);
}

// ---- shared properties ----

void ListGridControl::setPagedCount(int32_t count)
{
    m_pagedCount = count;
    m_wnd->SetVirtualRowCount(count);
    setModified();
    repaint();
}

void ListGridControl::setVisibleItems(int32_t count)
{
    m_visibleItems = count;
    m_wnd->SetVisibleRows(count);
    setModified();
    repaint();
}

void ListGridControl::sendAlternateColours()
{
    // Each stored colour goes through windowColour, with the matching default colour as its second
    // argument.
    const vllist::ColourQuartet quartet{windowColour(m_alternate[0], colours::Back),
                                        windowColour(m_alternate[1], colours::Fore),
                                        windowColour(m_alternate[2], colours::HighlightedBack),
                                        windowColour(m_alternate[3], colours::HighlightedFore)};
    m_wnd->SetAlternateColours(m_alternateItems, quartet);
}

void ListGridControl::setAlternateItems(int16_t count)
{
    m_alternateItems = count;
    sendAlternateColours();
    setModified();
}

void ListGridControl::setAlternateColour(int slot, uint32_t colour)
{
    // The slot follows exchange's order: 0 back, 1 fore, 2 highlighted back, 3 highlighted fore.
    m_alternate[slot] = colour;
    sendAlternateColours();
    setModified();
}

void ListGridControl::setAutoRedraw(bool on)
{
    m_autoRedraw = on;
    m_wnd->SetRedraw(on);
    setModified();
}

void ListGridControl::setOleDragMode(int16_t mode)
{
    m_oleDragMode = mode;
    m_wnd->SetDragEnabled(mode != 0);
    setModified();
}

void ListGridControl::setOleDropMode(int16_t mode)
{
    m_oleDropMode = mode;
    setModified();
}

// ---- data sources ----

vldata::DataControlInterface* ListGridControl::dataControlOf(const basic::ObjectRef& object) const
{
    // Only a data control gives its interface; anything else set as the source is refused.
    auto* data = dynamic_cast<vldata::DataControlInterface*>(object.get());
    if (!data)
        throw basic::RuntimeError(DataSourceInvalid, QStringLiteral("Data Source is not valid"), className());
    return data;
}

void ListGridControl::setDataSource(const Variant& value)
{
    // An object binds directly and leaves the stored DataSource name unchanged. A null object
    // releases any binding and refreshes. A non-null object that is not a data control throws even
    // outside user mode, where a valid one is otherwise ignored. Any other value is stored as the
    // name and rebinds by name.
    if (value.isObject()) {
        const basic::ObjectRef& object = value.objectValue();
        if (!object) {
            // Nothing: the control lets go of what it was bound to.
            if (m_data) {
                releaseDataControl();
                releasedByModeChange();
            }
            refresh();
            return;
        }
        vldata::DataControlInterface* data = dataControlOf(object);
        if (!isUserMode())
            return;
        bindDataControl(object, data);
        refresh();
        return;
    }
    const QString name = basic::CStr(value);
    m_dataSource = name; // read back as set, "" too
    propertyChanged(QStringLiteral("DataSource"));
    connectByName();
    setModified();
}

void ListGridControl::connectByName()
{
    // Outside user mode nothing happens. NoSource and PagedSource look nothing up, so they release
    // an existing binding. A bind failure throws before refresh.
    if (!isUserMode())
        return;
    basic::ObjectRef found;
    if (m_dataSource != NoSource && m_dataSource != PagedSource)
        found = FindContainerControl(m_dataSource, QLatin1String(DataControlClassId), clientSite());
    auto* data = dynamic_cast<vldata::DataControlInterface*>(found.get());
    if (data) {
        bindDataControl(found, data);
    } else if (m_data) {
        // Another mode (or a name that matches nothing) lets go of the data control.
        releaseDataControl();
        releasedByModeChange();
    }
    refresh();
}

bool ListGridControl::keepDataControl(basic::ObjectRef object, vldata::DataControlInterface* data)
{
    // The object is kept even when the layout fails, so a false result leaves it for the caller to
    // release. Failure means GetFieldLayout returned a negative value or gave no layout.
    releaseDataControl();
    m_dataObject = std::move(object);
    m_data = data;
    if (m_data->GetFieldLayout(m_layout) < 0 || !m_layout) {
        m_layout.reset();
        return false;
    }
    return true;
}

void ListGridControl::releaseDataControl()
{
    m_layout.reset();
    m_data = nullptr;
    m_dataObject.reset();
}

bool ListGridControl::readFieldInfo(const QString& dataField, FieldInfo& info)
{
    // An unbound control first tries to connect by name and swallows any error. It then uses the
    // kept layout or asks the data control for a fresh one. It returns false for an empty or
    // NoSource field, for no data control, and for a path that fieldByPath does not find.
    if (dataField.isEmpty() || dataField == NoSource)
        return false;
    try {
        if (!m_data)
            connectByName();
    } catch (const basic::RuntimeError&) {
        return false;
    }
    if (!m_data)
        return false;
    std::shared_ptr<vldata::FieldLayout> layout = m_layout;
    if (!layout && m_data->GetFieldLayout(layout) < 0)
        return false;
    const vldata::Field* field = layout ? layout->fieldByPath(dataField) : nullptr;
    if (!field)
        return false;
    info.size = field->size;
    info.sqlType = field->sqlType;
    info.decimalPlaces = field->decimalPlaces;
    return true;
}

void ListGridControl::packCurrentRecord(std::vector<char>& row, bool& deleted)
{
    // The row is zeroed first, so a deleted record, and bytes packRecord does not write, read as
    // zeros. The low bit of the status marks the record deleted.
    std::fill(row.begin(), row.end(), char(0));
    int32_t status = 0;
    m_data->ReadRecord(status);
    deleted = (status & 1) != 0;
    if (!deleted && m_layout)
        packRecord(*m_columns, *m_layout, row);
}

int32_t ListGridControl::refresh()
{
    vllist::PagedProc proc = nullptr;
    // With no columns, the virtual row count is left alone and the paged callback is cleared.
    // Otherwise a control whose bound data comes in pages takes its count from the data control,
    // and everything else uses PagedCount. For example, three columns with no binding and
    // PagedCount 500 in paged mode give 500 rows and the callback.
    if (m_columns->count() > 0) {
        const bool pagesBound = m_data && pagesBoundRows();
        int32_t count = m_pagedCount;
        if (pagesBound)
            m_data->GetRecordCount(count);
        m_wnd->SetVirtualRowCount(count);
        if (pagesBound || isPaged())
            proc = pagedProc();
    }
    m_wnd->SetPagedUserData(reinterpret_cast<vllist::LParam>(this));
    const int32_t result = m_wnd->SetPagedProc(proc);
    m_refreshed = true;
    return result;
}

// ---- events and notifications ----

void ListGridControl::windowCommand(vllist::Window&, uint16_t code)
{
    // Notifications are dropped while events are frozen, and no RuntimeError from notification
    // gets back into the window.
    if (m_frozen)
        return;
    try {
        notification(code);
    } catch (const basic::RuntimeError&) {
        // Nothing throws back into the window; the notification ends here.
    }
}

void ListGridControl::fire(automation::DispId id, const char* name, Args args)
{
    // Taking args by value lets callers pass temporaries. fireByRef leaves the arguments readable
    // after the handler runs, as KeyPress needs.
    fireByRef(id, name, args);
}

void ListGridControl::fireByRef(automation::DispId id, const char* name, Args& args)
{
    try {
        raiseEvent(id, QLatin1String(name), args);
    } catch (const basic::RuntimeError&) {
        // The host's handler failed; the control carries on.
    }
}

int16_t ListGridControl::shiftState()
{
    return shiftState(QGuiApplication::queryKeyboardModifiers());
}

int16_t ListGridControl::shiftState(Qt::KeyboardModifiers m)
{
    // Shift gives 1, Control 2 and Alt 4, added together. For example, Ctrl+Alt gives 6.
    return int16_t(((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
                   ((m & Qt::AltModifier) ? 4 : 0));
}

void ListGridControl::moveFocusByTabIndex(bool backward)
{
    // Focus moves from this control's entry among the container's objects. If the control is not
    // found there, nothing happens.
    ClientSite* site = clientSite();
    if (!site || !hasHost())
        return;
    // The extended control: the container's entry for this control.
    for (const auto& object : site->containerObjects())
        if (object.object.get() == this) {
            MoveFocusByTabIndex(object.extended, site, backward);
            return;
        }
}

namespace {

// KeyPress is raised for the printable Latin-1 characters and for Backspace,
// Enter and Escape.
bool isKeyPressCharacter(char16_t c)
{
    // For example, 'a' (0x61) and 0xE9 qualify, while Tab (9) and anything above 0xFF do not.
    return (c >= 0x20 && c <= 0xFF) || c == 8 || c == 13 || c == 27;
}

} // namespace

bool ListGridControl::keyEvent(QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    const int16_t code = virtualKeyCode(*key);
    const int16_t shift = shiftState(key->modifiers());
    // KeyUp is not fired for auto-repeat releases, and a release is never swallowed.
    if (event->type() == QEvent::KeyRelease) {
        if (!key->isAutoRepeat())
            fire(-604, "KeyUp", Args{Variant(code), Variant(shift)});
        return false;
    }
    // Every press fires KeyDown. Only a single KeyPress character then fires KeyPress, whose
    // argument the handler may change.
    fire(-602, "KeyDown", Args{Variant(code), Variant(shift)});
    const QString text = key->text();
    if (text.size() != 1 || !isKeyPressCharacter(text.at(0).unicode()))
        return false;
    Args args{Variant(int16_t(text.at(0).unicode()))};
    fireByRef(-603, "KeyPress", args);
    // A handler's value of 0 swallows the key, and any other value is sent to the window instead
    // of the typed character. For example, changing 97 to 65 sends 'A'.
    const int16_t ascii = basic::CInt(args.at(0));
    if (ascii == 0)
        return true; // the host swallowed the character
    m_wnd->SendTypedChar(uint16_t(ascii));
    return false;
}

// Drag and drop: DragDrop.cpp.

} // namespace listgrid
