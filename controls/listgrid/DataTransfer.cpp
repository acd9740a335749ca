/*
 * Implements the drag data formats. ControlDataSource holds the text of a drag the control starts,
 * and MimeTransfer reads a foreign QMimeData as text and file-list blocks. ControlMimeData renders
 * the source's text to Qt only when a target asks for it. DropData reaches the source directly
 * when the mime data is a ControlMimeData. Text travels as Latin-1 with a terminating zero, which
 * terminatedText cuts off again. fileListBlock and readFileListBlock write and read the
 * dropped-files layout, and the reader checks every position against the block's size.
 */
#include "controls/listgrid/DataTransfer.h"

#include <QUrl>

#include <cstring>

namespace listgrid {

namespace {

// This is the byte size of the five dwords that fileListBlock writes before the names, and the
// smallest names offset that readFileListBlock accepts.
constexpr int FileListHeader = 20;
const QString PlainText = QStringLiteral("text/plain");

uint32_t dwordAt(const QByteArray& block, qsizetype at)
{
    uint32_t value = 0;
    // memcpy avoids an unaligned uint32 read. The caller must ensure that at + 4 bytes lie within
    // the block.
    std::memcpy(&value, block.constData() + at, sizeof value);
    return value; // little-endian, as the block is written
}

void appendDword(QByteArray& block, uint32_t value)
{
    // Appends the value's four bytes in host order.
    block.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

QByteArray terminatedText(const QByteArray& block)
{
    const qsizetype end = block.indexOf('\0');
    // With no zero the whole block is the text. For "ab\0cd" the result is "ab".
    return end < 0 ? block : block.left(end);
}

// ---- the control's data source ----

void ControlDataSource::empty()
{
    // Both are reset, so queryFormat reports no text until announceText or setBlock is called
    // again.
    m_announced = false;
    m_text.reset();
}

bool ControlDataSource::queryFormat(int16_t format) const
{
    // Once announced, text is reported as available even while getBlock would still return none.
    return format == clipboard::Text && (m_announced || m_text);
}

std::optional<QByteArray> ControlDataSource::getBlock(int16_t format) const
{
    if (format != clipboard::Text)
        return std::nullopt;
    return m_text;
}

bool ControlDataSource::setBlock(int16_t format, const std::optional<QByteArray>& block)
{
    // Only format 0 together with no block empties the object. Format 0 with a block falls through
    // and is refused.
    if (format == 0 && !block) {
        // Clear: the drag carries nothing from here on.
        empty();
        return true;
    }
    if (format != clipboard::Text || !block)
        return false;
    m_text = *block;
    // A terminator is added only when missing, so a block that already ends in a zero is stored as
    // given.
    if (!m_text->endsWith('\0'))
        m_text->append('\0');
    return true;
}

QByteArray ControlDataSource::text() const
{
    return m_text ? terminatedText(*m_text) : QByteArray();
}

// ---- a drop's mime data ----

QStringList MimeTransfer::localFiles() const
{
    QStringList files;
    if (!m_mime || !m_mime->hasUrls())
        return files;
    // Only local file URLs count, so a drag of remote URLs offers no file list.
    for (const QUrl& url : m_mime->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

bool MimeTransfer::queryFormat(int16_t format) const
{
    if (format == clipboard::Text)
        // Not hasText(), which also counts a list of addresses as text.
        return m_mime && m_mime->hasFormat(PlainText);
    if (format == clipboard::DroppedFiles)
        return !localFiles().isEmpty();
    return false;
}

std::optional<QByteArray> MimeTransfer::getBlock(int16_t format) const
{
    // After this check m_mime is non-null and the format is Text or DroppedFiles, so the path past
    // the text branch is the file list.
    if (!queryFormat(format))
        return std::nullopt;
    if (format == clipboard::Text) {
        QByteArray text = m_mime->text().toLatin1();
        text.append('\0');
        return text;
    }
    return fileListBlock(localFiles());
}

bool MimeTransfer::setBlock(int16_t, const std::optional<QByteArray>&)
{
    return false;
}

// ---- the mime data of a control's drag ----

QStringList ControlMimeData::formats() const
{
    // Only text/plain is offered, and only while the source reports text. After detach the list is
    // empty.
    return m_source && m_source->queryFormat(clipboard::Text) ? QStringList{PlainText} : QStringList{};
}

bool ControlMimeData::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QVariant ControlMimeData::retrieveData(const QString& mimeType, QMetaType) const
{
    // Qt asks for data only when needed, so the source's text is read when the target asks, not
    // when the drag started.
    if (mimeType != PlainText || !m_source)
        return {};
    const auto block = m_source->getBlock(clipboard::Text);
    if (!block)
        return {};
    return QString::fromLatin1(terminatedText(*block));
}

DropData::DropData(const QMimeData* mime) : m_mime(mime)
{
    // This succeeds only for a drag started by a control of this library. The drop then reads the
    // source's blocks directly. After detach, source() is null and the mime path is used.
    if (const auto* own = qobject_cast<const ControlMimeData*>(mime))
        m_source = own->source();
}

// ---- the file-list block ----

QByteArray fileListBlock(const QStringList& files)
{
    QByteArray block;
    // The header holds the names offset (20), then x, y and the non-client flag all written as 0,
    // then the wide flag.
    appendDword(block, FileListHeader);
    appendDword(block, 0);
    appendDword(block, 0);
    appendDword(block, 0);
    appendDword(block, 1); // wide names
    for (const QString& file : files) {
        // Each name is written as UTF-16 code units, two bytes each, followed by a two-byte zero.
        // The pair after the loop ends the list, so ["a"] gives 20 + 2 + 2 + 2 = 26 bytes.
        block.append(reinterpret_cast<const char*>(file.utf16()), file.size() * 2);
        block.append(2, '\0');
    }
    block.append(2, '\0');
    return block;
}

FileList readFileListBlock(const QByteArray& block)
{
    FileList list;
    // Any refusal drops the names already read, so a result has either files or an error, never
    // both.
    const auto refuse = [&list](const QString& what) {
        list.files.clear();
        list.error = QStringLiteral("The dropped file list is refused: ") + what;
        return list;
    };
    if (block.size() < FileListHeader)
        return refuse(QStringLiteral("its header needs %1 bytes and the block has %2.")
                          .arg(FileListHeader)
                          .arg(block.size()));
    const uint32_t offset = dwordAt(block, 0);
    const bool wide = dwordAt(block, 16) != 0;
    const int unit = wide ? 2 : 1;
    // An offset equal to the size passes here and is refused by the loop with "the list does not
    // end within the block".
    if (offset < uint32_t(FileListHeader) || offset > uint32_t(block.size()))
        return refuse(QStringLiteral("its names begin at byte %1, outside the block of %2 bytes.")
                          .arg(offset)
                          .arg(block.size()));
    qsizetype at = qsizetype(offset);
    for (int number = 1;; ++number) {
        // The name's end: a zero character wholly inside the block.
        qsizetype end = at;
        // The scan steps one unit at a time from the offset, so a wide terminator is found only on
        // unit boundaries counted from the offset.
        while (end + unit <= block.size() && !(block[end] == '\0' && (unit == 1 || block[end + 1] == '\0')))
            end += unit;
        // This is true when no terminator fits before the end. The message depends on whether a
        // name had started (at < size) or the list had simply run out.
        if (end + unit > block.size())
            return refuse(at < block.size()
                              ? QStringLiteral("name %1 does not end within the block.").arg(number)
                              : QStringLiteral("the list does not end within the block."));
        const qsizetype chars = (end - at) / unit;
        // An empty name is the list's terminator.
        if (chars == 0)
            break;
        // A name must leave room for its zero: 259 characters pass, 260 are refused.
        if (chars >= MaxPathChars)
            return refuse(QStringLiteral("file %1 has a name of %2 characters; a name may have at most %3.")
                              .arg(number)
                              .arg(chars)
                              .arg(MaxPathChars - 1));
        if (wide) {
            QString name(chars, Qt::Uninitialized);
            // Copies the raw UTF-16 units in host order.
            std::memcpy(name.data(), block.constData() + at, size_t(chars) * 2);
            list.files << name;
        } else {
            list.files << QString::fromLatin1(block.constData() + at, chars);
        }
        // The next name starts just after this one's terminator.
        at = end + unit;
    }
    return list;
}

} // namespace listgrid
