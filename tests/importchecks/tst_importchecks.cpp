/*
 * Tests the import field checks against a small fake company and records every error entry the
 * checks produce. View fakes keep what the checks write, and FakeRecord objects stand in for the
 * package's records. Fixture wires the views, records and settings into one ImportContext. Each
 * data row sets a column layout, then options, then a line, calls checkFields, and compares the
 * entries (message, column, value) and ErrCount with what it expects. Other tests cover the two
 * character scans, transaction numbers, inputs that raise run-time errors, the validity flags,
 * batch logging and re-read settings. The rest cover a whole stage-one run through a scripted
 * engine and the memory held by over-long values, each measured in a child process.
 */
#include "app/import/checks/FieldChecks.h"
#include "app/import/checks/FieldScans.h"

#include "app/import/ErrorEntries.h"
#include "app/import/ErrorListView.h"
#include "app/import/ImportContext.h"
#include "app/import/StageOne.h"
#include "app/import/ImportLine.h"
#include "app/import/ImportLogView.h"
#include "app/import/ImportSettings.h"
#include "app/import/MainWindowView.h"
#include "app/import/SettingsFormView.h"

#include "platform/automation/Object.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/settings/SettingsStore.h"

#include "tests/support/ChildRun.h"

#include <QHash>
#include <QStringList>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <new>

#include <unistd.h>

using basic::Variant;
using importer::ImportContext;

namespace {

// Windows that only keep what the checks write.
struct NullMainWindow : importer::MainWindowView
{
    void setToolbarButtonEnabled(int, bool) override {}
    void setToolbarButtonCaption(int, const QString&) override {}
    QString txtImportFile() const override { return {}; }
    void setTxtImportFile(const QString&) override {}
    void setTxtLineNo(const QString&) override {}
    void setTxtCurrentLine(const QString&) override {}
    void setLblStatus(const QString&) override {}
    void setValidationProgressBarValue(int) override {}
    void setValidationProgressBarMax(int) override {}
    void setValidationProgressBarVisible(bool) override {}
    void playAnimation1(const QString&) override {}
    void stopAnimation1() override {}
    void setAnimation1Visible(bool) override {}
    void setErrorsFoundIMG(bool, bool) override {}
    void setNoErrorFoundIMG(bool, bool) override {}
    void setImgRedVisible(bool) override {}
    void setMnuFilenewEnabled(bool) override {}
    void setMnuFileViewErrorsEnabled(bool) override {}
    void setMnuFileStartImportEnabled(bool) override {}
    void setMnuFileStartImportCaption(const QString&) override {}
    // Returns a fixed non-empty text rather than an empty one, so code that reads this label gets
    // a value; the matching setter discards what it is given.
    QString lblCorvelVersion() const override { return QStringLiteral("V23"); }
    void setLblCorvelVersion(const QString&) override {}
    void setLblconame(const QString&) override {}
    QString lblVersion() const override { return {}; }
    void setLblVersion(const QString&) override {}
};

// Keeps the whole log as one string, so tests can compare it exactly, including the "\r\n" endings
// the checks append after each message.
struct LogView : importer::ImportLogView
{
    QString text;
    // Reads give back whatever was set or appended, so a check that reads the log before appending
    // sees its own earlier output.
    QString txtImportText() const override { return text; }
    void setTxtImportText(const QString& t) override { text = t; }
    void appendTxtImportText(const QString& t) override { text += t; }
    void show() override {}
};

// Flattens each row into one string so the tests can compare whole entries with QStringList
// equality.
struct ListView : importer::ErrorListView
{
    QStringList rows; // "message|row|column|value"
    void clearListView1() override { rows.clear(); }
    int32_t listView1Count() const override { return int32_t(rows.size()); }
    void addListView1Row(int32_t position, const QString& d, const QString& l, const QString& c,
                         const QString& v) override
    {
        // Positions are 1-based, so a position of count+1 appends and 1 puts the row first;
        // anything outside 1..count+1 is not a valid index for insert.
        rows.insert(position - 1, d + QLatin1Char('|') + l + QLatin1Char('|') + c + QLatin1Char('|') + v);
    }
    void showModal() override {}
};

// A list that keeps each row's texts as they were given, as the window's items do.
struct KeepingListView : importer::ErrorListView
{
    std::vector<std::array<QString, 4>> rows;
    void clearListView1() override { rows.clear(); }
    int32_t listView1Count() const override { return int32_t(rows.size()); }
    void addListView1Row(int32_t position, const QString& d, const QString& l, const QString& c,
                         const QString& v) override
    {
        // The same 1-based rule as ListView: position count+1 appends to the vector.
        rows.insert(rows.begin() + (position - 1), {d, l, c, v});
    }
    void showModal() override {}
};

// Every getter returns an empty text or 0, so anything the checks read from the settings form is
// blank or unticked.
struct NullSettingsForm : importer::SettingsFormView
{
    QString txtDatapath() const override { return {}; }
    void setTxtDatapath(const QString&) override {}
    QString txtHiddenVersion() const override { return {}; }
    QString txthiddencompanyname() const override { return {}; }
    QString txtUserName() const override { return {}; }
    QString txtPassword() const override { return {}; }
    int cbxCustomerPricing() const override { return 0; }
    int cbxoverridevorlenproductdescription() const override { return 0; }
    int cbxtakevorlenpriceifpricezero() const override { return 0; }
};

// Declared ahead because FakeField holds a FakeField-to-record pointer and its invoke, defined
// after FakeRecord, calls into the record.
class FakeRecord;

// Fields.Item(name).Value of a record.
class FakeField : public automation::Object
{
public:
    // Holds a shared pointer to its record, so the record outlives every field object handed out
    // by Fields.Item.
    FakeField(std::shared_ptr<FakeRecord> record, QString name)
        : m_record(std::move(record)), m_name(std::move(name))
    {
    }
    QString className() const override { return QStringLiteral("Field"); }
    // Answers 0 for any name, so every member call reaches invoke, which ignores the id and acts
    // only on the call kind.
    automation::DispId idOfName(const QString&) const override { return 0; }
    Variant invoke(automation::DispId, automation::Invoke kind, automation::Args& args,
                   const Variant& value) override;

private:
    std::shared_ptr<FakeRecord> m_record;
    QString m_name;
};

// A package record: rec(field) reads and sets, Find(False) looks the key up; a miss
// leaves a record holding only the key. Fields.Item(name) reaches the same fields.
class FakeRecord : public automation::Object
{
public:
    // The key field name is upper-cased here because field lookups in invoke are upper-cased too;
    // fields given to add() must use upper-case names to be found.
    FakeRecord(QString keyField) : m_keyField(keyField.toUpper()) {}
    QString className() const override { return QStringLiteral("Record"); }

    // Stores a copy of the fields under the key text, with the key field set to that key; adding
    // the same key twice replaces the earlier record.
    void add(const QString& key, QHash<QString, Variant> fields)
    {
        fields.insert(m_keyField, Variant(key));
        m_records.insert(key, fields);
    }
    // Replaces the current record as a whole without any Find, which is how the fixture gives the
    // setup record its one field.
    void setCurrent(QHash<QString, Variant> fields) { m_current = std::move(fields); }
    // Counts every Find call, whether it hits or misses, so tests can check how many lookups a
    // check made.
    int finds = 0;

    // Names map to ids 1 to 4 case-insensitively; any other name throws ObjectDoesntSupportMember.
    // Id 0 is never returned by name and is reached only by calling invoke directly.
    automation::DispId idOfName(const QString& name) const override
    {
        const QString n = name.toUpper();
        if (n == QLatin1String("FIND"))
            return 1;
        if (n == QLatin1String("FIELDS"))
            return 2;
        if (n == QLatin1String("ITEM"))
            return 3;
        if (n == QLatin1String("PROGRAMTYPE"))
            return 4;
        throw basic::RuntimeError(basic::err::ObjectDoesntSupportMember);
    }

