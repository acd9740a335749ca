/*
 * Converts a list of column settings to and from a little-endian binary block. writeColumnsBlock
 * sizes the whole block first, then fills a zeroed buffer through Writer at fixed offsets: a
 * 24-byte header, one 224-byte record per column and, after a popup column's record, one 72-byte
 * record per popup field. readColumnsBlock picks the layout from the header-size field, then
 * readCurrentLayout or readLegacyLayout walks the records through Reader. Reader does no bounds
 * checks of its own, so each reader checks every offset against the block length before reading.
 * Every value that later sizes a buffer or picks a table entry passes checkValues, and any failure
 * discards the whole result.
 */
#include "controls/listgrid/ColumnsBlock.h"

#include <QtEndian>

#include <cstring>

namespace listgrid {

namespace {

// Writes into a buffer that must already be large enough, since offsets are not checked;
// writeColumnsBlock sizes the buffer before any put.
class Writer
{
public:
    explicit Writer(QByteArray& out) : m_out(out) {}
    // Keeps only the low 16 bits of v, so bools are stored as 0 or 1 and larger values wrap.
    void put16(int32_t offset, int32_t v) { qToLittleEndian<int16_t>(int16_t(v), ptr(offset)); }
    void put32(int32_t offset, uint32_t v) { qToLittleEndian<uint32_t>(v, ptr(offset)); }
    // A text cut to leave its terminating zero inside the field.
    void putText(int32_t offset, int32_t size, const QString& text)
    {
        // At most size - 1 bytes are copied, and the buffer was created filled with zeros, so the
        // byte after the text stays the terminator; a 40-character key in the 32-byte field keeps
        // 31 characters.
        const QByteArray bytes = text.toLatin1().left(size - 1);
        std::memcpy(ptr(offset), bytes.constData(), size_t(bytes.size()));
    }

private:
    uchar* ptr(int32_t offset) { return reinterpret_cast<uchar*>(m_out.data()) + offset; }
    QByteArray& m_out;
};

// Reads at given offsets without checking them against size(), so callers must prove the range
// first.
class Reader
{
public:
    explicit Reader(const QByteArray& in) : m_in(in) {}
    int32_t size() const { return int32_t(m_in.size()); }
    int16_t get16(int32_t offset) const { return qFromLittleEndian<int16_t>(ptr(offset)); }
    uint32_t get32(int32_t offset) const { return qFromLittleEndian<uint32_t>(ptr(offset)); }
    QString getText(int32_t offset, int32_t size) const
    {
        const char* p = reinterpret_cast<const char*>(ptr(offset));
        // strnlen stops at size, so a field filled to its end with no zero still gives at most
        // size characters and never reads past the field.
        return QString::fromLatin1(p, qsizetype(strnlen(p, size_t(size))));
    }

private:
    const uchar* ptr(int32_t offset) const
    {
        return reinterpret_cast<const uchar*>(m_in.constData()) + offset;
    }
    const QByteArray& m_in;
};

QString damaged(const QString& why)
{
    return QStringLiteral("The stored \"Columns\" design is damaged: %1.").arg(why);
}

bool colourStored(uint32_t c)
{
    // Zero and all-ones both mean that no colour was stored.
    return c != 0 && c != 0xFFFFFFFFu;
}

// Values that size buffers or pick table entries must lie in range.
bool checkValues(const ColumnSettings& s, int index, QString& error)
{
    // A zero or negative value read from a signed 16-bit field fails here, as does anything above
    // MaxColumnLength.
    if (s.maxLength < 1 || s.maxLength > MaxColumnLength) {
        error = damaged(QStringLiteral("column %1 has the maximum length %2 (1 to %3 allowed)")
                            .arg(index + 1)
                            .arg(s.maxLength)
                            .arg(MaxColumnLength));
        return false;
    }
    if (s.dataType < 0 || s.dataType >= DataTypeCount) {
        error =
            damaged(QStringLiteral("column %1 has the unknown data type %2").arg(index + 1).arg(s.dataType));
        return false;
    }
    if (s.controlType < 0 || s.controlType >= ControlTypeCount) {
        error = damaged(
            QStringLiteral("column %1 has the unknown control type %2").arg(index + 1).arg(s.controlType));
        return false;
    }
    return true;
}

// Reads the layout with the 24-byte header: total length at 0, record size at 8 and column count
// at 12. The checks run from the header outward: the claimed total against the real size, the
// record size against the only one this code reads, and the count against what fits.
bool readCurrentLayout(const Reader& r, std::vector<ColumnSettings>& out, QString& error)
{
    const uint32_t total = r.get32(0);
    const uint32_t recordSize = r.get32(8);
    const uint32_t count = r.get32(12);
    if (total < uint32_t(ColumnsHeaderSize) || total > uint32_t(r.size())) {
        error = damaged(QStringLiteral("it claims %1 bytes but holds %2").arg(total).arg(r.size()));
        return false;
    }
    if (recordSize != uint32_t(ColumnRecordSize)) {
        error = damaged(
            QStringLiteral("its column records are %1 bytes, not %2").arg(recordSize).arg(ColumnRecordSize));
        return false;
    }
    // Example: a total of 472 leaves 448 bytes after the header, room for two 224-byte records, so
    // a count of 3 is refused. Popup records are not counted here, so each loop step checks again.
    if (count > (total - ColumnsHeaderSize) / ColumnRecordSize) {
        error = damaged(QStringLiteral("%1 columns do not fit in %2 bytes").arg(count).arg(total));
        return false;
    }
    // Kept in 64 bits so that adding a record or a run of popups to the offset cannot overflow
    // before it is compared with total.
    int64_t at = ColumnsHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + ColumnRecordSize > total) {
            error = damaged(QStringLiteral("column %1 runs past the end of the block").arg(i + 1));
            return false;
        }
        const auto o = int32_t(at);
        ColumnSettings s;
        s.key = r.getText(o, 32);
        s.caption = r.getText(o + 32, 64);
        s.captionAlignment = r.get16(o + 96);
        s.columnAlignment = r.get16(o + 98);
        s.visible = r.get16(o + 100) != 0;
        s.controlType = r.get16(o + 102);
        s.enabled = r.get16(o + 104) != 0;
        s.allowMove = r.get16(o + 108) != 0;
        s.allowSelect = r.get16(o + 110) != 0;
        s.allowSize = r.get16(o + 112) != 0;
        s.autoSize = r.get16(o + 114) != 0;
        s.fixed = r.get16(o + 116) != 0;
        s.dataType = r.get16(o + 118);
        s.dataField = r.getText(o + 120, 64);
        s.maxLength = r.get16(o + 184);
        s.decimalPlaces = r.get16(o + 186);
        s.width = r.get16(o + 188);
        s.sort = r.get16(o + 190);
        const uint32_t cellColours[4] = {r.get32(o + 192), r.get32(o + 196), r.get32(o + 200),
                                         r.get32(o + 204)};
        // The four cell colours are taken together: if any one is stored, all four are copied,
        // zeros included; if none is, the fields keep the values ColumnSettings starts with.
        if (colourStored(cellColours[0]) || colourStored(cellColours[1]) || colourStored(cellColours[2]) ||
            colourStored(cellColours[3])) {
            s.backColor = cellColours[0];
            s.foreColor = cellColours[1];
            s.highlightedBackColor = cellColours[2];
            s.highlightedForeColor = cellColours[3];
        }
        s.controlStyle = int32_t(r.get32(o + 208));
        // Caption colours sit in the record's spare bytes; a block written without
        // them has zeros there and loads the defaults.
        const uint32_t captionColours[2] = {r.get32(o + CaptionColoursOffset),
                                            r.get32(o + CaptionColoursOffset + 4)};
        if (colourStored(captionColours[0]) || colourStored(captionColours[1])) {
            s.captionBackColor = captionColours[0];
            s.captionForeColor = captionColours[1];
        }
        // Validated before the popup count is used, so controlType is a known type when it is
        // compared with lstCtlPopup below.
        if (!checkValues(s, int(i), error))
            return false;
        at += ColumnRecordSize;
        if (s.controlType == lstCtlPopup) {
            // Read as unsigned 16 bits, so a stored 0xFFFF means 65535 rather than -1, matching
            // MaxPopupColumns on the writing side.
            const int32_t popups = uint16_t(r.get16(o + 212));
            // The whole run is checked before any popup record is read: 3 popups after a record
            // ending at 248 need 248 + 216 = 464 bytes within total.
            if (at + int64_t(popups) * PopupRecordSize > total) {
                error =
                    damaged(QStringLiteral("the %1 popup columns of column %2 run past the end of the block")
                                .arg(popups)
                                .arg(i + 1));
                return false;
            }
            for (int32_t p = 0; p < popups; ++p) {
                s.popupFields << r.getText(int32_t(at), PopupRecordSize);
                at += PopupRecordSize;
            }
        }
        out.push_back(std::move(s));
    }
    return true;
}

