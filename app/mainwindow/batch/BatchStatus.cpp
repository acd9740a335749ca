/*
 * Derives one status row per batch file from three folders and applies the result to a list with
 * as few row changes as it can. The success and error folders go through a cached Folder each,
 * which keeps every name by its raw bytes with its creation time, date text, pairing keys and row,
 * so an unchanged scan converts and sorts nothing. The source folder is listed, or taken from the
 * caller, on each call. entriesOf merges the three in the order success, error, source, keeping
 * the first row of each path. reconcileBatchStatus then edits the list in place. BatchStatusScan
 * holds the two Folders and the last source listing so that refresh can skip all list work when
 * nothing moved.
 */
#include "app/mainwindow/batch/BatchStatus.h"

#include "app/mainwindow/batch/BatchServices.h"
#include "app/mainwindow/batch/FiledNames.h"

#include "platform/basic/Dates.h"
#include "platform/basic/FileNames.h"
#include "platform/shell/FileSystem.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace batch {

void StatusRows::setRow(int index, const StatusRow& row)
{
    // at() throws std::out_of_range for an index outside the rows; the change is counted even when
    // the new row equals the old one.
    rows.at(size_t(index)) = row;
    ++changes;
}

void StatusRows::removeRow(int index)
{
    rows.erase(rows.begin() + index);
    ++changes;
}

void StatusRows::appendRow(const StatusRow& row)
{
    rows.push_back(row);
    ++changes;
}

void StatusRows::clear()
{
    // Counts as one change however many rows there were.
    rows.clear();
    ++changes;
}

const std::vector<QString>& statusColumns()
{
    // Built once, on the first call, and shared by every caller.
    static const std::vector<QString> columns = {QStringLiteral("File Name"), QStringLiteral("Status"),
                                                 QStringLiteral("DateCreated"), QStringLiteral("File Path")};
    return columns;
}