    Variant invoke(automation::DispId id, automation::Invoke kind, automation::Args& args,
                   const Variant& value) override
    {
        switch (id) {
        // Id 0 reads or sets a field of the current record by its upper-cased name, so "currency"
        // and "CURRENCY" are the same field; a field never set reads as an empty Variant.
        case 0: {
            const QString field = basic::CStr(args.at(0)).toUpper();
            if (kind == automation::Invoke::PropertyPut) {
                m_current.insert(field, value);
                return {};
            }
            return m_current.value(field);
        }
        // Find takes the key now held in the key field. For example, a sales record whose
        // ACCOUNT_REF is "C009" misses, becomes {ACCOUNT_REF: "C009"} and returns false, so a
        // later read of CURRENCY gives an empty Variant.
        case 1: {
            ++finds;
            const QString key = basic::CStr(m_current.value(m_keyField));
            const bool found = m_records.contains(key);
            m_current = found ? m_records.value(key) : QHash<QString, Variant>{{m_keyField, Variant(key)}};
            return Variant(found);
        }
        // Fields answers with the record itself, so the following Item call is resolved by this
        // same object as id 3.
        case 2:
            return Variant(basic::ObjectRef(shared_from_this()));
        // Item makes a new field object for each call, bound to this record and the given name;
        // static_pointer_cast is needed because shared_from_this yields the base Object pointer.
        case 3:
            return Variant(basic::ObjectRef(std::make_shared<FakeField>(
                std::static_pointer_cast<FakeRecord>(shared_from_this()), basic::CStr(args.at(0)))));
        // ProgramType (id 4), and any other id, answers 2.
        default:
            return Variant(int32_t(2));
        }
    }

private:
    // The key field's name, upper-cased, used both when storing records and when Find reads the
    // key.
    QString m_keyField;
    // Stored records by key text; Find copies one of these into m_current, so reads and writes
    // never change the stored copy.
    QHash<QString, QHash<QString, Variant>> m_records;
    // The record that field reads and writes act on, as left by the last Find or setCurrent.
    QHash<QString, Variant> m_current;
};

// Ignores the id and the incoming arguments and forwards to the record's id 0 with its own name as
// the only argument: a put sets that field of the record's current data, and any other kind reads
// it.
Variant FakeField::invoke(automation::DispId, automation::Invoke kind, automation::Args&,
                          const Variant& value)
{
    automation::Args index{Variant(m_name)};
    if (kind == automation::Invoke::PropertyPut) {
        m_record->invoke(0, kind, index, value);
        return {};
    }
    return m_record->invoke(0, automation::Invoke::PropertyGet, index, Variant());
}

// An engine object that answers the members it is given.
class ScriptObject : public automation::Object
{
public:
    using Handler = std::function<Variant(automation::Args&)>;
    // Registers the handler under the upper-cased name at the next index and returns *this so
    // registrations chain; registering a name again points it at the new handler.
    ScriptObject& on(const char* name, Handler handler)
    {
        m_names.insert(QString::fromLatin1(name).toUpper(), m_handlers.size());
        m_handlers.push_back(std::move(handler));
        return *this;
    }
    QString className() const override { return QStringLiteral("Script"); }
    // Ids are index + 1, so the first handler registered gets id 1; an unknown name throws
    // ObjectDoesntSupportMember, as a real object would.
    automation::DispId idOfName(const QString& name) const override
    {
        const auto it = m_names.constFind(name.toUpper());
        if (it == m_names.constEnd())
            throw basic::RuntimeError(basic::err::ObjectDoesntSupportMember);
        return automation::DispId(*it + 1);
    }
    Variant invoke(automation::DispId id, automation::Invoke, automation::Args& args, const Variant&) override
    {
        // The default member is the one named "Value".
        if (id == automation::DispIdValue)
            id = idOfName(QStringLiteral("Value"));
        // Subtracting 1 undoes the offset from idOfName; at() throws std::out_of_range for an id
        // that no registration produced. If "Value" was never registered, the default-member path
        // throws from idOfName instead.
        return m_handlers.at(size_t(id - 1))(args);
    }

private:
    QHash<QString, qsizetype> m_names;
    std::vector<Handler> m_handlers;
};

// One line checked against a small company: customers C001 (currency 0) and C002
// (currency 1), product P1 at 5.00, nominals 4000 and 1200, banks 1200 (currency 0)
// and 1210 (currency 1, no nominal), invoice 42 and sales order 43 already posted.
struct Fixture
{
    // Declared before context, as are the other views and list, because members are built in
    // declaration order and context binds references to them.
    NullMainWindow window;
    LogView log;
    ListView list;
    NullSettingsForm form;
    // Declared before context, so the constructor's choice of list, not this default, is the one
    // context is built with.
    importer::ErrorListView* errorList = &list; // or a list the test keeps
    // Built from the views above; its error list is whichever list errorList points at when
    // construction reaches this member.
    ImportContext context{window, log, *errorList, form};
    // Kept here rather than in FieldChecks so that options("edition=...") can change it after
    // construction.
    QString edition = QStringLiteral("Aldwick Plus");
    // The lambda reads edition each time it is called, so an edition set by options() before
    // checkFields takes effect, as the edition-dependent S3 rows show.
    importer::FieldChecks checks{[this] { return edition; }};
    // Sales, nominal and bank records are all keyed by ACCOUNT_REF, so each one's Find looks up
    // whatever account text the check put in that field.
    std::shared_ptr<FakeRecord> sales = std::make_shared<FakeRecord>(QStringLiteral("ACCOUNT_REF"));
    std::shared_ptr<FakeRecord> stock = std::make_shared<FakeRecord>(QStringLiteral("STOCK_CODE"));
    std::shared_ptr<FakeRecord> nominal = std::make_shared<FakeRecord>(QStringLiteral("ACCOUNT_REF"));
    std::shared_ptr<FakeRecord> bank = std::make_shared<FakeRecord>(QStringLiteral("ACCOUNT_REF"));
    // Keyed by KEY but never given records with add; the constructor and options() set its current
    // data directly.
    std::shared_ptr<FakeRecord> setup = std::make_shared<FakeRecord>(QStringLiteral("KEY"));
    // Invoices and orders are both held here; DocumentRec points at one of them, and
    // options("sop=1") switches it to orders.
    std::shared_ptr<FakeRecord> invoices = std::make_shared<FakeRecord>(QStringLiteral("INVOICE_NUMBER"));
    std::shared_ptr<FakeRecord> orders = std::make_shared<FakeRecord>(QStringLiteral("ORDER_NUMBER"));

    // When no list is given, the fixture's own ListView collects the entries; otherwise the
    // caller's list does, and it must outlive the Fixture.
    explicit Fixture(importer::ErrorListView* rows = nullptr) : errorList(rows ? rows : &list)
    {
        // Currencies are stored as uint8_t and decimals as double, so the checks read them through
        // Variant conversions as they would from a package record.
        sales->add(QStringLiteral("C001"), {{QStringLiteral("CURRENCY"), Variant(uint8_t(0))}});
        sales->add(QStringLiteral("C002"), {{QStringLiteral("CURRENCY"), Variant(uint8_t(1))}});
        stock->add(QStringLiteral("P1"), {{QStringLiteral("SALES_PRICE"), Variant(5.0)}});
        // Nominals 4000 and 1200 exist, but 1210 does not, which is why bank 1210 also reports a
        // missing nominal.
        nominal->add(QStringLiteral("4000"), {});
        nominal->add(QStringLiteral("1200"), {});
        bank->add(QStringLiteral("1200"), {{QStringLiteral("CURRENCY"), Variant(uint8_t(0))}});
        bank->add(QStringLiteral("1210"), {{QStringLiteral("CURRENCY"), Variant(uint8_t(1))}});
        invoices->add(QStringLiteral("42"), {});
        orders->add(QStringLiteral("43"), {});
        // The special-code flag starts at 1 as an int16_t; options("special=...") replaces it with
        // a string Variant.
        setup->setCurrent({{QStringLiteral("INV_SHOW_SPECIAL_CODES"), Variant(int16_t(1))}});
        // DocumentRec starts as the invoices record, so transaction-number lookups search posted
        // invoices unless sop=1 is given.
        auto& package = context.state.package;
        package.SalesRec = sales;
        package.StockRec = stock;
        package.NominalRec = nominal;
        package.BankRec = bank;
        package.SetupDataRec = setup;
        package.DocumentRec = invoices;
        // Two decimal places for unit price and quantity, so in the rows below 1.234 has one
        // decimal too many and 1.23 would pass.
        auto& pass = context.state.pass;
        pass.StockUnitDP = 2;
        pass.StockQtyDP = 2;
        // FileValid starts true so that a test can see whether a check cleared it.
        pass.FileValid = true;
        // Row 7 is quoted in every message, and entries() drops the 7 from each list row.
        context.state.line.Row = 7;
        // The settings store outlives a Fixture, so these three settings go back to "0" for every
        // new one; otherwise a row's "CheckRndQty=1" would carry into the rows after it.
        for (const char* key : {"CheckRndQty", "CheckRndPrice", "CheckCashwithinvoice"})
            settings::writeSetting(QString::fromLatin1(key), QStringLiteral("0"));
    }

    // Slots 1, 2 and 8 in columns 1 to 3, then `extra` in columns 4, 5, ...
    void layout(const QString& extra)
    {
        auto& colPos = context.state.layout.ColPos;
        // Slot 0 in ColPos means the slot is not in the file, so clearing first leaves only the
        // slots this layout names.
        colPos.fill(0);
        colPos[1] = 1;
        colPos[2] = 2;
        colPos[8] = 3;
        int16_t column = 4;
        // For example "11,25" puts slot 11 in column 4 and slot 25 in column 5; empty items from a
        // trailing comma are skipped.
        for (const QString& s : extra.split(QLatin1Char(','), Qt::SkipEmptyParts))
            colPos[size_t(s.toInt())] = column++;
    }

    // "key=value;..." of settings, plus "special=", "edition=" and "sop=1".
    void options(const QString& settingsList)
    {
        // Each item splits at its first '=': the key is the text before it and the value is
        // everything after, so a value may itself contain '='.
        for (const QString& item : settingsList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString key = item.section(QLatin1Char('='), 0, 0);
            const QString value = item.section(QLatin1Char('='), 1);
            // "special=" replaces the setup record with a string value, so "special=0" turns
            // special codes off for that row.
            if (key == QLatin1String("special"))
                setup->setCurrent({{QStringLiteral("INV_SHOW_SPECIAL_CODES"), Variant(value)}});
            else if (key == QLatin1String("edition"))
                edition = value;
            else if (key == QLatin1String("sop")) {
                // Any sop value sets ImportToSop, but only "1" switches DocumentRec to orders;
                // "sop=2" keeps the invoices record, as its rows expect.
                context.state.pass.ImportToSop = int16_t(value.toInt());
                context.state.package.DocumentRec = value == QLatin1String("1") ? orders : invoices;
            } else
                settings::writeSetting(key, value);
        }
    }

