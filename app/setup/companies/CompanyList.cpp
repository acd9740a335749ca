/*
 * Builds the settings form's company list. Each trimmed, non-blank line of the company file names
 * a data folder, and that folder's setup.dta supplies a name and a version. Folders and lines that
 * cannot be used are gathered in a SkippedLines object and reported in a single box after the
 * loop. companyRows then numbers the companies and marks the one whose folder matches the saved
 * path. readProgramFolder reads the company file only after a non-recursive search finds a file
 * named "company" in the program folder.
 */
#include "app/setup/companies/CompanyList.h"

#include "app/setup/companies/FindFiles.h"

#include "platform/basic/FileIO.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/forms/MessageService.h"
#include "platform/shell/FileOrFolderExists.h"
#include "platform/shell/Paths.h"

#include <climits>

namespace companies {

namespace {

constexpr int NameLength = 60;
// A line longer than the longest path the system takes cannot name a company folder.
constexpr qsizetype MaxFolderLine = PATH_MAX;
const QString DataPathErrorTitle = QStringLiteral("Vorlen Company File Data Path Error");

QString describe(const basic::RuntimeError& e)
{
    // When the error carries no text of its own, the standard text for its number is shown
    // instead.
    return e.description().isEmpty() ? basic::errorDescription(e.number()) : e.description();
}

QString errorText(const basic::RuntimeError& e)
{
    return QStringLiteral("%1  %2").arg(e.number()).arg(describe(e));
}

void reportError(const basic::RuntimeError& e)
{
    forms::MsgBox(errorText(e), forms::OKOnly);
}

QString missingDataPathText(const QString& folder, const QString& companyFilePath)
{
    return QStringLiteral("Vorlen Data Path '") + folder +
           QStringLiteral("' in the Company File located at path ") + companyFilePath +
           QStringLiteral(", does not exist.");
}

QString longLineText(int lineNumber, const QString& companyFilePath)
{
    return QStringLiteral("Line %1 of the Company File located at path %2 is longer than %3 "
                          "characters, so it is not a Vorlen Data Path; it was skipped.")
        .arg(lineNumber)
        .arg(companyFilePath)
        .arg(MaxFolderLine);
}

// A folder as a list of several skipped lines names it: a long one cut short.
QString shortFolder(const QString& folder)
{
    constexpr qsizetype Shown = 100;
    // A 130-character folder is shown as its first 100 characters followed by "...".
    return folder.size() <= Shown ? folder : folder.left(Shown) + QStringLiteral("...");
}

// The lines the list skips, told in one box when the reading is done: a box for
// each (modal in the program) would hold the window for as many clicks as the
// file has lines. One line skipped shows its own message as it stands; several
// give their count and the first few.
class SkippedLines
{
public:
    explicit SkippedLines(const QString& companyFilePath) : m_companyFilePath(companyFilePath) {}

    void missingDataPath(const QString& folder)
    {
        // The full folder goes into the message kept for a lone skip. The shortened form is built
        // only while the list still has room.
        add(missingDataPathText(folder, m_companyFilePath), forms::Critical, DataPathErrorTitle,
            [&] { return missingDataPathText(shortFolder(folder), m_companyFilePath); });
    }
    void longLine(int lineNumber)
    {
        const QString text = longLineText(lineNumber, m_companyFilePath);
        add(text, forms::Critical, DataPathErrorTitle, [&] { return text; });
    }
    void setupError(const QString& folder, const basic::RuntimeError& e)
    {
        // A lone setup error shows the bare number and text, with OKOnly style and no title. Its
        // listed form names the folder so the line can be told apart from the others.
        add(errorText(e), forms::OKOnly, QString(), [&] {
            return QStringLiteral("Vorlen Data Path '") + shortFolder(folder) + QStringLiteral("': ") +
                   errorText(e);
        });
    }
    // The file holds more lines than the list reads.
    void linesPastTheBound() { m_pastTheBound = true; }

