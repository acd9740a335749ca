/*
 * Loads or saves a control's properties through one routine, chosen by the direction given at
 * construction. Loading reads each value from the bag through a PropertyReader, which exists only
 * in the load direction. Saving writes each value with its default straight to the bag. Errors
 * kept while loading are held by the reader until finish() raises them, so finish() should follow
 * the last exchange call.
 */
#include "platform/controlframework/PropertyExchange.h"

#include "platform/basic/Conversions.h"
#include "platform/controlframework/Control.h"

namespace controlframework {

using basic::Variant;

namespace {
// The bag key under which the constructor writes the format version when saving and reads it when
// loading.
const QString VersionName = QStringLiteral("_Version");
}

PropertyExchange::PropertyExchange(PropertyBag& bag, Direction direction, uint32_t version)
    : m_bag(bag), m_direction(direction), m_version(version)
{
    if (isLoading()) {
        m_reader.emplace(bag);
        // Loading replaces the version passed in with the one stored in the bag, or 0 when the bag
        // has none.
        m_version = m_reader->readColor(VersionName, 0);
    } else
        m_bag.write(VersionName, int32_t(version));
}

void PropertyExchange::exchange(const QString& name, bool& value, bool defaultValue)
{
    if (isLoading())
        value = m_reader->readBool(name, defaultValue);
    else
        m_bag.write(name, value, defaultValue);
}

void PropertyExchange::exchange(const QString& name, int16_t& value, int16_t defaultValue)
{
    if (isLoading())
        value = m_reader->readInteger(name, defaultValue);
    else
        m_bag.write(name, value, defaultValue);
}

void PropertyExchange::exchange(const QString& name, int32_t& value, int32_t defaultValue)
{
    if (isLoading())
        value = m_reader->readLong(name, defaultValue);
    else
        m_bag.write(name, value, defaultValue);
}

void PropertyExchange::exchange(const QString& name, forms::OleColor& value, forms::OleColor defaultValue)
{
    if (isLoading())
        value = m_reader->readColor(name, defaultValue);
    else
        m_bag.write(name, fromOleColor(value), fromOleColor(defaultValue));
}

void PropertyExchange::exchange(const QString& name, QString& value, const QString& defaultValue)
{
    if (isLoading())
        value = m_reader->readText(name, defaultValue);
    else
        m_bag.write(name, value, defaultValue);
}

void PropertyExchange::exchange(const QString& name, FontInfo& value, const FontInfo& defaultValue)
{
    if (isLoading())
        value = m_reader->readFont(name, defaultValue);
    else
        m_bag.write(name, makeFont(value), makeFont(defaultValue));
}

bool PropertyExchange::exchangeBinary(const QString& name, QByteArray& data)
{
    if (!isLoading()) {
        m_bag.writeBinary(name, data);
        return true;
    }
    // readBinary gives a value only when the name holds a binary block.
    if (const auto stored = m_bag.readBinary(name)) {
        data = *stored;
        return true;
    }
    // An absent name gives true and leaves data unchanged. A name that holds something other than
    // a block, such as a text, gives false.
    return !m_bag.contains(name);
}

void PropertyExchange::keep(const basic::RuntimeError& error, const QString& name)
{
    // m_reader exists only when loading, so in the save direction keep and finish do nothing.
    if (m_reader)
        m_reader->keep(error, name);
}

void PropertyExchange::finish()
{
    if (m_reader)
        m_reader->finish();
}

} // namespace controlframework