    void line(const QString& text)
    {
        // The text is split into LineFields, whose index is the 1-based column, so "I,C001,P1"
        // puts the type in column 1 and the product in column 3.
        importer::splitImportLine(text, context.state.line.LineFields);
        auto& pass = context.state.pass;
        // Six validity flags are reset before every line, so a Fixture reused for a second line
        // starts it clean. FileValid is not reset, so once a check clears it, it stays cleared.
        pass.RateValid = pass.AmountValid = pass.QtyValid = true;
        pass.PaymentValid = pass.PriceValid = pass.DiscPriceValid = true;
    }
};

// Entries as "message|column|value" (the row is always 7 here).
QStringList entries(const ListView& list)
{
    // Turns each flattened row back into "message|column|value" to match the expected lists.
    QStringList out;
    for (const QString& row : list.rows) {
        QStringList parts = row.split(QLatin1Char('|'));
        // The row part is dropped only when there are exactly four parts and the row is "7". For
        // example "X|7|3|S3" becomes "X|3|S3", while a message that itself contains '|' is left
        // whole.
        if (parts.size() == 4 && parts[1] == QLatin1String("7"))
            parts.removeAt(1);
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class tst_importchecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scans_data();
    void scans();
    void lineChecks_data();
    void lineChecks();
    void transactionNo_data();
    void transactionNo();
    void endsThePass_data();
    void endsThePass();
    void validityFlagsAndFileValid();
    void specialCodeS3KeepsLogLineButNotBreakInEntries();
    void bankCurrencyNeedsTheLinesCustomer_data();
    void bankCurrencyNeedsTheLinesCustomer();
    void settingsAreReadAgainByTheNextPass();
    void emptyFieldsBecomeZeroInTheLine();
    void nonNumericRangeValueEndsStageOne();
    void longErrorValuesTakeBoundedMemory_data();
    void longErrorValuesTakeBoundedMemory();
    void keptEntriesHoldNoShareOfTheirValue_data();
    void keptEntriesHoldNoShareOfTheirValue();
};

// Each row gives the text to scan, with decimalScan's decimals and extraPoint, and characterScan's
// bad and points.
void tst_importchecks::scans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("extraPoint");
    QTest::addColumn<bool>("bad");
    QTest::addColumn<int>("points");

    QTest::addRow("plain") << "12.50" << 2 << false << false << 1;
    QTest::addRow("no point") << "125" << 0 << false << false << 0;
    // "1.2.3" has two points: decimalScan flags the extra point and counts 2 decimals, and
    // characterScan counts 2 points but no bad character.
    QTest::addRow("two points") << "1.2.3" << 2 << true << false << 2;
    // After the point, the letter is counted with the 2 as a decimal, while characterScan marks it
    // as bad.
    QTest::addRow("letters counted as decimals") << "1.2a" << 2 << false << true << 1;
    QTest::addRow("blank after the point passed over") << "10.5 5" << 2 << false << true << 1;
    QTest::addRow("minus sign is bad") << "-5" << 0 << false << true << 0;
    // The 19 digits and the point make exactly 20 characters; the point is the 20th and is
    // counted, but the three digits after it lie past the window, so decimals is 0.
    QTest::addRow("20-character window") << "1234567890123456789.123" << 0 << false << false << 1;
    // The letter is the 22nd character, past the 20 scanned, so no scan sees it.
    QTest::addRow("letter past the window unseen")
        << QString(21, QLatin1Char('1')) + QLatin1Char('a') << 0 << false << false << 0;
    QTest::addRow("empty") << "" << 0 << false << false << 0;
}

void tst_importchecks::scans()
{
    QFETCH(QString, text);
    const auto d = importer::checks::decimalScan(text);
    const auto c = importer::checks::characterScan(text);
    QTEST(d.decimals, "decimals");
    QTEST(d.extraPoint, "extraPoint");
    QTEST(c.bad, "bad");
    QTEST(c.points, "points");
}

// layout names the slots placed in columns 4, 5 and on; options is the "key=value;..." text given
// to Fixture::options; expected lists the entries in the order the checks add them.
void tst_importchecks::lineChecks_data()
{
    QTest::addColumn<QString>("layout"); // slots in columns 4, 5, ...
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");

    // Account and product.
    QTest::addRow("clean line") << ""
                                << ""
                                << "I,C001,P1" << QStringList{};
    // A 9-character account gives only the length entry, so an over-long account is never looked
    // up.
    QTest::addRow("account of 9 characters, no lookup")
        << ""
        << ""
        << "I,C00123456,P1"
        << QStringList{"Account No C00123456 greater than 8 characters on row 7 column2.|2|C00123456"};
    QTest::addRow("unknown account") << ""
                                     << ""
                                     << "I,C009,P1"
                                     << QStringList{
                                            "Account No C009 does not exist on row 7 column2.|2|C009"};
    QTest::addRow("stock code over 30")
        << ""
        << ""
        << "I,C001," + QString(31, QLatin1Char('X'))
        << QStringList{"Stock Code " + QString(31, QLatin1Char('X')) +
                       " is greater than 30 characters.  Row 7 column 3|3|" + QString(31, QLatin1Char('X'))};
    QTest::addRow("unknown product") << ""
                                     << ""
                                     << "I,C001,P9"
                                     << QStringList{"Stock Code P9 does not exist on row 7 column 3.|3|P9"};
    QTest::addRow("lower-case m is looked up")
        << ""
        << ""
        << "I,C001,m" << QStringList{"Stock Code m does not exist on row 7 column 3.|3|m"};
    // Slot 28 in column 4 carries the text that special codes need (without it, the S1 row below
    // reports a missing description). With special codes off and the default edition, S3 gets two
    // entries: one for the setting and one for the edition.
    QTest::addRow("S3 special codes off, not Ferriby")
        << "28"
        << "special=0"
        << "I,C001,S3,Text"
        << QStringList{"Special Code S3 not allowed, turned off in settings.  Row 7 column 3|3|S3",
                       "Special Code S3 not allowed in this version of Vorlen row 7 column 3.|3|S3"};
    // In the edition named here, with the setting on, S3 with its text gives no entry.
    QTest::addRow("S3 in Ferriby") << "28"
                                   << "edition=Ferriby"
                                   << "I,C001,S3,Text" << QStringList{};
    // An empty product code is taken as a service invoice, which this edition refuses.
    QTest::addRow("service invoice in Aldwick")
        << ""
        << "edition=Aldwick"
        << "I,C001,"
        << QStringList{"Service Invoices are not allowed in this version of Vorlen.  row 7 column 3.|3|"};
    QTest::addRow("special code without description")
        << ""
        << ""
        << "I,C001,S1"
        << QStringList{"Special codes must have product description supplied S1 Row 7 column 3.|3|S1"};

    // Decimal places.
    QTest::addRow("quantity 1.2.3")
        << "11"
        << ""
        << "I,C001,P1,1.2.3"
        << QStringList{"More than one decimal point found1.2.3 rounding not turned on in "
                       "settings. Row 7 column 4.|4|1.2.3",
                       "2 decimal points found in quantity 1.2.3. Row 7 column 4.|4|1.2.3"};
    // Three decimals against StockQtyDP of 2 gives an error because CheckRndQty is "0"; the next
    // row turns rounding on and the same value passes.
    QTest::addRow("quantity too many decimals")
        << "11"
        << ""
        << "I,C001,P1,1.234"
        << QStringList{"Too many decimals on Quantity 1.234 rounding not turned on in settings. Row 7 column "
                       "4.|4|1.234"};
    QTest::addRow("quantity rounding on") << "11"
                                          << "CheckRndQty=1"
                                          << "I,C001,P1,1.234" << QStringList{};
    QTest::addRow("unit price too many decimals")
        << "12"
        << ""
        << "I,C001,P1,1.234"
        << QStringList{"Too many decimals on Unit Price 1.234 rounding not turned on in settings. Row 7 "
                       "column 4.|4|1.234"};
    QTest::addRow("unit price rounding on") << "12"
                                            << "CheckRndPrice=1"
                                            << "I,C001,P1,1.234" << QStringList{};
    // Three decimals in a payment is one too many, since 10.55 is the most a payment's rows allow
    // without rounding.
    QTest::addRow("payment value 10.555")
        << "18"
        << ""
        << "I,C001,P1,10.555"
        << QStringList{
               "Too many decimals on Payment Value 10.555 rounding not turned on in settings. Row 7 column "
               "4.|4|10.555"};
    // The blank after the point makes characterScan mark the value as bad; only the characters
    // entry is reported, not a decimals entry.
    QTest::addRow("payment 10.5 5 refused by characters only")
        << "18"
        << ""
        << "I,C001,P1,10.5 5"
        << QStringList{"Characters in the payment field 10.5 5. Row 7 column 4.|4|10.5 5"};
    // Seven decimals in a discount rate is one more than the six it allows, and carriage tax
    // amount below is held to the same six.
    QTest::addRow("discount rate seven decimals")
        << "25"
        << ""
        << "I,C001,P1,1.1234567"
        << QStringList{"Too many decimals on Discount Rate 1.1234567 rounding not turned on in settings. Row "
                       "7 column "
                       "4.|4|1.1234567"};
    // Two points in carriage net gives both the decimal entry and a not-numeric entry for the same
    // value.
    QTest::addRow("carriage net two points")
        << "48"
        << ""
        << "I,C001,P1,1.2.3"
        << QStringList{"More than one decimal point found in carriage net 1.2.3. Row 7 column 4.|4|1.2.3",
                       "Carriage Net amount 1.2.3 is not numeric on row 7 column4.|4|1.2.3"};
    QTest::addRow("carriage tax amount held to six places")
        << "50"
        << ""
        << "I,C001,P1,1.1234567"
        << QStringList{
               "Too many decimals on Carriage net 1.1234567 rounding not turned on in settings. Row 7 column "
               "4.|4|1.1234567"};
    // Discount amount reports all three of its checks for "1.2.3": the decimal check, the point
    // count and the decimal-places count.
    QTest::addRow("discount amount two points")
        << "26"
        << ""
        << "I,C001,P1,1.2.3"
        << QStringList{"More than one decimal point found in Discount Amount 1.2.3 rounding not turned on in "
                       "settings. "
                       "Row 7 column 4.|4|1.2.3",
                       "2 Decimal points in the discount amount field1.2.3. Row 7 column 4.|4|1.2.3",
                       "2 decimal places found in the discount amount field 1.2.3. Row 7 column 4.|4|1.2.3"};

    // Characters.
    QTest::addRow("negative quantity")
        << "11"
        << ""
        << "I,C001,P1,-5" << QStringList{"Characters in the quantity field -5. Row 7 column 4.|4|-5"};
    QTest::addRow("unit price letters")
        << "12"
        << ""
        << "I,C001,P1,5a" << QStringList{"Characters in the unit price field 5a. Row 7 column 4.|4|5a"};
    // The percent sign is reported twice, once by each of the two character checks on the discount
    // rate.
    QTest::addRow("discount rate percent sign")
        << "25"
        << ""
        << "I,C001,P1,5%"
        << QStringList{"Characters in the discount rate 5%. Row 7 column 4.|4|5%",
                       "Characters in the discount rate field 5%. Row 7 column 4.|4|5%"};
    QTest::addRow("net value discount 1.2.3")
        << "53"
        << ""
        << "I,C001,P1,1.2.3"
        << QStringList{"2 Decimal points in the discount rate field1.2.3. Row 7 column 4.|4|1.2.3"};
    QTest::addRow("net value discount with percent sign")
        << "53"
        << ""
        << "I,C001,P1,5%"
        << QStringList{"Characters in the net value discount amount 5%. Row 7 column 4.|4|5%"};
    // The scans look at 20 characters: a number of 20 digits, or one going on past
    // them, ended stage two at its conversion (6 or 13) with no row or value.
    const QString twenty = QStringLiteral("12345678901234567890");
    // Twenty digits fill the scanned window, so the value is refused as too long; the 19-digit row
    // below passes the scans and converts.
    QTest::addRow("quantity of 20 digits refused")
        << "11"
        << ""
        << "I,C001,P1," + twenty
        << QStringList{"Number too long in the quantity field " + twenty + ". Row 7 column 4.|4|" + twenty};
    QTest::addRow("quantity of 19 digits passes the scans")
        << "11"
        << ""
        << "I,C001,P1,1234567890123456789" << QStringList{};
    // The "x" is the 22nd character, past the window, so it is caught as too long rather than as a
    // bad character, even with rounding on.
    QTest::addRow("unit price going on past the 20 characters refused")
        << "12"
        << "CheckRndPrice=1"
        << "I,C001,P1,1.000000000000000000x"
        << QStringList{"Number too long in the unit price field 1.000000000000000000x. Row 7 column "
                       "4.|4|1.000000000000000000x"};
    QTest::addRow("payment of 25 digits whose 22nd character is a letter refused")
        << "18"
        << ""
        << "I,C001,P1,123456789012345678901a234"
        << QStringList{"Number too long in the payment field 123456789012345678901a234. Row 7 column "
                       "4.|4|123456789012345678901a234"};
    // It ended stage one at the message-line check's conversion (13).
    const QString pastWindow = QString(21, QLatin1Char('1')) + QLatin1Char('a');
    QTest::addRow("M line amount with a letter past the 20 characters refused, not converted")
        << "12"
        << ""
        << "I,C001,M," + pastWindow
        << QStringList{"Number too long in the unit price field " + pastWindow + ". Row 7 column 4.|4|" +
                       pastWindow};
    // A 20-digit rate or amount gives one entry each, not one from every check that reads the
    // field.
    QTest::addRow("discount rate of 20 digits refused once")
        << "25"
        << ""
        << "I,C001,P1," + twenty
        << QStringList{"Number too long in the discount rate " + twenty + ". Row 7 column 4.|4|" + twenty};
    QTest::addRow("discount amount of 20 digits refused once")
        << "26"
        << ""
        << "I,C001,P1," + twenty
        << QStringList{"Number too long in the discount amount field " + twenty + ". Row 7 column 4.|4|" +
                       twenty};
    QTest::addRow("net value discount of 20 digits refused")
        << "53"
        << ""
        << "I,C001,P1," + twenty
        << QStringList{"Number too long in the net value discount amount " + twenty + ". Row 7 column 4.|4|" +
                       twenty};

    // Message lines.
    QTest::addRow("M line price 0.00 passes") << "12"
                                              << ""
                                              << "I,C001,M,0.00" << QStringList{};
    QTest::addRow("M line price 2.50")
        << "12"
        << ""
        << "I,C001,M,2.50" << QStringList{"Message line has a price  2.50 Row 7 column 4.|4|2.50"};
    QTest::addRow("M line quantity") << "11"
                                     << ""
                                     << "I,C001,M,3"
                                     << QStringList{"Message line has a quantity  3 Row 7 column 4.|4|3"};
    // With rate 0 in column 4 and amount 2 in column 5, only the amount is reported, so a zero
    // rate on a message line counts as absent.
    QTest::addRow("M line discount rate and amount")
        << "25,26"
        << ""
        << "I,C001,M,0,2" << QStringList{"Message line has a discount amount  2 Row 7 column 5.|5|2"};

    // Type, dates, lengths.
    QTest::addRow("invalid transaction type")
        << ""
        << ""
        << "X,C001,P1" << QStringList{"Invalid Transaction Type  X should be I or C.  Row 7 column 1.|1|X"};
    QTest::addRow("iors 2 is an invoice import: type checked")
        << ""
        << "sop=2"
        << "X,C001,P1" << QStringList{"Invalid Transaction Type  X should be I or C.  Row 7 column 1.|1|X"};
    // Types are compared regardless of case, so "c" is taken as a credit note here and in the
    // payment rows below.
    QTest::addRow("lower-case types are valid") << ""
                                                << ""
                                                << "c,C001,P1" << QStringList{};
    // 311224 is read day, month, year and passes; the eight-digit, year-first 20241231 is refused.
    QTest::addRow("transaction date 311224") << "3"
                                             << ""
                                             << "I,C001,P1,311224" << QStringList{};
    QTest::addRow("transaction date year first")
        << "3"
        << ""
        << "I,C001,P1,20241231" << QStringList{"Date is Invalid 20241231 Row 7 column 4.|4|20241231"};
    QTest::addRow("order number letters in SOP")
        << "4"
        << "sop=1"
        << "I,C001,P1,ABC"
        << QStringList{"SOP Import - Order number must be numeric ABC Row 7 column 4.|4|ABC"};
    // Outside SOP imports, letters in an order number are allowed; the same value is refused when
    // sop=1.
    QTest::addRow("order number letters in invoice import") << "4"
                                                            << ""
                                                            << "I,C001,P1,ABC" << QStringList{};
    // A long value is quoted cut, with its length, in the message and as the value.
    const QString cut = QString(100, QLatin1Char('A')) + QStringLiteral("... (150 characters)");
    QTest::addRow("order number of 150 characters quoted cut")
        << "4"
        << ""
        << "I,C001,P1," + QString(150, QLatin1Char('A'))
        << QStringList{"Order number cannot be more than 7 characters " + cut + " Row 7 column 4.|4|" + cut};
    // The ship is one character but two UTF-16 units: 99 A's and the ship make 100 characters, so
    // the cut falls just after it, and 99 + 1 + 60 gives the quoted 160 characters.
    const QString ship = QStringLiteral("\U0001F6A2");
    const QString cutAtShip = QString(99, QLatin1Char('A')) + ship + QStringLiteral("... (160 characters)");
    QTest::addRow("cut after a character beyond the BMP, never inside it")
        << "4"
        << ""
        << "I,C001,P1," + QString(99, QLatin1Char('A')) + ship + QString(60, QLatin1Char('B'))
        << QStringList{"Order number cannot be more than 7 characters " + cutAtShip + " Row 7 column 4.|4|" +
                       cutAtShip};
    QTest::addRow("order number 8 characters")
        << "4"
        << ""
        << "I,C001,P1,12345678"
        << QStringList{"Order number cannot be more than 7 characters 12345678 Row 7 column 4.|4|12345678"};
    // Lengths count characters: a character outside the Basic Multilingual Plane is
    // two UTF-16 units but one character, as a sheet shows it.
    QTest::addRow("order number of 7 characters, one beyond the BMP")
        << "4"
        << "" << QStringLiteral("I,C001,P1,PO-\U0001F6A2-12") << QStringList{};
    // "C", the emoji and "000001" make 8 characters in 9 UTF-16 units, so the account passes the
    // length check and is looked up, and the lookup misses.
    QTest::addRow("account of 8 characters, one beyond the BMP")
        << ""
        << "" << QStringLiteral("I,C\U0001F6A2") + "000001,P1"
        << QStringList{QStringLiteral("Account No C\U0001F6A2") +
                       "000001 does not exist on row 7 column2.|2|" + QStringLiteral("C\U0001F6A2") +
                       "000001"};
    // 58 accented letters, one emoji and "x" make 60 characters, the most allowed; the
    // 61-character row below is refused.
    QTest::addRow("notes 1 of 60 characters, accents and one beyond the BMP")
        << "5"
        << ""
        << "I,C001,P1," + QString(58, QChar(0xE9)) + QStringLiteral("\U0001F600x") << QStringList{};
    QTest::addRow("emoji quantity is one decimal, one bad character")
        << "11"
        << "" << QStringLiteral("I,C001,P1,1.2\U0001F600")
        << QStringList{QStringLiteral(
               "Characters in the quantity field 1.2\U0001F600. Row 7 column 4.|4|1.2\U0001F600")};
    QTest::addRow("payment reference 9 characters")
        << "35"
        << ""
        << "I,C001,P1,123456789"
        << QStringList{
               "Payment Reference cannot be longer than 8 characters 123456789 Row 7 column 4.|4|123456789"};
    QTest::addRow("notes 1 of 60 passes") << "5"
                                          << ""
                                          << "I,C001,P1," + QString(60, QLatin1Char('n')) << QStringList{};
    QTest::addRow("notes 1 of 61") << "5"
                                   << ""
                                   << "I,C001,P1," + QString(61, QLatin1Char('n'))
                                   << QStringList{"Notes field 1  cannot be more than 60 characters " +
                                                  QString(61, QLatin1Char('n')) + " Row 7 column 4.|4|" +
                                                  QString(61, QLatin1Char('n'))};
    // Comment 2 is checked before comment 1, so its entry comes first even though comment 1 is in
    // the earlier column.
    QTest::addRow("comment 2 checked before comment 1")
        << "9,10"
        << ""
        << "I,C001,P1," + QString(61, QLatin1Char('a')) + "," + QString(61, QLatin1Char('b'))
        << QStringList{"Comment field 2 cannot be more than 60 characters " + QString(61, QLatin1Char('b')) +
                           " Row 7 column 5.|5|" + QString(61, QLatin1Char('b')),
                       "Comment field 1 cannot be more than 60 characters " + QString(61, QLatin1Char('a')) +
                           " Row 7 column 4.|4|" + QString(61, QLatin1Char('a'))};
    QTest::addRow("line information 21")
        << "45"
        << ""
        << "I,C001,P1," + QString(21, QLatin1Char('i'))
        << QStringList{"Line information  Invalid. cannot be longer than 20 characters" +
                       QString(21, QLatin1Char('i')) + " Row 7 column 4.|4|" + QString(21, QLatin1Char('i'))};
    QTest::addRow("net value description 61")
        << "54"
        << ""
        << "I,C001,P1," + QString(61, QLatin1Char('d'))
        << QStringList{"Net value discount description  Invalid. cannot be longer than 60 characters" +
                       QString(61, QLatin1Char('d')) + " Row 7 column 4.|4|" + QString(61, QLatin1Char('d'))};

    // Conversions and ranges.
    QTest::addRow("courier 0.6 rounds to 1") << "33"
                                             << ""
                                             << "I,C001,P1,0.6" << QStringList{};
    QTest::addRow("courier 99.5 rounds to 100")
        << "33"
        << ""
        << "I,C001,P1,99.5"
        << QStringList{"Courier Number Invalid. Must be in range 1-99 99.5 Row 7 column 4.|4|99.5"};
    QTest::addRow("empty courier becomes 0")
        << "33"
        << ""
        << "I,C001,P1," << QStringList{"Courier Number Invalid. Must be in range 1-99 0 Row 7 column 4.|4|0"};
    QTest::addRow("global department 1000") << "36"
                                            << ""
                                            << "I,C001,P1,1000"
                                            << QStringList{"Global Department Number Invalid. Needs to be in "
                                                           "the range 0-999 1000 Row 7 column 4.|4|1000"};
    // 150 is outside 0-99; unlike the letters row that follows, it converts, and the message has
    // no blank before the value.
    QTest::addRow("global tax code 150")
        << "39"
        << ""
        << "I,C001,P1,150"
        << QStringList{"Global Tax Code Invalid. Needs to be in the range 0-99150 Row 7 column 4.|4|150"};
    // Letters in the global tax code give an entry, while letters in the courier or a department
    // raise TypeMismatch (see endsThePass).
    QTest::addRow("global tax code AB")
        << "39"
        << ""
        << "I,C001,P1,AB"
        << QStringList{"Global Tax Code Invalid. Needs to be in the range 0-99 AB Row 7 column 4.|4|AB"};
    // 2.5 converts to a whole code inside 0-99, so the row passes.
    QTest::addRow("global tax code 2.5 half to even") << "39"
                                                      << ""
                                                      << "I,C001,P1,2.5" << QStringList{};
    // Even an empty despatch date column is refused outside SOP imports; with sop=1 an empty one
    // passes and a bad date is refused.
    QTest::addRow("despatch date in invoice import")
        << "40"
        << ""
        << "I,C001,P1,"
        << QStringList{
               "Despatch Due Date For SOP Import Only! Remove from file structure  Row 7 column 4.|4|"};
    QTest::addRow("despatch date empty in SOP") << "40"
                                                << "sop=1"
                                                << "I,C001,P1," << QStringList{};
    QTest::addRow("despatch date invalid in SOP")
        << "40"
        << "sop=1"
        << "I,C001,P1,991399" << QStringList{"Despatch Due Date is Invalid 991399 Row 7 column 4.|4|991399"};

    // Settlement terms.
    QTest::addRow("settlement 99.9999 with days") << "41,42"
                                                  << ""
                                                  << "I,C001,P1,99.9999,30" << QStringList{};
    QTest::addRow("settlement rate 99.99991")
        << "41,42"
        << ""
        << "I,C001,P1,99.99991,30"
        << QStringList{
               "Settlement Discount rate Invalid. Needs to be in the range 0-99.9999 99.99991 Row 7 column "
               "4.|4|99.99991"};
    QTest::addRow("settlement rate letters")
        << "41,42"
        << ""
        << "I,C001,P1,AB,30"
        << QStringList{"Settlement Discount rate not numeric. Needs to be in the range 0-99.9999 AB Row 7 "
                       "column 4.|4|AB"};
    // With no due-days column, the empty rate is rewritten as 0 and quoted as 0, but the rate
    // column alone still gives the entry.
    QTest::addRow("settlement rate without due days")
        << "41"
        << ""
        << "I,C001,P1,"
        << QStringList{"Cannot have Settlemment Discount without Settlement Due Days 0 Row 7 column 4.|4|0"};
    QTest::addRow("due days without rate")
        << "42"
        << ""
        << "I,C001,P1,12.4"
        << QStringList{
               "Cannot have Settlement Due Days without Settlemment Discount 12.4 Row 7 column 4.|4|12.4"};
    // 99.5 due days is refused, as its message quotes.
    QTest::addRow("due days 99.5")
        << "41,42"
        << ""
        << "I,C001,P1,2,99.5"
        << QStringList{
               "Settlement Due Days Invalid. Needs to be in the range 0-99 99.5 Row 7 column 5.|5|99.5"};
    QTest::addRow("due days letters")
        << "41,42"
        << ""
        << "I,C001,P1,2,AB"
        << QStringList{
               "Settlement Due Days are not numeric. Needs to be in the range 0-99 AB Row 7 column 5.|5|AB"};

    // Discounts.
    QTest::addRow("rate and amount both")
        << "11,12,25,26"
        << ""
        << "I,C001,P1,2,5,5,2"
        << QStringList{"Cannot have both discount amount and discount rate 5 Rate2 Row 7 column 6.|6|5"};
    // A zero rate beside an amount is not counted as a rate, so the row passes.
    QTest::addRow("rate 0 with amount") << "11,12,25,26"
                                        << ""
                                        << "I,C001,P1,2,5,0,10" << QStringList{};
    QTest::addRow("rate 12.5 within bound") << "25"
                                            << ""
                                            << "I,C001,P1,12.5" << QStringList{};
    QTest::addRow("rate above bound")
        << "25"
        << ""
        << "I,C001,P1,100"
        << QStringList{"Discount rate must in range 0.00 to 9.999999 100 Row 7 column 4.|4|100"};
    // Quantity 2 times unit price 5 makes a line value of 10, so an amount of 10.01 is above it,
    // while 10 in the next row is allowed.
    QTest::addRow("amount above line value")
        << "11,12,26"
        << ""
        << "I,C001,P1,2,5,10.01"
        << QStringList{"Discount amount cannot be greater than line value10.01 Row 7 column 6.|6|10.01"};
    QTest::addRow("amount equal to line value") << "11,12,26"
                                                << ""
                                                << "I,C001,P1,2,5,10" << QStringList{};
    // 3 x 1.15 is 3.4499999999999997 in binary fractions: the line value is
    // held to the penny, so a discount of the whole line is no more than it.
    QTest::addRow("amount equal to a line value of binary noise") << "11,12,26"
                                                                  << ""
                                                                  << "I,C001,P1,3,1.15,3.45" << QStringList{};
    QTest::addRow("amount a penny above a line value of binary noise")
        << "11,12,26"
        << ""
        << "I,C001,P1,3,1.15,3.46"
        << QStringList{"Discount amount cannot be greater than line value3.46 Row 7 column 6.|6|3.46"};
    // Without a unit price column, the amount is held against P1's stored price: 5.00 times
    // quantity 2 is 10, which 10.01 exceeds.
    QTest::addRow("amount above product price")
        << "11,26"
        << ""
        << "I,C001,P1,2,10.01"
        << QStringList{"Discount amount cannot be greater than line value 10.01 Row 7 column 5.|5|10.01"};
    // When the product is not found there is no stored price, so only the missing product is
    // reported.
    QTest::addRow("amount not held against a product not found")
        << "11,26"
        << ""
        << "I,C001,P9,2,10.01" << QStringList{"Stock Code P9 does not exist on row 7 column 3.|3|P9"};
    // A discounted price of 6 above the unit price of 5 is refused; an equal price passes.
    QTest::addRow("discounted price above unit price")
        << "12,27"
        << ""
        << "I,C001,P1,5,6"
        << QStringList{"Unit Price must be greater than discounted unit price 6 Row 7 column 5.|5|6"};
    QTest::addRow("discounted price equal passes") << "12,27"
                                                   << ""
                                                   << "I,C001,P1,5,5" << QStringList{};
    // Letters in the discounted price give only a characters entry, so no comparison is made with
    // an unconverted value.
    QTest::addRow("discounted price of letters refused, not read as a number")
        << "12,27"
        << ""
        << "I,C001,P1,5,AB"
        << QStringList{"Characters in the unit discount price field AB. Row 7 column 5.|5|AB"};
    QTest::addRow("discounted price of two points")
        << "12,27"
        << ""
        << "I,C001,P1,5,1.2.3"
        << QStringList{
               "More than one decimal point found in Unit Price 1.2.3. Row 7 column 5.|5|1.2.3",
               "2 decimal points found in the unit discount price field 1.2.3. Row 7 column 5.|5|1.2.3"};
    QTest::addRow("discounted price without unit price")
        << "27"
        << ""
        << "I,C001,P1,4"
        << QStringList{
               "Cannot give a discounted Unit Price without giving a unit price 4 Row 7 column 4.|4|4"};
    // Columns for rate and amount that are present but empty still count, so a discounted price
    // gives both entries.
    QTest::addRow("discounted price with rate and amount columns")
        << "12,25,26,27"
        << ""
        << "I,C001,P1,5,,,4"
        << QStringList{"Cannot have Discounted Price & line discount percent 4 Row 7 column 7.|7|4",
                       "Cannot have Discounted Price & line discount value 4 Row 7 column 7.|7|4"};

    // Payment: invoice, credit note, sales order, cash with invoice.
    QTest::addRow("payment on invoice") << "18"
                                        << ""
                                        << "I,C001,P1,10" << QStringList{};
    // Any non-zero payment on a credit note is refused, whatever the import type; a zero payment
    // passes.
    QTest::addRow("payment on credit note")
        << "18"
        << ""
        << "C,C001,P1,10" << QStringList{"Cannot have a payment with a credit 10 Row 7 column 4.|4|10"};
    QTest::addRow("payment on lower-case credit note")
        << "18"
        << ""
        << "c,C001,P1,10" << QStringList{"Cannot have a payment with a credit 10 Row 7 column 4.|4|10"};
    QTest::addRow("payment on credit note, iors 2")
        << "18"
        << "sop=2"
        << "C,C001,P1,10" << QStringList{"Cannot have a payment with a credit 10 Row 7 column 4.|4|10"};
    QTest::addRow("zero payment on credit note") << "18"
                                                 << ""
                                                 << "C,C001,P1,0" << QStringList{};
    QTest::addRow("payment on sales order")
        << "18"
        << "sop=1"
        << "I,C001,P1,10" << QStringList{"Payment with SOP orders is not supported 10 Row 7 column 4.|4|10"};
    QTest::addRow("payment on invoice with cash with invoice")
        << "18"
        << "CheckCashwithinvoice=1"
        << "I,C001,P1,10"
        << QStringList{"Payment value not allowed if cash with invoice is ticked 10 Row 7 column 4.|4|10"};
    // With sop=1 and cash with invoice on, both payment rules report, SOP first.
    QTest::addRow("payment on sales order with cash with invoice")
        << "18"
        << "sop=1;CheckCashwithinvoice=1"
        << "I,C001,P1,10"
        << QStringList{"Payment with SOP orders is not supported 10 Row 7 column 4.|4|10",
                       "Payment value not allowed if cash with invoice is ticked 10 Row 7 column 4.|4|10"};

    // Nominal and department codes.
    QTest::addRow("global nominal unknown")
        << "38"
        << ""
        << "I,C001,P1,9999" << QStringList{"NL Account No 9999 does not exist on row 7 column4.|4|9999"};
    QTest::addRow("global nominal 9 characters")
        << "38"
        << ""
        << "I,C001,P1,123456789"
        << QStringList{"Global Nominal Code cannot be longer than 8 characters 123456789 Row 7 column "
                       "4.|4|123456789"};
    // An empty item nominal is allowed on a message line, but on a product line it is looked up as
    // empty and missed.
    QTest::addRow("item nominal empty on M line") << "43"
                                                  << ""
                                                  << "I,C001,M," << QStringList{};
    QTest::addRow("item nominal empty on product line")
        << "43"
        << ""
        << "I,C001,P1," << QStringList{"Line NL Account No  does not exist on row 7 column4.|4|"};
    QTest::addRow("item nominal 9 characters")
        << "43"
        << ""
        << "I,C001,P1,123456789"
        << QStringList{"Item Nominal Code Invalid. cannot be longer than 8 characters123456789 Row 7 column "
                       "4.|4|123456789"};
    QTest::addRow("item department 1000")
        << "44"
        << ""
        << "I,C001,P1,1000"
        << QStringList{"Item department Invalid. Needs to be in the range 0-9991000 Row 7 column 4.|4|1000"};
    QTest::addRow("item department empty") << "44"
                                           << ""
                                           << "I,C001,P1," << QStringList{};

    // Tax codes.
    QTest::addRow("line tax code T1")
        << "46"
        << ""
        << "I,C001,P1,T1"
        << QStringList{"Line Tax code must be numeric and in range 0-99T1 Row 7 column 4.|4|T1"};
    QTest::addRow("line tax code 100")
        << "46"
        << ""
        << "I,C001,P1,100" << QStringList{"Line Tax code must be in range 0-99100 Row 7 column 4.|4|100"};
    QTest::addRow("line tax code empty") << "46"
                                         << ""
                                         << "I,C001,P1," << QStringList{};

    // Carriage.
    QTest::addRow("carriage dept 1000")
        << "47"
        << ""
        << "I,C001,P1,1000"
        << QStringList{"Carriage Dept code must be in range 0-9991000 Row 7 column 4.|4|1000"};
    QTest::addRow("carriage dept AB")
        << "47"
        << ""
        << "I,C001,P1,AB"
        << QStringList{"Carriage Dept code must be numeric and in range 0-999AB Row 7 column 4.|4|AB"};
    QTest::addRow("carriage tax code 100")
        << "51"
        << ""
        << "I,C001,P1,100" << QStringList{"Carriage Tax code must be in range 0-99100 Row 7 column 4.|4|100"};
    QTest::addRow("carriage nominal 9 characters, no lookup")
        << "49"
        << ""
        << "I,C001,P1,123456789"
        << QStringList{"Carriage Nominal Code cannot be longer than 8 characters 123456789 Row 7 column "
                       "4.|4|123456789"};
    QTest::addRow("carriage nominal unknown")
        << "49"
        << ""
        << "I,C001,P1,9999"
        << QStringList{"Carriage NL Account No 9999 does not exist on row 7 column4.|4|9999"};
    QTest::addRow("carriage nominal empty") << "49"
                                            << ""
                                            << "I,C001,P1," << QStringList{};
    QTest::addRow("carriage net 12.5") << "48"
                                       << ""
                                       << "I,C001,P1,12.5" << QStringList{};
    QTest::addRow("carriage net letters")
        << "48"
        << ""
        << "I,C001,P1,AB" << QStringList{"Carriage Net amount AB is not numeric on row 7 column4.|4|AB"};
    QTest::addRow("carriage tax amount letters")
        << "50"
        << "CheckRndPrice=1"
        << "I,C001,P1,AB" << QStringList{"Carriage Tax amount AB is not numeric on row 7 column4.|4|AB"};

    // Bank account and currency.
    QTest::addRow("bank in customer currency") << "52"
                                               << ""
                                               << "I,C001,P1,1200" << QStringList{};
    // Bank 1200 has currency 0 and customer C002 has currency 1, so the bank is refused for its
    // currency.
    QTest::addRow("bank in another currency")
        << "52"
        << ""
        << "I,C002,P1,1200"
        << QStringList{"Bank Account No 1200 not same currency as customer 7 column4.|4|1200"};
    // Bank 1210 has no nominal record, and its currency 1 differs from C001's currency 0, so both
    // entries appear.
    QTest::addRow("bank without nominal, other currency")
        << "52"
        << ""
        << "I,C001,P1,1210"
        << QStringList{"Bank - NL Account No 1210 does not exist on row 7 column4.|4|1210",
                       "Bank Account No 1210 not same currency as customer 7 column4.|4|1210"};
    // An empty bank is looked up as empty in both records; the currency is not compared once the
    // bank is missing.
    QTest::addRow("empty bank looked up as empty")
        << "52"
        << ""
        << "I,C001,P1,"
        << QStringList{"Bank - NL Account No  does not exist on row 7 column4.|4|",
                       "Bank Account No  does not exist on row 7 column4.|4|"};
    QTest::addRow("bank 9 characters")
        << "52"
        << ""
        << "I,C001,P1,123456789"
        << QStringList{
               "Bank Nominal Code cannot be longer than 8 characters 123456789 Row 7 column 4.|4|123456789"};
}

void tst_importchecks::lineChecks()
{
    QFETCH(QString, layout);
    QFETCH(QString, options);
    QFETCH(QString, line);
    QFETCH(QStringList, expected);

    // A new Fixture for each row, so the layout, options, list and ErrCount of one row never reach
    // the next.
    Fixture f;
    f.layout(layout);
    f.options(options);
    f.line(line);
    // A run-time error fails the row with its number and the check step it was raised in, rather
    // than leaving the error uncaught.
    try {
        f.checks.checkFields(f.context);
    } catch (const basic::RuntimeError& e) {
        QFAIL(qPrintable(
            QStringLiteral("run-time error %1 at %2").arg(e.number()).arg(f.context.state.pass.CurrentStep)));
    }
    QCOMPARE(entries(f.list), expected);
    // Each entry adds one to ErrCount, so the count must equal the number of expected entries.
    QCOMPARE(f.context.state.pass.ErrCount, int32_t(expected.size()));
}

void tst_importchecks::transactionNo_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("fileValid");
    QTest::addColumn<int>("lookups");

