/*
 * Converts stored bag values to typed property values through the basic conversion functions. It
 * also collects the errors met while loading. refuse wraps a conversion error in a message naming
 * the property and showing its stored value. keep records only the first error but every name.
 * finish then throws that error once, extended with the names of the other damaged properties, and
 * resets the collection.
 */
#include "platform/controlframework/PropertyReader.h"

#include "platform/basic/Conversions.h"
#include "platform/controlframework/Control.h"

namespace controlframework {

using basic::RuntimeError;
using basic::Variant;

namespace {

// What a message shows of a stored value: texts quoted (and cut), numbers as
// they read.
QString shownValue(const PropertyBag& bag, const QString& name)
{
    // Binary blocks are checked first, so a block is never shown through a text conversion.
    if (bag.readBinary(name))
        return QStringLiteral("a binary block");
    const Variant v = bag.read(name);
    if (v.isString()) {
        const QString& text = v.stringValue();
        // A text longer than 60 characters is cut. For example, a 100-character text shows its
        // first 60 characters plus "..." inside quotes.
        return QLatin1Char('"') + (text.size() > 60 ? text.left(60) + QStringLiteral("...") : text) +
               QLatin1Char('"');
    }
    if (v.isNull())
        return QStringLiteral("Null");
    if (fontOf(v))
        return QStringLiteral("a font");
    // A value that CStr cannot convert falls back to a generic phrase instead of failing while the
    // message is being built.
    try {
        return basic::CStr(v);
    } catch (const RuntimeError&) {
        return QStringLiteral("a value of another kind");
    }
}

} // namespace

bool PropertyReader::toBool(const Variant& v)
{
    return basic::CBool(v);
}
int16_t PropertyReader::toInteger(const Variant& v)
{
    return basic::CInt(v);
}
int32_t PropertyReader::toLong(const Variant& v)
{
    return basic::CLng(v);
}
QString PropertyReader::toText(const Variant& v)
{
    return basic::CStr(v);
}
forms::OleColor PropertyReader::toColor(const Variant& v)
{
    return toOleColor(v);
}

FontInfo PropertyReader::toFont(const Variant& v)
{
    if (const auto font = fontOf(v))
        return *font;
    throw RuntimeError(basic::err::TypeMismatch, basic::errorDescription(basic::err::TypeMismatch));
}

void PropertyReader::refuse(const QString& name, const RuntimeError& error)
{
    // An error with an empty description uses the standard text for its number.
    const QString why =
        error.description().isEmpty() ? basic::errorDescription(error.number()) : error.description();
    keep(
        RuntimeError(error.number(),
                     QStringLiteral(
                         "The stored value of \"%1\" cannot be used (%2): %3; the property keeps its default")
                         .arg(name, why, shownValue(m_bag, name)),
                     error.source()),
        name);
}

void PropertyReader::keep(const RuntimeError& error, const QString& name)
{
    // Only the first error is kept, but every name is appended, so names[0] belongs to that first
    // error.
    if (!m_first)
        m_first = error;
    m_names << name;
}

void PropertyReader::finish()
{
    if (!m_first)
        return;
    // Resetting both members means a second finish call returns without throwing.
    RuntimeError first = *std::exchange(m_first, std::nullopt);
    const QStringList names = std::exchange(m_names, {});
    // A single damaged property throws its error unchanged. For names "A", "B" and "C", A's
    // description gets ' Also damaged, and read as their defaults: "B", "C"'.
    if (names.size() < 2)
        throw first;
    QStringList others;
    for (qsizetype i = 1; i < names.size(); ++i)
        others << QLatin1Char('"') + names[i] + QLatin1Char('"');
    QString description = first.description();
    // A period is added so that the appended sentence starts cleanly.
    if (!description.endsWith(QLatin1Char('.')))
        description += QLatin1Char('.');
    throw RuntimeError(first.number(),
                       description + QStringLiteral(" Also damaged, and read as their defaults: ") +
                           others.join(QStringLiteral(", ")),
                       first.source());
}

} // namespace controlframework
