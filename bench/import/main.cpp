// Times a whole import of a generated 32,000-line file (4,000 invoices of 8 lines)
// against a stand-in company of 10,000 customers and 40,000 products: stage one,
// the validate pass and the import pass of stage two, called in the driver's order,
// with the process's peak memory after each, beside baselines measured in the same
// run: stage one and the validate pass against the raw customer and product lookups
// of the file; the import pass against the package's work for the documents it
// posted (the same documents posted again through the package's objects with the
// lookups any import of them makes, on the clock and in processor time) and, for
// information, against the package's commit alone and bare durable commits of the
// rows. The 32,000 lines run in three rounds, each with its baselines; the import
// pass is set against the package's work of its own round and the middle round's
// ratio is reported, the other figures are the best of their rounds. The same import of 4,000 and 16,000
// lines shows how each pass grows with the file: each line has a product of its own at every size, so that no
// size finds more records already at hand than another, and the growth lines take each size's best of several
// runs. Fails when a stage reports an error or not every invoice was posted; a figure over its target is
// printed "OVER". "--lines N" runs one import of N lines alone, to profile.
#include "bench/common/BenchCompany.h"
#include "bench/common/ImportBench.h"
#include "bench/common/Stopwatch.h"
#include "bench/common/WorkCount.h"

#include "app/import/StageOne.h"
#include "app/import/StageTwo.h"
#include "app/import/VorlenConnection.h"
#include "app/import/checks/FieldChecks.h"

#include "package/company/Ledger.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Object.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/Dates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

using automation::ObjectRef;
using basic::Variant;
using bench::seconds;
using bench::Stopwatch;
using bench::Times;

namespace {

constexpr int Customers = 10000;
constexpr int Products = 40000; // more than the lines: every line its own product, at every size
constexpr int Documents = 4000;
constexpr int LinesPerDocument = 8;
constexpr int Lines = Documents * LinesPerDocument;

// From /proc/self/status, in MB; -1 when it cannot be read.
double procStatusMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return double(line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong()) /
                   1024;
    return -1;
}

// Lets VmHWM start again from the present resident size, so that building the
// company and the file does not count as the import's peak.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

qint64 readFileNs(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    qint64 commas = 0;
    while (!f.atEnd())
        commas += f.readLine().count(',');
    if (commas == 0)
        qFatal("empty bench file");
    return timer.nsecsElapsed();
}

// The lookups of the file straight through a workspace of its own: one product Find
// per line, then one customer and one product Find per line, the least a pass that
// looks each line's customer and product up must spend in the package.
struct RawLookups
{
    qint64 productsNs = 0;
    qint64 bothNs = 0;
};

// A workspace of the package's engine of its own, connected to the bench company.
ObjectRef connectWorkspace(const QString& companyFolder, const char* name)
{
    const ObjectRef engine = automation::createObject(importer::engineClassFor(QStringLiteral("V23")));
    const ObjectRef ws = automation::toObject(automation::toObject(engine->get(QStringLiteral("Workspaces")))
                                                  ->call(QStringLiteral("Add"), {Variant(name)}));
    ws->call(QStringLiteral("Connect"), {Variant(companyFolder + QStringLiteral("\\accdata")),
                                         Variant("MANAGER"), Variant(""), Variant(name)});
    return ws;
}

ObjectRef createIn(const ObjectRef& ws, const char* name)
{
    return automation::toObject(ws->call(QStringLiteral("CreateObject"), {Variant(name)}));
}

RawLookups rawLookups(const QString& companyFolder, int customers)
{
    const ObjectRef ws = connectWorkspace(companyFolder, "Bench");
    const ObjectRef stock = createIn(ws, "StockRecord");
    const ObjectRef sales = createIn(ws, "SalesRecord");
    const auto find = [](const ObjectRef& rec, const char* key, const QString& value) {
        rec->setValue({Variant(key)}, Variant(value));
        return basic::CBool(rec->call(QStringLiteral("Find"), {Variant(false)})) ? 1 : 0;
    };
    RawLookups out;
    QElapsedTimer timer;
    timer.start();
    int found = 0;
    for (int i = 0; i < Lines; ++i)
        found += find(stock, "STOCK_CODE", bench::productCode(i % Products));
    out.productsNs = timer.nsecsElapsed();
    timer.restart();
    for (int i = 0; i < Lines; ++i) {
        found += find(sales, "ACCOUNT_REF", bench::customerRef((i / LinesPerDocument) % customers));
        found += find(stock, "STOCK_CODE", bench::productCode(i % Products));
    }
    out.bothNs = timer.nsecsElapsed();
    ws->call(QStringLiteral("Disconnect"));
    if (found != 3 * Lines)
        qFatal("raw lookups missed %d records", 3 * Lines - found);
    return out;
}