    // "12.5" gets a decimals entry but leaves FileValid set and makes no lookup.
    QTest::addRow("12.5")
        << ""
        << "12.5"
        << QStringList{"1 decimal points found in transaction number, no must be an integer. 12.5. "
                       "Row 7 column 4.|4|12.5"}
        << true << 0;
    // "12a" is refused as not numeric and clears FileValid; it is not looked up.
    QTest::addRow("12a") << ""
                         << "12a" << QStringList{"Transaction No must be numeric 12a. Row 7 column 4.|4|12a"}
                         << false << 0;
    QTest::addRow("empty") << ""
                           << "" << QStringList{"Transaction no cannot be empty . Row 7 column 4.|4|"} << true
                           << 0;
    QTest::addRow("zero") << ""
                          << "0" << QStringList{"Transaction no cannot be 0. 0. Row 7 column 4.|4|0"} << true
                          << 0;
    QTest::addRow("10000000")
        << ""
        << "10000000"
        << QStringList{"Transaction no cannot be greater than 9999999. 10000000. Row 7 column "
                       "4.|4|10000000"}
        << true << 0;
    // 9999999 and 10000 pass without any Find, while 41, 42 and 43 below each cost one lookup.
    QTest::addRow("9999999 without lookup") << ""
                                            << "9999999" << QStringList{} << true << 0;
    QTest::addRow("10000 without lookup") << ""
                                          << "10000" << QStringList{} << true << 0;
    // 42 is a posted invoice, so it is refused and FileValid is cleared.
    QTest::addRow("invoice 42 already posted")
        << ""
        << "42" << QStringList{"Transaction no already in Vorlen invoicing. 42. Row 7 column 4.|4|42"}
        << false << 1;
    QTest::addRow("invoice 41 free") << ""
                                     << "41" << QStringList{} << true << 1;
    QTest::addRow("order 43 already posted")
        << "sop=1"
        << "43" << QStringList{"Transaction no already in Vorlen SOP. 43. Row 7 column 4.|4|43"} << false
        << 1;
    // With sop=1 the orders record is searched, and it holds only 43, so 42 is free.
    QTest::addRow("order number 42 not an order") << "sop=1"
                                                  << "42" << QStringList{} << true << 1;
}

