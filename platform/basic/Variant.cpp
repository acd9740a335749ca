/*
 * Implements Variant's number test, its exact equality and its debug text. Equality needs the same
 * VarType before any value is compared, and no conversion between kinds is ever applied.
 */
#include "platform/basic/Variant.h"

#include "platform/basic/Conversions.h"

namespace basic {

bool Variant::isNumber() const
{
    switch (m_type) {
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
        return true;
    default:
        return false;
    }
}

bool operator==(const Variant& a, const Variant& b)
{
    // Kinds must match, so Long 5 and Integer 5 are unequal.
    if (a.m_type != b.m_type)
        return false;
    switch (a.m_type) {
    case VarType::Empty:
    case VarType::Null:
        return true;
    case VarType::Double:
    case VarType::Date:
        // Doubles and dates compare with ==, so a NaN never equals itself and 0.0 equals -0.0.
        return a.doubleValue() == b.doubleValue();
    default:
        // Each kind stores one alternative, so this compares bool, int32_t or QString values, or
        // the ObjectRef pointers, meaning objects compare by identity.
        return a.m_value == b.m_value;
    }
}

QString debugString(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
        return QStringLiteral("Empty");
    case VarType::Null:
        return QStringLiteral("Null");
    case VarType::Boolean:
        return v.boolValue() ? QStringLiteral("Boolean(True)") : QStringLiteral("Boolean(False)");
    case VarType::Byte:
        return QStringLiteral("Byte(%1)").arg(v.intValue());
    case VarType::Integer:
        return QStringLiteral("Integer(%1)").arg(v.intValue());
    case VarType::Long:
        return QStringLiteral("Long(%1)").arg(v.intValue());
    case VarType::Double:
        return QStringLiteral("Double(%1)").arg(formatDouble(v.doubleValue()));
    case VarType::Date:
        return QStringLiteral("Date(%1)").arg(formatDouble(v.doubleValue()));
    case VarType::String:
        return QStringLiteral("String(\"%1\")").arg(v.stringValue());
    case VarType::Object:
        // An Object whose reference is null prints as Nothing.
        return v.objectValue() ? QStringLiteral("Object") : QStringLiteral("Nothing");
    case VarType::Error:
        // The Missing error value prints by name instead of as its code.
        return v.isMissing() ? QStringLiteral("Missing") : QStringLiteral("Error(%1)").arg(v.intValue());
    }
    // Reached only for a value outside the enumeration.
    return {};
}

} // namespace basic
