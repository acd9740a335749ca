/*
 * Reads and writes a registry hive stored as JSON. The root object carries format and version
 * fields, and every key may hold a "values" object and a "keys" object. parse() first validates
 * the JSON. It then runs DuplicateNameScan over the raw bytes, which catches repeated names, badly
 * named keys and keys that lie too deep, all of which QJsonDocument would hide. Next it checks the
 * marker and version, and finally builds the HiveNode tree with parseNode, which refuses unknown
 * fields, bad values and case-folded duplicates. serialize() turns the tree back into JSON with
 * nodeToJson, adds the marker and version, and refuses a tree that is too deep or a document
 * larger than MaxHiveBytes.
 */
#include "platform/registry/HiveFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>

#include <cmath>
#include <optional>
#include <vector>

namespace registry {

namespace {

constexpr qsizetype MaxValueNameLength = HiveFormat::MaxValueNameLength;

// A name as a refusal quotes it: a long one cut to a readable length, with its
// length, so that a hostile name never makes a message as large as the file.
constexpr qsizetype QuotedNameLength = 40;

QString quoted(const QString& s)
{
    // For example, a 100-character name becomes its first 40 characters, then "..." and "(100
    // characters)". When the 40th character is a high surrogate, only 39 are kept.
    if (s.size() <= QuotedNameLength)
        return u'"' + s + u'"';
    // Never half a surrogate pair.
    const qsizetype kept =
        s.at(QuotedNameLength - 1).isHighSurrogate() ? QuotedNameLength - 1 : QuotedNameLength;
    return u'"' + s.left(kept) + QStringLiteral("...\" (%1 characters)").arg(s.size());
}

// The names from the root down to a key, one entry a level. Only a refusal joins
// them into a path: a path built at every level of a deep hive costs the square
// of its depth.
using KeyNames = std::vector<QString>;

// Names are joined with backslashes: {"A", "B"} gives key "A\B". An empty list names the root.
QString where(const KeyNames& names)
{
    if (names.empty())
        return QStringLiteral("the root key");
    QString path;
    for (const QString& name : names) {
        if (!path.isEmpty())
            path += u'\\';
        path += name;
    }
    return QStringLiteral("key \"") + path + u'"';
}

// Whether a sub-key may bear the name: 1 to 255 characters without a backslash.
bool validKeyName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'\\') && name.size() <= HiveFormat::MaxKeyNameLength;
}

QString invalidKeyNameText(const KeyNames& parent, const QString& name)
{
    return where(parent) + QStringLiteral(" has a sub-key with an invalid name ") + quoted(name);
}

QString tooDeepText()
{
    return QStringLiteral("its keys lie more than %1 deep").arg(HiveFormat::MaxKeyDepth);
}

// QJsonDocument keeps one of two members of exactly the same name and drops the
// other without a word; a hive holding such names is refused like one whose
// names differ only in case, so the text (already known to be valid JSON) is
// scanned for them first. The scan goes down every level the JSON reader took, so
// it refuses a sub-key's name and a depth past the bounds itself, before it holds
// anything of the level below.
class DuplicateNameScan
{
public:
    // Holds only a reference to the bytes, so they must outlive the scan.
    explicit DuplicateNameScan(const QByteArray& bytes) : m_bytes(bytes) {}

    // m_pos is never reset, so each scan object serves a single run.
    bool run(QString& error)
    {
        m_error = &error;
        skipBlanks();
        // The top-level object is the root key's node.
        return scanValue(Role::Node);
    }

private:
    // What an object is in the hive's terms, for the message naming a duplicate.
    enum class Role
    {
        Node,
        Keys,
        Values,
        Other
    };

    // Assumes well-formed JSON, which parse() has already checked. Numbers, true, false and null
    // are skipped up to the next blank or delimiter without being read.
    bool scanValue(Role role)
    {
        if (peek() == '{')
            return scanObject(role);
        if (peek() == '[')
            return scanArray();
        if (peek() == '"') {
            readString();
            return true;
        }
        while (m_pos < m_bytes.size() && !isBlank(peek()) && peek() != ',' && peek() != ']' && peek() != '}')
            ++m_pos;
        return true;
    }

    bool scanArray()
    {
        // Array elements get Role::Other. Duplicate names inside objects in an array are still
        // refused, but they are reported as fields.
        ++m_pos;
        for (skipBlanks(); peek() != ']'; skipBlanks()) {
            if (!scanValue(Role::Other))
                return false;
            skipSeparator();
        }
        ++m_pos;
        return true;
    }