// Reads the older layout: a 16-byte header with a 16-bit column count at 12, then fixed 172-byte
// records with no popups, alignments, flags or colours, so those fields keep their starting
// values.
bool readLegacyLayout(const Reader& r, std::vector<ColumnSettings>& out, QString& error)
{
    const int32_t count = uint16_t(r.get16(12));
    // One check covers every record because records have a fixed size, and it runs in 64 bits so a
    // large count cannot wrap; 2 columns need 16 + 344 = 360 bytes.
    if (LegacyHeaderSize + int64_t(count) * LegacyRecordSize > r.size()) {
        error = damaged(
            QStringLiteral("%1 columns of the older layout do not fit in %2 bytes").arg(count).arg(r.size()));
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t o = LegacyHeaderSize + i * LegacyRecordSize;
        ColumnSettings s;
        s.key = r.getText(o, 32);
        s.caption = r.getText(o + 32, 64);
        s.controlType = r.get16(o + 96);
        s.dataType = r.get16(o + 98);
        s.maxLength = r.get16(o + 100);
        s.decimalPlaces = r.get16(o + 102);
        s.width = r.get16(o + 104);
        // The data field runs to the record's end: 106 + 66 = 172.
        s.dataField = r.getText(o + 106, 66);
        if (!checkValues(s, i, error))
            return false;
        out.push_back(std::move(s));
    }
    return true;
}

} // namespace

