#include "bench/common/BenchCompany.h"

#include "package/company/CompanyFolder.h"
#include "package/company/Ledger.h"

#include <QDir>
#include <QProcess>

#include <sqlite3.h>

namespace bench {

QString customerRef(int i)
{
    // Zero-pads i to six decimal digits: 42 gives "C000042". A longer number is not cut, so
    // 1234567 gives "C1234567".
    return QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'));
}

QString productCode(int i)
{
    return QStringLiteral("P-%1").arg(i, 6, 10, QLatin1Char('0'));
}

void buildCompany(const QString& folder, int customers, int products)
{
    using namespace company;
    const QString accdata = folder + QStringLiteral("/ACCDATA");
    QDir().mkpath(accdata);
    folder::writeSetupFile(accdata, 23, 0, QStringLiteral("Bench Co"));
    auto l = Ledger::create(accdata + QStringLiteral("/ledger.sqlite"));
    // Every insert below shares this one transaction until the commit at the end.
    l->begin();
    l->setInfo(QStringLiteral("program_type"), 2);
    l->setInfo(QStringLiteral("name"), QStringLiteral("Bench Co"));
    l->setInfo(QStringLiteral("version"), QStringLiteral("23.0"));
    l->addUser(QStringLiteral("MANAGER"), QString());
    l->setControlValue(QStringLiteral("T0_RATE"), 0.0);
    l->setControlValue(QStringLiteral("T1_RATE"), 20.0);
    l->insertCurrency(0, fields::currency().initialValues());
    for (const char* nominal : {SalesNominal, "4905"}) {
        // Each record starts from its field set's initial values, with only the named fields
        // replaced.
        auto v = fields::nominal().initialValues();
        v[size_t(fields::nominal().indexOf(QStringLiteral("ACCOUNT_REF")))] = QString::fromLatin1(nominal);
        l->insertRecord(Table::Nominals, v);
    }
    for (int i = 0; i < customers; ++i) {
        auto v = fields::customer().initialValues();
        v[size_t(fields::customer().indexOf(QStringLiteral("ACCOUNT_REF")))] = customerRef(i);
        v[size_t(fields::customer().indexOf(QStringLiteral("NAME")))] = QStringLiteral("Customer %1").arg(i);
        l->insertRecord(Table::Customers, v);
    }
    for (int i = 0; i < products; ++i) {
        auto v = fields::product().initialValues();
        v[size_t(fields::product().indexOf(QStringLiteral("STOCK_CODE")))] = productCode(i);
        v[size_t(fields::product().indexOf(QStringLiteral("DESCRIPTION")))] =
            QStringLiteral("Product %1").arg(i);
        // Prices cycle from 1 to 100: product 0 costs 1.0, product 99 costs 100.0, and product 100
        // costs 1.0 again.
        v[size_t(fields::product().indexOf(QStringLiteral("SALES_PRICE")))] = 1.0 + i % 100;
        l->insertRecord(Table::Products, v);
    }
    l->commit();
}

void registerEngine(const QString& binDir, const QString& library)
{
    QProcess regsvr;
    regsvr.start(binDir + QStringLiteral("/regsvr"),
                 {binDir + QStringLiteral("/vdo/") + library, QStringLiteral("/s")});
    // Waits at most 60,000 ms. A timeout, a crash or a nonzero exit code ends the program with the
    // error string and the tool's standard error.
    if (!regsvr.waitForFinished(60000) || regsvr.exitStatus() != QProcess::NormalExit ||
        regsvr.exitCode() != 0)
        qFatal("regsvr could not register %s: %s", qPrintable(library),
               qPrintable(regsvr.errorString() + QString::fromLocal8Bit(regsvr.readAllStandardError())));
}

PostedCount postedCount(const QString& companyFolder)
{
    const QString file = company::folder::ledgerFileOf(company::folder::accdataOf(companyFolder));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("the ledger %s cannot be opened: %s", qPrintable(file), sqlite3_errmsg(db));
    const auto count = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        // Each query must yield a row; a prepare error or a missing row is fatal.
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW)
            qFatal("%s: %s", sql, sqlite3_errmsg(db));
        const qint64 n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    const PostedCount out{count("SELECT COUNT(*) FROM documents"),
                          count("SELECT COUNT(*) FROM document_items")};
    sqlite3_close(db);
    return out;
}

} // namespace bench
