/*
 * Fixtures shared by the list and grid tests. ControlOnForm places one control on a container form
 * through a site. It records each event the site raises, in order, in raised, and passes the event
 * on to an optional onEvent handler. It also gives direct access to the control's window and table
 * view. expectDataSourceRefused checks that a non-data object set as DataSource throws and leaves
 * the control unbound. MemoryData answers the data-control interface from a vector of records and
 * logs the moves, finds and reads made on it, so tests can see how the control walked the data.
 */
#pragma once

#include "controls/listgrid/Columns.h"
#include "controls/listgrid/ListGridControl.h"
#include "controls/listgrid/host/ContainerForm.h"

#include "package/datacontrol/DataControlInterface.h"
#include "package/listwindow/ListWindow.h"

#include "platform/automation/MemberTable.h"
#include "platform/basic/RuntimeError.h"

#include <QTest>

#include <QTableView>

#include <memory>
#include <vector>

// A control of either class on a container form, shown offscreen, with every event
// it raises recorded (and answered through `onEvent` when a test sets it).
template <class Control> struct ControlOnForm
{
    // One recorded event: its name and arguments, pushed before onEvent runs.
    struct Raised
    {
        QString name;
        automation::Args args;
    };

    // Passing place as false leaves the control off the form, so a test can call placeOnForm
    // itself, for example with a stored design.
    explicit ControlOnForm(const QString& name = QStringLiteral("ctl"), bool place = true)
    {
        form.resize(640, 400);
        if (place)
            placeOnForm(name);
    }
    // The destructor body runs before form is destroyed, so site is cleared while the site it
    // points to still exists.
    ~ControlOnForm() { site = nullptr; }

    // Call once per fixture. stored chooses between loading a saved property bag and starting a
    // new default control. If load throws, site and the event handler are already set, so a test
    // can catch the error and still inspect the control.
    void placeOnForm(const QString& name, const controlframework::PropertyBag* stored = nullptr)
    {
        // Each placement takes the next tab index, starting at 0.
        site = &form.addControl(control, QStringLiteral("Vorlen.Ctrl"), name, int32_t(tabIndex++));
        // Recording happens before the test's handler runs, so raised holds every event even when
        // onEvent is unset.
        site->onEvent = [this](automation::DispId, const QString& event, automation::Args& args) {
            raised.push_back({event, args});
            if (onEvent)
                onEvent(event, args);
        };
        if (stored)
            site->load(*stored);
        else
            site->initNew();
        site->move(150, 150, 7500, 4500);
        form.show();
        site->setVisible(true);
    }

    automation::ObjectRef object() const { return site->object(); }
    // Both window() and view() dereference the control's window without a check, so placeOnForm
    // must have run first.
    vllist::ListWindow& window() const { return *control->window(); }
    QTableView& view() const { return *control->window()->view(); }
    // Counts events of exactly this name in raised, so only those since the test last cleared it.
    int count(const QString& event) const
    {
        int n = 0;
        for (const auto& r : raised)
            n += r.name == event ? 1 : 0;
        return n;
    }
    // Columns "Code", "Name" and "Balance" (Double), replacing the default one.
    void addColumns()
    {
        // Works on the control's live collection. Clearing drops the default column first, so the
        // three added columns are the only ones.
        auto cols = control->columns();
        cols->clear();
        cols->add(basic::Variant::missing(), QStringLiteral("Code"), QStringLiteral("Code"), int16_t(8));
        cols->add(basic::Variant::missing(), QStringLiteral("Name"), QStringLiteral("Name"), int16_t(20));
        const auto balance = cols->add(basic::Variant::missing(), QStringLiteral("Balance"),
                                       QStringLiteral("Balance"), int16_t(10));
        // Only Balance gets a data type; Code and Name keep the collection's default.
        balance->setDataType(listgrid::lstDataDouble);
    }
    QString cellText(int row, int column) const
    {
        // Reads the display text through the view's model, as the user sees it, not through the
        // control's items.
        return view().model()->index(row, column).data().toString();
    }

    listgrid::ContainerForm form;
    // Created with the fixture and handed to the form by addControl, so both hold the control.
    std::shared_ptr<Control> control = std::make_shared<Control>();
    // Non-owning: it points at the site the form owns.
    listgrid::FormControlSite* site = nullptr;
    std::vector<Raised> raised;
    // Optional. It receives the same arguments by reference, so a test answers the control by
    // setting an argument, as notifications() does with ValidateOnChange.
    std::function<void(const QString&, automation::Args&)> onEvent;
    int tabIndex = 0;
};

