// The data-control stand-in serves a table of a company's ledger record by record,
// with the field layout the bound controls pack rows by.
#include "package/company/CompanyFolder.h"
#include "package/company/Seed.h"
#include "package/datacontrol/DataControl.h"
#include "package/listwindow/ListMessages.h"

#include "platform/basic/RuntimeError.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using basic::Variant;

// Each slot builds its own DataControl over the one ledger that initTestCase writes, so no slot
// depends on where another left its cursor.
class TestDataControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void recordsInOrder();
    void fieldLayout();
    void findRecord();
    void badSourcesFailClearly();

private:
    // The temporary directory holds the generated company for the whole run; m_ledger is the
    // ledger path every slot opens.
    QTemporaryDir m_dir;
    QString m_ledger;
};

void TestDataControl::initTestCase()
{
    // The data directory comes in from the build as a string prefix, joined to the relative path
    // by literal concatenation.
    QFile seed(QStringLiteral(QUILLAR_TEST_DATA "/package/small.json"));
    QVERIFY(seed.open(QIODevice::ReadOnly));
    const QString folder = m_dir.filePath(QStringLiteral("company"));
    // createCompany writes a company folder from the seed's JSON object; the ledger must exist
    // afterwards, or every later slot would fail for the wrong reason.
    company::createCompany(QJsonDocument::fromJson(seed.readAll()).object(), folder,
                           QStringLiteral("small.json"));
    m_ledger = company::folder::ledgerFileOf(folder + QStringLiteral("/ACCDATA"));
    QVERIFY(QFile::exists(m_ledger));
}

void TestDataControl::recordsInOrder()
{
    vldata::DataControl data;
    // The property path: DatabaseName and RecordSource are set first, and only Refresh opens the
    // table; fieldLayout uses open() instead.
    data.put(QStringLiteral("DatabaseName"), m_ledger);
    data.put(QStringLiteral("RecordSource"), QStringLiteral("Customers"));
    data.call(QStringLiteral("Refresh"));
    // Starting at -1 makes a call that leaves the count untouched fail the compare.
    int32_t count = -1;
    QCOMPARE(data.GetRecordCount(count), 0);
    QCOMPARE(count, 2);
    std::shared_ptr<vldata::FieldLayout> layout;
    QCOMPARE(data.GetFieldLayout(layout), 0);
    QStringList names;
    uint8_t eof = 0;
    int32_t status = -1;
    // IsEOF is checked after each move, so the body runs once per existing record; ReadRecord
    // fills the values of the layout fetched before the loop, which is why the same pointer reads
    // each new name.
    for (data.MoveToFirstRecord(), data.IsEOF(eof); !eof; data.MoveToNextRecord(), data.IsEOF(eof)) {
        QCOMPARE(data.ReadRecord(status), 0);
        QCOMPARE(status, 0);
        names << layout->field(QStringLiteral("name"))->value.toString();
    }
    QCOMPARE(names, (QStringList{"Home Customer", "Euro Customer"}));
    // Record 2 holds EURO01, and record 3 lies past the count of 2, so it reports EOF and
    // ReadRecord returns a negative result.
    data.MoveToRecord(2);
    data.ReadRecord(status);
    QCOMPARE(layout->fieldByPath(QStringLiteral("ACCOUNT_REF"))->value.toString(), QStringLiteral("EURO01"));
    // A path with a part below a plain field gives a null pointer rather than the field itself.
    QVERIFY(!layout->fieldByPath(QStringLiteral("ACCOUNT_REF.PART")));
    data.MoveToRecord(3);
    data.IsEOF(eof);
    QCOMPARE(eof, uint8_t(1));
    QVERIFY(data.ReadRecord(status) < 0);
}

void TestDataControl::fieldLayout()
{
    vldata::DataControl data;
    QString error;
    // The table name is given in lower case here and in findRecord, while recordsInOrder used
    // "Customers".
    QVERIFY2(data.open(m_ledger, QStringLiteral("products"), error), qPrintable(error));
    std::shared_ptr<vldata::FieldLayout> layout;
    QCOMPARE(data.GetFieldLayout(layout), 0);
    const vldata::Field* code = layout->field(QStringLiteral("STOCK_CODE"));
    QCOMPARE(code->sqlType, vllist::sql::Varchar);
    // A Varchar field's size is its length, 60 here, while the Double's is its byte width, 8, with
    // its 2 decimal places kept apart.
    QCOMPARE(code->size, 60);
    const vldata::Field* price = layout->field(QStringLiteral("SALES_PRICE"));
    QCOMPARE(price->sqlType, vllist::sql::Double);
    QCOMPARE(price->size, 8);
    QCOMPARE(price->decimalPlaces, int16_t(2));
    QCOMPARE(layout->field(0)->name, QStringLiteral("STOCK_CODE"));
    // field(count()) is one past the last index and gives null rather than failing.
    QVERIFY(!layout->field(layout->count()));
}

void TestDataControl::findRecord()
{
    vldata::DataControl data;
    QString error;
    QVERIFY(data.open(m_ledger, QStringLiteral("customers"), error));
    int32_t row = 0;
    // With false, "EURO" is matched against the start of the value and found at row 1, the second
    // customer, since rows count from 0 here; with true the whole value must match, so the same
    // search gives -1.
    QCOMPARE(data.FindRecord(QStringLiteral("EURO"), QStringLiteral("ACCOUNT_REF"), int32_t(0), false, row),
             0);
    QCOMPARE(row, 1);
    data.FindRecord(QStringLiteral("EURO"), QStringLiteral("ACCOUNT_REF"), int32_t(0), true, row);
    QCOMPARE(row, -1);
    data.FindRecord(QStringLiteral("home01"), QStringLiteral("ACCOUNT_REF"), int32_t(1), true, row);
    QCOMPARE(row, -1); // searched from row 1 on
    // An unknown field name is an error, a negative return, not a search that finds no row.
    QVERIFY(data.FindRecord(QStringLiteral("x"), QStringLiteral("NO_SUCH_FIELD"), int32_t(0), true, row) < 0);
}

void TestDataControl::badSourcesFailClearly()
{
    vldata::DataControl data;
    std::shared_ptr<vldata::FieldLayout> layout;
    QVERIFY(data.GetFieldLayout(layout) < 0); // never opened
    QString error;
    // A name that is no table of the company is refused by open(), with the quoted message in
    // error.
    QVERIFY(!data.open(m_ledger, QStringLiteral("documents"), error));
    QCOMPARE(error, QStringLiteral("\"documents\" is no table of the company data"));
    // A missing database file fails as well; only a non-empty error text is required, not its
    // wording.
    QVERIFY(!data.open(m_dir.filePath(QStringLiteral("missing.db")), QStringLiteral("customers"), error));
    QVERIFY(!error.isEmpty());
    // On the property path the same bad table raises basic::RuntimeError from Refresh instead of
    // returning a code, and QFAIL catches a call that returns normally.
    data.put(QStringLiteral("RecordSource"), QStringLiteral("documents"));
    try {
        data.call(QStringLiteral("Refresh"));
        QFAIL("no error");
    } catch (const basic::RuntimeError& e) {
        QVERIFY(e.description().contains(QStringLiteral("documents")));
    }
}

QTEST_GUILESS_MAIN(TestDataControl)
#include "tst_datacontrol.moc"
