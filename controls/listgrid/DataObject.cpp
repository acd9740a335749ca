/*
 * Exposes a drag's data to automation. CVBDataObject reads and writes whatever TransferData object
 * is current. CVBDataObjectFiles holds the dropped file names. The member tables map dispatch ids
 * to lambdas that convert the arguments and call the methods below. files() fills the file list
 * from the current object's dropped-files block only while the list is empty, then keeps it.
 */
#include "controls/listgrid/DataObject.h"

#include "controls/listgrid/OptionalArgs.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"

namespace listgrid {

using automation::Args;
using automation::MemberTable;
using basic::Variant;

const MemberTable<CVBDataObjectFiles>& CVBDataObjectFiles::members()
{
    using F = CVBDataObjectFiles;
    static const auto item = [](F& f, Args& a) {
        const int32_t index = basic::CLng(automation::optionalArg(a, 0));
        // Item is 1-based: with Count 3, indexes 1 to 3 are valid and Item(3) returns
        // m_files.at(2). Index 0, a negative index or one past Count raises InvalidIndex.
        if (index < 1 || index > f.m_files.size())
            throw basic::RuntimeError(InvalidIndex, QStringLiteral("Invalid index specified"), f.className());
        return Variant(f.m_files.at(index - 1));
    };
    // Built once, since it is static. Item is registered both as the default member (DispIdValue)
    // and under id 2 with one shared lambda, so f(1) and f.Item(1) behave alike.
    static const auto t =
        MemberTable<F>()
            .property(1, "Count", [](F& f, Args&) { return Variant(int32_t(f.m_files.size())); })
            .property(automation::DispIdValue, "Item", item)
            .property(2, "Item", item);
    return t;
}

CVBDataObject::CVBDataObject() : m_files(std::make_shared<CVBDataObjectFiles>()) {}

const MemberTable<CVBDataObject>& CVBDataObject::members()
{
    using D = CVBDataObject;
    static const auto t =
        MemberTable<D>()
            .property(1, "Files", [](D& d, Args&) { return Variant(basic::ObjectRef(d.files())); })
            .method(2, "Clear",
                    [](D& d, Args&) {
                        d.clear();
                        return Variant();
                    })
            .method(3, "GetData",
                    [](D& d, Args& a) { return d.getData(basic::CInt(automation::optionalArg(a, 0))); })
            .method(4, "GetFormat",
                    [](D& d, Args& a) {
                        return Variant(d.getFormat(basic::CInt(automation::optionalArg(a, 0))));
                    })
            .method(5, "SetData", [](D& d, Args& a) {
                d.setData(automation::optionalArg(a, 0), automation::optionalArg(a, 1));
                return Variant();
            });
    return t;
}

Variant CVBDataObject::getData(int16_t format) const
{
    // Format 0 never yields data. With no current object every read is Empty rather than an error.
    if (!m_current || format == 0)
        return {};
    const auto block = m_current->getBlock(format);
    if (!block)
        return {};
    // The block is cut at its first zero and read as Latin-1, so bytes after the terminator are
    // dropped.
    return Variant(QString::fromLatin1(terminatedText(*block)));
}

bool CVBDataObject::getFormat(int16_t format) const
{
    return m_current && m_current->queryFormat(format);
}

void CVBDataObject::setData(const Variant& data, const Variant& format)
{
    const auto text = optionalString(data);
    // If there is no current object, or optionalString gives no text for the data argument,
    // SetData does nothing.
    if (!m_current || !text)
        return;
    QByteArray block = text->toLatin1();
    // Blocks carry zero-terminated text, and getData cuts at this zero again.
    block.append('\0');
    // A missing format argument defaults to TextFormat. Whether setBlock accepted the block is not
    // reported to the caller.
    m_current->setBlock(optionalInteger(format).value_or(TextFormat), block);
}

void CVBDataObject::clear()
{
    // setBlock with format 0 and no block is the TransferData convention for emptying the object.
    if (m_current)
        m_current->setBlock(0, std::nullopt);
}

const std::shared_ptr<CVBDataObjectFiles>& CVBDataObject::files()
{
    // The block is read only while the list is empty, so later calls return the same names without
    // reading it again.
    if (m_files->m_files.isEmpty() && m_current) {
        if (const auto block = m_current->getBlock(clipboard::DroppedFiles)) {
            FileList list = readFileListBlock(*block);
            // A malformed block raises readFileListBlock's message under the InvalidIndex code.
            // The list stays empty, so the next call reads the block again.
            if (!list.error.isEmpty())
                throw basic::RuntimeError(CVBDataObjectFiles::InvalidIndex, list.error, className());
            m_files->m_files = list.files;
        }
    }
    return m_files;
}

} // namespace listgrid
