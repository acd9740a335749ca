// Stage two and the driver against the package stand-in: each case imports a small
// file into a fresh company and reads back what was posted.
#include "tests/import/ImportHarness.h"
#include "tests/support/BytesRead.h"
#include "tests/support/FileEdits.h"
#include "tests/support/LoweredCapabilities.h"
#include "tests/support/SparseFiles.h"

#include "app/import/Rounding.h"
#include "app/import/StageOne.h"
#include "app/import/StageTwo.h"
#include "app/import/driver/ImportDriver.h"

#include "package/company/CompanyFolder.h"
#include "package/company/Ledger.h"
#include "package/company/Seed.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/forms/MessageService.h"
#include "platform/settings/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <random>

#include <sqlite3.h>
#include <stdio.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::postedSummary;
using testsupport::renameOver;
using testsupport::rewriteInPlace;

namespace {

const QString BinDir = QStringLiteral(QUILLAR_BIN_DIR);

// The edition that allows service lines ("S3"). Tax rates 0, 20 and 5 per cent;
// pounds (rate 1), euros (1.5), a currency whose rate was never set (0) and dollars
// (2); a bank account in pounds and one in euros, none in dollars.
const char* const BaseSeed = R"({
  "version": "23.0", "name": "Posting Test Ltd", "program_type": 1,
  "users": [{"name": "MANAGER", "password": "secret"}],
  "setup": {"STOCK_UNITDP": 4, "STOCK_QTYDP": 3, "INVOICE_CARR_NET": 0, "INVOICE_CARR_NOMINAL": "4905",
            "INVOICE_DEF_SRVTEXT": "Service"},
  "control": {"T0_RATE": 0, "T1_RATE": 20, "T2_RATE": 5, "T9_RATE": 17.5},
  "currencies": [{"CODE": "GBP", "EXCHANGE_RATE": 1}, {"CODE": "EUR", "EXCHANGE_RATE": 1.5},
                 {"CODE": "XXX", "EXCHANGE_RATE": 0}, {"CODE": "USD", "EXCHANGE_RATE": 2}],
  "customers": [
    {"ACCOUNT_REF": "C001", "NAME": "First Customer", "ADDRESS_1": "1 High St", "DEF_NOM_CODE": "4010",
     "DEPT_NUMBER": 3, "DEL_NAME": "Goods In", "DEL_ADDRESS_1": "Dock 4",
     "SETTLEMENT_DISC_RATE": 2.5, "SETTLEMENT_DUE_DAYS": 14},
    {"ACCOUNT_REF": "C002", "NAME": "Second Customer"},
    {"ACCOUNT_REF": "E001", "NAME": "Euro Customer", "CURRENCY": 1},
    {"ACCOUNT_REF": "T001", "NAME": "Taxed Customer", "OVERRIDE_PRODUCT_TAX": true, "DEF_TAX_CODE": 2},
    {"ACCOUNT_REF": "D001", "NAME": "Discount Customer", "DISCOUNT_RATE": 10, "DISCOUNT_TYPE": 1},
    {"ACCOUNT_REF": "B001", "NAME": "Band Customer", "DISCOUNT_TYPE": 1},
    {"ACCOUNT_REF": "X001", "NAME": "Rateless Customer", "CURRENCY": 2},
    {"ACCOUNT_REF": "U001", "NAME": "Dollar Customer", "CURRENCY": 3}
  ],
  "products": [
    {"STOCK_CODE": "P1", "DESCRIPTION": "Widget", "UNIT_OF_SALE": "Each", "NOMINAL_CODE": "4000",
     "SALES_PRICE": 10, "TAX_CODE": 1},
    {"STOCK_CODE": "P2", "DESCRIPTION": "Gadget", "SALES_PRICE": 4, "TAX_CODE": 2},
    {"STOCK_CODE": "P0", "DESCRIPTION": "Free sample", "SALES_PRICE": 0, "TAX_CODE": 1}
  ],
  "nominals": [{"ACCOUNT_REF": "4000"}, {"ACCOUNT_REF": "4010"}, {"ACCOUNT_REF": "4905"},
               {"ACCOUNT_REF": "1200"}],
  "banks": [{"ACCOUNT_REF": "1200", "NAME": "Current", "CURRENCY": 0},
            {"ACCOUNT_REF": "1210", "NAME": "Euro account", "CURRENCY": 1}],
  "prices": [{"ACCOUNT_REF": "D001", "STOCK_CODE": "P1", "PRICE": 8}]
})";

// Takes the "seed.section.FIELD=value" entries out of a settings list, as changes
// to the base seed's objects ("seed.setup.INVOICE_CARR_NET=5").
QJsonObject takeSeedChanges(QStringList& settings)
{
    QJsonObject changes;
    // The loop walks with an iterator because it erases matching entries in place. erase returns
    // the next element, so the iterator only moves by hand for entries that are kept. Afterwards
    // the list holds only the store, "form." and "env." entries, and setSettings handles those.
    for (auto it = settings.begin(); it != settings.end();) {
        if (!it->startsWith(QLatin1String("seed."))) {
            ++it;
            continue;
        }
        // Each entry splits at its first '=' only, so a value may itself contain '='. The section
        // is the word after "seed.": for "seed.setup.INVOICE_CARR_NET=5" it is "setup".
        const QString path = it->section(QLatin1Char('='), 0, 0);
        const QString text = it->section(QLatin1Char('='), 1);
        const QString section = path.section(QLatin1Char('.'), 1, 1);
        // Exactly one dot means there is no field name. "seed.version=17.0" replaces the top-level
        // "version" and stays text, so the fixture reads the version as the string "17.0" and not
        // as a number.
        if (path.count(QLatin1Char('.')) == 1) {
            changes.insert(section, text); // a top-level value: "seed.version=17.0"
            it = settings.erase(it);
            continue;
        }
        // Later entries for the same section add to the object built so far. "seed.setup.A=1" then
        // "seed.setup.B=2" give setup {A: 1, B: 2}, and a repeated field keeps the last value.
        QJsonObject object = changes.value(section).toObject();
        // Text that basic::parseNumber accepts is stored as a JSON number. Anything else is stored
        // as a JSON string.
        const auto number = basic::parseNumber(text);
        QJsonValue v = number ? QJsonValue(*number) : QJsonValue(text);
        // "true" and "false" are tested after the number parse and override it, so they become
        // JSON booleans. The lock-down rows use this for CLOSED_LEDGER_DATE_CONTROL_ENABLED.
        if (text == QLatin1String("true") || text == QLatin1String("false"))
            v = QJsonValue(text == QLatin1String("true"));
        // The field name is everything after the second dot. "seed.setup.SALES_ADD_DISC_9=5" sets
        // setup's SALES_ADD_DISC_9 to the number 5.
        object.insert(path.section(QLatin1Char('.'), 2), v);
        changes.insert(section, object);
        it = settings.erase(it);
    }
    return changes;
}

// A fresh company, the driver's settings, and the posted documents read back.
struct PostingFixture
{
    // The company is built from the base seed with the changes merged one level deep. A change
    // that is an object adds or replaces single fields of the seed object of the same name and
    // keeps the rest, so setting INVOICE_CARR_NET leaves STOCK_UNITDP and the other setup fields
    // in place. Any other change replaces the whole value.
    explicit PostingFixture(const QJsonObject& changes = {})
    {
        QJsonObject seed = QJsonDocument::fromJson(BaseSeed).object();
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it.value().isObject() && seed.value(it.key()).isObject()) {
                QJsonObject merged = seed.value(it.key()).toObject();
                const QJsonObject more = it.value().toObject();
                for (auto m = more.begin(); m != more.end(); ++m)
                    merged.insert(m.key(), m.value());
                seed.insert(it.key(), merged);
            } else {
                seed.insert(it.key(), it.value());
            }
        }
        // The company goes in the harness folder under "real". The same path is handed to the
        // settings store and to the settings form below, so the driver opens this company and no
        // other.
        folder = h.dir.filePath(QStringLiteral("real"));
        company::createCompany(seed, folder, QStringLiteral("test seed"));
        // Each case starts from the defaults: the settings store outlives a case.
        static const QStringList keptFromHarness = {
            "pellmoorconfigdir", "VorlenDataPath",  "VorlenUsername", "iors",
            "importtransno",     "CheckFileFormat", "ImportHeaders"};
        // Every known key is reset to its default except the harness's own keys. The match is
        // case-insensitive. Cases change keys through setSettings afterwards, so their values are
        // written after this reset and are not undone by it.
        for (const auto& key : settings::knownKeys()) {
            if (!keptFromHarness.contains(QLatin1String(key.key), Qt::CaseInsensitive))
                h.setSetting(QLatin1String(key.key), QLatin1String(key.defaultValue));
        }
        // The data path and password match this company's folder and its MANAGER user's password
        // in the seed.
        h.setSetting(QStringLiteral("VorlenDataPath"), folder);
        h.setSetting(QStringLiteral("VorlenPassword"), QStringLiteral("secret"));
        h.settingsForm.datapath = folder;
        // Engines are created by id through the automation class registry, which serves the
        // libraries that initTestCase registered.
        h.context.createEngine = [](const QString& id) { return automation::createObject(id); };
        // The connection shows the version of the settings form's hidden box.
        h.settingsForm.hiddenVersion = seed.value(QStringLiteral("version")).toString();
        // The window's version is "V" followed by the first two characters of the seed's version.
        // "23.0" gives "V23", and a "seed.version=17.0" change gives "V17".
        h.window.corvelVersion = QStringLiteral("V") + h.settingsForm.hiddenVersion.left(2);
    }

    QJsonArray posted()
    {
        // The ledger is opened anew on every call, so the list reflects whatever the run has
        // committed by then. Cases call this after RunImport or PostImportFile.
        auto ledger =
            company::Ledger::open(company::folder::ledgerFileOf(company::folder::accdataOf(folder)));
        return ledger->listDocuments();
    }

    // "key=value" pairs of the settings store; "form.box=n" ticks a settings-form box.
    void setSettings(const QStringList& pairs)
    {
        for (const QString& pair : pairs) {
            // The pair splits at the first '=' only. "a=b=c" gives key "a" and value "b=c", which
            // is how the fault rows pass values that contain '='.
            const QString key = pair.section(QLatin1Char('='), 0, 0);
            const QString value = pair.section(QLatin1Char('='), 1);
            // The form boxes take value.toInt(), so "1" ticks a box and any text that is not a
            // number gives 0, which unticks it.
            if (key == QLatin1String("form.takePriceIfZero"))
                h.settingsForm.takePriceIfZero = value.toInt();
            else if (key == QLatin1String("form.overrideDescription"))
                h.settingsForm.overrideDescription = value.toInt();
            else if (key == QLatin1String("form.customerPricing"))
                h.settingsForm.customerPricing = value.toInt();
            else if (key.startsWith(QLatin1String("env.")))
                qputenv(key.mid(4).toLatin1().constData(), value.toLatin1());
            else
                h.setSetting(key, value);
        }
    }

    // The harness whose context, log, error list, window and settings form each case drives and
    // then reads back. Every fixture has its own.
    ImportHarness h;
    // The company folder. posted() finds the ledger file from it, and so does
    // customerGoneBetweenThePasses when it edits the database directly.
    QString folder;
};

// These are the six columns most cases start from, in file order. "I,C001,…,P1,3,10" is an invoice
// for C001 of 3 of P1 at 10. Added columns go after the sixth, which is why they are reported as
// column 7 onward.
const QStringList ItemLayout = {"Transaction Type", "Account Reference", "Transaction Date",
                                "Product Code",     "Quantity",          "Unit Price"};

// "FIELD" of a document, or "items.N.FIELD" of its item N (from 1).
QJsonValue valueAt(const QJsonObject& document, const QString& path)
{
    // Only a path of exactly three parts that starts with "items" reads into the array:
    // "items.2.STOCK_CODE" reads index 1. Any other path, dots included, is one top-level key. An
    // index past the end gives an undefined value, which compareFields accepts only as "null".
    const QStringList parts = path.split(QLatin1Char('.'));
    if (parts.size() == 3 && parts[0] == QLatin1String("items"))
        return document.value(QStringLiteral("items"))
            .toArray()
            .at(parts[1].toInt() - 1)
            .toObject()
            .value(parts[2]);
    return document.value(path);
}

