/*
 * Test doubles for the property pages. PropertyObject is a late-bound object whose members are a
 * case-insensitive name list, with each dispatch id being the 1-based position in that list. Puts
 * are recorded in order and stored by name, and other calls go first to an optional onCall hook,
 * otherwise returning the stored value. fakeColumn builds one with every column property set to
 * fixed defaults. FakeControl wires a control whose Columns property is a second PropertyObject;
 * that object answers Count, Item, Add and Remove from FakeControl's own items vector and logs
 * each call with its arguments.
 */
#pragma once

#include "controls/listgrid/ContainerHelpers.h"

#include "platform/automation/MemberTable.h"
#include "platform/basic/RuntimeError.h"

#include <QStringList>

#include <algorithm>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// An automation object made of named properties, which records every put; methods
// are answered by `onCall`. A name it does not hold raises 438, as a late-bound
// caller sees a missing member.
class PropertyObject : public automation::Object
{
public:
    QString className() const override { return QStringLiteral("PropertyObject"); }
    // A linear, case-insensitive search. The id is the 1-based index into names, so ids stay
    // stable only while names is appended to, which is all set and member do.
    automation::DispId idOfName(const QString& name) const override
    {
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return automation::DispId(i + 1);
        automation::throwUnknownName(name);
    }
    basic::Variant invoke(automation::DispId id, automation::Invoke kind, automation::Args& args,
                          const basic::Variant& value) override
    {
        // Id 0 and ids past the end of names are refused, matching the 1-based numbering that
        // idOfName hands out.
        if (id < 1 || id > automation::DispId(names.size()))
            automation::throwMemberNotFound(id);
        const QString name = names.at(id - 1);
        // Both kinds of put are logged in call order and then stored, so putNames shows exactly
        // which properties a page wrote, with repeats.
        if (kind == automation::Invoke::PropertyPut || kind == automation::Invoke::PropertyPutRef) {
            puts.push_back({name, value});
            values[name] = value;
            return {};
        }
        // A get or method call goes to onCall first. When there is no hook or it returns false,
        // the stored value is returned; a name declared only through member gets a default
        // Variant, which map's operator[] also inserts.
        if (onCall) {
            basic::Variant result;
            if (onCall(name, args, result))
                return result;
        }
        return values[name];
    }

    // A property with its value.
    PropertyObject& set(const QString& name, const basic::Variant& value)
    {
        // A duplicate name is not appended again, so the member keeps its first id. set does not
        // touch puts, so values seeded here never show in putNames.
        if (!names.contains(name))
            names << name;
        values[name] = value;
        return *this;
    }
    // A member answered only through onCall.
    PropertyObject& member(const QString& name)
    {
        if (!names.contains(name))
            names << name;
        return *this;
    }
    // Names of the recorded puts in order, including repeats of the same property.
    QStringList putNames() const
    {
        QStringList out;
        for (const auto& p : puts)
            out << p.first;
        return out;
    }

    // The order here defines the dispatch ids: entry i answers to id i + 1.
    QStringList names;
    std::map<QString, basic::Variant> values;
    // Every put in order; nothing in the class clears it.
    std::vector<std::pair<QString, basic::Variant>> puts;
    // Returns true when it has answered the call and filled result, false to fall back to the
    // stored value.
    std::function<bool(const QString& name, automation::Args& args, basic::Variant& result)> onCall;
};