void tst_importchecks::transactionNo()
{
    QFETCH(QString, options);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);

    Fixture f;
    // The transaction number is slot 29 in column 4.
    f.layout(QStringLiteral("29"));
    f.options(options);
    f.line(QStringLiteral("I,C001,P1,") + value);
    // Only the transaction-number check runs here, not the whole of checkFields.
    f.checks.validateTransactionNo(f.context);
    QCOMPARE(entries(f.list), expected);
    QTEST(f.context.state.pass.FileValid, "fileValid");
    // Finds are summed over both document records, so a lookup is counted whichever record sop
    // chose.
    QTEST(f.invoices->finds + f.orders->finds, "lookups");
}

// Rows whose input makes checkFields raise a run-time error instead of adding an entry.
void tst_importchecks::endsThePass_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("error");

    // Letters in the courier or in either department raise TypeMismatch, where letters in the tax
    // codes only add an entry.
    QTest::addRow("courier letters") << "33"
                                     << ""
                                     << "I,C001,P1,AB" << basic::err::TypeMismatch;
    QTest::addRow("global department letters") << "36"
                                               << ""
                                               << "I,C001,P1,AB" << basic::err::TypeMismatch;
    QTest::addRow("item department letters") << "44"
                                             << ""
                                             << "I,C001,P1,AB" << basic::err::TypeMismatch;
    // 40000 raises Overflow, while values such as 1000 or 100 in the same slots convert and get a
    // range entry.
    QTest::addRow("courier overflow") << "33"
                                      << ""
                                      << "I,C001,P1,40000" << basic::err::Overflow;
    QTest::addRow("global tax code overflow") << "39"
                                              << ""
                                              << "I,C001,P1,40000" << basic::err::Overflow;
    QTest::addRow("due days overflow") << "41,42"
                                       << ""
                                       << "I,C001,P1,1,40000" << basic::err::Overflow;
    QTest::addRow("line tax code overflow") << "46"
                                            << ""
                                            << "I,C001,P1,40000" << basic::err::Overflow;
    // An empty quantity is not rewritten as 0, so working out the line value for the discount
    // amount raises TypeMismatch.
    QTest::addRow("discount amount with empty quantity") << "11,12,26"
                                                         << ""
                                                         << "I,C001,P1,,5,1" << basic::err::TypeMismatch;
    QTest::addRow("discounted price with empty unit price") << "12,27"
                                                            << ""
                                                            << "I,C001,P1,,4" << basic::err::TypeMismatch;
    // A rounding or cash-with-invoice setting that is not a number raises TypeMismatch when the
    // checks read it.
    QTest::addRow("rounding option not a number") << ""
                                                  << "CheckRndQty=yes"
                                                  << "I,C001,P1" << basic::err::TypeMismatch;
    QTest::addRow("cash with invoice option not a number") << "18"
                                                           << "CheckCashwithinvoice=x"
                                                           << "I,C001,P1,1" << basic::err::TypeMismatch;
}