    bool scanObject(Role role)
    {
        ++m_pos;
        // Names here compare exactly, as decoded strings. Names that differ only in case are left
        // to parseNode.
        QSet<QString> seen;
        for (skipBlanks(); peek() != '}'; skipBlanks()) {
            QString name = readString();
            skipBlanks();
            // Valid JSON guarantees that a colon follows the name, possibly after blanks.
            ++m_pos; // the colon
            skipBlanks();
            if (seen.contains(name)) {
                *m_error = duplicateText(role, name);
                return false;
            }
            Role childRole = Role::Other;
            // Only a Node's "keys" and "values" members change the role. Inside Keys, each member
            // name is a sub-key whose object is again a Node.
            if (role == Role::Node && name == u"keys") {
                childRole = Role::Keys;
            } else if (role == Role::Node && name == u"values") {
                childRole = Role::Values;
            } else if (role == Role::Keys) {
                if (!validKeyName(name)) {
                    *m_error = invalidKeyNameText(m_keyNames, name);
                    return false;
                }
                // m_keyNames holds the parent's depth. When it already holds MaxKeyDepth names, a
                // further sub-key would lie deeper than parseNode accepts, so it is refused before
                // the scan descends.
                if (qsizetype(m_keyNames.size()) >= HiveFormat::MaxKeyDepth) {
                    *m_error = tooDeepText();
                    return false;
                }
                childRole = Role::Node;
            }
            // Inserted before the move below, which leaves name empty.
            seen.insert(name);
            if (childRole == Role::Node)
                m_keyNames.push_back(std::move(name));
            if (!scanValue(childRole))
                return false;
            // A failed descent returns at once, so the path stays as it was when the message was
            // written.
            if (childRole == Role::Node)
                m_keyNames.pop_back();
            skipSeparator();
        }
        ++m_pos;
        return true;
    }

    // Keys and values get messages in hive terms. Any other object, including a node that gives
    // "keys" twice, is reported as a repeated field.
    QString duplicateText(Role role, const QString& name) const
    {
        switch (role) {
        case Role::Keys:
            return where(m_keyNames) + QStringLiteral(" holds two sub-keys named ") + quoted(name);
        case Role::Values:
            return where(m_keyNames) + QStringLiteral(" holds two values named ") + quoted(name);
        case Role::Node:
        case Role::Other:
            break;
        }
        return where(m_keyNames) + QStringLiteral(" gives the field ") + quoted(name) +
               QStringLiteral(" twice");
    }

    // A string token with its escapes decoded; m_pos is on its opening quote.
    QString readString()
    {
        QString out;
        ++m_pos;
        qsizetype runStart = m_pos;
        const auto flush = [&] {
            out += QString::fromUtf8(m_bytes.constData() + runStart, m_pos - runStart);
        };
        // Plain bytes are gathered into runs, and each run is decoded from UTF-8 in one go. A run
        // ends at every escape.
        while (peek() != '"') {
            if (peek() != '\\') {
                ++m_pos;
                continue;
            }
            flush();
            const char escaped = m_bytes.at(m_pos + 1);
            m_pos += 2;
            switch (escaped) {
            case 'b':
                out += u'\b';
                break;
            case 'f':
                out += u'\f';
                break;
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            case 't':
                out += u'\t';
                break;
            case 'u':
                out += QChar(char16_t(m_bytes.mid(m_pos, 4).toUShort(nullptr, 16)));
                m_pos += 4;
                break;
            default:
                out += QLatin1Char(escaped);
                break;
            }
            runStart = m_pos;
        }
        flush();
        ++m_pos;
        return out;
    }

    // Gives '\0' past the end instead of reading out of range.
    char peek() const { return m_pos < m_bytes.size() ? m_bytes.at(m_pos) : '\0'; }
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skipBlanks()
    {
        while (m_pos < m_bytes.size() && isBlank(m_bytes.at(m_pos)))
            ++m_pos;
    }
    // After a member or an element: the blanks and the comma before the next.
    void skipSeparator()
    {
        skipBlanks();
        if (peek() == ',')
            ++m_pos;
    }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    QString* m_error = nullptr;
    KeyNames m_keyNames; // of the key whose members are being read
};

// Strings are measured in UTF-16 characters and binary data in bytes, and the message names the
// matching unit.
bool checkLength(const Value& value, QString& error)
{
    if (HiveFormat::valueFits(value))
        return true;
    error =
        QStringLiteral("is longer than %1 %2")
            .arg(HiveFormat::MaxValueLength)
            .arg(value.type == ValueType::String ? QStringLiteral("characters") : QStringLiteral("bytes"));
    return false;
}