// Compares "PATH=value" expectations; numbers to the cent.
void compareFields(const QJsonObject& document, const QStringList& expected)
{
    for (const QString& e : expected) {
        const QString path = e.section(QLatin1Char('='), 0, 0);
        const QString want = e.section(QLatin1Char('='), 1);
        const QJsonValue got = valueAt(document, path);
        // Numbers match within 0.005. This includes code fields such as TYPE or CURRENCY, which
        // JSON holds as doubles. For "26.22", a posted 26.2249 passes and 26.226 fails. An
        // expectation that does not parse as a number fails the check.
        if (got.isDouble()) {
            const auto wanted = basic::parseNumber(want);
            QVERIFY2(wanted && qAbs(got.toDouble() - *wanted) < 0.005,
                     qPrintable(path + QStringLiteral(": got ") + QString::number(got.toDouble(), 'f', 6) +
                                QStringLiteral(", expected ") + want));
        } else if (got.isNull() || got.isUndefined()) {
            // An absent field matches only the literal "null", as in "AMOUNT_PREPAID=null" where a
            // credit note carries no payment.
            QVERIFY2(want == QLatin1String("null"),
                     qPrintable(path + QStringLiteral(": unset, expected ") + want));
        } else {
            // Booleans compare as "true" or "false", and strings compare exactly.
            // "GLOBAL_NOM_CODE=" therefore needs an empty string, not an absent field.
            const QString text = got.isBool()
                                     ? (got.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                     : got.toString();
            QVERIFY2(text == want, qPrintable(path + QStringLiteral(": got ") + text +
                                              QStringLiteral(", expected ") + want));
        }
    }
}

// The money fields of a posted document (and of its items) that are not whole
// pennies: "FIELD=value" with every digit the double holds. The full net of a
// line is quantity times price as the price is, and is left out.
QStringList notWholePennies(const QJsonObject& document)
{
    QStringList found;
    // The lambda reports each named field of one object that is a number but not a whole count of
    // pennies. Fields that are absent or not numbers are skipped.
    const auto check = [&](const QJsonObject& object, const QString& prefix,
                           std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const QJsonValue v = object.value(QLatin1String(name));
            if (!v.isDouble())
                continue;
            const double amount = v.toDouble();
            // A value is whole pennies when scaling by 100, rounding to an integer and scaling
            // back returns the same double. 0.1 + 0.2 is 0.30000000000000004, which rounds to 30
            // and comes back as 0.3, so it is reported. Seventeen significant digits show the
            // stray bits.
            if (amount != double(std::llround(amount * 100)) / 100)
                found << prefix + QLatin1String(name) + QLatin1Char('=') + QString::number(amount, 'g', 17);
        }
    };
    // These are the document-level money fields. The unit price is not among them, and neither is
    // the full net left out above, so the file's own fractions there are not reported.
    check(document, QString(),
          {"ITEMS_NET", "ITEMS_TAX", "CARR_NET", "CARR_TAX", "AMOUNT_PREPAID", "NETVALUE_DISCOUNT"});
    const QJsonArray items = document.value(QStringLiteral("items")).toArray();
    // Item prefixes count from 1, as in valueAt, so a report reads "items.3.NET_AMOUNT=…" and can
    // be pasted into an expectation.
    for (qsizetype i = 0; i < items.size(); ++i)
        check(items.at(i).toObject(), QStringLiteral("items.%1.").arg(i + 1),
              {"NET_AMOUNT", "TAX_AMOUNT", "DISCOUNT_AMOUNT"});
    return found;
}

// Compares "PATH=value" expectations of numbers exactly: the double posted is the
// one the decimal text names, with no binary noise beside it.
void compareExactly(const QJsonObject& document, const QStringList& expected)
{
    for (const QString& e : expected) {
        const QString path = e.section(QLatin1Char('='), 0, 0);
        const QString want = e.section(QLatin1Char('='), 1);
        const QJsonValue got = valueAt(document, path);
        QVERIFY2(got.isDouble() && got.toDouble() == want.toDouble(),
                 qPrintable(path + QStringLiteral(": got ") + QString::number(got.toDouble(), 'g', 17) +
                            QStringLiteral(", expected ") + want));
    }
}

// What a file posts when the user answers Yes to the question: the documents,
// whether the import counts as done, and its log.
struct Posting
{
    // The documents read back from the ledger after the run.
    QJsonArray documents;
    // The driver's ImportOK flag as the run left it.
    bool importOK = false;
    // The import log's text, printed when a check on the documents fails.
    QString log;
};

// settings is taken by value because takeSeedChanges erases the "seed." entries from it. Those
// entries must go into the seed before the rest reach setSettings, or they would be written to the
// settings store as keys.
Posting postAnsweringYes(QStringList settings, const QStringList& layout, const QString& compareKey,
                         const QByteArray& file)
{
    // The scripted message service is installed for this call only. The single Yes queued below
    // answers the confirmation question.
    forms::ScopedScriptedMessages boxes;
    PostingFixture f(takeSeedChanges(settings));
    f.setSettings(settings);
    // compareKey names the column whose value groups lines into documents. Consecutive lines with
    // the same value make one document, as driverOutcome's A, A, B, A row, giving three documents,
    // shows.
    f.h.writeLayout(layout, {compareKey});
    f.h.writeImport(file);
    boxes.service().queueAnswer(forms::AnswerYes);
    // One call runs stage one, the validate pass, the question and the posting. Every result is
    // read after it returns.
    importer::RunImport(f.h.context);
    return {f.posted(), f.h.context.state.pass.ImportOK, f.h.log.text};
}

// Pennies as the file writes them: "500.00".
QByteArray penniesText(int64_t pennies)
{
    // The text is whole pounds, a point, then the remainder padded to two digits: 26027 gives
    // "260.27" and 5 gives "0.05". Callers pass positive counts only.
    return QByteArray::number(pennies / 100) + '.' + QByteArray::number(pennies % 100).rightJustified(2, '0');
}

// Answers the boxes as scripted, and runs the test's action inside the answer to
// the box of the given text: what a user does while that box is open.
class ActingMessages : public forms::ScriptedMessageService
{
public:
    forms::Answer messageBox(const QString& text, int32_t style, const QString& title) override
    {
        // When the box text matches actionAt and an action is set, the action is moved out and
        // cleared before it runs. It therefore runs once, even if it raises the same box again. A
        // moved-from std::function is not guaranteed empty, hence the explicit nullptr.
        if (text == actionAt && action) {
            const auto act = std::move(action);
            action = nullptr;
            act();
        }
        // The action has already run when the scripted answer is returned, so whatever it did
        // happened while the question was still open.
        return forms::ScriptedMessageService::messageBox(text, style, title);
    }
    // Defaults to the invoice confirmation question. Cases that hook a status text instead leave
    // the action unset, and then this service only answers boxes.
    QString actionAt = QStringLiteral("Proceed with invoice import?");
    // Empty unless a case sets it. With no action, this service answers exactly as the scripted
    // base does.
    std::function<void()> action;
};
using ScopedActingMessages = basic::ScopedService<ActingMessages, &forms::setMessageService>;