void tst_importchecks::endsThePass()
{
    QFETCH(QString, layout);
    QFETCH(QString, options);
    QFETCH(QString, line);
    QFETCH(int, error);

    Fixture f;
    f.layout(layout);
    f.options(options);
    f.line(line);
    // Stays 0 when checkFields returns normally, so a row that raises nothing fails the
    // comparison.
    int raised = 0;
    try {
        f.checks.checkFields(f.context);
    } catch (const basic::RuntimeError& e) {
        raised = e.number();
    }
    QCOMPARE(raised, error);
}

void tst_importchecks::validityFlagsAndFileValid()
{
    Fixture f;
    // Quantity 1.2.3 clears QtyValid but leaves FileValid; a discount rate of 5%
    // clears RateValid and FileValid, so the rate's range check does not run.
    f.layout(QStringLiteral("11,25"));
    f.line(QStringLiteral("I,C001,P1,1.2.3,5%"));
    f.checks.checkFields(f.context);
    const auto& pass = f.context.state.pass;
    QCOMPARE(pass.QtyValid, false);
    QCOMPARE(pass.RateValid, false);
    QCOMPARE(pass.FileValid, false);
    QCOMPARE(pass.PriceValid, true);
    // The last step recorded is "valcarend", which shows the checks ran on past both failed
    // fields.
    QCOMPARE(pass.CurrentStep, QStringLiteral("valcarend"));

    // A quantity error alone leaves FileValid set, and P1 is still recorded as found.
    Fixture g;
    g.layout(QStringLiteral("11"));
    g.line(QStringLiteral("I,C001,P1,1.2.3"));
    g.checks.checkFields(g.context);
    QCOMPARE(g.context.state.pass.FileValid, true);
    QCOMPARE(g.checks.productFound(), true);
}