// Setting an object that is no data control as DataSource is refused with the
// library's error, and leaves the control unbound.
template <class Form> void expectDataSourceRefused(Form& f, const basic::ObjectRef& wrong)
{
    // The put must throw; reaching QFAIL means the refusal did not happen.
    try {
        f.object()->put(QStringLiteral("DataSource"), basic::Variant(wrong));
        QFAIL("no error");
    } catch (const basic::RuntimeError& e) {
        // Both the error number and the exact text must match.
        QCOMPARE(e.number(), int32_t(0x800A0035u));
        QCOMPARE(e.description(), QStringLiteral("Data Source is not valid"));
    }
    QVERIFY(!f.control->isBound());
}

// A data control in memory: records of code, name, balance, some of them deleted.
class MemoryData : public automation::Object, public vldata::DataControlInterface
{
public:
    struct Record
    {
        QString code;
        QString name;
        double balance = 0;
        bool deleted = false;
    };

    // The three fields are fixed at construction. ReadRecord writes each record's values into this
    // same layout, so a caller holding the layout from GetFieldLayout sees the current record.
    MemoryData()
    {
        m_layout = std::make_shared<vldata::FieldLayout>();
        // The arguments are size, SQL type and decimal places; only BALANCE has 2 decimals.
        m_layout->m_fields = {field("ACCOUNT_REF", 8, 12, 0), field("NAME", 30, 12, 0),
                              field("BALANCE", 8, 8, 2)};
    }
    QString className() const override { return QStringLiteral("Data"); }
    // No member is exposed by name: every lookup and every invoke throws.
    automation::DispId idOfName(const QString& name) const override { automation::throwUnknownName(name); }
    basic::Variant invoke(automation::DispId id, automation::Invoke, automation::Args&,
                          const basic::Variant&) override
    {
        automation::throwMemberNotFound(id);
    }

    // Every method returns 0 for success and gives its result through the out parameter. EOF holds
    // once the position reaches the record count, so an empty vector starts at EOF.
    int32_t IsEOF(uint8_t& eof) const override
    {
        eof = m_position >= int32_t(records.size()) ? 1 : 0;
        return 0;
    }
    int32_t GetFieldLayout(std::shared_ptr<vldata::FieldLayout>& layout) override
    {
        // A test sets noLayout to make the layout request fail with an error result instead of 0.
        if (noLayout)
            return int32_t(0x80004005u);
        layout = m_layout;
        return 0;
    }
    int32_t GetRecordCount(int32_t& count) const override
    {
        count = int32_t(records.size());
        return 0;
    }
    // Record numbers are 1-based here: MoveToRecord(1) sets position 0. Each call is appended to
    // moves.
    int32_t MoveToRecord(int32_t recordNumber) override
    {
        moves.push_back(recordNumber);
        m_position = recordNumber - 1;
        return 0;
    }
    int32_t MoveToFirstRecord() override
    {
        m_position = 0;
        return 0;
    }
    // There is no bound check; IsEOF reports running past the end.
    int32_t MoveToNextRecord() override
    {
        ++m_position;
        return 0;
    }
    // Finds the first record at or after startRow, a 0-based position, whose name starts with
    // text, ignoring case; otherwise the result is -1. The fourth argument is ignored, and each
    // call is logged. Example: for names Alpha, Beta and alright, text "al" with startRow 1 gives
    // 2.
    int32_t FindRecord(const basic::Variant& text, const basic::Variant& fieldName,
                       const basic::Variant& startRow, const basic::Variant&, int32_t& result) const override
    {
        finds.push_back({text, fieldName, startRow});
        result = -1;
        for (int32_t r = startRow.intValue(); r < int32_t(records.size()); ++r)
            if (records[size_t(r)].name.startsWith(text.stringValue(), Qt::CaseInsensitive)) {
                result = r;
                break;
            }
        return 0;
    }
    int32_t ReadRecord(int32_t& status) override
    {
        // at throws std::out_of_range when the position is outside records.
        const Record& r = records.at(size_t(m_position));
        // Status 1 marks a deleted record, but its values are still written to the layout.
        status = r.deleted ? 1 : 0;
        m_layout->m_fields[0].value = r.code;
        m_layout->m_fields[1].value = r.name;
        m_layout->m_fields[2].value = r.balance;
        ++reads;
        return 0;
    }

    std::vector<Record> records;
    bool noLayout = false;
    int reads = 0;
    // finds is appended to from the const FindRecord, hence mutable. Each entry holds the text,
    // field name and start row.
    mutable std::vector<int32_t> moves;
    mutable std::vector<std::vector<basic::Variant>> finds;

private:
    static vldata::Field field(const char* name, int32_t size, int16_t sqlType, int16_t decimals)
    {
        vldata::Field f;
        f.name = QLatin1String(name);
        f.size = size;
        f.sqlType = sqlType;
        f.decimalPlaces = decimals;
        return f;
    }
    std::shared_ptr<vldata::FieldLayout> m_layout;
    // 0-based index into records.
    int32_t m_position = 0;
};