// The rows the last import pass posted (the ledger's last `Documents` documents and
// their items, as the ledger holds them), committed again straight into a fresh ledger of the same schema and
// journal, one durable transaction per document: what the import pass's commits
// cost at the least.
qint64 bareCommitsNs(const QString& postedLedger, const QString& freshLedger)
{
    struct Row
    {
        QByteArray sequence, account, header;
        int number = 0, type = 0;
        std::vector<std::pair<QByteArray, QByteArray>> items; // fields, text
    };
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    const auto check = [&](int rc, const char* what) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
            qFatal("bare commits: %s: %s", what, db ? sqlite3_errmsg(db) : "no database");
    };
    const auto text = [](sqlite3_stmt* st, int column) {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                          sqlite3_column_bytes(st, column));
    };
    check(sqlite3_open_v2(postedLedger.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), "open");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT id, sequence, number, type, account_ref, header FROM documents "
                             "WHERE id > (SELECT MAX(id) FROM documents) - ? ORDER BY id",
                             -1, &st, nullptr),
          "read documents");
    sqlite3_bind_int(st, 1, Documents);
    std::map<int64_t, size_t> byId;
    while (sqlite3_step(st) == SQLITE_ROW) {
        byId[sqlite3_column_int64(st, 0)] = rows.size();
        rows.push_back({text(st, 1),
                        text(st, 4),
                        text(st, 5),
                        sqlite3_column_int(st, 2),
                        sqlite3_column_int(st, 3),
                        {}});
    }
    sqlite3_finalize(st);
    check(sqlite3_prepare_v2(
              db, "SELECT document_id, fields, text FROM document_items ORDER BY document_id, line_no", -1,
              &st, nullptr),
          "read items");
    while (sqlite3_step(st) == SQLITE_ROW)
        if (const auto at = byId.find(sqlite3_column_int64(st, 0)); at != byId.end())
            rows[at->second].items.emplace_back(text(st, 1), text(st, 2));
    sqlite3_finalize(st);
    sqlite3_close_v2(db);

    company::Ledger::create(freshLedger).reset(); // the schema and the journal of a ledger
    db = nullptr;
    check(sqlite3_open_v2(freshLedger.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
          "open fresh");
    sqlite3_stmt* document = nullptr;
    sqlite3_stmt* item = nullptr;
    check(sqlite3_prepare_v2(
              db, "INSERT INTO documents(sequence, number, type, account_ref, header) VALUES(?, ?, ?, ?, ?)",
              -1, &document, nullptr),
          "prepare");
    check(sqlite3_prepare_v2(
              db, "INSERT INTO document_items(document_id, line_no, fields, text) VALUES(?, ?, ?, ?)", -1,
              &item, nullptr),
          "prepare");
    const auto bind = [](sqlite3_stmt* s, int n, const QByteArray& v) {
        sqlite3_bind_text(s, n, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    QElapsedTimer timer;
    timer.start();
    for (const Row& row : rows) {
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
        bind(document, 1, row.sequence);
        sqlite3_bind_int(document, 2, row.number);
        sqlite3_bind_int(document, 3, row.type);
        bind(document, 4, row.account);
        bind(document, 5, row.header);
        check(sqlite3_step(document), "insert document");
        sqlite3_reset(document);
        const int64_t id = sqlite3_last_insert_rowid(db);
        int lineNo = 0;
        for (const auto& [fields, itemText] : row.items) {
            sqlite3_bind_int64(item, 1, id);
            sqlite3_bind_int(item, 2, ++lineNo);
            bind(item, 3, fields);
            bind(item, 4, itemText);
            check(sqlite3_step(item), "insert item");
            sqlite3_reset(item);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    }
    const qint64 ns = timer.nsecsElapsed();
    sqlite3_finalize(document);
    sqlite3_finalize(item);
    sqlite3_close_v2(db);
    if (rows.size() != size_t(Documents))
        qFatal("bare commits: %d documents to commit, %d expected", int(rows.size()), Documents);
    return ns;
}

// The documents the import pass posted, handed again to the package's own commit
// (its refusal checks, its records, one durable transaction each) into the same
// company with new numbers: what the import pass cannot take off, whatever it does.
Times ledgerPosts(const QJsonArray& posted, const QString& ledgerFile)
{
    using company::fromJson;
    const auto values = [](const QJsonObject& json, const company::FieldSet& set,
                           std::vector<bool>* assigned) {
        std::vector<QVariant> out = set.initialValues();
        if (assigned)
            assigned->assign(size_t(set.size()), false);
        for (int i = 0; i < set.size(); ++i) {
            const QJsonValue v = json.value(set.at(i).name);
            if (v.isUndefined())
                continue;
            if (const auto converted = fromJson(v, set.at(i).kind))
                out[size_t(i)] = *converted;
            if (assigned)
                (*assigned)[size_t(i)] = true;
        }
        return out;
    };
    std::vector<company::Document> documents;
    for (const auto& entry : posted) {
        const QJsonObject json = entry.toObject();
        company::Document doc;
        doc.type = json.value(QStringLiteral("TYPE")).toInt();
        doc.header = values(json, doc.headerFields(), &doc.headerAssigned);
        doc.header[size_t(doc.headerFields().indexOf(QStringLiteral("INVOICE_NUMBER")))] = 0;
        for (const auto& item : json.value(QStringLiteral("items")).toArray())
            doc.items.push_back({values(item.toObject(), company::fields::item(), nullptr),
                                 item.toObject().value(QStringLiteral("SERVICE_TEXT")).toString()});
        documents.push_back(std::move(doc));
    }
    const auto ledger = company::Ledger::open(ledgerFile);
    const Stopwatch watch;
    int refused = 0;
    for (const auto& doc : documents)
        refused += ledger->post(doc).posted ? 0 : 1;
    const Times times = watch.elapsed();
    if (refused != 0)
        qFatal("the ledger refused %d of the posted documents", refused);
    return times;
}

// A ledger value as the package's objects take it.
Variant asVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
        return Variant(int32_t(v.toInt()));
    case QMetaType::Double:
        return Variant(v.toDouble());
    case QMetaType::Bool:
        return Variant(v.toBool());
    case QMetaType::QDate:
        return Variant(basic::fromQDate(v.toDate()));
    default:
        return Variant(v.toString());
    }
}

// The documents the import pass posted, posted again through the package's own
// objects, as any import of them must: per document the customer's Find and its
// currency's Read, a posting object with one write of each header field that holds
// more than its initial value, per line an item, the product's Find and one write of
// each such item field, then the package's commit. The commit numbers each document
// anew. What is left of the import pass beyond this is the import's own work:
// reading and checking the file, working the values out, the log.
Times packageReplay(const QJsonArray& posted, const QString& companyFolder)
{
    using company::fromJson;
    struct Field
    {
        QString name;
        Variant value;
    };
    struct Item
    {
        QString stockCode, text;
        std::vector<Field> fields;
    };
    struct Doc
    {
        QString account;
        int32_t type = 0, currency = 0;
        std::vector<Field> header;
        std::vector<Item> items;
    };
    // The writes a document needs: every field whose value is not the field's initial one.
    const auto changed = [](const QJsonObject& json, const company::FieldSet& set, const char* skip) {
        std::vector<Field> out;
        for (int i = 0; i < set.size(); ++i) {
            const company::FieldDef& def = set.at(i);
            if (def.name == QLatin1String(skip))
                continue;
            const auto value = fromJson(json.value(def.name), def.kind);
            if (value && value->isValid() && *value != def.initial)
                out.push_back({def.name, asVariant(*value)});
        }
        return out;
    };
    std::vector<Doc> documents;
    for (const auto& entry : posted) {
        const QJsonObject json = entry.toObject();
        Doc doc;
        doc.account = json.value(QStringLiteral("ACCOUNT_REF")).toString();
        doc.type = json.value(QStringLiteral("TYPE")).toInt();
        doc.currency = json.value(QStringLiteral("CURRENCY")).toInt();
        // The number is the commit's; the default tax code comes with the account.
        doc.header = changed(json, company::fields::invoiceHeader(), "INVOICE_NUMBER");
        std::erase_if(doc.header, [](const Field& f) { return f.name == QLatin1String("DEF_TAX_CODE"); });
        for (const auto& line : json.value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = line.toObject();
            doc.items.push_back({item.value(QStringLiteral("STOCK_CODE")).toString(),
                                 item.value(QStringLiteral("SERVICE_TEXT")).toString(),
                                 changed(item, company::fields::item(), "")});
        }
        documents.push_back(std::move(doc));
    }

    const ObjectRef ws = connectWorkspace(companyFolder, "Replay");
    const ObjectRef sales = createIn(ws, "SalesRecord");
    const ObjectRef stock = createIn(ws, "StockRecord");
    const ObjectRef currency = createIn(ws, "CurrencyData");
    // Members by the ids looked up once, fields by name, as the import calls them.
    const automation::DispId findId = sales->idOfName(QStringLiteral("Find"));
    const automation::DispId readId = currency->idOfName(QStringLiteral("Read"));
    automation::Args args(1);
    const auto put = [&](const ObjectRef& object, automation::DispId id, const QString& name,
                         const Variant& v) {
        args.resize(1);
        args[0] = Variant(name);
        object->invoke(id, automation::Invoke::PropertyPut, args, v);
    };
    const auto find = [&](const ObjectRef& rec, const char* key, const QString& value) {
        put(rec, automation::DispIdValue, QLatin1String(key), Variant(value));
        automation::Args noMatch{Variant(false)};
        return basic::CBool(rec->invoke(findId, automation::Invoke::Method, noMatch));
    };
    const Stopwatch watch;
    int missed = 0, refused = 0;
    for (const Doc& doc : documents) {
        missed += find(sales, "ACCOUNT_REF", doc.account) ? 0 : 1;
        automation::Args number{Variant(int32_t(doc.currency + 1))};
        currency->invoke(readId, automation::Invoke::Method, number);
        const ObjectRef post = createIn(ws, "InvoicePost");
        const automation::DispId headerId = post->idOfName(QStringLiteral("Header"));
        post->put(QStringLiteral("Type"), Variant(doc.type));
        for (const Field& f : doc.header)
            put(post, headerId, f.name, f.value);
        const ObjectRef items = automation::toObject(post->get(QStringLiteral("Items")));
        const automation::DispId addId = items->idOfName(QStringLiteral("Add"));
        for (const Item& line : doc.items) {
            automation::Args none;
            const ObjectRef item =
                automation::toObject(items->invoke(addId, automation::Invoke::Method, none));
            missed += find(stock, "STOCK_CODE", line.stockCode) ? 0 : 1;
            for (const Field& f : line.fields)
                put(item, automation::DispIdValue, f.name, f.value);
            if (!line.text.isEmpty())
                item->put(QStringLiteral("Text"), Variant(line.text));
        }
        refused += basic::CBool(post->call(QStringLiteral("Update"))) ? 0 : 1;
    }
    const Times times = watch.elapsed();
    ws->call(QStringLiteral("Disconnect"));
    if (missed != 0 || refused != 0)
        qFatal("the replay missed %d records and the package refused %d documents", missed, refused);
    return times;
}

// One pass of one import: its times and the process's peak memory after it.
struct Pass
{
    Times times;
    double peakMb = -1;
};

struct Import
{
    int lines = 0;
    Pass stageOne, validate, import;
};

int fail(bench::ImportBench& bench, const char* stage)
{
    std::fprintf(stderr, "%s did not pass the bench file (%d errors):\n%s", stage,
                 int(bench.context.state.pass.ErrCount), qPrintable(bench.problems()));
    std::exit(1);
}

// Stage one, the validate pass and the import pass of `documents` invoices, in the
// driver's order, into the bench's company; fails unless every invoice was posted.
Import runImport(bench::ImportBench& bench, int documents)
{
    importer::ImportContext& context = bench.context;
    bench.writeImportFile(documents, LinesPerDocument);
    bench.log.text.clear();
    // Counted, not listed: the peak of each pass is the import's own, from here on.
    const bench::PostedCount before = bench::postedCount(bench.companyFolder);
    resetPeakMemory();
    Import out;
    out.lines = documents * LinesPerDocument;
    const auto pass = [&](auto&& work) {
        const Stopwatch watch;
        work();
        return Pass{watch.elapsed(), procStatusMb("VmHWM:")};
    };
    out.stageOne = pass([&] {
        context.state.pass.StageOneCompleted = true;
        importer::ValidateImportFile(context, importer::CallerMainWindow, QStringLiteral("validate"));
    });
    if (!context.state.pass.StageOneCompleted || !bench.problems().isEmpty())
        fail(bench, "stage one");
    out.validate = pass(
        [&] { importer::PostImportFile(context, importer::CallerMainWindow, QStringLiteral("validate")); });
    if (!context.state.pass.ValidateOK || !bench.problems().isEmpty())
        fail(bench, "the validate pass");
    out.import = pass(
        [&] { importer::PostImportFile(context, importer::CallerMainWindow, QStringLiteral("import")); });
    importer::DisconnectFromVorlen(context);

    // Every document must have been committed, with all its lines.
    const int created = int(bench.log.text.count(QStringLiteral(") created.")));
    const int refused = int(bench.log.text.count(QStringLiteral(") failed on update.")));
    const bench::PostedCount after = bench::postedCount(bench.companyFolder);
    const qint64 posted = after.documents - before.documents, items = after.items - before.items;
    if (posted != documents || items != out.lines || created != documents || refused != 0 ||
        !context.state.pass.ImportOK) {
        std::fprintf(stderr,
                     "the import pass posted %d documents of %d lines (%d reported created, %d refused); "
                     "expected %d of %d\n%s",
                     int(posted), int(items), created, refused, documents, out.lines,
                     qPrintable(bench.log.text.left(600)));
        std::exit(1);
    }
    return out;
}

// The least clock and the least processor time of the two.
void keepBest(Times& kept, const Times& other)
{
    kept.wallNs = std::min(kept.wallNs, other.wallNs);
    kept.cpuNs = std::min(kept.cpuNs, other.cpuNs);
    kept.work = std::min(kept.work, other.work);
}

// Each pass's best of `kept` and `other`.
void keepBest(Import& kept, const Import& other)
{
    keepBest(kept.stageOne.times, other.stageOne.times);
    keepBest(kept.validate.times, other.validate.times);
    keepBest(kept.import.times, other.import.times);
}

// The same import once more into the same company: each pass's best of `first`
// and this run.
Import bestOf(bench::ImportBench& bench, Import first, int documents)
{
    keepBest(first, runImport(bench, documents));
    return first;
}

const char* verdict(bool within)
{
    return within ? "within" : "OVER";
}

// A pass's time against its baseline: the ratio against its target.
bool report(const char* name, const Pass& pass, qint64 ns, qint64 baselineNs, const char* baseline,
            double target, const char* clock)
{
    const double ratio = double(ns) / double(baselineNs);
    std::printf("%-14s %7.3f s %-10s %5.2f x %s (target %.2f x: %s)  peak %6.1f MB\n", name, seconds(ns),
                clock, ratio, baseline, target, verdict(ratio <= target), pass.peakMb);
    return ratio <= target;
}

// Each size's work count against the size below it, all measured in this
// process: a pass that grows linearly does as many times more work as the file
// has more lines. The verdict is the work count's, which the machine's load does
// not move; the processor time's ratio stands beside it for a look (a busy moment
// of the machine moves it to either side of linear).
bool reportGrowth(const std::vector<Import>& runs)
{
    constexpr double Tolerance = 0.10;
    bool within = true;
    std::printf("growth of the %s (target: within %.0f %% of linear); each size's processor time, its clock "
                "in brackets, and the processor time's ratio in square brackets:\n",
                bench::workUnit(), Tolerance * 100);
    const auto row = [&](const char* name, Pass Import::*pass) {
        std::printf("  %-14s", name);
        for (size_t i = 0; i < runs.size(); ++i) {
            const Times& t = (runs[i].*pass).times;
            std::printf("  %6d lines %6.3f s (%6.3f s)", runs[i].lines, seconds(t.cpuNs), seconds(t.wallNs));
            if (i == 0)
                continue;
            const Times& below = (runs[i - 1].*pass).times;
            const double linear = double(runs[i].lines) / double(runs[i - 1].lines);
            const double ratio = double(t.work) / double(below.work);
            const bool ok = std::abs(ratio / linear - 1) <= Tolerance;
            within = within && ok;
            std::printf(" %.2f x (linear %.0f x: %s) [%.2f x]", ratio, linear, verdict(ok),
                        double(t.cpuNs) / double(below.cpuNs));
        }
        std::printf("\n");
    };
    row("stage one", &Import::stageOne);
    row("validate pass", &Import::validate);
    row("import pass", &Import::import);
    return within;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::ImportBench bench(Customers, Products);
    importer::FieldChecks checks;
    bench.context.lineChecks = &checks;

    // The smaller imports first, into the same company; the ledger they leave behind
    // is small beside what the 32,000 lines add.
    // "--lines N": one import of N lines and nothing else, small enough to profile.
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--lines")); at > 0 && at + 1 < args.size()) {
        const int documents = std::max(1, args.at(at + 1).toInt() / LinesPerDocument);
        const Import one = runImport(bench, documents);
        std::printf(
            "stage one %.3f s, validate pass %.3f s, import pass %.3f s (processor %.3f s), %d lines\n",
            seconds(one.stageOne.times.wallNs), seconds(one.validate.times.wallNs),
            seconds(one.import.times.wallNs), seconds(one.import.times.cpuNs), one.lines);
        return 0;
    }

    std::vector<Import> runs;
    for (const int documents : {Documents / 8, Documents / 2})
        runs.push_back(runImport(bench, documents));

    const QString path = bench.writeImportFile(Documents, LinesPerDocument);
    const qint64 readNs = readFileNs(path);
    const RawLookups raw = rawLookups(bench.companyFolder, Customers);
    std::printf("baselines: the file read once %.3f s; %d product Finds %.3f s; raw lookups (%d customer and "
                "%d product Finds) %.3f s\n",
                seconds(readNs), Lines, seconds(raw.productsNs), Lines, Lines, seconds(raw.bothNs));
    const bool peakReset = resetPeakMemory();
    std::printf("resident before the import %.1f MB%s\n", procStatusMb("VmRSS:"),
                peakReset ? "" : " (peak could not be reset: it includes building the company)");
    // The 32,000 lines in three rounds, each import followed by its baselines, so
    // that a busy moment of the machine meets one round of both.
    const QString ledgerFile = bench.companyFolder + QStringLiteral("/ACCDATA/ledger.sqlite");
    const auto lastPosted = [&] {
        const QJsonArray all = company::Ledger::open(ledgerFile)->listDocuments();
        QJsonArray posted;
        for (qsizetype i = all.size() - Documents; i < all.size(); ++i)
            posted.append(all.at(i));
        return posted;
    };
    Import main = runImport(bench, Documents);
    const qint64 commitsNs =
        bareCommitsNs(ledgerFile, bench.companyFolder + QStringLiteral("/ACCDATA/bare.sqlite"));
    Times package, replay;
    // The import pass and its baseline of each round, taken close together.
    std::vector<std::pair<Times, Times>> rounds;
    for (int round = 0; round < 3; ++round) {
        Times importPass = main.import.times;
        if (round > 0) {
            const Import again = runImport(bench, Documents);
            keepBest(main, again);
            importPass = again.import.times;
        }
        const QJsonArray posted = lastPosted();
        keepBest(package, ledgerPosts(posted, ledgerFile));
        const Times work = packageReplay(posted, bench.companyFolder);
        keepBest(replay, work);
        rounds.emplace_back(importPass, work);
    }
    runs.push_back(main);
    std::printf("baselines: the package's own commit of the %d posted documents %.3f s (processor %.3f s); "
                "the same documents through the package's objects with their lookups %.3f s (processor "
                "%.3f s); %d bare durable commits of their rows %.3f s\n",
                Documents, seconds(package.wallNs), seconds(package.cpuNs), seconds(replay.wallNs),
                seconds(replay.cpuNs), Documents, seconds(commitsNs));
    // The machine's speed drifts between rounds more than the import differs from
    // its baseline: each round's import pass is set against that round's baseline,
    // and the round of the middle ratio is reported.
    const auto middleRound = [&](qint64 Times::*clock) {
        std::vector<std::pair<double, size_t>> ratios;
        for (size_t r = 0; r < rounds.size(); ++r)
            ratios.emplace_back(double(rounds[r].first.*clock) / double(rounds[r].second.*clock), r);
        std::sort(ratios.begin(), ratios.end());
        return rounds[ratios[ratios.size() / 2].second];
    };
    std::printf("  rounds, import pass against the package's work (%s in square brackets):",
                bench::workUnit());
    for (const auto& [pass, work] : rounds)
        std::printf("  %.2f x (processor %.2f x) [%.2f x]", double(pass.wallNs) / double(work.wallNs),
                    double(pass.cpuNs) / double(work.cpuNs), double(pass.work) / double(work.work));
    std::printf("\n");
    const auto onClock = middleRound(&Times::wallNs);
    const auto inProcessor = middleRound(&Times::cpuNs);

    bool within =
        report("stage one", main.stageOne, main.stageOne.times.wallNs, raw.bothNs, "raw lookups", 2.5, "");
    within = report("validate pass", main.validate, main.validate.times.wallNs, raw.bothNs, "raw lookups",
                    2.5, "") &&
             within;
    within = report("import pass", main.import, onClock.first.wallNs, onClock.second.wallNs, "package's work",
                    1.15, "") &&
             within;
    within = report("import pass", main.import, inProcessor.first.cpuNs, inProcessor.second.cpuNs,
                    "package's work", 1.30, "processor") &&
             within;
    std::printf("  (for information: the import pass %.2f x the package's commit alone, %.2f x in processor "
                "time; %.2f x the bare commits; the package's commit %.2f x the bare commits)\n",
                double(main.import.times.wallNs) / double(package.wallNs),
                double(main.import.times.cpuNs) / double(package.cpuNs),
                double(main.import.times.wallNs) / double(commitsNs),
                double(package.wallNs) / double(commitsNs));
    const double validateSeconds = seconds(main.validate.times.wallNs);
    const double importSeconds = seconds(main.import.times.wallNs);
    std::printf("validate pass %.3f s (target 1.5 s: %s), import pass %.3f s (target 5.0 s: %s)\n",
                validateSeconds, verdict(validateSeconds < 1.5), importSeconds, verdict(importSeconds < 5.0));
    within = validateSeconds < 1.5 && importSeconds < 5.0 && within;
    const double peakMb = main.import.peakMb;
    std::printf("peak memory %.1f MB (target 150 MB: %s)\n", peakMb, verdict(peakMb < 150));
    // The first import of a size pays for cold caches, pages and allocator (the
    // smallest most of all), and any import may meet a busy moment of the machine:
    // the smaller sizes are imported again, after everything above, as many times
    // as take about the time of the 32,000 lines' rounds, and the growth lines take
    // their best times.
    for (size_t i = 0; i + 1 < runs.size(); ++i)
        for (int again = i == 0 ? 5 : 3; again > 0; --again)
            runs[i] = bestOf(bench, runs[i], runs[i].lines / LinesPerDocument);
    within = reportGrowth(runs) && peakMb < 150 && within;
    std::printf("every figure %s its target\n", within ? "within" : "NOT within");
    std::printf("posted %d invoices of %d lines in the last import\n", Documents, Lines);
    return 0;
}