namespace {

// The creation date as the list shows it, in local time. The texts are kept: every
// scan shows the same files again, and each conversion to local time costs the C
// library a look at the zone file.
QString dateText(const QDateTime& created)
{
    // An invalid date gives empty text and is not cached.
    if (!created.isValid())
        return QString();
    // Keyed by milliseconds since the epoch; once it holds more than 100000 texts it is emptied
    // whole and fills again from the next lookups.
    static QHash<qint64, QString> texts;
    const qint64 at = created.toMSecsSinceEpoch();
    const auto known = texts.constFind(at);
    if (known != texts.constEnd())
        return *known;
    if (texts.size() > 100000)
        texts.clear();
    return *texts.insert(at, basic::formatDate(basic::fromQDateTime(created.toLocalTime())));
}

// A companion's marker counts from the name's second character on.
bool isCompanion(const QString& name)
{
    // The search starts at index 1, so "_ERRORLOG.csv" is not a companion but "a_ERRORLOG.csv" is.
    // The match is case-sensitive.
    return name.indexOf(QLatin1String("_RowsNotLoaded"), 1) >= 1 ||
           name.indexOf(QLatin1String("_ERRORLOG"), 1) >= 1;
}

const QString& stateText(const char* state)
{
    static const QString loaded = QLatin1String(status::Loaded);
    static const QString partial = QLatin1String(status::PartiallyLoaded);
    static const QString errors = QLatin1String(status::ErrorsFound);
    static const QString pending = QLatin1String(status::Pending);
    // Compares pointers, not text: only the status constants themselves select their text, and any
    // other pointer gives Pending.
    return state == status::Loaded            ? loaded
           : state == status::PartiallyLoaded ? partial
           : state == status::ErrorsFound     ? errors
                                              : pending;
}

class Entries
{
public:
    void add(const StatusRow& row)
    {
        // A path already present leaves the set's size unchanged, which is how a repeat is
        // detected without a second lookup.
        const qsizetype before = m_paths.size();
        m_paths.insert(row.path);
        if (m_paths.size() == before)
            return; // the first entry of a path wins
        m_rows.push_back(row);
    }
    void reserve(size_t size)
    {
        m_paths.reserve(qsizetype(size));
        m_rows.reserve(size);
    }
    // Moves the rows out; the object is not meant to be added to afterwards.
    std::vector<StatusRow> take() { return std::move(m_rows); }

private:
    QSet<QString> m_paths;
    std::vector<StatusRow> m_rows;
};

struct NameHash
{
    using is_transparent = void;
    // is_transparent, together with std::equal_to<> in Map, lets find take a string_view without
    // building a std::string for each listed name.
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

QDateTime fromNs(int64_t ns)
{
    // The minimum value stands for "no creation time" and gives an invalid date, which dateText
    // shows as empty.
    if (ns == std::numeric_limits<int64_t>::min())
        return QDateTime();
    // Division truncates toward zero, so negatives are stepped down: -1500000 ns gives -1 - 1 = -2
    // ms, while 1500000 ns gives 1 ms.
    const int64_t ms = ns / 1000000 - (ns % 1000000 < 0 ? 1 : 0); // rounded down, as a listing does
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace

// One folder's files as the last scan found them, by the bytes of their names.
class BatchStatusScan::Folder
{
public:
    explicit Folder(bool errorFolder) : m_errorFolder(errorFolder) {}

    // The folder's rows, in name order.
    const std::vector<StatusRow>& scan(BatchFileSystem& files, const QString& folder)
    {
        // A different folder invalidates every cached name, so the first scan of a new folder
        // rebuilds everything and always reports a change.
        const bool moved = folder != m_folder;
        if (moved) {
            m_known.clear();
            m_order.clear();
            m_rows.clear();
            m_folder = folder;
        }
        shell::FolderReading reading = files.readFolder(folder);
        // Every name met in this scan is stamped with this number; names left with an older stamp
        // are the ones that went away.
        ++m_scan;
        bool added = false, redated = false;
        size_t present = 0;
        for (size_t i = 0; i < reading.size(); ++i) {
            if (!reading.isFile(i))
                continue;
            const std::string_view bytes = reading.name(i);
            auto it = m_known.find(bytes);
            if (it == m_known.end()) {
                // known() reads m_folder, so it must run after the folder is recorded above.
                it = m_known.emplace(std::string(bytes), known(bytes)).first;
                added = true;
            }
            Known& k = it->second;
            // Skipping a repeat keeps it from being counted twice in present.
            if (k.seen == m_scan)
                continue;                      // a name listed twice
            if (!k.companion && !k.partCopy) { // a companion is paired by its name alone
                const std::optional<int64_t> created = reading.createdNs(i);
                // Not counted as present, so present falls short of m_order and the set is rebuilt
                // without this name.
                if (!created)
                    continue; // gone since it was listed
                // Only a new or changed creation time makes a new date text; an unchanged one
                // reuses the cached text.
                if (!k.dated || k.created != *created) {
                    k.created = *created;
                    k.dated = true;
                    k.row.date = dateText(fromNs(*created));
                    redated = true;
                }
            }
            k.seen = m_scan;
            k.position = i;
            ++present;
        }
        // A new name, or a count that differs from the last order, means names came or went.
        // Example: one file gone and none added gives present one less than m_order.size().
        const bool changedSet = added || present != m_order.size();
        if (changedSet)
            reorder(reading.listed());
        // A redated file alone skips the reordering but still rebuilds the rows, so the new date
        // text shows.
        m_changed = moved || changedSet || redated;
        if (m_changed)
            collect();
        return m_rows;
    }

    // Whether the last scan's rows differ from the scan's before.
    bool changed() const { return m_changed; }

private:
    struct Known
    {
        bool companion = false;
        // Dated, paired and shown never; kept only so the name is not treated as new on each scan.
        bool partCopy = false; // the program's own copy in the making: never listed
        bool dated = false;
        int64_t created = 0;
        // The number of the last scan that saw this name.
        uint64_t seen = 0;
        size_t position = 0;          // in the last reading
        QString lower;                // the name in lower case, for the pairing
        QString rowsKey, errorLogKey; // its companions' names in lower case
        StatusRow row;
    };
    using Map = std::unordered_map<std::string, Known, NameHash, std::equal_to<>>;

    Known known(std::string_view bytes) const
    {
        Known k;
        k.row.name = basic::fileNameText(bytes.data(), qsizetype(bytes.size()));
        k.partCopy = shell::isPartFileName(k.row.name);
        if (!m_errorFolder) {
            // Success rows get their state and path once, here. Error rows get theirs in reorder,
            // because they depend on the other files present.
            k.row.state = stateText(status::Loaded);
            k.row.path = joinPath(m_folder, k.row.name);
            return k;
        }
        k.lower = k.row.name.toLower();
        k.companion = isCompanion(k.row.name);
        const QString base = baseOfName(k.row.name);
        // Lower-cased so that the pairing in reorder matches companions in any letter case.
        k.rowsKey = (base + QStringLiteral("_RowsNotLoaded.csv")).toLower();
        k.errorLogKey = (base + QStringLiteral("_ERRORLOG.csv")).toLower();
        return k;
    }

    // The files present, by name as a listing sorts them (or in the order of a
    // listing given; those this scan did not see are forgotten), and in the error
    // folder each failed file paired with its companions.
    void reorder(bool listed)
    {
        // Erasing from an unordered_map leaves pointers to the other elements valid, and so does a
        // later rehash, so m_order can hold pointers into m_known.
        std::erase_if(m_known, [&](const Map::value_type& entry) { return entry.second.seen != m_scan; });
        m_order.clear();
        m_order.reserve(m_known.size());
        for (auto& entry : m_known)
            m_order.push_back(&entry.second);
        if (listed)
            std::sort(m_order.begin(), m_order.end(),
                      [](const Known* a, const Known* b) { return a->position < b->position; });
        else
            std::sort(m_order.begin(), m_order.end(),
                      [](const Known* a, const Known* b) { return a->row.name < b->row.name; });
        if (!m_errorFolder)
            return;
        // Holds the lower-cased names of every present file, companions included, so each failed
        // file can look up its companions.
        QSet<QString> names;
        names.reserve(qsizetype(m_order.size()));
        for (const Known* k : m_order)
            names.insert(k->lower);
        for (Known* k : m_order) {
            if (k->companion || k->partCopy)
                continue;
            // A "_RowsNotLoaded" companion takes precedence over an "_ERRORLOG" one when both lie
            // beside the file.
            if (names.contains(k->rowsKey)) {
                k->row.state = stateText(status::PartiallyLoaded);
                k->row.path =
                    joinPath(m_folder, baseOfName(k->row.name)) + QStringLiteral("_RowsNotLoaded.CSV");
            } else if (names.contains(k->errorLogKey)) {
                k->row.state = stateText(status::ErrorsFound);
                k->row.path = joinPath(m_folder, baseOfName(k->row.name)) + QStringLiteral("_ERRORLOG.CSV");
            } else {
                // With no companion, the row points at the failed file itself.
                k->row.state = stateText(status::ErrorsFound);
                k->row.path = joinPath(m_folder, k->row.name);
            }
        }
    }

    void collect()
    {
        m_rows.clear();
        m_rows.reserve(m_order.size());
        // Keeps m_order's sequence but leaves out companions and part copies.
        for (const Known* k : m_order) {
            if (!k->companion && !k->partCopy)
                m_rows.push_back(k->row);
        }
    }

    bool m_errorFolder;
    QString m_folder;
    Map m_known;
    std::vector<Known*> m_order; // the files present, by name
    std::vector<StatusRow> m_rows;
    uint64_t m_scan = 0;
    // True before the first scan, so a caller that checks changed() first sees a change.
    bool m_changed = true;
};

BatchStatusScan::BatchStatusScan()
    : m_success(std::make_unique<Folder>(false)), m_error(std::make_unique<Folder>(true))
{
}

BatchStatusScan::~BatchStatusScan() = default;

namespace {

std::vector<StatusRow> entriesOf(const std::vector<StatusRow>& loaded, const std::vector<StatusRow>& failed,
                                 const std::vector<shell::FileEntry>& source, const QString& sourceFolder)
{
    Entries entries;
    // Reserves for the worst case, where no path repeats.
    entries.reserve(loaded.size() + failed.size() + source.size());
    for (const StatusRow& row : loaded)
        entries.add(row);
    for (const StatusRow& row : failed)
        entries.add(row);
    // Source rows are built on every call from the given entries; nothing about them is cached.
    for (const shell::FileEntry& f : source)
        entries.add(StatusRow{f.name, stateText(status::Pending), dateText(f.created),
                              joinPath(sourceFolder, f.name)});
    return entries.take();
}

} // namespace

std::vector<StatusRow> BatchStatusScan::derive(BatchFileSystem& files, const QString& successFolder,
                                               const QString& errorFolder, const QString& sourceFolder,
                                               const std::vector<shell::FileEntry>* sourceFiles)
{
    const std::vector<StatusRow>& loaded = m_success->scan(files, successFolder);
    const std::vector<StatusRow>& failed = m_error->scan(files, errorFolder);
    // When the caller passes the source listing, this vector stays empty and the folder is not
    // read again.
    const std::vector<shell::FileEntry> read =
        sourceFiles ? std::vector<shell::FileEntry>() : files.listFiles(sourceFolder);
    return entriesOf(loaded, failed, sourceFiles ? *sourceFiles : read, sourceFolder);
}

// Whether the source folder lists the same files, created at the same times, as
// at the last refresh (which it then remembers).
bool BatchStatusScan::sourceAsBefore(const QString& sourceFolder, const std::vector<shell::FileEntry>& source)
{
    // Compares entry by entry in order, so the same files in a different order count as changed.
    bool same = sourceFolder == m_sourceFolder && source.size() == m_sourceFiles.size();
    for (size_t i = 0; same && i < source.size(); ++i)
        same = source[i].name == m_sourceFiles[i].first &&
               source[i].created.toMSecsSinceEpoch() == m_sourceFiles[i].second;
    if (same)
        return true;
    // Whatever differed, the new listing is remembered for the next call.
    m_sourceFolder = sourceFolder;
    m_sourceFiles.clear();
    m_sourceFiles.reserve(source.size());
    for (const shell::FileEntry& f : source)
        m_sourceFiles.emplace_back(f.name, f.created.isValid() ? f.created.toMSecsSinceEpoch()
                                                               : std::numeric_limits<qint64>::min());
    return false;
}

void BatchStatusScan::refresh(StatusListView& list, BatchFileSystem& files, const QString& successFolder,
                              const QString& errorFolder, const QString& sourceFolder,
                              const std::vector<shell::FileEntry>* sourceFiles)
{
    // Both folders are scanned even when nothing will change, since the scan itself is what
    // detects a change.
    const std::vector<StatusRow>& loaded = m_success->scan(files, successFolder);
    const std::vector<StatusRow>& failed = m_error->scan(files, errorFolder);
    const std::vector<shell::FileEntry> read =
        sourceFiles ? std::vector<shell::FileEntry>() : files.listFiles(sourceFolder);
    const std::vector<shell::FileEntry>& source = sourceFiles ? *sourceFiles : read;
    // Has a side effect: it stores the listing, so it must run exactly once per refresh.
    const bool sourceSame = sourceAsBefore(sourceFolder, source);
    // Nothing changed since the list was last brought in line, and it still holds
    // those rows (a sort moves them, it makes or takes none): nothing to do.
    if (sourceSame && !m_success->changed() && !m_error->changed() && m_shownRows == list.rowCount())
        return;
    // Entries are built only when the list needs them.
    reconcileBatchStatus(list, entriesOf(loaded, failed, source, sourceFolder));
    // m_shownRows starts at -1, which no row count equals, so the first refresh always reconciles.
    m_shownRows = list.rowCount();
}

std::vector<StatusRow> deriveBatchStatus(BatchFileSystem& files, const QString& successFolder,
                                         const QString& errorFolder, const QString& sourceFolder,
                                         const std::vector<shell::FileEntry>* sourceFiles)
{
    // A new scan each call, so nothing is cached between calls.
    return BatchStatusScan().derive(files, successFolder, errorFolder, sourceFolder, sourceFiles);
}

void reconcileBatchStatus(StatusListView& list, std::vector<StatusRow> entries)
{
    // An empty list needs no matching: every entry is appended in order.
    if (list.rowCount() == 0) {
        for (const StatusRow& entry : entries)
            list.appendRow(entry);
        return;
    }
    // Entries by path (each path once); those a row takes are marked.
    QHash<QString, size_t> byPath;
    byPath.reserve(qsizetype(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        byPath.insert(entries[i].path, i);
    std::vector<bool> taken(entries.size(), false);
    std::vector<bool> emptied(size_t(list.rowCount()), false); // rows whose text is empty now
    // Rows are walked from the bottom up. When two rows share a path, the lower one takes the
    // entry and the upper one is blanked.
    for (int i = list.rowCount() - 1; i >= 0; --i) {
        StatusRow row = list.row(i);
        const auto found = byPath.constFind(row.path);
        // A row whose name is already empty is removed in the second pass even if its path still
        // matches an entry.
        emptied[size_t(i)] = row.name.isEmpty();
        if (found == byPath.constEnd() || taken[*found]) {
            list.setRow(i, StatusRow{});
            emptied[size_t(i)] = true;
            continue;
        }
        const StatusRow& entry = entries[*found];
        // Only state and date are compared and copied; the row keeps its own name and path.
        if (row.state != entry.state || row.date != entry.date) {
            row.state = entry.state;
            row.date = entry.date;
            list.setRow(i, row);
        }
        taken[*found] = true;
    }
    // Removing from the highest index downward keeps the indexes of rows not yet visited valid.
    for (int i = list.rowCount() - 1; i >= 0; --i) {
        if (emptied[size_t(i)])
            list.removeRow(i);
    }
    // Entries no row took are appended in entry order, after the rows that stay.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!taken[i])
            list.appendRow(entries[i]);
    }
}

void RefreshBatchStatus(StatusListView& list, BatchFileSystem& files, const QString& successFolder,
                        const QString& errorFolder, const QString& sourceFolder,
                        const std::vector<shell::FileEntry>* sourceFiles)
{
    // A fresh scan has m_shownRows at -1, so this always reconciles.
    BatchStatusScan().refresh(list, files, successFolder, errorFolder, sourceFolder, sourceFiles);
}

void ListViewBatchStatus_ColumnClick(StatusListView& list, int columnIndex)
{
    // Turns the 1-based column into the 0-based key: a click on column 1 sorts by key 0, "File
    // Name".
    list.setSortKey(columnIndex - 1);
}

} // namespace batch