// Gives other code the same wording the readers use for a refused block.
QString damagedColumnsBlock(const QString& why)
{
    return damaged(why);
}

// The sizing pass rejects a column before the buffer exists, so the error path allocates nothing
// and returns an empty array.
QByteArray writeColumnsBlock(const std::vector<ColumnSettings>& columns, QString* error)
{
    int64_t total = ColumnsHeaderSize;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnSettings& s = columns[i];
        const qsizetype popups = s.controlType == lstCtlPopup ? s.popupFields.size() : 0;
        // The record counts its popup columns in 16 bits: more would be stored as
        // fewer, and the design lost on the next load.
        if (popups > MaxPopupColumns) {
            if (error)
                *error = QStringLiteral("The columns could not be saved: column %1 has %2 popup columns, "
                                        "and at most %3 can be stored")
                             .arg(i + 1)
                             .arg(popups)
                             .arg(MaxPopupColumns);
            return {};
        }
        // Popup records count only for a popup column; one plain column and one popup column with
        // three fields give 24 + 224 + 224 + 3 * 72 = 688 bytes.
        total += ColumnRecordSize + PopupRecordSize * popups;
    }
    // Zero-filled, so unwritten bytes such as text terminators and the tail of each record are
    // stored as zero.
    QByteArray out(qsizetype(total), '\0');
    Writer w(out);
    w.put32(0, uint32_t(total));
    // readColumnsBlock tells this layout from the older one by this header-size value at offset 4.
    w.put32(4, ColumnsHeaderSize);
    w.put32(8, ColumnRecordSize);
    w.put32(12, uint32_t(columns.size()));
    int32_t o = ColumnsHeaderSize;
    for (const auto& s : columns) {
        w.putText(o, 32, s.key);
        w.putText(o + 32, 64, s.caption);
        w.put16(o + 96, s.captionAlignment);
        w.put16(o + 98, s.columnAlignment);
        w.put16(o + 100, s.visible);
        w.put16(o + 102, s.controlType);
        w.put16(o + 104, s.enabled);
        w.put16(o + 108, s.allowMove);
        w.put16(o + 110, s.allowSelect);
        w.put16(o + 112, s.allowSize);
        w.put16(o + 114, s.autoSize);
        w.put16(o + 116, s.fixed);
        w.put16(o + 118, s.dataType);
        w.putText(o + 120, 64, s.dataField);
        w.put16(o + 184, s.maxLength);
        w.put16(o + 186, s.decimalPlaces);
        w.put16(o + 188, s.width);
        w.put16(o + 190, s.sort);
        w.put32(o + 192, s.backColor);
        w.put32(o + 196, s.foreColor);
        w.put32(o + 200, s.highlightedBackColor);
        w.put32(o + 204, s.highlightedForeColor);
        w.put32(o + 208, uint32_t(s.controlStyle));
        const bool popup = s.controlType == lstCtlPopup;
        // Only a popup column stores a count, and its fields follow its record directly in the
        // same order, which is where readCurrentLayout looks for them.
        w.put16(o + 212, popup ? int32_t(s.popupFields.size()) : 0);
        w.put32(o + CaptionColoursOffset, s.captionBackColor);
        w.put32(o + CaptionColoursOffset + 4, s.captionForeColor);
        o += ColumnRecordSize;
        if (popup)
            for (const QString& field : s.popupFields) {
                w.putText(o, PopupRecordSize, field);
                o += PopupRecordSize;
            }
    }
    return out;
}

bool readColumnsBlock(const QByteArray& block, std::vector<ColumnSettings>& columns, QString& error)
{
    std::vector<ColumnSettings> read;
    if (!block.isEmpty()) {
        const Reader r(block);
        // At least the older header's 16 bytes must exist before offsets 4 and 12 are read.
        if (r.size() < LegacyHeaderSize) {
            error = damaged(QStringLiteral("%1 bytes are too few for a header").arg(r.size()));
            return false;
        }
        // A header-size field equal to 24 selects the current layout; any other value is read as
        // the older layout.
        const bool current = r.get32(4) == uint32_t(ColumnsHeaderSize);
        // A block of 16 to 23 bytes passes the first check yet is too short for the current
        // header.
        if (current && r.size() < ColumnsHeaderSize) {
            error = damaged(QStringLiteral("%1 bytes are too few for a header").arg(r.size()));
            return false;
        }
        if (!(current ? readCurrentLayout(r, read, error) : readLegacyLayout(r, read, error)))
            return false;
    }
    // Assigned only here, so a failed read leaves the caller's columns untouched, while an empty
    // block clears them.
    columns = std::move(read);
    return true;
}

} // namespace listgrid
