#pragma once

// What a test does to a file behind the program's back, the ways an editor or a
// sender does it, and the ledger's documents in a form a comparison reads.

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace testsupport {

// Writes into the file where it stands (the same inode), as an editor that saves
// in place does, or a writer let in once a lease broke.
inline void rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot rewrite %s", qPrintable(path));
}

// Saves through a new file renamed over the old one, as most editors and senders do.
inline void renameOver(const QString& path, const QByteArray& bytes)
{
    const QString part = path + QStringLiteral(".part");
    {
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(part));
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        qFatal("cannot rename over %s", qPrintable(path));
}

// Each posted document as "ACCOUNT:price x quantity;..." in the order posted.
inline QStringList postedSummary(const QJsonArray& documents)
{
    QStringList out;
    for (const QJsonValue& d : documents) {
        const QJsonObject doc = d.toObject();
        QStringList items;
        for (const QJsonValue& i : doc.value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = i.toObject();
            items << QString::number(item.value(QStringLiteral("UNIT_PRICE")).toDouble(), 'f', 2) +
                         QStringLiteral(" x ") +
                         QString::number(item.value(QStringLiteral("QTY_ORDER")).toDouble(), 'g', 6);
        }
        out << doc.value(QStringLiteral("ACCOUNT_REF")).toString() + QLatin1Char(':') +
                   items.join(QLatin1Char(';'));
    }
    return out;
}

} // namespace testsupport
