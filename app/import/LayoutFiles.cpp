#include "app/import/LayoutFiles.h"

#include "platform/basic/FileIO.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/settings/SettingsStore.h"

namespace importer {

namespace {

QString layoutPath(const QString& folder, const QString& templateName, const char* fileName)
{
    // Joined with the system's separator: the path is shown in messages as it is
    // (a "\\" in the configured folder still reads as one).
    return folder + QLatin1Char('/') + basic::Trim(templateName) + QString::fromLatin1(fileName);
}

// A layout file open for reading its items, every one bounded: an item longer
// than the bound, or a file read past it, is refused naming the file, before
// more than that is held or read.
class LayoutReader
{
public:
    explicit LayoutReader(const QString& path) : m_path(path)
    {
        m_file.open(path, basic::OpenMode::Input);
        m_file.setLineLimit(LayoutFiles::MaxLayoutFileLength);
    }

    bool atEnd() const { return m_file.eof(); }
    int64_t length() const { return m_file.lof(); }
    int64_t position() const { return m_file.position(); }

    QString item()
    {
        static_assert(LayoutFiles::MaxLayoutFileLength == 1024 * 1024, "the messages name the bound");
        QString read;
        try {
            read = m_file.inputItem();
        } catch (const basic::RuntimeError& e) {
            if (e.number() != basic::err::OutOfStringSpace)
                throw;
            refuse(QStringLiteral("it holds a line longer than 1,048,576 characters"));
        }
        if (m_file.position() > LayoutFiles::MaxLayoutFileLength)
            refuse(QStringLiteral(
                "it is longer than 1,048,576 bytes, far more than a layout of 54 columns holds"));
        return read;
    }

    // A line is a title or empty: a title the program does not know (a hand edit,
    // "Unit price" for "Unit Price") would leave its column unmapped and the import
    // would post other values than the file's without a word. `start` is where the
    // item began.
    [[noreturn]] void refuseUnknownTitle(int64_t start, const QString& title) const
    {
        QString why = QStringLiteral("line %1 holds \"%2\", which is no column title")
                          .arg(QString::number(lineAt(start)), title);
        const QString near = titleDifferingInCaseOrBlanks(title);
        if (!near.isEmpty())
            why += QStringLiteral(" (\"%1\" differs from it only in case or blanks)").arg(near);
        refuse(basic::err::InvalidFileFormat, why);
    }

private:
    [[noreturn]] void refuse(const QString& why) const { refuse(basic::err::OutOfStringSpace, why); }

    [[noreturn]] void refuse(int32_t number, const QString& why) const
    {
        throw basic::RuntimeError(
            number, QStringLiteral("The layout file %1 is refused: %2.").arg(m_path, why), m_path);
    }

    // The line (1 first) that holds the byte at `offset`; CR LF, CR and LF each end
    // a line. Read again only when a title is refused; the file is within the bound.
    int64_t lineAt(int64_t offset) const
    {
        basic::SequentialFile file;
        file.open(m_path, basic::OpenMode::Binary);
        const QByteArray head = file.readBytes(offset);
        int64_t line = 1;
        for (qsizetype i = 0; i < head.size(); ++i) {
            if (head[i] == '\n' || (head[i] == '\r' && (i + 1 == head.size() || head[i + 1] != '\n')))
                ++line;
        }
        return line;
    }

    static QString titleDifferingInCaseOrBlanks(const QString& text)
    {
        const auto folded = [](const QString& t) {
            QString out;
            for (const QChar c : t)
                if (!c.isSpace())
                    out += c;
            return out.toCaseFolded();
        };
        const QString key = folded(text);
        for (int s = 1; s <= SlotCount; ++s)
            if (folded(slotTitle(s)) == key)
                return slotTitle(s);
        return {};
    }

    QString m_path;
    basic::SequentialFile m_file;
};

QString joinLines(const QString* first, size_t count)
{
    QString text;
    for (size_t i = 0; i < count; ++i) {
        text += first[i];
        text += QLatin1String("\r\n");
    }
    return text;
}

} // namespace

QString LayoutFiles::configFolder()
{
    return basic::Trim(settings::readSetting(QStringLiteral("pellmoorconfigdir")));
}

QString LayoutFiles::columnFilePath(const QString& folder, const QString& templateName)
{
    return layoutPath(folder, templateName, ColumnFileName);
}

QString LayoutFiles::groupFilePath(const QString& folder, const QString& templateName)
{
    return layoutPath(folder, templateName, GroupFileName);
}

ImportLayout LayoutFiles::readColumnLayout(const QString& path)
{
    ImportLayout layout;
    LayoutReader file(path);
    int32_t position = 1;
    while (!file.atEnd()) {
        const int64_t start = file.position();
        const QString item = basic::Trim(file.item());
        const int slot = slotOfTitle(item);
        if (slot == 0 && !item.isEmpty())
            file.refuseUnknownTitle(start, item);
        if (slot > 0 && position <= MaxColumns) {
            layout.colPos[size_t(slot)] = int16_t(position);
            layout.lastCol = int16_t(position);
            if (slot == slot::GlobalTaxCode)
                layout.taxCodeMapped = true;
        }
        ++position;
    }
    return layout;
}

std::optional<GroupTitles> LayoutFiles::readGroupTitles(const QString& path)
{
    LayoutReader file(path);
    if (file.length() == 0)
        return std::nullopt;
    GroupTitles titles;
    for (auto& title : titles)
        title = basic::Trim(file.item());
    return titles;
}

QString LayoutFiles::buildGroupSpec(const GroupTitles& titles, const ColumnTable& colPos)
{
    QString groupSpec;
    for (const auto& title : titles) {
        if (title.isEmpty()) {
            groupSpec = basic::Trim(groupSpec);
            continue;
        }
        const int slot = slotOfTitle(title);
        if (slot == 0 || !layoutSlots()[size_t(slot - 1)].groups)
            continue;
        groupSpec = basic::Trim(groupSpec) + QLatin1Char('+') + QString::number(colPos[size_t(slot)]);
    }
    if (groupSpec.startsWith(QLatin1Char('+')))
        groupSpec = basic::Trim(groupSpec.mid(1));
    return groupSpec;
}

EditorLayout LayoutFiles::readForEditor(const QString& folder, const QString& templateName)
{
    EditorLayout layout;
    {
        LayoutReader file(columnFilePath(folder, templateName));
        for (size_t i = 0; i < layout.columns.size() && !file.atEnd(); ++i)
            layout.columns[i] = file.item();
    }
    {
        LayoutReader file(groupFilePath(folder, templateName));
        for (size_t i = 0; i < layout.groups.size() && !file.atEnd(); ++i)
            layout.groups[i] = file.item();
    }
    return layout;
}

void LayoutFiles::write(const QString& folder, const std::array<QString, SlotCount>& columns,
                        const GroupTitles& groups, const QString& templateName)
{
    basic::writeTextFileAtomic(columnFilePath(folder, templateName),
                               joinLines(columns.data(), columns.size()));
    basic::writeTextFileAtomic(groupFilePath(folder, templateName), joinLines(groups.data(), groups.size()));
}

} // namespace importer