    void report() const
    {
        // Nothing was skipped and the file was read to its end, so no box is shown.
        if (m_count == 0 && !m_pastTheBound)
            return;
        // Exactly one skip and no lines past the bound: the message appears exactly as it was
        // first added, with its own style and title.
        if (m_count == 1 && !m_pastTheBound) {
            forms::MsgBox(m_single.text, m_single.style, m_single.title);
            return;
        }
        QStringList lines;
        if (m_count > 0) {
            // With 7 skips the heading reads "7 lines ... were skipped; the first 5:" and five
            // lines follow. With 3 skips it ends in ":" and all three are listed.
            lines << QStringLiteral("%1 %2 of the Company File located at path %3 %4 skipped%5")
                         .arg(m_count)
                         .arg(m_count == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
                         .arg(m_companyFilePath)
                         .arg(m_count == 1 ? QStringLiteral("was") : QStringLiteral("were"))
                         .arg(m_count > qsizetype(m_listed.size())
                                  ? QStringLiteral("; the first %1:").arg(m_listed.size())
                                  : QStringLiteral(":"));
            lines << m_listed;
        }
        if (m_pastTheBound)
            lines << QStringLiteral(
                         "The Company File located at path %1 has more than %2 lines; the lines after "
                         "line %2 were not read.")
                         .arg(m_companyFilePath)
                         .arg(MaxCompanyFileLines);
        forms::MsgBox(lines.join(u'\n'), forms::Critical, DataPathErrorTitle);
    }

private:
    struct Box
    {
        QString text;
        int32_t style = 0;
        QString title;
    };

    template <typename Listed>
    void add(const QString& text, int32_t style, const QString& title, const Listed& listed)
    {
        // The count keeps rising past MaxListed, so the heading reports the full total. The first
        // entry is kept whole for the one-skip box.
        if (++m_count == 1)
            m_single = Box{text, style, title};
        if (m_listed.size() < MaxListed)
            m_listed << listed();
    }

    static constexpr qsizetype MaxListed = 5;
    QString m_companyFilePath;
    qsizetype m_count = 0;
    Box m_single;
    QStringList m_listed;
    bool m_pastTheBound = false;
};

// The non-blank lines of the company file, trimmed, of its first
// MaxCompanyFileLines lines. A line too long for a path is skipped; only that much
// of a line is ever held.
QStringList readCompanyFolders(const QString& companyFilePath, SkippedLines& skipped)
{
    basic::SequentialFile file;
    file.open(shell::nativePath(companyFilePath), basic::OpenMode::Input);
    QStringList folders;
    int lineNumber = 0;
    while (!file.eof()) {
        // This check runs before the next line is read. At most MaxCompanyFileLines lines are
        // read, and the flag is set only when the file has not reached its end after them.
        if (lineNumber == MaxCompanyFileLines) {
            skipped.linesPastTheBound();
            break;
        }
        bool cut = false;
        // lineInput reads at most MaxFolderLine characters and sets cut when the line was longer.
        // A cut line is reported by its number and none of it is kept.
        const QString line = basic::Trim(file.lineInput(MaxFolderLine, cut));
        // Blank lines are counted as well, so the numbers in messages match the lines of the file.
        ++lineNumber;
        if (cut)
            skipped.longLine(lineNumber);
        else if (!line.isEmpty())
            folders << line;
    }
    return folders;
}

} // namespace

SetupFileContent readCompanySetup(const QString& setupFilePath)
{
    basic::SequentialFile file;
    file.open(shell::nativePath(setupFilePath), basic::OpenMode::Binary);
    QByteArray version = file.readBytes(2);
    // Padding to two bytes keeps both at() calls on the version in range.
    version.append(QByteArray(2 - version.size(), '\0'));
    // From byte 2 the skipped byte and the name, and nothing after them.
    const QByteArray rest = file.readBytes(NameLength + 1);
    if (rest.isEmpty())
        throw basic::RuntimeError(basic::err::InputPastEndOfFile,
                                  basic::errorDescription(basic::err::InputPastEndOfFile), setupFilePath);
    qsizetype end = 0;
    // The name ends at the first carriage return or line feed. If there is none, all bytes read
    // are kept.
    while (end < rest.size() && rest.at(end) != '\r' && rest.at(end) != '\n')
        ++end;
    const QString line = basic::fromWindows1252(rest.left(end)).left(NameLength + 1);
    SetupFileContent content;
    // mid(1) drops the byte at position 2. For example, "Z  North Depot  \r" gives "North Depot".
    content.name = basic::Trim(line.mid(1));
    // uint8_t keeps bytes above 127 positive. Bytes 23 and 0 give "23.0".
    content.version = QStringLiteral("%1.%2").arg(uint8_t(version.at(0))).arg(uint8_t(version.at(1)));
    return content;
}

std::vector<CompanyEntry> GetCompanyName(const QString& companyFilePath, const SetupFileReader& readSetup)
{
    std::vector<CompanyEntry> companies;
    SkippedLines skipped(companyFilePath);
    QStringList folders;
    // Only a failure to read the company file itself ends the call. It is reported at once, and
    // the function returns before the summary box.
    try {
        folders = readCompanyFolders(companyFilePath, skipped);
    } catch (const basic::RuntimeError& e) {
        reportError(e);
        return companies;
    }
    for (const QString& folder : folders) {
        const QString setupFile = folder + QStringLiteral("\\ACCDATA\\setup.dta");
        // A missing setup file is skipped before readSetup is tried. A path-not-found error from
        // the reader is treated the same way below.
        if (!FileOrFolderExists(setupFile, 0)) {
            skipped.missingDataPath(folder);
            continue;
        }
        // One company that cannot be read is reported; it never hides the ones after it.
        try {
            const SetupFileContent content = readSetup(setupFile);
            companies.push_back({content.name, folder, content.version});
        } catch (const basic::RuntimeError& e) {
            if (e.number() == basic::err::PathNotFound)
                skipped.missingDataPath(folder);
            else
                skipped.setupError(folder, e);
        }
    }
    // Runs after every folder has been tried, so the user sees a single box however many lines
    // failed.
    skipped.report();
    return companies;
}

CompanyListing companyRows(const std::vector<CompanyEntry>& companies, const QString& savedDataPath)
{
    CompanyListing listing;
    // A listing built here always marks a package folder. readProgramFolder returns a default
    // listing, with the flag false, when no company file was found.
    listing.packageFolder = true;
    const QString saved = basic::Trim(savedDataPath);
    for (const CompanyEntry& company : companies) {
        CompanyRow row;
        // Numbers are 1-based in file order and count only the companies that could be read, so
        // they can differ from line numbers.
        row.number = QString::number(listing.rows.size() + 1);
        row.name = company.name;
        row.version = company.version;
        row.dataFolder = company.dataFolder;
        // Both sides are trimmed, and the comparison is case-sensitive. Several rows can match;
        // savedRow keeps the first.
        row.saved = basic::Trim(company.dataFolder) == saved;
        if (row.saved && listing.savedRow < 0)
            listing.savedRow = int(listing.rows.size());
        listing.rows.push_back(row);
    }
    return listing;
}

CompanyListing readProgramFolder(automation::Object& fileSearch, const QString& programFolder,
                                 const QString& savedDataPath, const SetupFileReader& readSetup)
{
    bool packageFolder = false;
    for (const QString& path :
         FindFiles(fileSearch, programFolder, QString::fromLatin1(PackageFileMasks), false))
        if (basic::UCase(path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1)) == QLatin1String("COMPANY"))
            packageFolder = true;
    if (!packageFolder)
        return {};
    return companyRows(GetCompanyName(programFolder + QStringLiteral("\\company"), readSetup), savedDataPath);
}

} // namespace companies