// The file is opened in Append mode, so the existing bytes stay, and the check requires every byte
// to be written. The cases use this to grow the import file while the driver is between its reads.
void appendTo(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Each private slot is a QtTest case, and each _data slot builds the rows of the slot of the same
// name. Every row builds its own PostingFixture, so every row posts into a fresh company.
class TestStageTwo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The whole run stops when the engine library is not built. Both libraries are then
        // registered with the regsvr tool in silent mode, each within 60 seconds and with exit
        // code 0. This must happen before any fixture asks the registry for an engine.
        if (!QFile::exists(BinDir + QStringLiteral("/vdo/vlvdoengine230.dll")))
            QFAIL("the package stand-in is not built");
        for (const char* library : {"vlvdoengine230.dll", "vlvdoengine170.dll"}) {
            QProcess p;
            p.start(BinDir + QStringLiteral("/regsvr"),
                    {BinDir + QStringLiteral("/vdo/") + QLatin1String(library), QStringLiteral("/s")});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitCode(), 0);
        }
    }

    // Runs after every row of every case. A fault set through an "env." entry would otherwise stay
    // in the environment and break later rows.
    void cleanup() { qunsetenv("VORLEN_FAULTS"); }

    void roundToTwoPlaces_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::addRow("exact") << 12.34 << 12.34;
        // Halves round towards plus infinity: 0.125 goes up to 0.13, but -0.125 also goes up, to
        // -0.12.
        QTest::addRow("half rounds up") << 0.125 << 0.13;
        QTest::addRow("negative half rounds towards plus infinity") << -0.125 << -0.12;
        QTest::addRow("negative half, larger") << -1.235 << -1.23;
        // 1.005 is stored as a double slightly below 1.005. The expected 1.01 still requires it to
        // round as a half.
        QTest::addRow("a hair below a half still rounds up") << 1.005 << 1.01;
        QTest::addRow("below a half rounds down") << 2.344 << 2.34;
        QTest::addRow("negative below a half") << -2.344 << -2.34;
        QTest::addRow("negative above a half") << -2.346 << -2.35;
        QTest::addRow("quarter of a penny") << 0.005 << 0.01;
        QTest::addRow("zero") << 0.0 << 0.0;
        // 21474836.47 is 2147483647 hundredths, the largest a signed 32-bit count of hundredths
        // holds, and it must come back unchanged.
        QTest::addRow("largest that fits") << 21474836.47 << 21474836.47;
    }

    void roundToTwoPlaces()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        // QCOMPARE on doubles uses Qt's relative fuzzy comparison, not ==. compareExactly is the
        // exact check used on posted documents.
        QCOMPARE(importer::RoundToTwoPlaces(value), rounded);
    }

    void roundToTwoPlacesOverflows_data()
    {
        QTest::addColumn<double>("value");
        // 21474836.48 is 2147483648 hundredths, one past the 32-bit maximum. -21474836.50 is below
        // the smallest, -21474836.48. NaN has no count of hundredths. Each of the three must raise
        // Overflow.
        QTest::addRow("just past the 32-bit hundredths") << 21474836.48;
        QTest::addRow("large negative") << -21474836.50;
        QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    }

    void roundToTwoPlacesOverflows()
    {
        QFETCH(double, value);
        // Returning normally reaches QFAIL. Any exception other than basic::RuntimeError escapes
        // the catch and fails the case too.
        try {
            importer::RoundToTwoPlaces(value);
            QFAIL("no overflow raised");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), basic::err::Overflow);
        }
    }

    // One document of a few lines; each row names what the posted document holds.
    void postsDocument_data()
    {
        // Each row gives the layout's column titles, the settings ("key=value", with "seed.",
        // "form." and "env." forms), the file bytes, and the expected fields for compareFields.
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");

        const QStringList base = ItemLayout;
        // 3 × 10 is 30 net, and tax code 1 at 20 per cent gives 6 tax. Description, unit, nominal
        // code and tax code come from P1. Name, address and department 3 come from C001.
        QTest::addRow("plain invoice line from the product")
            << base << QStringList() << QByteArray("I,C001,01/12/2026,P1,3,10\r\n")
            << QStringList{"DOCUMENT_KIND=invoice",
                           "TYPE=261",
                           "INVOICE_TYPE_CODE=0",
                           "NAME=First Customer",
                           "ADDRESS_1=1 High St",
                           "INVOICE_DATE=2026-12-01",
                           "PAYMENT_REF=IMPORT",
                           "TAKEN_BY=MANAGER",
                           "GLOBAL_NOM_CODE=",
                           "FOREIGN_RATE=1",
                           "CURRENCY=0",
                           "items.1.DESCRIPTION=Widget",
                           "items.1.UNIT_OF_SALE=Each",
                           "items.1.NOMINAL_CODE=4000",
                           "items.1.QTY_ORDER=3",
                           "items.1.UNIT_PRICE=10",
                           "items.1.NET_AMOUNT=30",
                           "items.1.FULL_NET_AMOUNT=30",
                           "items.1.TAX_CODE=1",
                           "items.1.TAX_RATE=20",
                           "items.1.TAX_AMOUNT=6",
                           "items.1.DEPT_NUMBER=3",
                           "ITEMS_NET=30",
                           "ITEMS_TAX=6"};
        // The type letter is read regardless of case. C makes a credit note, with a different TYPE
        // and INVOICE_TYPE_CODE from an invoice.
        QTest::addRow("lower-case c is a credit note")
            << base << QStringList() << QByteArray("c,C001,01/12/2026,P1,1,10\r\n")
            << QStringList{"DOCUMENT_KIND=credit", "TYPE=265", "INVOICE_TYPE_CODE=3"};
        // Eight digits with no separators are read as day, month, year.
        QTest::addRow("date of eight digits is day, month, year")
            << base << QStringList() << QByteArray("I,C001,05112026,P1,1,10\r\n")
            << QStringList{"INVOICE_DATE=2026-11-05"};
        // 1 × 1.005 nets 1.01, while UNIT_PRICE keeps the file's 1.005. Only the net is rounded to
        // pennies.
        QTest::addRow("a hair below a half rounds the net up")
            << base << QStringList() << QByteArray("I,C001,01/12/2026,P1,1,1.005\r\n")
            << QStringList{"items.1.NET_AMOUNT=1.01", "items.1.UNIT_PRICE=1.005"};
        // 2 × 0.0025 is 0.005, half a penny, rounded up to 0.01.
        QTest::addRow("quantity 2 at 0.0025")
            << base << QStringList() << QByteArray("I,C001,01/12/2026,P1,2,0.0025\r\n")
            << QStringList{"items.1.NET_AMOUNT=0.01"};
        // E001 uses euros at rate 1.5, so 10 becomes 15 a unit and 3 units are 45. The carriage
        // row below shows that, without checkfcprice, an E001 line keeps its price of 10.
        QTest::addRow("foreign price option multiplies by the rate")
            << base << QStringList{"checkfcprice=1"} << QByteArray("I,E001,01/12/2026,P1,3,10\r\n")
            << QStringList{"FOREIGN_RATE=1.5", "CURRENCY=1", "items.1.UNIT_PRICE=15", "items.1.NET_AMOUNT=45",
                           "items.1.FULL_NET_AMOUNT=45"};
        // With no price column, P2's price of 4 applies: 2 × 4 is 8. P2's tax code 2, at 5 per
        // cent, gives 0.4.
        QTest::addRow("no price column takes the product's price")
            << QStringList{"Transaction Type", "Account Reference", "Transaction Date", "Product Code",
                           "Quantity"}
            << QStringList() << QByteArray("I,C001,01/12/2026,P2,2\r\n")
            << QStringList{"items.1.UNIT_PRICE=4", "items.1.NET_AMOUNT=8", "items.1.TAX_CODE=2",
                           "items.1.TAX_AMOUNT=0.4"};
        const QStringList amount = base + QStringList{"Discount Amount"};
        // 10 × 10 is 100, and 10 off leaves 90. The additional rate is 10 of 100, 10 per cent, and
        // the tax is 20 per cent of 90, which is 18.
        QTest::addRow("discount amount 10 on 100")
            << amount << QStringList() << QByteArray("I,C001,01/12/2026,P1,10,10,10\r\n")
            << QStringList{"items.1.DISCOUNT_AMOUNT=10", "items.1.NET_AMOUNT=90", "items.1.ADD_DISC_RATE=10",
                           "items.1.TAX_AMOUNT=18"};
        QTest::addRow("discount amount 0 changes nothing")
            << amount << QStringList() << QByteArray("I,C001,01/12/2026,P1,10,10,0\r\n")
            << QStringList{"items.1.DISCOUNT_AMOUNT=0", "items.1.NET_AMOUNT=100"};
        // D001 has its own 10 per cent discount. The file's 10 off 100 comes to that same 10 per
        // cent, so the expected additional rate is 0.
        QTest::addRow("discount amount less the customer's rate")
            << amount << QStringList() << QByteArray("I,D001,01/12/2026,P1,10,10,10\r\n")
            << QStringList{"items.1.DISCOUNT_AMOUNT=10", "items.1.NET_AMOUNT=90", "items.1.ADD_DISC_RATE=0"};
        const QStringList rate = base + QStringList{"Discount Rate"};
        // 20 × 10 is 200. 12.5 per cent of it is 25, leaving 175.
        QTest::addRow("discount rate 12.5 on 200")
            << rate << QStringList() << QByteArray("I,C001,01/12/2026,P1,20,10,12.5\r\n")
            << QStringList{"items.1.DISCOUNT_AMOUNT=25", "items.1.NET_AMOUNT=175",
                           "items.1.ADD_DISC_RATE=12.5"};
        // 3 × 9.99 is 29.97. 12.5 per cent of it is 3.74625, rounded half up to 3.75, leaving
        // 26.22.
        QTest::addRow("discount rate rounds the discount")
            << rate << QStringList() << QByteArray("I,C001,01/12/2026,P1,3,9.99,12.5\r\n")
            << QStringList{"items.1.DISCOUNT_AMOUNT=3.75", "items.1.NET_AMOUNT=26.22"};
        const QStringList unitDiscount = base + QStringList{"Unit Discount Price"};
        // A unit discount price of 8 against a price of 10 is a 20 per cent rate. On 5 units, 50
        // less 10 is 40.
        QTest::addRow("unit discount price 8 on 10")
            << unitDiscount << QStringList() << QByteArray("I,C001,01/12/2026,P1,5,10,8\r\n")
            << QStringList{"items.1.ADD_DISC_RATE=20", "items.1.DISCOUNT_AMOUNT=10", "items.1.NET_AMOUNT=40"};
        QTest::addRow("unit discount price equal to the price changes nothing")
            << unitDiscount << QStringList() << QByteArray("I,C001,01/12/2026,P1,5,10,10\r\n")
            << QStringList{"items.1.DISCOUNT_AMOUNT=0", "items.1.NET_AMOUNT=50"};
        // With the form's takePriceIfZero ticked, a price of 0 takes P1's 10: 3 × 10 is 30 with 6
        // tax. The next row shows the same line staying at 0 without it.
        QTest::addRow("zero price takes the product's price and its net")
            << base << QStringList{"form.takePriceIfZero=1"} << QByteArray("I,C001,01/12/2026,P1,3,0\r\n")
            << QStringList{"items.1.UNIT_PRICE=10", "items.1.NET_AMOUNT=30", "items.1.FULL_NET_AMOUNT=30",
                           "items.1.TAX_AMOUNT=6"};
        QTest::addRow("zero price without the option stays zero")
            << base << QStringList() << QByteArray("I,C001,01/12/2026,P1,3,0\r\n")
            << QStringList{"items.1.UNIT_PRICE=0", "items.1.NET_AMOUNT=0"};
        // The file's description replaces the product's only with the form's overrideDescription
        // ticked.
        QTest::addRow("the file's description over the product's")
            << base + QStringList{"Product Description"} << QStringList{"form.overrideDescription=1"}
            << QByteArray("I,C001,01/12/2026,P1,1,10,Blue widget\r\n")
            << QStringList{"items.1.DESCRIPTION=Blue widget"};
        const QStringList tax = base + QStringList{"Line Tax Code", "Product Description"};
        // The trailing empty field fills the Product Description column, so the row has as many
        // fields as the layout. The line's tax code 0 is used, giving rate and tax 0.
        QTest::addRow("line tax code 0 is taken")
            << tax << QStringList() << QByteArray("I,C001,01/12/2026,P1,1,10,0,\r\n")
            << QStringList{"items.1.TAX_CODE=0", "items.1.TAX_AMOUNT=0", "items.1.TAX_RATE=0"};
        // S1 takes tax code 1 even though the line says 2, so 10 at 20 per cent is 2 tax.
        // SERVICE_FLAG stays 0 for an S1 line.
        QTest::addRow("S1 is tax code 1 whatever the line says")
            << tax << QStringList() << QByteArray("I,C001,01/12/2026,S1,1,10,2,Delivery\r\n")
            << QStringList{"items.1.TAX_CODE=1", "items.1.TAX_AMOUNT=2", "items.1.SERVICE_FLAG=0"};
        // S2 takes tax code 0 even though the line says 1, so there is no tax.
        QTest::addRow("S2 is tax code 0")
            << tax << QStringList() << QByteArray("I,C001,01/12/2026,S2,1,10,1,Insurance\r\n")
            << QStringList{"items.1.TAX_CODE=0", "items.1.TAX_AMOUNT=0"};
        // T001 overrides product tax with its own code 2 at 5 per cent, so 100 × 5 per cent is 5.
        // The document's GLOBAL_TAX_CODE is 2 as well.
        QTest::addRow("customer overriding product tax: the line's rate is its code's")
            << base << QStringList() << QByteArray("I,T001,01/12/2026,P1,1,100\r\n")
            << QStringList{"items.1.TAX_CODE=2", "items.1.TAX_RATE=5", "items.1.TAX_AMOUNT=5",
                           "GLOBAL_TAX_CODE=2"};
        // C001's 2.5 per cent settlement discount comes off before tax: 100 less 2.5 per cent is
        // 97.5, and 20 per cent of that is 19.5.
        QTest::addRow("settlement terms from the customer")
            << base << QStringList{"CheckSettlementDiscount=1"}
            << QByteArray("I,C001,01/12/2026,P1,10,10\r\n")
            << QStringList{"SETTLEMENT_DISC_RATE=2.5", "SETTLEMENT_DUE_DAYS=14", "items.1.TAX_AMOUNT=19.5"};
        QTest::addRow("delivery address from the customer")
            << base << QStringList{"CheckDeliveryAddress=1"} << QByteArray("I,C001,01/12/2026,P1,1,10\r\n")
            << QStringList{"DELIVERY_NAME=Goods In", "DEL_ADDRESS_1=Dock 4"};
        // A mapped but empty delivery name keeps the file's empty value, while the address line
        // still comes from C001.
        QTest::addRow("delivery name mapped but empty: the file wins")
            << base + QStringList{"Delivery Address Name"} << QStringList{"CheckDeliveryAddress=1"}
            << QByteArray("I,C001,01/12/2026,P1,1,10,\r\n")
            << QStringList{"DELIVERY_NAME=", "DEL_ADDRESS_1=Dock 4"};
        // D001's price list gives 8 for P1, overriding the file's 10. 10 × 8 is 80, its 10 per
        // cent discount is 8, and 72 is left.
        QTest::addRow("customer price and discount")
            << base << QStringList{"CheckCustomerPricing=1"} << QByteArray("I,D001,01/12/2026,P1,10,10\r\n")
            << QStringList{"items.1.UNIT_PRICE=8", "items.1.DISCOUNT_AMOUNT=8", "items.1.NET_AMOUNT=72",
                           "CUST_DISC_RATE=10"};
        // The M line has no quantity or price and adds nothing. The totals are the first line's 10
        // net and 2 tax.
        QTest::addRow("message line carries no amounts")
            << base + QStringList{"Product Description"} << QStringList()
            << QByteArray("I,C001,01/12/2026,P1,1,10,\r\nI,C001,01/12/2026,M,,,Note to customer\r\n")
            << QStringList{"items.2.STOCK_CODE=M", "items.2.DESCRIPTION=Note to customer",
                           "items.2.NET_AMOUNT=0", "items.2.QTY_ORDER=0",
                           "ITEMS_NET=10",         "ITEMS_TAX=2"};
        // The three details columns are joined with CRLF, and the empty middle one leaves an empty
        // line. The service text comes from the setup, and nominal code 4010 from C001's default.
        // The P1 line that follows has flag 0.
        QTest::addRow("service line text")
            << base + QStringList{"Details Line 1", "Details Line 2", "Details Line 3", "Product Description"}
            << QStringList()
            << QByteArray(
                   "I,C001,01/12/2026,S3,1,50,First,,Third,Labour\r\nI,C001,01/12/2026,P1,1,10,,,,\r\n")
            << QStringList{"items.1.SERVICE_FLAG=2", "items.1.SERVICE_TEXT=First\r\n\r\nThird",
                           "items.1.TEXT=Service", "items.1.NOMINAL_CODE=4010", "items.2.SERVICE_FLAG=0"};

        // The carriage columns follow the six item columns. ITEMS_NET and ITEMS_TAX both include
        // the carriage.
        const QStringList carriage = base + QStringList{"Carr Net", "Carr Tax Code", "Carr Tax Amount"};
        // Code 9 is 17.5 per cent in the seed's control record, so 10 of carriage is taxed 1.75.
        // The totals are 10 + 10 net and 2 + 1.75 tax, and the nominal code 4905 comes from the
        // setup.
        QTest::addRow("carriage tax computed from the code")
            << carriage << QStringList() << QByteArray("I,C001,01/12/2026,P1,1,10,10,9,\r\n")
            << QStringList{"CARR_NET=10",        "CARR_TAX_CODE=9", "CARR_TAX=1.75",
                           "CARR_NOM_CODE=4905", "ITEMS_NET=20",    "ITEMS_TAX=3.75"};
        // A carriage tax amount given in the file is used as it is: 2 in place of a computed 1.75,
        // making the tax total 2 + 2.
        QTest::addRow("carriage tax amount given is kept")
            << carriage << QStringList() << QByteArray("I,C001,01/12/2026,P1,1,10,10,9,2\r\n")
            << QStringList{"CARR_TAX=2", "ITEMS_TAX=4"};
        // The second line has carriage 10 and a tax amount of 5 but no code. The expected 2 is 20
        // per cent of 10 under the first line's code 1.
        QTest::addRow("no code on a line: the document's code decides the tax")
            << carriage << QStringList()
            << QByteArray("I,C001,01/12/2026,P1,1,10,10,1,\r\nI,C001,01/12/2026,P1,1,10,10,,5\r\n")
            << QStringList{"CARR_NET=10", "CARR_TAX=2"};
        // The last line's empty carriage fields leave the document with no carriage: net and tax
        // are 0, while the nominal code is still set.
        QTest::addRow("carriage dropped by the last line takes no tax")
            << carriage << QStringList()
            << QByteArray("I,C001,01/12/2026,P1,1,10,10,1,\r\nI,C001,01/12/2026,P1,1,10,,,\r\n")
            << QStringList{"CARR_NET=0", "CARR_TAX=0", "CARR_NOM_CODE=4905", "ITEMS_NET=20", "ITEMS_TAX=4"};
        // The setup's carriage of 5 is converted at E001's rate of 1.5 to 7.5 and taxed under code
        // 1 at 1.5. The line's own price of 10 is not converted, so the net is 10 + 7.5.
        QTest::addRow("carriage option in a foreign currency")
            << base << QStringList{"CheckCarriageCharge=1", "seed.setup.INVOICE_CARR_NET=5"}
            << QByteArray("I,E001,01/12/2026,P1,1,10\r\n")
            << QStringList{"CARR_NET=7.5", "CARR_TAX=1.5", "CARR_TAX_CODE=1", "ITEMS_NET=17.5"};
        // Band thresholds and rates reach the setup through seed entries. Band 10 has threshold 0
        // and rate 50, yet the "below every band" row expects rate 0, so a zero threshold takes no
        // part.
        const QStringList bands = {"CheckCustomerPricing=1",          "seed.setup.SALES_AMOUNT_SOLD_10=0",
                                   "seed.setup.SALES_ADD_DISC_10=50", "seed.setup.SALES_AMOUNT_SOLD_9=1000",
                                   "seed.setup.SALES_ADD_DISC_9=5",   "seed.setup.SALES_AMOUNT_SOLD_5=500",
                                   "seed.setup.SALES_ADD_DISC_5=2"};
        // 150 at D001's price of 8 is 1200, which reaches band 9. Its 5 per cent adds to D001's 10
        // per cent: 15 per cent of 1200 is 180, leaving 1020 with 204 tax.
        QTest::addRow("invoice-value band 9 re-prices the lines")
            << base << bands << QByteArray("I,D001,01/12/2026,P1,150,8\r\n")
            << QStringList{"items.1.DISCOUNT_RATE=5", "items.1.DISCOUNT_AMOUNT=180",
                           "items.1.NET_AMOUNT=1020", "items.1.TAX_AMOUNT=204",
                           "ITEMS_NET=1020",          "ITEMS_TAX=204"};
        // 80 × 8 is 640, which falls in band 5. Its 2 per cent plus D001's 10 per cent is 12 per
        // cent of 640, 76.8, leaving 563.2 with 112.64 tax.
        QTest::addRow("invoice-value band 5")
            << base << bands << QByteArray("I,D001,01/12/2026,P1,80,8\r\n")
            << QStringList{"items.1.DISCOUNT_RATE=2", "items.1.DISCOUNT_AMOUNT=76.8", "ITEMS_NET=563.2",
                           "ITEMS_TAX=112.64"};
        // 50 × 8 is 400, under every threshold. Only D001's 10 per cent applies, 40, leaving 360.
        QTest::addRow("below every band") << base << bands << QByteArray("I,D001,01/12/2026,P1,50,8\r\n")
                                          << QStringList{"items.1.DISCOUNT_RATE=0", "ITEMS_NET=360"};
        // 100 net plus 20 tax is prepaid in full to bank 1200, the account named in the file.
        QTest::addRow("cash with invoice pays the total")
            << base + QStringList{"Bank Account"} << QStringList{"CheckCashwithinvoice=1"}
            << QByteArray("I,C001,01/12/2026,P1,10,10,1200\r\n")
            << QStringList{"PAYMENT_TYPE=3", "AMOUNT_PREPAID=120", "BANK_CODE=1200"};
        // With no bank column, E001's euro currency selects 1210, the seed's only euro bank.
        QTest::addRow("cash with invoice finds the bank in the customer's currency")
            << base << QStringList{"CheckCashwithinvoice=1"} << QByteArray("I,E001,01/12/2026,P1,10,10\r\n")
            << QStringList{"AMOUNT_PREPAID=120", "BANK_CODE=1210"};
        // A credit note gets no payment even with the option on. The prepaid amount is absent and
        // the bank code is empty.
        QTest::addRow("cash with invoice pays nothing on a credit note")
            << base << QStringList{"CheckCashwithinvoice=1"} << QByteArray("C,C001,01/12/2026,P1,10,10\r\n")
            << QStringList{"PAYMENT_TYPE=0", "AMOUNT_PREPAID=null", "BANK_CODE="};
        // The net-value discount of 10 leaves 90, and with 20 per cent tax the total is 108, which
        // is what is prepaid. The discount is 10 per cent of the net.
        QTest::addRow("cash with invoice pays after the net-value discount")
            << base + QStringList{"Net Value Discount Amount", "Net Value Discount Description"}
            << QStringList{"CheckCashwithinvoice=1"}
            << QByteArray("I,C001,01/12/2026,P1,10,10,10,Loyalty\r\n")
            << QStringList{"NETVALUE_DISCOUNT=10", "NETVALUE_DESCRIPTION=Loyalty",
                           "NETVALUE_DISCOUNT_PERCENT=10", "AMOUNT_PREPAID=108"};
        // The three lines share an account and make one document of 300 net. Their payments of 50
        // add to 150.
        QTest::addRow("payment values of the lines add up")
            << base + QStringList{"Payment Value", "Bank Account"} << QStringList()
            << QByteArray("I,C001,01/12/2026,P1,10,10,50,1200\r\nI,C001,01/12/2026,P1,10,10,50,1200\r\n"
                          "I,C001,01/12/2026,P1,10,10,50,1200\r\n")
            << QStringList{"PAYMENT_TYPE=3", "AMOUNT_PREPAID=150", "BANK_CODE=1200", "ITEMS_NET=300"};
        // A payment column that totals 0 posts no payment, even with a bank given.
        QTest::addRow("a payment total of 0 posts no payment")
            << base + QStringList{"Payment Value", "Bank Account"} << QStringList()
            << QByteArray("I,C001,01/12/2026,P1,10,10,0,1200\r\n")
            << QStringList{"PAYMENT_TYPE=0", "AMOUNT_PREPAID=null"};
    }

    void postsDocument()
    {
        QFETCH(QStringList, layout);
        QFETCH(QStringList, settings);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);

        // The Account Reference is the grouping key, and every row here uses one account, so
        // exactly one document is expected. The log is printed if there are more or fewer.
        const Posting posting = postAnsweringYes(settings, layout, QStringLiteral("Account Reference"), file);

        QVERIFY2(posting.documents.size() == 1, qPrintable(posting.log));
        compareFields(posting.documents.at(0).toObject(), expected);
        QVERIFY(posting.importOK);
    }

    // Documents whose lines add up to a threshold or to the payment exactly: each
    // reaches its band, or has its payment accepted, however the total is split.
    // Summed as binary fractions, 260.27 + 209.41 + 30.32 fell short of 500.00 and
    // 33.34 + 66.68 came to more than 100.02.
    void splitsReachTheBandAndPayTheTotal_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<QStringList>>("documents"); // expected fields of each posted document

        // Band 1: 2.5 % from 500.00. "S1" lines keep the file's price and tax code 1.
        const QStringList band = {"CheckCustomerPricing=1", "seed.setup.SALES_AMOUNT_SOLD_1=500",
                                  "seed.setup.SALES_ADD_DISC_1=2.5"};
        // The Customer Order Number is the grouping key, so each D-numbered key makes its own
        // document even though every line is for B001.
        const QStringList bandLayout =
            ItemLayout + QStringList{"Customer Order Number", "Product Description"};
        // Each split of 500.00 into lines of these pennies: the band's discount comes
        // off every line, rounded half up to the penny.
        const auto bandDocument = [](const QByteArray& key, const std::vector<int64_t>& lines,
                                     QByteArray& file, QList<QStringList>& documents) {
            QStringList expected;
            int64_t net = 0;
            for (size_t i = 0; i < lines.size(); ++i) {
                // Each line is S1, with quantity 1 at the split's price, so before the band its
                // net is that price.
                file += "I,B001,01/12/2026,S1,1," + penniesText(lines[i]) + ',' + key + ",Goods\r\n";
                expected << QStringLiteral("items.%1.DISCOUNT_RATE=2.5").arg(i + 1);
                // The line's discount in pennies is price × 25 / 1000, rounded half up by adding
                // 500. For 26027, (650675 + 500) / 1000 is 651, so 6.51 comes off. The literal
                // split's discounts, 6.51, 5.24 and 0.76, leave 487.49.
                net += lines[i] - (lines[i] * 25 + 500) / 1000;
            }
            expected << QStringLiteral("ITEMS_NET=") + QString::fromLatin1(penniesText(net));
            documents << expected;
        };
        // A fixed seed makes the 300 random splits the same on every run, so a failure repeats.
        std::mt19937 random(20261213);
        {
            QByteArray file;
            QList<QStringList> documents;
            bandDocument("D1", {26027, 20941, 3032}, file, documents);
            QTest::addRow("260.27 + 209.41 + 30.32 reaches the band from 500.00")
                << band << bandLayout << file << documents;
        }
        {
            QByteArray file;
            QList<QStringList> documents;
            for (int d = 1; d <= 300; ++d) {
                // first is at most 49998 and second at most 49999 − first. The third part, 50000 −
                // first − second, is therefore at least one penny, and the three parts always
                // total exactly 500.00.
                const int64_t first = std::uniform_int_distribution<int64_t>(1, 49998)(random);
                const int64_t second = std::uniform_int_distribution<int64_t>(1, 49999 - first)(random);
                bandDocument("D" + QByteArray::number(d), {first, second, 50000 - first - second}, file,
                             documents);
            }
            QTest::addRow("300 three-line splits of 500.00 reach the band")
                << band << bandLayout << file << documents;
        }

        // "S2" lines: tax code 0, so the document's total is its net.
        const QStringList payLayout =
            ItemLayout +
            QStringList{"Payment Value", "Bank Account", "Customer Order Number", "Product Description"};
        const auto paidDocument = [](const QByteArray& key, int64_t firstLine, int64_t firstPayment,
                                     QByteArray& file, QList<QStringList>& documents) {
            // Each document has two S2 lines whose prices add to 10002 pennies, and so do their
            // payments. Net, total and payment are all 100.02, paid to bank 1200.
            file += "I,C001,01/12/2026,S2,1," + penniesText(firstLine) + ',' + penniesText(firstPayment) +
                    ",1200," + key + ",Goods\r\n";
            file += "I,C001,01/12/2026,S2,1," + penniesText(10002 - firstLine) + ',' +
                    penniesText(10002 - firstPayment) + ",1200," + key + ",Goods\r\n";
            documents << QStringList{"ITEMS_NET=100.02", "AMOUNT_PREPAID=100.02", "PAYMENT_TYPE=3"};
        };
        // Here the second line is a message line that carries only a payment. 33.34 and 66.68 must
        // total exactly the 100.02 invoice.
        QTest::addRow("33.34 + 66.68 paid on an invoice of 100.02")
            << QStringList() << payLayout
            << QByteArray("I,C001,01/12/2026,S2,1,100.02,33.34,1200,P1,Goods\r\n"
                          "I,C001,01/12/2026,M,,,66.68,1200,P1,\r\n")
            << QList<QStringList>{{"ITEMS_NET=100.02", "AMOUNT_PREPAID=100.02", "PAYMENT_TYPE=3"}};
        {
            QByteArray file;
            QList<QStringList> documents;
            for (int d = 1; d <= 300; ++d) {
                // Both draws run from 1 to 10001, so the second line and the second payment are
                // each at least one penny.
                const int64_t line = std::uniform_int_distribution<int64_t>(1, 10001)(random);
                const int64_t payment = std::uniform_int_distribution<int64_t>(1, 10001)(random);
                paidDocument("P" + QByteArray::number(d), line, payment, file, documents);
            }
            QTest::addRow("300 two-line invoices of 100.02 paid in full in two parts")
                << QStringList() << payLayout << file << documents;
        }
    }

    void splitsReachTheBandAndPayTheTotal()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, layout);
        QFETCH(QByteArray, file);
        QFETCH(QList<QStringList>, documents);

        const Posting posting =
            postAnsweringYes(settings, layout, QStringLiteral("Customer Order Number"), file);

        // Only the first 2000 characters of the log are printed, since 300 documents can make it
        // long.
        QVERIFY2(posting.importOK, qPrintable(posting.log.left(2000)));
        const QJsonArray& docs = posting.documents;
        // Each key gives one document in file order, so the d-th posted document is checked
        // against the d-th expectation list.
        QCOMPARE(docs.size(), documents.size());
        for (qsizetype d = 0; d < docs.size(); ++d) {
            const QJsonObject document = docs.at(d).toObject();
            compareExactly(document, documents.at(d));
            QCOMPARE(notWholePennies(document), QStringList());
        }
    }

    // Every amount posted is whole pennies, whatever fractions the file's values
    // and the sums of binary fractions bring (what stays unrounded: docs/import.md).
    void postsWholePennies_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected"); // compared exactly

        // Each line's 0.30 of tax has no exact double. Added up over 1000 lines, the tax must
        // still post as exactly 300 and the payment as exactly 1800.
        QTest::addRow("1,000 lines of 1 x 1.50 at 20 per cent, paid with the invoice")
            << ItemLayout + QStringList{"Product Description"} << QStringList{"CheckCashwithinvoice=1"}
            << linesOf(1000, [](int) { return QByteArray("I,C001,01/12/2026,S1,1,1.50,Goods"); })
            << QStringList{"ITEMS_NET=1500", "ITEMS_TAX=300", "AMOUNT_PREPAID=1800"};
        // As decimals the four prices make exactly 507.50. As doubles a running sum can land just
        // off it, and the row demands the exact double.
        QTest::addRow("lines of 260.27, 209.41, 30.32 and 7.50 make 507.50")
            << ItemLayout + QStringList{"Product Description"} << QStringList()
            << QByteArray("I,C001,01/12/2026,S2,1,260.27,A\r\nI,C001,01/12/2026,S2,1,209.41,B\r\n"
                          "I,C001,01/12/2026,S2,1,30.32,C\r\nI,C001,01/12/2026,S2,1,7.50,D\r\n")
            << QStringList{"ITEMS_NET=507.5", "ITEMS_TAX=0"};
        // 12.606 posts as 12.61, and 100 less that is 87.39. 20 per cent of it is 17.478, posted
        // as 17.48.
        QTest::addRow("a discount amount of three decimals")
            << ItemLayout + QStringList{"Discount Amount"} << QStringList()
            << QByteArray("I,C001,01/12/2026,P1,10,10,12.606\r\n")
            << QStringList{"items.1.DISCOUNT_AMOUNT=12.61", "items.1.NET_AMOUNT=87.39",
                           "items.1.TAX_AMOUNT=17.48", "ITEMS_NET=87.39"};
        // The setup option makes the discount come off the unit price. 1.5 × 9.99 is 14.985, and
        // the expected 1.88 and 13.11 add up to it rounded, 14.99.
        QTest::addRow("a discount off the unit price of a fractional quantity")
            << ItemLayout + QStringList{"Discount Rate"} << QStringList{"seed.setup.INVOICE_DISC_UNITPRICE=1"}
            << QByteArray("I,C001,01/12/2026,P1,1.5,9.99,12.5\r\n")
            << QStringList{"items.1.DISCOUNT_AMOUNT=1.88", "items.1.NET_AMOUNT=13.11", "ITEMS_NET=13.11"};
        // The carriage of 12.345 posts as 12.35 and its given tax of 2.469 as 2.47. The totals add
        // the line's 10 and 2 to these.
        QTest::addRow("a carriage net and tax amount of three decimals")
            << ItemLayout + QStringList{"Carr Net", "Carr Tax Code", "Carr Tax Amount"} << QStringList()
            << QByteArray("I,C001,01/12/2026,P1,1,10,12.345,1,2.469\r\n")
            << QStringList{"CARR_NET=12.35", "CARR_TAX=2.47", "ITEMS_NET=22.35", "ITEMS_TAX=4.47"};
        QTest::addRow("a carriage net of three decimals, its tax computed")
            << ItemLayout + QStringList{"Carr Net", "Carr Tax Code"} << QStringList()
            << QByteArray("I,C001,01/12/2026,P1,1,10,12.345,1\r\n")
            << QStringList{"CARR_NET=12.35", "CARR_TAX=2.47", "ITEMS_NET=22.35", "ITEMS_TAX=4.47"};
        // Each payment is rounded before the two are added: 3.34 + 3.34 is 6.68. Rounding the sum
        // of 6.67 instead would give 6.67.
        QTest::addRow("payments of three decimals")
            << ItemLayout + QStringList{"Payment Value", "Bank Account"} << QStringList()
            << QByteArray("I,C001,01/12/2026,P1,1,10,3.335,1200\r\nI,C001,01/12/2026,P1,1,10,3.335,1200\r\n")
            << QStringList{"AMOUNT_PREPAID=6.68"};
    }

    void postsWholePennies()
    {
        QFETCH(QStringList, layout);
        QFETCH(QStringList, settings);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);

        const Posting posting = postAnsweringYes(settings, layout, QStringLiteral("Account Reference"), file);

        QVERIFY2(posting.documents.size() == 1, qPrintable(posting.log));
        compareExactly(posting.documents.at(0).toObject(), expected);
        QCOMPARE(notWholePennies(posting.documents.at(0).toObject()), QStringList());
    }

    // Whole imports through the driver: what the user is shown, the import log, what
    // is posted and whether the import counts as done.
    void driverOutcome_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QByteArray>("file");
        // Answer names for forms::answerFromName, queued in order for the boxes the run shows.
        QTest::addColumn<QStringList>("answers");
        // Sets BatchRunning. The batch rows expect no boxes, with their errors in BatchErrors
        // instead.
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("log"); // "*": not compared
        // Each box the run shows, as "title<TAB>text", in order.
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("posted");
        QTest::addColumn<bool>("importOK");
        // The entries BatchErrors must end with. "*" matches any one entry.
        QTest::addColumn<QStringList>("batchErrors");

        const QString confirm = QStringLiteral("Confirm\tProceed with invoice import?");
        const QString failed = QStringLiteral(
            "Quillar Validation\tUnable to import the invoice file as the file has failed validation. Please "
            "correct these problems before retrying the import.");
        const QString override =
            QStringLiteral("Override Lock Down Date\tLock down date is 30/11/2026 There are "
                           "transactions on or before this date - do you want to override");
        // The logged lock-down refusal. Its row and column are 0, and in the batch list it gains "
        // row 0 Column 0".
        const QString lockDownEntry = QStringLiteral("Lock down date is  30/11/2026 There are transactions "
                                                     "on or before this date 29/11/2026. Row 0 column "
                                                     "0.");
        const QStringList lockDown = {"seed.setup.CLOSED_LEDGER_DATE_CONTROL_ENABLED=true",
                                      "seed.setup.CLOSED_LEDGER_CHECK_DATE=2026-11-30"};
        // The second line is dated before the lock-down date that lockDown sets, and the first
        // after it.
        const QByteArray lockedFile = "I,C001,01/12/2026,P1,1,10\r\nI,C002,29/11/2026,P1,1,10\r\n";
        const QStringList pay = ItemLayout + QStringList{"Payment Value", "Bank Account"};

        // The accounts run C001, C001, E001, C001. The key changes twice, giving three documents
        // numbered 1 to 3. The log shows the names in upper case.
        QTest::addRow("keys A, A, B, A make three documents")
            << QStringList() << ItemLayout
            << QByteArray(
                   "I,C001,01/12/2026,P1,1,10\r\nI,C001,01/12/2026,P2,1,4\r\nI,E001,01/12/2026,P1,1,10\r\n"
                   "I,C001,01/12/2026,P1,2,10\r\n")
            << QStringList{"Yes"} << false
            << QStringLiteral("Invoice No 1 for FIRST CUSTOMER (Unique No. C001) created.\r\n"
                              "Invoice No 2 for EURO CUSTOMER (Unique No. E001) created.\r\n"
                              "Invoice No 3 for FIRST CUSTOMER (Unique No. C001) created.\r\n")
            << QStringList{confirm} << 3 << true << QStringList();
        QTest::addRow("lower-case i is an invoice")
            << QStringList() << ItemLayout << QByteArray("i,C001,01/12/2026,P1,1,10\r\n")
            << QStringList{"Yes"} << false
            << QStringLiteral("Invoice No 1 for FIRST CUSTOMER (Unique No. C001) created.\r\n")
            << QStringList{confirm} << 1 << true << QStringList();
        QTest::addRow("credit note result line")
            << QStringList() << ItemLayout << QByteArray("C,C001,01/12/2026,P1,1,10\r\n")
            << QStringList{"Yes"} << false
            << QStringLiteral("Credit No 1 for FIRST CUSTOMER (Unique No. C001) created.\r\n")
            << QStringList{confirm} << 1 << true << QStringList();
        // With iors=1 the layout has no type column, the documents are sales orders, and the
        // question names the SOP import.
        QTest::addRow("sales orders")
            << QStringList{"iors=1"}
            << QStringList{"Account Reference", "Transaction Date", "Product Code", "Quantity", "Unit Price"}
            << QByteArray("C001,01/12/2026,P1,1,10\r\n") << QStringList{"Yes"} << false
            << QStringLiteral("Order No 1 for FIRST CUSTOMER (Unique No. C001) created.\r\n")
            << QStringList{QStringLiteral("Confirm\tProceed with SOP import?")} << 1 << true << QStringList();
        // importtransno=1 takes the number 5001 from the Transaction No column instead of
        // numbering from 1.
        QTest::addRow("document numbers from the file")
            << QStringList{"importtransno=1"} << ItemLayout + QStringList{"Transaction No"}
            << QByteArray("I,C001,01/12/2026,P1,1,10,5001\r\n") << QStringList{"Yes"} << false
            << QStringLiteral("Invoice No 5001 for FIRST CUSTOMER (Unique No. C001) created.\r\n")
            << QStringList{confirm} << 1 << true << QStringList();
        QTest::addRow("numbers of an older version come before the commit")
            << QStringList{"seed.version=17.0"} << ItemLayout << QByteArray("I,C001,01/12/2026,P1,1,10\r\n")
            << QStringList{"Yes"} << false
            << QStringLiteral("Invoice No 1 for FIRST CUSTOMER (Unique No. C001) created.\r\n")
            << QStringList{confirm} << 1 << true << QStringList();
        // No to the question posts nothing, logs nothing and leaves the import not done.
        QTest::addRow("confirmation answered No posts nothing")
            << QStringList() << ItemLayout << QByteArray("I,C001,01/12/2026,P1,1,10\r\n") << QStringList{"No"}
            << false << QString() << QStringList{confirm} << 0 << false << QStringList();
        // ZZZZ is no customer in the seed. Stage one fails, so there is no question, and the
        // failed-validation box is the only box.
        QTest::addRow("a stage-one error stops before stage two")
            << QStringList() << ItemLayout << QByteArray("I,ZZZZ,01/12/2026,P1,1,10\r\n") << QStringList()
            << false << QStringLiteral("*") << QStringList{failed} << 0 << false << QStringList();
        // X001's currency has rate 0 in the seed, and the validate pass refuses it.
        QTest::addRow("exchange rate of zero fails the validate pass")
            << QStringList() << ItemLayout << QByteArray("I,X001,01/12/2026,P1,1,10\r\n") << QStringList()
            << false << QStringLiteral("Customer Currency exchange rate in Vorlen is zero   Row 1.\r\n")
            << QStringList{failed} << 0 << false << QStringList();
        // 100 net plus 20 tax is 120, and a payment of 150.5 is more than that.
        QTest::addRow("payment above the document's total")
            << QStringList() << pay << QByteArray("I,C001,01/12/2026,P1,1,100,150.5,1200\r\n")
            << QStringList() << false
            << QStringLiteral("Payment value cannot be greater than invoice value 150.5 Row 1.\r\n")
            << QStringList{failed} << 0 << false << QStringList();
        // 99999 × 999.99 is 99998000.01, past 21474836.47. The entry names the Quantity, column 5,
        // as the value that made it.
        const QString tooLarge = QStringLiteral("Amount too large: the Quantity 99999 makes an amount of "
                                                "99998000.01, more than the largest that can be "
                                                "posted (21474836.47). Row 1 column 5.");
        QTest::addRow("99999 x 999.99 is refused naming the row, the column and the value")
            << QStringList() << ItemLayout << QByteArray("I,C001,01/12/2026,P1,99999,999.99\r\n")
            << QStringList() << false << tooLarge + QStringLiteral("\r\n") << QStringList{failed} << 0
            << false << QStringList();
        // The same refusal in batch mode shows no box and appears in BatchErrors with "  row 1
        // Column 5" appended.
        QTest::addRow("batch: 99999 x 999.99 is refused in the error file's entries")
            << QStringList() << ItemLayout << QByteArray("I,C001,01/12/2026,P1,99999,999.99\r\n")
            << QStringList() << true << tooLarge + QStringLiteral("\r\n") << QStringList() << 0 << false
            << QStringList{tooLarge + QStringLiteral("  row 1 Column 5")};
        // 1234567890123456789 × 1 is written in exponent form with 15 significant digits. Row 1 is
        // valid, so the refusal names row 2.
        QTest::addRow("a quantity of 19 digits is refused as too large")
            << QStringList() << ItemLayout
            << QByteArray("I,C001,01/12/2026,P1,10,10\r\nI,C002,01/12/2026,P1,1234567890123456789,1\r\n")
            << QStringList() << false
            << QStringLiteral(
                   "Amount too large: the Quantity 1234567890123456789 makes an amount of "
                   "1.23456789012346E+18, more than the largest that can be posted (21474836.47). Row 2 "
                   "column 5.\r\n")
            << QStringList{failed} << 0 << false << QStringList();
        // 2 × the 19-digit price is 2.46913578024691E+18, and the price, column 6, is the value
        // named.
        QTest::addRow("a price of 19 digits is refused as too large")
            << QStringList() << ItemLayout << QByteArray("I,C001,01/12/2026,P1,2,1234567890123456789\r\n")
            << QStringList() << false
            << QStringLiteral(
                   "Amount too large: the Unit Price 1234567890123456789 makes an amount of "
                   "2.46913578024691E+18, more than the largest that can be posted (21474836.47). Row 1 "
                   "column 6.\r\n")
            << QStringList{failed} << 0 << false << QStringList();
        // Each line within what a line may hold, the document's total past it: the
        // total the net-value discount leaves is refused as a line's amount is, by
        // the row the discount was read from.
        const QByteArray pastTheLargest(
            "I,C001,01/12/2026,P1,1,9000000,1\r\nI,C001,01/12/2026,P1,1,9000000,1\r\n"
            "I,C001,01/12/2026,P1,1,9000000,1\r\n");
        // Each line of 9,000,000 with 20 per cent tax is 10,800,000, within the largest amount.
        // The document's 27,000,000 less the discount of 1, taken once, is 26,999,999, and with
        // tax that is 32,399,998.8. That total is past the largest, so the refusal names row 1,
        // column 7.
        const QString nvdTooLarge = QStringLiteral(
            "Amount too large: the Net Value Discount Amount 1 makes an amount of 32399998.8, more than the "
            "largest that can be posted (21474836.47). Row 1 column 7.");
        QTest::addRow("a net-value discount off a total past the largest amount is refused by its row")
            << QStringList() << ItemLayout + QStringList{"Net Value Discount Amount"} << pastTheLargest
            << QStringList() << false << nvdTooLarge + QStringLiteral("\r\n") << QStringList{failed} << 0
            << false << QStringList();
        QTest::addRow("batch: a net-value discount off a total past the largest amount, in the error file")
            << QStringList() << ItemLayout + QStringList{"Net Value Discount Amount"} << pastTheLargest
            << QStringList() << true << nvdTooLarge + QStringLiteral("\r\n") << QStringList() << 0 << false
            << QStringList{nvdTooLarge + QStringLiteral("  row 1 Column 7")};
        // A net-value discount of 150 on a net of 100 is refused. The next row shows that a
        // discount equal to the net posts.
        QTest::addRow("net-value discount above the document's net, no payment")
            << QStringList() << ItemLayout + QStringList{"Net Value Discount Amount"}
            << QByteArray("I,C001,01/12/2026,P1,1,100,150\r\n") << QStringList() << false
            << QStringLiteral(
                   "Net value discount 150 cannot be greater than the document's net 100 Row 1.\r\n")
            << QStringList{failed} << 0 << false << QStringList();
        QTest::addRow("net-value discount equal to the document's net posts")
            << QStringList() << ItemLayout + QStringList{"Net Value Discount Amount"}
            << QByteArray("I,C001,01/12/2026,P1,1,100,100\r\n") << QStringList{"Yes"} << false
            << QStringLiteral("Invoice No 1 for FIRST CUSTOMER (Unique No. C001) created.\r\n")
            << QStringList{confirm} << 1 << true << QStringList();
        // U001 pays in dollars, and the seed has no dollar bank for cash with invoice to use.
        QTest::addRow("no bank account in the customer's currency")
            << QStringList{"CheckCashwithinvoice=1"} << ItemLayout
            << QByteArray("I,U001,01/12/2026,P1,1,100\r\n") << QStringList() << false
            << QStringLiteral("Bank account to match currency of customer not found  Row 1.\r\n")
            << QStringList{failed} << 0 << false << QStringList();
        // With refuse_commit both documents are logged as number 0, failed on update. Nothing is
        // posted and ImportOK stays false.
        QTest::addRow("refused commit is a failed import")
            << QStringList{"env.VORLEN_FAULTS=refuse_commit"} << ItemLayout
            << QByteArray("I,C001,01/12/2026,P1,1,10\r\nI,E001,01/12/2026,P1,1,10\r\n") << QStringList{"Yes"}
            << false
            << QStringLiteral("Invoice No 0 for FIRST CUSTOMER (Unique No. C001) failed on update.\r\n"
                              "Invoice No 0 for EURO CUSTOMER (Unique No. E001) failed on update.\r\n")
            << QStringList{confirm} << 0 << false << QStringList();
        // A fault raised in the validate pass comes before the question, so no confirm box
        // appears. The log holds "Error" and the number, and the case-specific box comes before
        // the failed-validation box.
        QTest::addRow("type mismatch in the validate pass")
            << QStringList{"env.VORLEN_FAULTS=raise=Items:13"} << ItemLayout
            << QByteArray("I,C001,01/12/2026,P1,1,10\r\n") << QStringList() << false
            << QStringLiteral("Error 13\r\n")
            << QStringList{QStringLiteral(
                               "Quillar - Validate and Import\tNumeric field contains invalid characters, "
                               "Please check file structure in settings and try again."),
                           failed}
            << 0 << false << QStringList();
        QTest::addRow("package failure in the validate pass")
            << QStringList{"env.VORLEN_FAULTS=raise=Items:5"} << ItemLayout
            << QByteArray("I,C001,01/12/2026,P1,1,10\r\n") << QStringList() << false
            << QStringLiteral("Error 5\r\n")
            << QStringList{QStringLiteral(
                               "Quillar Error\tAn error has occurred, the error number is 5 CTelNo. Please "
                               "check file structure"),
                           failed}
            << 0 << false << QStringList();
        QTest::addRow("out of memory in the validate pass is no fault of the file")
            << QStringList{"env.VORLEN_FAULTS=raise=Items:7"} << ItemLayout
            << QByteArray("I,C001,01/12/2026,P1,1,10\r\n") << QStringList() << false
            << QStringLiteral("Error 7\r\n")
            << QStringList{QStringLiteral(
                               "Quillar Error\tAn error has occurred, the error number is 7 CTelNo. The "
                               "program ran out of memory, which is no fault of the file: close other "
                               "programs and try again"),
                           failed}
            << 0 << false << QStringList();
        // Raised in the import pass, after Yes, the fault follows the confirm box, and nothing is
        // posted.
        QTest::addRow("package failure in the import pass")
            << QStringList{"env.VORLEN_FAULTS=raise=Update:5"} << ItemLayout
            << QByteArray("I,C001,01/12/2026,P1,1,10\r\n") << QStringList{"Yes"} << false
            << QStringLiteral("Error 5\r\n")
            << QStringList{confirm,
                           QStringLiteral("Quillar Error\tAn error has occurred, the error number is 5 "
                                          "netno,vatno,taxyes. Please check file structure")}
            << 0 << false << QStringList();
        // Yes to the lock-down override and Yes to the question post both lines.
        QTest::addRow("lock-down overridden")
            << lockDown << ItemLayout << lockedFile << QStringList{"Yes", "Yes"} << false
            << QStringLiteral("*") << QStringList{override, confirm} << 2 << true << QStringList();
        // No to the override logs the lock-down entry and shows the failed-validation box, with no
        // question.
        QTest::addRow("lock-down not overridden")
            << lockDown << ItemLayout << lockedFile << QStringList{"No"} << false << lockDownEntry + "\r\n"
            << QStringList{override, failed} << 0 << false << QStringList();
        // With version 17.0 there is no lock-down question at all, and both lines post after the
        // confirm box.
        QTest::addRow("no lock-down before version 18")
            << lockDown + QStringList{"seed.version=17.0"} << ItemLayout << lockedFile << QStringList{"Yes"}
            << false << QStringLiteral("*") << QStringList{confirm} << 2 << true << QStringList();
        // In batch mode the lock-down is an error with no box, and the batch entry carries row 0
        // and column 0.
        QTest::addRow("batch: lock-down is an error without a question")
            << lockDown << ItemLayout << lockedFile << QStringList() << true << lockDownEntry + "\r\n"
            << QStringList() << 0 << false << QStringList{lockDownEntry + "  row 0 Column 0"};
        QTest::addRow("batch: imports without asking")
            << QStringList() << ItemLayout << QByteArray("I,C001,01/12/2026,P1,1,10\r\n") << QStringList()
            << true << QStringLiteral("Invoice No 1 for FIRST CUSTOMER (Unique No. C001) created.\r\n")
            << QStringList() << 1 << true << QStringList();
        // In batch mode the failed-on-update line becomes the last entry of BatchErrors.
        QTest::addRow("batch: a refused document goes into the batch list")
            << QStringList{"env.VORLEN_FAULTS=refuse_commit"} << ItemLayout
            << QByteArray("I,C001,01/12/2026,P1,1,10\r\n") << QStringList() << true << QStringLiteral("*")
            << QStringList() << 0 << false
            << QStringList{"Invoice No 0 for FIRST CUSTOMER (Unique No. C001) failed on update."};
        // Stage one's own entries come first, one or more of them, and the driver's failure
        // message is last.
        QTest::addRow("batch: stage-one errors end with one driver entry")
            << QStringList() << ItemLayout << QByteArray("I,ZZZZ,01/12/2026,P1,1,10\r\n") << QStringList()
            << true << QStringLiteral("*") << QStringList() << 0 << false
            << QStringList{"*", "Unable to import the invoice file as the file has failed validation"};
    }

    void driverOutcome()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, layout);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, answers);
        QFETCH(bool, batch);
        QFETCH(QString, log);
        QFETCH(QStringList, boxes);
        QFETCH(int, posted);
        QFETCH(bool, importOK);
        QFETCH(QStringList, batchErrors);
        forms::ScopedScriptedMessages scripted;
        PostingFixture f(takeSeedChanges(settings));
        f.setSettings(settings);
        f.h.writeLayout(layout, {"Account Reference"});
        f.h.writeImport(file);
        // Each name must be one that answerFromName knows, because its result is dereferenced
        // directly.
        for (const QString& a : answers)
            scripted.service().queueAnswer(*forms::answerFromName(a));
        // Set after the fixture is built and before the run, so the driver is in batch mode from
        // the start.
        f.h.context.state.batch.BatchRunning = batch;

        importer::RunImport(f.h.context);

        // Rows whose log is "*" skip this comparison.
        if (log != QLatin1String("*"))
            QCOMPARE(f.h.log.text, log);
        QStringList shown;
        for (const auto& box : scripted.service().shown())
            shown << box.title + QLatin1Char('\t') + box.text;
        // The boxes are compared as one '|'-joined string, so their order and count must match as
        // well as their text.
        QCOMPARE(shown.join(QLatin1Char('|')), boxes.join(QLatin1Char('|')));
        QCOMPARE(f.posted().size(), posted);
        QCOMPARE(f.h.context.state.pass.ImportOK, importOK);
        // A run that leaves the engine connected must count as successful. Every failing row is
        // thus expected to have disconnected.
        QVERIFY(!f.h.context.state.package.VdoConnected || importOK);
        if (!batchErrors.isEmpty()) {
            const auto& list = f.h.context.state.batch.BatchErrors;
            // BatchErrors may hold earlier entries, so only its tail is compared, walking both
            // lists from their last entries back.
            QVERIFY(list.size() >= size_t(batchErrors.size()));
            // The expected entries end the list; "*" stands for any one entry.
            for (qsizetype i = 0; i < batchErrors.size(); ++i) {
                const QString want = batchErrors.at(batchErrors.size() - 1 - i);
                if (want != QLatin1String("*"))
                    QCOMPARE(list[list.size() - 1 - size_t(i)], want);
            }
        }
    }

    // A line whose discounts take its net below zero is refused by its row, the
    // entry naming the discounts; nothing is posted.
    void negativeNetRefused_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("entry"); // message
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");

        // Customer D001 is priced 8.00 for P1, less its discount rate of 10.
        QTest::addRow("the customer's rate and the file's rate come to more than 100")
            << QStringList{"CheckCustomerPricing=1"} << ItemLayout + QStringList{"Discount Rate"}
            << QByteArray("I,C001,01/12/2026,P1,1,10,5\r\nI,D001,01/12/2026,P1,1,10,94\r\n")
            << QStringLiteral(
                   "Discounts take the line's net below zero, to -0.32: the customer's discount rate 10, "
                   "the Discount Rate 94. Row 2.")
            << "2"
            << "7"
            << "94";
        // D001 is priced 8 and its 10 per cent is 0.8, so taking 9 more off gives 8 − 0.8 − 9 =
        // −1.8. The first row works the same way: 10 + 94 is 104 per cent of 8, which gives −0.32.
        QTest::addRow("a discount amount within the file's price, above the customer's")
            << QStringList{"CheckCustomerPricing=1"} << ItemLayout + QStringList{"Discount Amount"}
            << QByteArray("I,D001,01/12/2026,P1,1,10,9\r\n")
            << QStringLiteral(
                   "Discounts take the line's net below zero, to -1.8: the customer's discount rate 10, "
                   "the Discount Amount 9. Row 1.")
            << "1"
            << "7"
            << "9";
        // A discounted unit price of 0.5 takes 7.5 off D001's 8, and its 0.8 takes the rest: 8 −
        // 8.3 = −0.3.
        QTest::addRow("a discounted unit price below the customer's discount")
            << QStringList{"CheckCustomerPricing=1"} << ItemLayout + QStringList{"Unit Discount Price"}
            << QByteArray("I,D001,01/12/2026,P1,1,10,0.5\r\n")
            << QStringLiteral(
                   "Discounts take the line's net below zero, to -0.3: the customer's discount rate 10, "
                   "the Unit Discount Price 0.5. Row 1.")
            << "1"
            << "7"
            << "0.5";
        // 8 reaches the threshold of 5. The band's 95 plus D001's 10 is 105 per cent of 8, which
        // gives −0.4. No file column caused this, so the column is 0 and the value empty.
        QTest::addRow("the customer's rate and the invoice-value band come to more than 100")
            << QStringList{"CheckCustomerPricing=1", "seed.setup.SALES_AMOUNT_SOLD_1=5",
                           "seed.setup.SALES_ADD_DISC_1=95"}
            << ItemLayout << QByteArray("I,D001,01/12/2026,P1,1,10\r\n")
            << QStringLiteral(
                   "Discounts take the line's net below zero, to -0.4: the customer's discount rate 10, "
                   "the invoice-value discount rate 95. Row 1.")
            << "1"
            << "0"
            << "";
    }

    void negativeNetRefused()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, layout);
        QFETCH(QByteArray, file);
        QFETCH(QString, entry);
        QFETCH(QString, row);
        QFETCH(QString, column);
        QFETCH(QString, value);
        forms::ScopedScriptedMessages boxes;
        PostingFixture f(takeSeedChanges(settings));
        f.setSettings(settings);
        f.h.writeLayout(layout, {"Account Reference"});
        f.h.writeImport(file);

        importer::RunImport(f.h.context);

        QCOMPARE(f.posted().size(), 0);
        QVERIFY(!f.h.context.state.pass.ImportOK);
        QVERIFY2(!f.h.errors.rows.empty(), qPrintable(f.h.log.text));
        // The first error row carries the row, column and value besides the text. The log must
        // begin with the same text, so the refusal is the first thing logged.
        const auto& first = f.h.errors.rows.front();
        QCOMPARE(first.description, entry);
        QCOMPARE(first.lineNo, row);
        QCOMPARE(first.column, column);
        QCOMPARE(first.value, value);
        QVERIFY(f.h.log.text.startsWith(entry + QStringLiteral("\r\n")));
    }

    // The file edited while "Proceed with invoice import?" is open, then Yes:
    // nothing is posted, the box, the import log and the error list say why, and
    // the window shows the failed state. Unchanged, or saved again as it was, the
    // validated documents are posted.
    void fileChangedWhileTheQuestionIsOpen_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("posted");
        QTest::addColumn<QString>("why"); // in the entry; "" when nothing changed

        // These are the summaries of the file's two documents as validated: account, then "price x
        // quantity" for each line, joined by ';'.
        const QStringList validated = {"C001:39.50 x 1;10.00 x 2", "C002:4.00 x 3"};
        QTest::addRow("untouched") << "none" << validated << "";
        // The copy the passes read is the program's own: a write to it through
        // /proc/<pid>/fd (another process of the user) is refused.
        QTest::addRow("the copy in memory written to") << "copy" << validated << "";
        QTest::addRow("saved again as it was, through a new file")
            << "same bytes renamed over" << validated << "";
        QTest::addRow("saved again as it was, in place") << "same bytes in place" << validated << "";
        QTest::addRow("a price edited (39.50 to 395.00)")
            << "price" << QStringList() << "its contents changed";
        QTest::addRow("a price with a decimal comma")
            << "decimal comma" << QStringList() << "its contents changed";
        QTest::addRow("a line inserted into the first document")
            << "insert" << QStringList() << "its contents changed";
        QTest::addRow("cut short after the first document")
            << "cut" << QStringList() << "its contents changed";
        // Twelve bytes into the third line, the cut falls inside its date field.
        QTest::addRow("cut inside a line") << "cut in line" << QStringList() << "its contents changed";
        QTest::addRow("emptied") << "empty" << QStringList() << "its contents changed";
        QTest::addRow("a value made invalid") << "bad value" << QStringList() << "its contents changed";
        QTest::addRow("extended by a document") << "extend" << QStringList() << "its contents changed";
        // A rename over the path puts a different file there, which gives a different reason from
        // an edit in place.
        QTest::addRow("replaced by another file (saved by rename)")
            << "replace" << QStringList() << "another file was put in its place";
        QTest::addRow("deleted") << "delete" << QStringList() << "it is no longer there";
        // Refused at once by its size, nothing of it read.
        QTest::addRow("replaced by a 4 GiB sparse file")
            << "sparse" << QStringList() << "another file was put in its place";
        // chmod 0 on the file, or on its folder, closes it to this user, and the reason given is
        // the unreadable one.
        QTest::addRow("made unreadable") << "chmod file" << QStringList() << "unreadable";
        QTest::addRow("its folder made unreadable") << "chmod folder" << QStringList() << "unreadable";
    }

    void fileChangedWhileTheQuestionIsOpen()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, posted);
        QFETCH(QString, why);

        ScopedActingMessages boxes;
        PostingFixture f;
        f.h.writeLayout(ItemLayout, {"Account Reference"});
        // The first two lines, for C001, make the first document, and the C002 line makes the
        // second.
        const QByteArray file = "I,C001,01/12/2026,P1,1,39.50\r\nI,C001,01/12/2026,P2,2,10\r\n"
                                "I,C002,01/12/2026,P1,3,4\r\n";
        // The returned path is what every edit below acts on.
        const QString path = f.h.writeImport(file);
        // Each edit runs inside the confirmation box, after validation and before posting.
        const std::map<QString, std::function<void()>> edits = {
            {"none", [] {}},
            {"same bytes renamed over", [&] { renameOver(path, file); }},
            {"same bytes in place", [&] { rewriteInPlace(path, file); }},
            {"price", [&] { rewriteInPlace(path, QByteArray(file).replace("39.50", "395.00")); }},
            {"decimal comma", [&] { rewriteInPlace(path, QByteArray(file).replace("39.50", "64,99")); }},
            {"insert",
             [&] {
                 // A P1 line for C001 goes in before the P2 line, so the first document grows by
                 // one line.
                 rewriteInPlace(path,
                                QByteArray(file).replace("I,C001,01/12/2026,P2",
                                                         "I,C001,01/12/2026,P1,7,1\r\nI,C001,01/12/2026,P2"));
             }},
            {"cut", [&] { rewriteInPlace(path, file.left(file.indexOf("I,C002"))); }},
            {"cut in line", [&] { rewriteInPlace(path, file.left(file.indexOf("I,C002") + 12)); }},
            {"empty", [&] { rewriteInPlace(path, QByteArray()); }},
            {"bad value", [&] { rewriteInPlace(path, QByteArray(file).replace("P2,2,10", "P2,2,1O")); }},
            {"extend", [&] { appendTo(path, "I,C002,01/12/2026,P2,9,9\r\n"); }},
            {"replace",
             [&] { renameOver(path, "I,E001,01/12/2026,P1,5,5\r\nI,T001,01/12/2026,P2,6,6\r\n"); }},
            {"delete", [&] { QVERIFY(QFile::remove(path)); }},
            {"sparse",
             [&] {
                 // The sparse file is built beside the import under ".part" and then renamed over
                 // the path. The path then names a new 4 GiB file without that much being written.
                 const QString part = path + QStringLiteral(".part");
                 QFile(part).open(QIODevice::WriteOnly);
                 QVERIFY(testsupport::makeSparse(part, 0, int64_t(4) << 30));
                 QVERIFY(std::rename(QFile::encodeName(part).constData(),
                                     QFile::encodeName(path).constData()) == 0);
             }},
            {"chmod file", [&] { QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0); }},
            {"chmod folder",
             [&] { QVERIFY(::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0) == 0); }},
            {"copy",
             [&] {
                 // The quantity 1 of the first line made 9 in the copy held.
                 int tried = 0;
                 // Searches this process's first 1024 descriptors for memfds whose link starts
                 // with "import-file". At least one must be found, or the row proves nothing.
                 for (int fd = 0; fd < 1024; ++fd) {
                     const QByteArray entry = "/proc/self/fd/" + QByteArray::number(fd);
                     char target[256];
                     // readlink does not add a terminating NUL, so only the n bytes it returned
                     // are compared.
                     const ssize_t n = ::readlink(entry.constData(), target, sizeof target);
                     if (n <= 0 || !QByteArrayView(target, n).startsWith("/memfd:import-file"))
                         continue;
                     ++tried;
                     // Each descriptor's /proc entry is reopened for writing. If that open
                     // succeeds, a '9' is written at the offset of the first line's quantity "1".
                     // The row still expects the validated documents to post unchanged.
                     const int other = ::open(entry.constData(), O_WRONLY | O_CLOEXEC);
                     if (other >= 0) {
                         (void)!::pwrite(other, "9", 1, file.indexOf(",1,39.50") + 1);
                         ::close(other);
                     }
                 }
                 QVERIFY(tried > 0);
             }},
        };
        // std::map::at throws for a name it lacks, so every edit named in the data needs an entry
        // here.
        boxes.service().action = edits.at(edit);
        boxes.service().queueAnswer(forms::AnswerYes);

        // As a user the file modes hold for (root's overrides lowered); nothing
        // past the size taken is read to tell that the file changed.
        const testsupport::LoweredCapabilities lowered({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
        // Only the bytes this process reads during RunImport are counted, from before the run to
        // after it.
        const int64_t before = testsupport::bytesReadByThisProcess();
        importer::RunImport(f.h.context);
        const int64_t read = testsupport::bytesReadByThisProcess() - before;
        ::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0700);
        // The folder's mode is restored before this check, so a failure here still leaves it
        // removable. The 64 MiB bound is far below the 4 GiB sparse file, so that file must be
        // refused without being read through.
        QVERIFY2(read < (int64_t(64) << 20), qPrintable(QStringLiteral("%1 bytes read").arg(read)));

        QCOMPARE(postedSummary(f.posted()), posted);
        // ImportOK must match whether anything was expected to post.
        QCOMPARE(f.h.context.state.pass.ImportOK, !posted.isEmpty());
        QVERIFY(!f.h.context.state.line.Snapshot); // the import's copy went with it
        QStringList shown;
        for (const auto& box : boxes.service().shown())
            shown << box.title + QLatin1Char('\t') + box.text;
        // Rows without a change end here, after the single confirmation box.
        if (why.isEmpty()) {
            QCOMPARE(shown, QStringList{QStringLiteral("Confirm\tProceed with invoice import?")});
            return;
        }
        // Both the reason in the log entry and the wording of the second box depend on whether the
        // file became unreadable or changed.
        const bool unreadable = why == QLatin1String("unreadable");
        const QString entry =
            unreadable
                ? QStringLiteral("The import file can no longer be read since it was validated (it, or its "
                                 "folder, is closed to this user); nothing was imported.")
                : QStringLiteral("The import file changed after it was validated (") + why +
                      QStringLiteral("); nothing was imported.");
        const QString box = unreadable
                                ? QStringLiteral("the file can no longer be read since it was validated")
                                : QStringLiteral("the file has changed since it was validated");
        QCOMPARE(
            shown,
            (QStringList{QStringLiteral("Confirm\tProceed with invoice import?"),
                         QStringLiteral("Quillar Validation\tUnable to import the invoice file as ") + box +
                             QStringLiteral(". Please validate the file again before importing it.")}));
        QCOMPARE(f.h.log.text, entry + QStringLiteral("\r\n"));
        QCOMPARE(f.h.errors.rows.size(), size_t(1));
        QCOMPARE(f.h.errors.rows.front().description, entry);
        // The error list is shown modally exactly once, the window shows its errors-found state,
        // and the engine has been disconnected.
        QCOMPARE(f.h.errors.modalShown, 1);
        QVERIFY(f.h.window.errorsFoundVisible); // the failed state
        QVERIFY(!f.h.context.state.package.VdoConnected);
    }

    // A setting saved (by a second instance of the program) while the question is
    // open changes nothing of what is posted: the import read its settings once.
    void settingSavedWhileTheQuestionIsOpen_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");

        // If ImportHeaders were saved on, the first row would be read as headings. C001 still
        // posting shows that the value read at the start holds.
        QTest::addRow("Column Headings ticked") << "ImportHeaders"
                                                << "1" << QStringList{"ACCOUNT_REF=C001"};
        // Saved on, these would bring in C001's 2.5 settlement rate and its delivery name. The
        // expected values are those of the settings read at the start.
        QTest::addRow("settlement terms from the customer") << "CheckSettlementDiscount"
                                                            << "1" << QStringList{"SETTLEMENT_DISC_RATE=0"};
        QTest::addRow("delivery address from the customer") << "CheckDeliveryAddress"
                                                            << "1" << QStringList{"DELIVERY_NAME="};
    }

    void settingSavedWhileTheQuestionIsOpen()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);

        ScopedActingMessages boxes;
        PostingFixture f;
        f.h.writeLayout(ItemLayout, {"Account Reference"});
        f.h.writeImport("I,C001,01/12/2026,P1,1,10\r\nI,C002,01/12/2026,P1,2,10\r\n");
        // The action writes straight to the settings store while the confirmation box is open.
        boxes.service().action = [&] { settings::writeSetting(key, value); };
        boxes.service().queueAnswer(forms::AnswerYes);

        importer::RunImport(f.h.context);

        const QJsonArray docs = f.posted();
        // Both lines post, C001 with 1 at 10 and C002 with 2 at 10, so the first row was not
        // skipped as headings.
        QCOMPARE(postedSummary(docs), (QStringList{"C001:10.00 x 1", "C002:10.00 x 2"}));
        compareFields(docs.at(0).toObject(), expected);
        QVERIFY(f.h.context.state.pass.ImportOK);
    }

    // The number columns stage one once let through to the platform's reading of
    // a number (hexadecimal, octal, exponents, signs, any length): each takes
    // plain digits and one point, as quantity and price do, and a refusal names
    // the row, the column and the value. A plain value posts.
    void numberColumnsTakePlainDigits_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("entry"); // "row|column|value|message"; empty: posted

        // One number column under test: its layout title, its name in messages, a value that
        // posts, and any other columns with the values this column needs beside it, such as a
        // carriage net for a carriage tax code.
        struct Column
        {
            const char* title;
            const char* field; // as the messages name it
            const char* plain;
            QStringList others; // further titles and their values, "title=value"
        };
        const std::vector<Column> columns = {
            {"Carr Net", "carriage net", "5", {}},
            {"Carr Tax Amount", "carriage tax amount", "1", {"Carr Net=5"}},
            {"Carr Tax Code", "carriage tax code", "1", {"Carr Net=5"}},
            {"Unit Discount Price", "unit discount price", "9", {}},
            {"Settlement Discount Rate", "settlement discount rate", "2.5", {"Settlement Due Days=14"}},
            {"Settlement Due Days", "settlement due days", "14", {"Settlement Discount Rate=2.5"}},
            {"Line Tax Code", "line tax code", "1", {}},
            {"Global-Tax Code", "global tax code", "1", {}},
            {"Courier Number", "courier number", "5", {}},
            {"Global-Department Number", "global department number", "5", {}},
            {"Item Department Number", "item department number", "5", {}},
        };
        // Twenty-three digits, which every column is expected to refuse as too long.
        const QString tooLong = QStringLiteral("12345678901234567890123");
        for (const Column& c : columns) {
            QStringList layout = ItemLayout;
            layout << QLatin1String(c.title);
            for (const QString& other : c.others)
                layout << other.section(QLatin1Char('='), 0, 0);
            // The tested column always comes straight after the six item columns, so it is column
            // 7.
            const QString column = QString::number(ItemLayout.size() + 1);
            // Builds one row: the item fields, the tested value in column 7, then each extra
            // column's value in layout order.
            const auto fileWith = [&](const QString& value) {
                QStringList fields{"I", "C001", "01/12/2026", "P1", "1", "10", value};
                for (const QString& other : c.others)
                    fields << other.section(QLatin1Char('='), 1);
                return fields.join(QLatin1Char(',')).toLatin1() + "\r\n";
            };
            QTest::addRow("%s %s posts", c.title, c.plain)
                << layout << fileWith(QLatin1String(c.plain)) << QString();
            // Each of these five spellings is expected to be refused with the "Characters in the …
            // field" message, which names the value, the row and column 7.
            for (const char* value : {"&H64", "&O17", "1d2", "1e5", "-7.5"})
                QTest::addRow("%s %s refused", c.title, value)
                    << layout << fileWith(QLatin1String(value))
                    << QStringLiteral("1|%1|%2|Characters in the %3 field %2. Row 1 column %1.")
                           .arg(column, QLatin1String(value), QLatin1String(c.field));
            QTest::addRow("%s of 23 digits refused", c.title)
                << layout << fileWith(tooLong)
                << QStringLiteral("1|%1|%2|Number too long in the %3 field %2. Row 1 column %1.")
                       .arg(column, tooLong, QLatin1String(c.field));
        }
    }

    void numberColumnsTakePlainDigits()
    {
        QFETCH(QStringList, layout);
        QFETCH(QByteArray, file);
        QFETCH(QString, entry);

        forms::ScopedScriptedMessages scripted;
        PostingFixture f;
        f.h.writeLayout(layout, {"Account Reference"});
        f.h.writeImport(file);
        scripted.service().queueAnswer(forms::AnswerYes);

        importer::RunImport(f.h.context);

        QStringList entries;
        for (const ErrorRow& row : f.h.errors.rows)
            entries << QStringList{row.lineNo, row.column, row.value, row.description}.join(QLatin1Char('|'));
        // A posting row expects no entries and one document, and a refused row exactly one entry
        // and no document.
        QCOMPARE(entries, entry.isEmpty() ? QStringList() : QStringList{entry});
        QCOMPARE(f.posted().size(), entry.isEmpty() ? 1 : 0);
    }

    // A setting saved by another program (another instance's settings form) after
    // stage one has begun: the checks and the posting both follow the reading
    // taken at stage one's start.
    void settingSavedWhileStageOneRuns_data()
    {
        QTest::addColumn<QStringList>("settings"); // at stage one's start
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("saved"); // saved before the first line's checks
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("entries"); // "row|column|value|message"
        QTest::addColumn<QStringList>("posted");  // fields of the one document posted

        const QStringList pay = ItemLayout + QStringList{"Payment Value", "Bank Account"};
        const QByteArray paid = "I,C001,01/12/2026,P1,1,10,1.00,1200\r\n";
        // Started with cash with invoice on, the payment column is refused even though the setting
        // is saved off during the checks.
        QTest::addRow("cash with invoice saved off")
            << QStringList{"CheckCashwithinvoice=1"} << "CheckCashwithinvoice"
            << "0" << pay << paid
            << QStringList{"1|7|1.00|Payment value not allowed if cash with invoice is ticked 1.00 Row 1 "
                           "column 7."}
            << QStringList();
        // Started with it off, the payment of 1.00 posts to 1200 even though it is saved on
        // mid-run.
        QTest::addRow("cash with invoice saved on")
            << QStringList{"CheckCashwithinvoice=0"} << "CheckCashwithinvoice"
            << "1" << pay << paid << QStringList() << QStringList{"AMOUNT_PREPAID=1", "BANK_CODE=1200"};
        QTest::addRow("Round Quantity saved off")
            << QStringList{"CheckRndQty=1"} << "CheckRndQty"
            << "0" << ItemLayout << QByteArray("I,C001,01/12/2026,P1,1.2345,10\r\n") << QStringList()
            << QStringList{"items.1.QTY_ORDER=1.2345"};
        QTest::addRow("Round Price saved off")
            << QStringList{"CheckRndPrice=1"} << "CheckRndPrice"
            << "0" << ItemLayout << QByteArray("I,C001,01/12/2026,P1,1,10.12345\r\n") << QStringList()
            << QStringList{"items.1.UNIT_PRICE=10.12345"};
        // Started with rounding off, 10.12345 is refused for too many decimals even though
        // rounding is saved on.
        QTest::addRow("Round Price saved on")
            << QStringList{"CheckRndPrice=0"} << "CheckRndPrice"
            << "1" << ItemLayout << QByteArray("I,C001,01/12/2026,P1,1,10.12345\r\n")
            << QStringList{"1|6|10.12345|Too many decimals on Unit Price 10.12345 rounding not turned on in "
                           "settings. Row 1 column 6."}
            << QStringList();
    }

    void settingSavedWhileStageOneRuns()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, key);
        QFETCH(QString, saved);
        QFETCH(QStringList, layout);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, posted);

        forms::ScopedScriptedMessages scripted;
        PostingFixture f;
        f.setSettings(settings);
        f.h.writeLayout(layout, {"Account Reference"});
        f.h.writeImport(file);
        bool savedThen = false;
        // The hook sees every status. The save happens once, when stage one reaches the first
        // record's field checks.
        f.h.window.onStatus = [&](const QString& status) {
            if (!savedThen && status == QLatin1String("Stage One - Validating File. Record 1")) {
                savedThen = true;
                settings::writeSetting(key, saved);
            }
        };
        scripted.service().queueAnswer(forms::AnswerYes);

        importer::RunImport(f.h.context);

        // Fails if that status never appeared, in which case nothing was saved mid-run and the row
        // would prove nothing.
        QVERIFY(savedThen);
        QStringList shownEntries;
        for (const ErrorRow& row : f.h.errors.rows)
            shownEntries << QStringList{row.lineNo, row.column, row.value, row.description}.join(
                QLatin1Char('|'));
        QCOMPARE(shownEntries, entries);
        const QJsonArray docs = f.posted();
        QCOMPARE(docs.size(), posted.isEmpty() ? 0 : 1);
        if (!posted.isEmpty())
            compareFields(docs.at(0).toObject(), posted);
    }

    // A control character (a NUL, say) in a field is refused by row and shown
    // escaped; none reaches the import log, the error list, the batch list or
    // the ledger.
    void controlCharactersRefused_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("entries"); // "row|column|value|message"; "*": any one

        const QStringList order = ItemLayout + QStringList{"Order Number"};
        // The NUL is appended as a char, since a string literal would stop at it.
        const QByteArray nulInOrder = QByteArray("I,C001,01/12/2026,P1,1,10,AB") + '\0' + "CD\r\n";
        const QString nulEntry = QStringLiteral(
            "1|7|AB\\x00CD|Control character in the Order Number field AB\\x00CD. Row 1 column 7.");
        // 64 escaped NULs, the form in which the line of NULs is expected to be shown.
        const QString nuls = QStringLiteral("\\x00").repeated(64);
        for (const bool batch : {false, true}) {
            const char* mode = batch ? "batch" : "interactive";
            QTest::addRow("a NUL in the order number, %s", mode)
                << batch << order << nulInOrder << QStringList{nulEntry};
            // C2 85 is NEL in UTF-8. The entry shows its code point escaped as \x85.
            QTest::addRow("a C1 control (NEL) in the order number, %s", mode)
                << batch << order
                << QByteArray("I,C001,01/12/2026,P1,1,10,AB\xC2\x85"
                              "CD\r\n")
                << QStringList{QStringLiteral("1|7|AB\\x85CD|Control character in the Order Number field "
                                              "AB\\x85CD. Row 1 column 7.")};
            // The single byte 81 is expected to be shown escaped as \x81.
            QTest::addRow("a Windows-1252 byte that is no letter (81) in the order number, %s", mode)
                << batch << order
                << QByteArray("I,C001,01/12/2026,P1,1,10,AB\x81"
                              "CD\r\n")
                << QStringList{QStringLiteral("1|7|AB\\x81CD|Control character in the Order Number field "
                                              "AB\\x81CD. Row 1 column 7.")};
            // A tab is not refused, and the row posts one document.
            QTest::addRow("a tab in the order number posts, %s", mode)
                << batch << order << QByteArray("I,C001,01/12/2026,P1,1,10,AB\tCD\r\n") << QStringList();
            // The first line is valid. The second is 64 NULs, expected as the fifth entry, for row
            // 2 column 1, after four entries that are not compared.
            QTest::addRow("a line of NULs, %s", mode)
                << batch << order
                << QByteArray("I,C001,01/12/2026,P1,1,10,A1\r\n") + QByteArray(64, '\0') + "\r\n"
                << QStringList{"*", "*", "*", "*",
                               "2|1|" + nuls + "|Control character in the Transaction Type field " + nuls +
                                   ". Row 2 column 1."};
        }
    }

    void controlCharactersRefused()
    {
        QFETCH(bool, batch);
        QFETCH(QStringList, layout);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, entries);

        forms::ScopedScriptedMessages scripted;
        PostingFixture f;
        f.h.writeLayout(layout, {"Account Reference"});
        f.h.writeImport(file);
        scripted.service().queueAnswer(forms::AnswerYes);
        f.h.context.state.batch.BatchRunning = batch;

        importer::RunImport(f.h.context);

        const QChar nul(u'\0');
        QStringList shown;
        // No error entry may hold a NUL character, and the checks below extend this to the log and
        // the batch list.
        for (const ErrorRow& row : f.h.errors.rows) {
            const QString entry = QStringList{row.lineNo, row.column, row.value, row.description}.join(u'|');
            QVERIFY2(!entry.contains(nul), qPrintable(entry));
            shown << entry;
        }
        QVERIFY(!f.h.log.text.contains(nul));
        for (const QString& entry : f.h.context.state.batch.BatchErrors)
            QVERIFY2(!entry.contains(nul), qPrintable(entry));
        if (entries.isEmpty()) {
            QCOMPARE(shown, QStringList());
            QCOMPARE(f.posted().size(), 1);
            return;
        }
        QCOMPARE(f.posted().size(), 0);
        // Entries are compared by position from the first. Any further entries after them are
        // allowed.
        QVERIFY2(shown.size() >= entries.size(), qPrintable(shown.join(u'\n')));
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries.at(i) != QLatin1String("*"))
                QCOMPARE(shown.at(i), entries.at(i));
        if (batch)
            QVERIFY(!f.h.context.state.batch.BatchErrors.empty());
    }

    // The file written to by someone else while stage one reads it, between its
    // line count, its comma check and its field checks: every check reads what
    // was taken first, and the changed file is not posted.
    void fileChangedBetweenTheChecks_data()
    {
        QTest::addColumn<QString>("when"); // the status text the edit follows
        QTest::addColumn<QByteArray>("appended");

        // Once the field checks start, a line with an extra comma field is appended.
        QTest::addRow("a decimal comma after the comma check")
            << "Stage One - Validating File. Record 1" << QByteArray("I,C002,01/12/2026,P1,1,4,99\r\n");
        // 20,000 copies of a two-line pair, 40,000 lines in all, appear after the line count was
        // taken.
        QTest::addRow("40,000 lines after the line count")
            << "Stage One - Validating File Structure. Record 1"
            << QByteArray("I,C002,01/12/2026,P1,1,4\r\nI,C001,01/12/2026,P1,1,4\r\n").repeated(20000);
        // The price "x" is no number. The row expects the file change to be reported, not this
        // value.
        QTest::addRow("a bad value after the line count") << "Stage One - Validating File Structure. Record 1"
                                                          << QByteArray("I,C002,01/12/2026,P1,1,x\r\n");
    }

    void fileChangedBetweenTheChecks()
    {
        QFETCH(QString, when);
        QFETCH(QByteArray, appended);

        ScopedActingMessages boxes;
        PostingFixture f;
        f.h.writeLayout(ItemLayout, {"Account Reference"});
        const QString path = f.h.writeImport("I,C001,01/12/2026,P1,1,10\r\n");
        bool edited = false;
        f.h.window.onStatus = [&](const QString& status) {
            if (!edited && status == when) {
                edited = true;
                appendTo(path, appended);
            }
        };
        boxes.service().queueAnswer(forms::AnswerYes);

        importer::RunImport(f.h.context);

        QVERIFY(edited);
        QCOMPARE(postedSummary(f.posted()), QStringList());
        QVERIFY(!f.h.context.state.pass.ImportOK);
        // Nothing posts, and the log begins with the changed-file entry.
        QVERIFY2(f.h.log.text.startsWith(QStringLiteral("The import file changed after it was validated")),
                 qPrintable(f.h.log.text.left(300)));
    }

    // Stage one and the validate pass read the file once: one opening of it
    // before "Proceed with invoice import?", wherever the checks and passes read.
    void theFileIsOpenedOnceBeforeTheQuestion()
    {
        ScopedActingMessages boxes;
        PostingFixture f;
        // With headings on, the file's first row is skipped, and the two data rows post as two
        // documents.
        f.h.setSetting(QStringLiteral("ImportHeaders"), QStringLiteral("1"));
        f.h.writeLayout(ItemLayout, {"Account Reference"});
        const QString path =
            f.h.writeImport("Type,Account,Date,Product,Qty,Price\r\nI,C001,01/12/2026,P1,1,10\r\n"
                            "I,C002,01/12/2026,P1,2,10\r\n");
        // The watch is non-blocking, so the read loop ends when the queue is empty instead of
        // waiting.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // Closes too: the queue merges an event into an identical one before it.
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE_NOWRITE) >=
                0);
        // -1 means the question never came. The action replaces it with the count of opens so far.
        int opens = -1;
        boxes.service().action = [&] {
            opens = 0;
            alignas(inotify_event) char buffer[4096];
            ssize_t n = 0;
            // read returns -1 once the queue is drained. Each event is a header followed by len
            // bytes of name, so the walk steps over both.
            while ((n = ::read(watch, buffer, sizeof buffer)) > 0) {
                for (ssize_t at = 0; at < n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    opens += (event->mask & IN_OPEN) ? 1 : 0;
                    at += ssize_t(sizeof(inotify_event) + event->len);
                }
            }
        };
        boxes.service().queueAnswer(forms::AnswerYes);

        importer::RunImport(f.h.context);
        ::close(watch);

        // Exactly one open must happen between the start of the run and the question.
        QCOMPARE(opens, 1);
        QCOMPARE(postedSummary(f.posted()), (QStringList{"C001:10.00 x 1", "C002:10.00 x 2"}));
    }

    // The workspace gone between the stages while the flag still says connected:
    // stage two stops with a run-time error instead of calling through nothing, and
    // posts nothing.
    void workspaceGoneBeforeStageTwo()
    {
        forms::ScopedScriptedMessages boxes;
        PostingFixture f;
        f.h.writeLayout(ItemLayout, {"Account Reference"});
        f.h.writeImport("I,C001,01/12/2026,P1,1,10\r\n");
        // Stage one is marked as completed before the validate pass is called directly.
        f.h.context.state.pass.StageOneCompleted = true;
        importer::ValidateImportFile(f.h.context, importer::CallerMainWindow, QStringLiteral("validate"));
        QVERIFY(f.h.log.text.isEmpty());
        QVERIFY(f.h.context.state.package.VdoConnected);
        // The workspace is dropped while VdoConnected still reads true.
        f.h.context.state.package.VdoWorkspace.reset();
        importer::PostImportFile(f.h.context, importer::CallerMainWindow, QStringLiteral("import"));
        QVERIFY(!f.h.context.state.pass.ImportOK);
        QCOMPARE(f.posted().size(), 0);
        // At least one box must have told the user.
        QVERIFY(!boxes.service().shown().empty());
    }

    // Stage one found every customer; one went away before stage two.
    void customerGoneBetweenThePasses()
    {
        forms::ScopedScriptedMessages boxes;
        PostingFixture f;
        f.h.writeLayout(ItemLayout, {"Account Reference"});
        f.h.writeImport(
            "I,C001,01/12/2026,P1,1,10\r\nI,C002,01/12/2026,P1,1,10\r\nI,C002,01/12/2026,P1,1,10\r\n"
            "I,E001,01/12/2026,P1,1,10\r\n");
        f.h.context.state.pass.StageOneCompleted = true;
        importer::ValidateImportFile(f.h.context, importer::CallerMainWindow, QStringLiteral("validate"));
        QVERIFY(f.h.log.text.isEmpty());
        {
            // C002 is deleted straight from the ledger database, outside the driver, after
            // validation found it.
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(
                                      company::folder::ledgerFileOf(company::folder::accdataOf(f.folder)))
                                      .constData(),
                                  &db),
                     SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "DELETE FROM customers WHERE ACCOUNT_REF = 'C002'", nullptr, nullptr,
                                  nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        QTest::qWait(30); // past the engine's read snapshot

        // Run as "validate" first. C002's document, rows 2 and 3, is reported once at row 2,
        // column 2, with the value C002.
        importer::PostImportFile(f.h.context, importer::CallerMainWindow, QStringLiteral("validate"));
        QCOMPARE(
            f.h.log.text,
            QStringLiteral("Account Reference C002 not found in Vorlen, document not imported. Row 2.\r\n"));
        QCOMPARE(f.h.errors.rows.size(), size_t(1));
        QCOMPARE(f.h.errors.rows[0].column, QStringLiteral("2"));
        QCOMPARE(f.h.errors.rows[0].value, QStringLiteral("C002"));
        QVERIFY(!f.h.context.state.pass.ValidateOK);
        QCOMPARE(f.h.context.state.line.TotalRows, 5);

        f.h.log.text.clear();
        // Then run as "import". C001 and E001 post as numbers 1 and 2, the C002 document is
        // skipped, and ImportOK stays false.
        importer::PostImportFile(f.h.context, importer::CallerMainWindow, QStringLiteral("import"));
        QCOMPARE(
            f.h.log.text,
            QStringLiteral("Invoice No 1 for FIRST CUSTOMER (Unique No. C001) created.\r\n"
                           "Account Reference C002 not found in Vorlen, document not imported. Row 2.\r\n"
                           "Invoice No 2 for EURO CUSTOMER (Unique No. E001) created.\r\n"));
        QCOMPARE(f.posted().size(), 2);
        QVERIFY(!f.h.context.state.pass.ImportOK);
    }
};

// Builds a QtTest main that runs without a GUI application.
QTEST_GUILESS_MAIN(TestStageTwo)

#include "tst_StageTwo.moc"