// A value must be an object with no fields other than type and data. Any other field is refused
// first. A missing or non-string type falls through to the unknown-type refusal.
bool parseValue(const QJsonValue& json, Value& out, QString& error)
{
    if (!json.isObject()) {
        error = QStringLiteral("is not an object");
        return false;
    }
    const QJsonObject obj = json.toObject();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it.key() != u"type" && it.key() != u"data") {
            error = QStringLiteral("has an unknown field ") + quoted(it.key());
            return false;
        }
    }
    const QString type = obj.value(u"type").toString();
    const QJsonValue data = obj.value(u"data");
    if (type == u"string") {
        if (!data.isString()) {
            error = QStringLiteral("has string type but its data is not a string");
            return false;
        }
        out = Value::fromString(data.toString());
        return checkLength(out, error);
    }
    if (type == u"dword") {
        const double d = data.toDouble(-1);
        if (!data.isDouble() || d < 0 || d > 4294967295.0 || std::floor(d) != d) {
            error = QStringLiteral("has dword type but its data is not a whole number from 0 to 4294967295");
            return false;
        }
        out = Value::fromDWord(static_cast<uint32_t>(d));
        return true;
    }
    if (type == u"binary") {
        const QString hex = data.toString();
        // An empty string gives an empty binary value. Digits may be upper or lower case, and once
        // they pass this check toLatin1 loses nothing.
        bool ok = data.isString() && hex.size() % 2 == 0;
        for (qsizetype i = 0; ok && i < hex.size(); ++i) {
            const QChar c = hex.at(i);
            ok = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        }
        if (!ok) {
            error = QStringLiteral("has binary type but its data is not an even number of hex digits");
            return false;
        }
        out = Value::fromBinary(QByteArray::fromHex(hex.toLatin1()));
        return checkLength(out, error);
    }
    error = QStringLiteral("has an unknown type ") + quoted(type);
    return false;
}

// `keyPath` holds the names down to this key (none for the root).
bool parseNode(const QJsonObject& obj, KeyNames& keyPath, HiveNode& node, QString& error)
{
    // The size of keyPath is this key's depth: 0 for the root.
    const bool isRoot = keyPath.empty();
    // A second guard beside the scan's own, which already refuses deeper keys.
    if (qsizetype(keyPath.size()) > HiveFormat::MaxKeyDepth) {
        error = tooDeepText();
        return false;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QString& field = it.key();
        // format and version are accepted only on the root, where parse() checks them.
        const bool known =
            field == u"keys" || field == u"values" || (isRoot && (field == u"format" || field == u"version"));
        if (!known) {
            error = where(keyPath) + QStringLiteral(" has an unknown field ") + quoted(field);
            return false;
        }
    }

    const QJsonValue values = obj.value(u"values");
    if (!values.isUndefined()) {
        if (!values.isObject()) {
            error = where(keyPath) + QStringLiteral(": \"values\" is not an object");
            return false;
        }
        const QJsonObject valueObj = values.toObject();
        for (auto it = valueObj.begin(); it != valueObj.end(); ++it) {
            const QString name = it.key();
            if (name.size() > MaxValueNameLength) {
                error = where(keyPath) + QStringLiteral(" has a value name longer than 16383 characters");
                return false;
            }
            HiveNode::NamedValue entry{name, {}};
            QString why;
            if (!parseValue(it.value(), entry.value, why)) {
                error = where(keyPath) + QStringLiteral(": value ") + quoted(name) + u' ' + why;
                return false;
            }
            // Values are keyed by HiveNode::fold of their name, so emplace fails when an earlier
            // name folds the same. Exact repeats never reach this point, because the scan has
            // refused them.
            if (!node.values.emplace(HiveNode::fold(name), std::move(entry)).second) {
                error = where(keyPath) + QStringLiteral(" holds two values named ") + quoted(name) +
                        QStringLiteral(" (names compare without regard to case)");
                return false;
            }
        }
    }

    const QJsonValue keys = obj.value(u"keys");
    if (!keys.isUndefined()) {
        if (!keys.isObject()) {
            error = where(keyPath) + QStringLiteral(": \"keys\" is not an object");
            return false;
        }
        const QJsonObject keyObj = keys.toObject();
        for (auto it = keyObj.begin(); it != keyObj.end(); ++it) {
            const QString name = it.key();
            if (!validKeyName(name)) {
                error = invalidKeyNameText(keyPath, name);
                return false;
            }
            // The name is pushed only so the message names the sub-key itself; the caller stops as
            // soon as false comes back.
            if (!it.value().isObject()) {
                keyPath.push_back(name);
                error = where(keyPath) + QStringLiteral(" is not an object");
                return false;
            }
            // node.child finds an existing sub-key for this name, and a match is refused as a
            // duplicate.
            if (node.child(name)) {
                error = where(keyPath) + QStringLiteral(" holds two sub-keys named ") + quoted(name) +
                        QStringLiteral(" (names compare without regard to case)");
                return false;
            }
            HiveNode& child = node.ensureChild(name);
            keyPath.push_back(name);
            if (!parseNode(it.value().toObject(), keyPath, child, error))
                return false;
            // Popped after each child, so the path names this key again for the next sibling.
            keyPath.pop_back();
        }
    }
    return true;
}