// A column as the Columns page sees it, with every property a column has.
inline std::shared_ptr<PropertyObject> fakeColumn(const QString& caption)
{
    // Seeds every column property, so any page read succeeds: Key and DataField empty, MaxLength
    // 32, DecimalPlaces 2, Width 16, the flags as booleans, the codes as 16-bit values and
    // ControlStyle as 32-bit. The caption is the only input.
    auto c = std::make_shared<PropertyObject>();
    c->set(QStringLiteral("Key"), QString())
        .set(QStringLiteral("Caption"), caption)
        .set(QStringLiteral("CaptionAlignment"), int16_t(0))
        .set(QStringLiteral("ColumnAlignment"), int16_t(0))
        .set(QStringLiteral("Visible"), true)
        .set(QStringLiteral("ControlType"), int16_t(0))
        .set(QStringLiteral("Enabled"), true)
        .set(QStringLiteral("AllowMove"), false)
        .set(QStringLiteral("AllowSelect"), false)
        .set(QStringLiteral("AllowSize"), false)
        .set(QStringLiteral("AutoSize"), false)
        .set(QStringLiteral("Fixed"), false)
        .set(QStringLiteral("DataType"), int16_t(0))
        .set(QStringLiteral("DataField"), QString())
        .set(QStringLiteral("MaxLength"), int16_t(32))
        .set(QStringLiteral("DecimalPlaces"), int16_t(2))
        .set(QStringLiteral("Width"), int16_t(16))
        .set(QStringLiteral("Sort"), int16_t(0))
        .set(QStringLiteral("ControlStyle"), int32_t(0));
    return c;
}

// A control with a Columns collection of fake columns; Add and Remove are recorded.
struct FakeControl
{
    FakeControl()
    {
        // Declared without values, so every access to these four members reaches onCall rather
        // than the value map.
        columns->member(QStringLiteral("Count"))
            .member(QStringLiteral("Item"))
            .member(QStringLiteral("Add"))
            .member(QStringLiteral("Remove"));
        // The hook captures this, so a FakeControl must stay where it was built; a copy would
        // still feed the original's items and calls. Every call is logged before it is dispatched,
        // including the Count and Item gets.
        columns->onCall = [this](const QString& name, automation::Args& args, basic::Variant& result) {
            calls.push_back({name, args});
            if (name == QLatin1String("Count")) {
                result = basic::Variant(int32_t(items.size()));
                return true;
            }
            if (name == QLatin1String("Item")) {
                // Item takes a 1-based index. 0, or anything past the current size, throws the
                // runtime error below instead of returning an object.
                const int32_t i = args.at(0).intValue();
                if (i < 1 || i > int32_t(items.size()))
                    throw basic::RuntimeError(int32_t(0x8002000Bu),
                                              QStringLiteral("Invalid index specified for item retrieval"));
                result = basic::Variant(basic::ObjectRef(items[size_t(i - 1)]));
                return true;
            }
            if (name == QLatin1String("Add")) {
                // The first argument is the 1-based position and the third the caption. The
                // position is clamped: with two items, 0 inserts first and 5 appends as the third.
                const int32_t i = args.at(0).intValue();
                auto c = fakeColumn(args.at(2).stringValue());
                items.insert(items.begin() + std::clamp<int32_t>(i - 1, 0, int32_t(items.size())), c);
                result = basic::Variant(basic::ObjectRef(c));
                return true;
            }
            if (name == QLatin1String("Remove")) {
                // An out-of-range Remove changes nothing and still reports the call as handled,
                // with an empty result.
                const int32_t i = args.at(0).intValue();
                if (i >= 1 && i <= int32_t(items.size()))
                    items.erase(items.begin() + (i - 1));
                return true;
            }
            return false;
        };
        // Columns holds the shared collection object, so a page reaching the collection through
        // the control ends up in the hook above.
        control->set(QStringLiteral("Columns"), basic::Variant(basic::ObjectRef(columns)))
            .set(QStringLiteral("DataSource"), QStringLiteral("None"));
    }

    std::shared_ptr<PropertyObject> control = std::make_shared<PropertyObject>();
    std::shared_ptr<PropertyObject> columns = std::make_shared<PropertyObject>();
    // Backing store for Count, Item, Add and Remove; tests fill it directly before building a
    // frame.
    std::vector<std::shared_ptr<PropertyObject>> items;
    // Every collection call with its arguments, in order, so a test can check what a page sent.
    std::vector<std::pair<QString, automation::Args>> calls;
};
