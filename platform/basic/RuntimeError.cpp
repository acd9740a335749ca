/*
 * Gives each error number its fixed description and builds RuntimeError from a number, a
 * description and a source, along with its what() text. fileRefusal picks out, from a few
 * file-related errors, a description that says more than the fixed text, for showing why a file
 * was refused.
 */
#include "platform/basic/RuntimeError.h"

namespace basic {

// Named err constants and the bare numbers 57, 58, 61, 70, 424 and 440 each map to a fixed text.
// Any other number falls to the default text, so every number gets a non-empty description.
QString errorDescription(int32_t number)
{
    switch (number) {
    case err::InvalidProcedureCall:
        return QStringLiteral("Invalid procedure call or argument");
    case err::Overflow:
        return QStringLiteral("Overflow");
    case err::OutOfMemory:
        return QStringLiteral("Out of memory");
    case err::SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case err::DivisionByZero:
        return QStringLiteral("Division by zero");
    case err::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case err::OutOfStringSpace:
        return QStringLiteral("Out of string space");
    case err::BadFileNameOrNumber:
        return QStringLiteral("Bad file name or number");
    case err::FileNotFound:
        return QStringLiteral("File not found");
    case err::BadFileMode:
        return QStringLiteral("Bad file mode");
    case err::FileAlreadyOpen:
        return QStringLiteral("File already open");
    case 57:
        return QStringLiteral("Device I/O error");
    case 58:
        return QStringLiteral("File already exists");
    case 61:
        return QStringLiteral("Disk full");
    case err::InputPastEndOfFile:
        return QStringLiteral("Input past end of file");
    case 70:
        return QStringLiteral("Permission denied");
    case err::PathFileAccessError:
        return QStringLiteral("Path/File access error");
    case err::PathNotFound:
        return QStringLiteral("Path not found");
    case err::ObjectVariableNotSet:
        return QStringLiteral("Object variable or With block variable not set");
    case err::InvalidUseOfNull:
        return QStringLiteral("Invalid use of Null");
    case err::InvalidFileFormat:
        return QStringLiteral("Invalid file format");
    case err::InvalidPropertyValue:
        return QStringLiteral("Invalid property value");
    case 424:
        return QStringLiteral("Object required");
    case err::CantCreateObject:
        return QStringLiteral("ActiveX component can't create object");
    case err::ObjectDoesntSupportMember:
        return QStringLiteral("Object doesn't support this property or method");
    case 440:
        return QStringLiteral("Automation error");
    case err::WrongNumberOfArguments:
        return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case err::DispUnknownName:
        return QStringLiteral("Unknown name.");
    case err::DispMemberNotFound:
        return QStringLiteral("Member not found.");
    case err::DispTypeMismatch:
        return QStringLiteral("Type mismatch.");
    case err::DispBadParamCount:
        return QStringLiteral("Invalid number of parameters.");
    case err::DispParamNotFound:
        return QStringLiteral("Parameter not found.");
    case err::DispException:
        return QStringLiteral("Exception occurred.");
    case err::ClassNotRegistered:
        return QStringLiteral("Class not registered");
    case err::InvalidClassString:
        return QStringLiteral("Invalid class string");
    case err::ModuleNotFound:
        return QStringLiteral("The specified module could not be found.");
    case err::Fail:
        return QStringLiteral("Unspecified error");
    case err::NoInterface:
        return QStringLiteral("No such interface supported");
    // Unknown numbers share this text, so the text alone does not tell which number was raised.
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

// An empty description is replaced by the number's fixed text, so description() is never empty.
// For example, RuntimeError(57, {}, src) carries "Device I/O error".
RuntimeError::RuntimeError(int32_t number, QString description, QString source)
    : m_number(number),
      m_description(description.isEmpty() ? errorDescription(number) : std::move(description)),
      m_source(std::move(source))
{
    // Built once, as the number, a colon and the description, so RuntimeError(57, {}, src) gives
    // "57: Device I/O error".
    m_what = (QString::number(number) + QStringLiteral(": ") + m_description).toStdString();
}

// Only out-of-string-space, path/file access and invalid-format errors count. Of those, a
// description equal to the number's fixed text gives an empty string, as does any other number. A
// fuller text, such as ReadFailed's with the system's reason and the path, is returned as it
// stands.
QString fileRefusal(const RuntimeError& e)
{
    const bool refusal = e.number() == err::OutOfStringSpace || e.number() == err::PathFileAccessError ||
                         e.number() == err::InvalidFileFormat;
    // Comparing with errorDescription catches errors built with an empty description, which the
    // constructor filled with exactly that fixed text.
    return !refusal || e.description() == errorDescription(e.number()) ? QString() : e.description();
}

} // namespace basic