void tst_importchecks::specialCodeS3KeepsLogLineButNotBreakInEntries()
{
    Fixture f;
    f.layout(QStringLiteral("28"));
    // With a batch running, each entry also goes to BatchErrors, in the format compared below.
    f.context.state.batch.BatchRunning = true;
    f.line(QStringLiteral("I,C001,S3,Text"));
    f.checks.checkFields(f.context);
    // With the default edition and special codes on, S3 gives only the edition entry.
    const QString text =
        QStringLiteral("Special Code S3 not allowed in this version of Vorlen row 7 column 3.");
    // Only the log gets a blank line after the message; the list row and the batch entry end at
    // the message.
    QCOMPARE(f.log.text, text + QStringLiteral("\r\n\r\n"));
    QCOMPARE(f.list.rows, QStringList{text + QStringLiteral("|7|3|S3")});
    // The batch entry adds "  row 7 Column 3" after the message, in place of the list's separate
    // row and column.
    QCOMPARE(f.context.state.batch.BatchErrors,
             std::vector<QString>{text + QStringLiteral("  row 7 Column 3")});
}

void tst_importchecks::bankCurrencyNeedsTheLinesCustomer_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("unknown customer")
        << "C404"
        << QStringList{"Account No C404 does not exist on row 7 column2.|2|C404",
                       "Bank - NL Account No 1210 does not exist on row 7 column4.|4|1210"};
    QTest::addRow("account too long, not looked up")
        << "C00123456"
        << QStringList{"Account No C00123456 greater than 8 characters on row 7 column2.|2|C00123456",
                       "Bank - NL Account No 1210 does not exist on row 7 column4.|4|1210"};
}

void tst_importchecks::bankCurrencyNeedsTheLinesCustomer()
{
    QFETCH(QString, account);
    QFETCH(QStringList, expected);
    Fixture f;
    f.layout(QStringLiteral("52"));
    // Customer C002 (currency 1) on one line, then a line without a customer and
    // the bank account 1210 (currency 1): neither the earlier customer nor an
    // empty currency is compared with the bank's.
    f.line(QStringLiteral("I,C002,P1,1210"));
    f.checks.checkFields(f.context);
    // C002 and bank 1210 share currency 1, so the only entry is the missing nominal.
    QCOMPARE(f.list.rows.size(), 1); // only the missing nominal of 1210
    // Rows and ErrCount are cleared between lines so that only the second line's entries are
    // compared.
    f.list.rows.clear();
    f.context.state.pass.ErrCount = 0;
    f.line(QStringLiteral("I,%1,P1,1210").arg(account));
    f.checks.checkFields(f.context);
    QCOMPARE(entries(f.list), expected);
    // After an unknown or over-long account the customer counts as not found, so no currency entry
    // is made for the bank.
    QCOMPARE(f.checks.customerFound(), false);
}

void tst_importchecks::settingsAreReadAgainByTheNextPass()
{
    // The checks take a setting from the reading of the import under way (stage
    // one reads them at its start); a setting saved before the next import's
    // reading is what that import sees.
    Fixture f;
    f.layout(QStringLiteral("12"));
    // Clears the list and ErrCount, checks a line with a three-decimal unit price, and returns how
    // many entries it made.
    const auto entriesOfLine = [&f] {
        f.list.rows.clear();
        f.context.state.pass.ErrCount = 0;
        f.line(QStringLiteral("I,C001,P1,1.234"));
        f.checks.checkFields(f.context);
        return f.list.rows.size();
    };
    // CheckRndPrice is "0" from the Fixture, so 1.234 against two decimal places gives one entry.
    QCOMPARE(entriesOfLine(), 1);
    settings::writeSetting(QStringLiteral("CheckRndPrice"), QStringLiteral("1"));
    QCOMPARE(entriesOfLine(), 1); // the same pass

    // Reading the settings again, as a new import's start does, picks up the "1" written above, so
    // the same line then passes.
    importer::readImportSettings(f.context); // the next import's start
    QCOMPARE(entriesOfLine(), 0);
    // Sets the stored setting back to "0" so that it does not stay on in the settings store after
    // this test.
    settings::writeSetting(QStringLiteral("CheckRndPrice"), QStringLiteral("0"));
}

void tst_importchecks::emptyFieldsBecomeZeroInTheLine()
{
    Fixture f;
    // Courier in column 4 holds 5; slots 36, 39, 41, 42 and 44 take the empty columns 5 to 9.
    f.layout(QStringLiteral("33,36,39,41,42,44"));
    f.line(QStringLiteral("I,C001,P1,5,,,,,"));
    f.checks.checkFields(f.context);
    const auto& fields = f.context.state.line.LineFields;
    // Each empty field is rewritten in LineFields as "0". Zero rate and zero due days together
    // give no settlement entry, and 0 is in range for the rest.
    for (int column = 5; column <= 9; ++column)
        QCOMPARE(fields[size_t(column)], QStringLiteral("0"));
    QCOMPARE(f.list.rows.size(), 0);
}