// Null when the tree lies deeper than the reader takes.
std::optional<QJsonObject> nodeToJson(const HiveNode& node, int depth)
{
    // The root is depth 0, so this is the same bound parseNode applies: a tree that parse()
    // accepted is not refused here for depth.
    if (depth > HiveFormat::MaxKeyDepth)
        return std::nullopt;
    QJsonObject obj;
    if (!node.values.empty()) {
        QJsonObject values;
        // Entries are keyed by the folded name but written under entry.name, the name as it was
        // read.
        for (const auto& [folded, entry] : node.values) {
            QJsonObject v;
            switch (entry.value.type) {
            case ValueType::String:
                v.insert(u"type", QStringLiteral("string"));
                v.insert(u"data", entry.value.string);
                break;
            case ValueType::DWord:
                v.insert(u"type", QStringLiteral("dword"));
                // Every uint32_t is exact in a double, and parseValue accepts it back.
                v.insert(u"data", static_cast<double>(entry.value.dword));
                break;
            case ValueType::Binary:
                v.insert(u"type", QStringLiteral("binary"));
                // Written as lower-case hex, which parseValue reads back.
                v.insert(u"data", QString::fromLatin1(entry.value.binary.toHex()));
                break;
            }
            values.insert(entry.name, v);
        }
        obj.insert(u"values", values);
    }
    if (!node.children.empty()) {
        QJsonObject keys;
        for (const auto& [folded, child] : node.children) {
            std::optional<QJsonObject> json = nodeToJson(*child, depth + 1);
            if (!json)
                return std::nullopt;
            // Written under the child's own name, not its folded key.
            keys.insert(child->name, *json);
        }
        obj.insert(u"keys", keys);
    }
    return obj;
}

} // namespace

std::unique_ptr<HiveNode> HiveFormat::parse(const QByteArray& bytes, QString& error)
{
    QJsonParseError parseError;
    // The whole text is parsed before the scan, which relies on it being well-formed.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("not valid JSON at offset %1: %2")
                    .arg(parseError.offset)
                    .arg(parseError.errorString());
        return nullptr;
    }
    if (!doc.isObject()) {
        error = QStringLiteral("the document is not a JSON object");
        return nullptr;
    }
    // The scan works on the raw bytes, because doc has already dropped any repeated names.
    if (!DuplicateNameScan(bytes).run(error))
        return nullptr;
    const QJsonObject top = doc.object();
    if (top.value(u"format").toString() != QLatin1String(Marker)) {
        error = QStringLiteral("the format marker \"%1\" is missing").arg(QLatin1String(Marker));
        return nullptr;
    }
    const QJsonValue version = top.value(u"version");
    // A version given as anything but a number is refused, and the message shows it as "(none)".
    if (!version.isDouble() || version.toDouble() != Version) {
        error = QStringLiteral("unsupported format version %1 (this program reads version %2)")
                    .arg(version.isDouble() ? QString::number(version.toDouble()) : QStringLiteral("(none)"))
                    .arg(Version);
        return nullptr;
    }
    auto root = std::make_unique<HiveNode>();
    KeyNames keyPath;
    if (!parseNode(top, keyPath, *root, error))
        return nullptr;
    return root;
}

// A DWord always fits. Strings and binary data are limited to MaxValueLength units.
bool HiveFormat::valueFits(const Value& value)
{
    switch (value.type) {
    case ValueType::String:
        return value.string.size() <= MaxValueLength;
    case ValueType::Binary:
        return value.binary.size() <= MaxValueLength;
    case ValueType::DWord:
        break;
    }
    return true;
}

QByteArray HiveFormat::serialize(const HiveNode& root, QString& error)
{
    std::optional<QJsonObject> top = nodeToJson(root, 0);
    if (!top) {
        error = QStringLiteral("its keys would lie more than %1 deep").arg(MaxKeyDepth);
        return {};
    }
    // Added at the top level beside "keys" and "values", which nodeToJson wrote.
    top->insert(u"format", QLatin1String(Marker));
    top->insert(u"version", Version);
    QByteArray bytes = QJsonDocument(*top).toJson(QJsonDocument::Indented);
    // Measured on the indented bytes that are returned. A document over the limit gives an empty
    // array along with the error.
    if (bytes.size() > MaxHiveBytes) {
        error =
            QStringLiteral("it would be larger than %1 bytes, the most a hive may hold").arg(MaxHiveBytes);
        return {};
    }
    return bytes;
}

} // namespace registry