void tst_importchecks::nonNumericRangeValueEndsStageOne()
{
    Fixture f;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Writes raw bytes into a file in the temporary directory; the QVERIFY inside only leaves the
    // lambda, so a failed open is still reported.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Type, account, product, courier number; grouped by account.
    write(QStringLiteral("qfm.cfg"),
          "Transaction Type\r\nAccount Reference\r\nProduct Code\r\nCourier Number\r\n");
    write(QStringLiteral("qfm2.cfg"), "Account Reference\r\n\r\n\r\n\r\n");
    // The second line has letters in the courier column, which is what ends stage one.
    write(QStringLiteral("import.csv"), "I,C001,P1,5\r\nI,C001,P1,AB\r\nI,C001,P1,7\r\n");
    // The import reads its config files from the directory this setting names.
    settings::writeSetting(QStringLiteral("pellmoorconfigdir"), dir.path());
    settings::writeSetting(QStringLiteral("iors"), QStringLiteral("0"));

    // The scripted engine answers Workspaces, whose Add gives the workspace. The workspace's
    // CreateObject hands out the fixture's records by name, setupData for setup or control data,
    // and an empty ScriptObject for anything else; any member called on the empty one throws.
    auto workspace = std::make_shared<ScriptObject>();
    auto setupData = std::make_shared<ScriptObject>();
    workspace->on("Connect", [](automation::Args&) { return Variant(true); })
        .on("Disconnect", [](automation::Args&) { return Variant(); })
        .on("ProgramType", [](automation::Args&) { return Variant(int32_t(2)); })
        .on("CreateObject", [&](automation::Args& a) -> Variant {
            const QString name = basic::CStr(a.at(0));
            if (name == QLatin1String("SalesRecord"))
                return Variant(basic::ObjectRef(f.sales));
            if (name == QLatin1String("StockRecord"))
                return Variant(basic::ObjectRef(f.stock));
            if (name == QLatin1String("NominalRecord"))
                return Variant(basic::ObjectRef(f.nominal));
            if (name == QLatin1String("BankRecord"))
                return Variant(basic::ObjectRef(f.bank));
            if (name == QLatin1String("InvoiceRecord"))
                return Variant(basic::ObjectRef(f.invoices));
            if (name == QLatin1String("SetupData") || name == QLatin1String("ControlData"))
                return Variant(basic::ObjectRef(setupData));
            return Variant(basic::ObjectRef(std::make_shared<ScriptObject>()));
        });
    // Read always succeeds and Close does nothing, so the setup values come only through the Value
    // handler.
    setupData->on("Read", [](automation::Args&) { return Variant(true); }).on("Close", [](automation::Args&) {
        return Variant();
    });
    // Fields are read through the default member.
    auto setupRecord = std::make_shared<FakeRecord>(QStringLiteral("KEY"));
    // Gives the run two decimal places for unit price and quantity and turns special codes on, as
    // the Fixture does.
    setupRecord->setCurrent({{QStringLiteral("STOCK_UNITDP"), Variant(int16_t(2))},
                             {QStringLiteral("STOCK_QTYDP"), Variant(int16_t(2))},
                             {QStringLiteral("INV_SHOW_SPECIAL_CODES"), Variant(int16_t(1))}});
    // Forwards the field name in the arguments to the record's id 0 read, so
    // setupData("STOCK_UNITDP") returns 2.
    setupData->on("Value", [setupRecord](automation::Args& a) {
        return setupRecord->invoke(0, automation::Invoke::PropertyGet, a, Variant());
    });
    auto workspaces = std::make_shared<ScriptObject>();
    workspaces->on("Add", [workspace](automation::Args&) { return Variant(basic::ObjectRef(workspace)); });
    auto engine = std::make_shared<ScriptObject>();
    engine->on("Workspaces",
               [workspaces](automation::Args&) { return Variant(basic::ObjectRef(workspaces)); });
    // Every engine name gives the same scripted engine, and starting a command does nothing.
    f.context.createEngine = [engine](const QString&) { return basic::ObjectRef(engine); };
    f.context.startCommand = [](const QString&, const QStringList&) {};
    f.context.lineChecks = &f.checks;

    // Overrides only the import file box, so the run opens the CSV written above.
    struct Window : NullMainWindow
    {
        QString file;
        QString txtImportFile() const override { return file; }
    };
    Window window;
    window.file = dir.filePath(QStringLiteral("import.csv"));
    // A separate context whose window gives the file name but which shares the fixture's log, list
    // and form, so the assertions read f.log and f.list.
    ImportContext context{window, f.log, f.list, f.form};
    context.createEngine = f.context.createEngine;
    context.startCommand = f.context.startCommand;
    context.lineChecks = &f.checks;
    context.state.batch.BatchRunning = true; // no box; the message goes to the batch list
    // Set before the run, so the false read afterwards shows that the failed run cleared it.
    context.state.pass.StageOneCompleted = true;

    importer::ValidateImportFile(context, importer::CallerMainWindow, QStringLiteral("validate"));

    QCOMPARE(context.state.pass.StageOneCompleted, false);
    // One "Error no13" line in the log, and one list row quoting row 2, show the run stopped at
    // the second line without checking the third.
    QCOMPARE(f.log.text, QStringLiteral("Error no13\r\n"));
    QCOMPARE(f.list.rows.size(), 1);
    QVERIFY(f.list.rows.at(0).startsWith(QStringLiteral("Error no13|2|")));
    QVERIFY(!context.state.batch.BatchErrors.empty());
    QCOMPARE(context.state.batch.BatchErrors.front(),
             QStringLiteral(
                 "Numeric field contains invalid characters, Please check file structure in settings and "
                 "try again."));
}

void tst_importchecks::longErrorValuesTakeBoundedMemory_data()
{
    // Each row sets how many lines are checked and the length of each line's over-long order
    // number.
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("length"); // of each line's over-long order number

    QTest::addRow("32,000 entries of 2,000 characters") << 32000 << 2000;
    // (1 << 20) - 20 is 1,048,556 characters, and with "I,C001,P1," added the line is 1,048,566
    // characters, just under 1 MiB.
    QTest::addRow("100 entries of a field filling a 1 MiB line") << 100 << (1 << 20) - 20;
}

// Each entry quoted its whole value in its message and kept it again as the value,
// in the log and the list: 100 lines of one long field took 847 MB. Cut, an
// entry takes about a kilobyte whatever its value.
void tst_importchecks::longErrorValuesTakeBoundedMemory()
{
    QFETCH(int, lines);
    QFETCH(int, length);
    // The child may grow its address space by at most 160 MiB, so a run that kept whole values
    // would hit bad_alloc there.
    const testsupport::ChildLimits limits = testsupport::addressSpaceGrowthOf(rlim_t(160) << 20);
    const testsupport::ChildOutcome outcome = testsupport::runInChild(
        [&] {
            ::alarm(60); // a child that cannot go on ends
            Fixture f;
            f.layout(QStringLiteral("4"));
            try {
                // Each line's row number is set before the check, so the last entry quotes its own
                // row and the final comparison can be exact.
                for (int i = 1; i <= lines; ++i) {
                    f.context.state.line.Row = i;
                    // A new text each line, as the file gives it.
                    f.line(QStringLiteral("I,C001,P1,") + QString(length, QChar(u'A' + i % 26)));
                    f.checks.checkFields(f.context);
                }
            } catch (const std::bad_alloc&) {
                std::fprintf(stderr, "out of memory after %lld entries\n", qlonglong(f.list.rows.size()));
                return 2;
            }
            // The expected cut value is 100 copies of the last line's letter, then the original
            // length in parentheses.
            const QString value =
                QString(100, QChar(u'A' + lines % 26)) + QStringLiteral("... (%1 characters)").arg(length);
            const QString last = QStringLiteral("Order number cannot be more than 7 characters ") + value +
                                 QStringLiteral(" Row %1 column 4.").arg(lines);
            // All lines made exactly one entry each; the last row holds the cut value twice, in
            // the message and as the value, and the log ends with that message.
            const bool ok = f.list.rows.size() == lines &&
                            f.list.rows.last() == last + QStringLiteral("|%1|4|").arg(lines) + value &&
                            f.log.text.endsWith(last + QStringLiteral("\r\n"));
            if (!ok)
                std::fprintf(stderr, "%s\n", qPrintable(f.list.rows.value(f.list.rows.size() - 1).left(300)));
            return ok ? 0 : 1;
        },
        limits);
    QVERIFY2(outcome.exited, "the entries ran out of memory");
    QCOMPARE(outcome.code, 0);
    // Peak growth must stay below the 96 MiB bound, which is far less than the whole values would
    // take.
    QVERIFY2(outcome.peakGrowthKiB < testsupport::peakGrowthBoundKiB(96 * 1024),
             qPrintable(QString::number(outcome.peakGrowthKiB)));
}

void tst_importchecks::keptEntriesHoldNoShareOfTheirValue_data()
{
    // Runs once with the window's list alone and once with batch mode, which also keeps each entry
    // in BatchErrors.
    QTest::addColumn<bool>("batch");

    QTest::addRow("the window's error list") << false;
    QTest::addRow("batch mode's error list") << true;
}

// The cut value replaced in the message kept the message's whole buffer, and the
// entry, ErrMsg and the list's row shared it: 2 bytes for every character of the
// uncut value. A list that keeps its rows' strings, as the window does, holds
// 1,000 such entries in about a megabyte.
void tst_importchecks::keptEntriesHoldNoShareOfTheirValue()
{
    QFETCH(bool, batch);
    // 1000 lines of 1,000,000 characters each, so keeping even a share of each value would exceed
    // the child's limit.
    constexpr int Lines = 1000;
    constexpr int Length = 1000000;
    // Growth is capped at 512 MiB; 1000 buffers of 2 MB each would need about 2 GB.
    const testsupport::ChildLimits limits = testsupport::addressSpaceGrowthOf(rlim_t(512) << 20);
    const testsupport::ChildOutcome outcome = testsupport::runInChild(
        [&] {
            ::alarm(300); // a child that cannot go on ends
            KeepingListView list;
            // The fixture's entries go to the KeepingListView, whose four texts per row can each
            // be measured.
            Fixture f(&list);
            ImportContext& context = f.context;
            context.state.batch.BatchRunning = batch;
            f.layout(QStringLiteral("4"));
            try {
                for (int i = 1; i <= Lines; ++i) {
                    context.state.line.Row = i;
                    // A new text each line, as the file gives it.
                    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
                    // The alphabet is rotated by i % 26 and repeated 1,000,000 / 26 + 1 = 38,462
                    // times, 1,000,012 characters, and the next line trims it to 1,000,000, so
                    // each line's value is new.
                    const QString value =
                        (letters.mid(i % 26) + letters.left(i % 26)).repeated(Length / 26 + 1);
                    f.line(QStringLiteral("I,C001,P1,") + QStringView(value).left(Length).toString());
                    f.checks.checkFields(context);
                }
            } catch (const std::bad_alloc&) {
                std::fprintf(stderr, "out of memory after %lld entries\n", qlonglong(list.rows.size()));
                return 2;
            }
            // No kept text holds more room than a bounded entry needs.
            qsizetype room = context.state.pass.ErrMsg.capacity();
            for (const auto& row : list.rows)
                for (const QString& text : row)
                    room = std::max(room, text.capacity());
            for (const QString& text : context.state.batch.BatchErrors)
                room = std::max(room, text.capacity());
            const bool ok = list.rows.size() == size_t(Lines) &&
                            context.state.batch.BatchErrors.size() == (batch ? size_t(Lines) : 0) &&
                            room <= 2 * importer::MaxEntryMessageLength;
            if (!ok)
                std::fprintf(stderr, "%zu rows, %zu batch entries, a text with room for %lld characters\n",
                             list.rows.size(), context.state.batch.BatchErrors.size(), qlonglong(room));
            return ok ? 0 : 1;
        },
        limits);
    QVERIFY2(outcome.exited, "the entries ran out of memory");
    QCOMPARE(outcome.code, 0);
    // The lines come and go; what stays is about a kilobyte an entry.
    QVERIFY2(outcome.peakGrowthKiB < testsupport::peakGrowthBoundKiB(48 * 1024),
             qPrintable(QString::number(outcome.peakGrowthKiB)));
}

// Builds a main that runs the tests without a GUI application; the moc include supplies the
// Q_OBJECT code for this class, since it is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_importchecks)
#include "tst_importchecks.moc"
