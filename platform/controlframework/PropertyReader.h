#pragma once

#include "platform/basic/RuntimeError.h"
#include "platform/basic/Variant.h"
#include "platform/controlframework/Font.h"
#include "platform/controlframework/PropertyBag.h"
#include "platform/forms/OleColor.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

// Reads a control's stored properties so that one damaged value stays in its own
// property. A stored value that does not convert to what its property takes (the
// text "abc" for a Boolean, a number beyond its range, a binary block where a value
// belongs), or that the property's setter refuses, gives way to the property's
// default; its error is kept and reading goes on, so that every other property is
// read and applied. Once the control is whole (its window made, its layout done),
// `finish()` raises the first error kept, once, naming every damaged property:
//
//   PropertyReader reader(bag);
//   reader.applyBool(QStringLiteral("Enabled"), true, [this](bool v) { setEnabled(v); });
//   m_url = reader.readText(QStringLiteral("URL"), QString());
//   ...
//   reader.finish();
namespace controlframework {

class PropertyReader
{
public:
    explicit PropertyReader(const PropertyBag& bag) : m_bag(bag) {}
    PropertyReader(const PropertyReader&) = delete;
    PropertyReader& operator=(const PropertyReader&) = delete;

    const PropertyBag& bag() const { return m_bag; }

    // The stored value under `name` as `convert` makes it, or `def` when the bag
    // lacks the name or its value does not convert (the error is kept).
    template <class T, class Convert> T read(const QString& name, const T& def, Convert&& convert)
    {
        if (!m_bag.contains(name))
            return def;
        try {
            if (m_bag.readBinary(name))
                throw basic::RuntimeError(basic::err::TypeMismatch,
                                          basic::errorDescription(basic::err::TypeMismatch));
            return convert(m_bag.read(name));
        } catch (const basic::RuntimeError& e) {
            refuse(name, e);
            return def;
        }
    }

    // Reads as above and hands the value to `apply` (as a rule the property's
    // setter); a value the setter refuses gives way to `def`, applied the same way.
    template <class T, class Convert, class Apply>
    void apply(const QString& name, const T& def, Convert&& convert, Apply&& apply)
    {
        const bool stored = m_bag.contains(name);
        T value = read(name, def, std::forward<Convert>(convert));
        if (!stored) {
            apply(value);
            return;
        }
        try {
            apply(value);
        } catch (const basic::RuntimeError& e) {
            refuse(name, e);
            apply(def);
        }
    }

    // The conversions the controls' properties take.
    static bool toBool(const basic::Variant& v);
    static int16_t toInteger(const basic::Variant& v);
    static int32_t toLong(const basic::Variant& v);
    static QString toText(const basic::Variant& v);
    static forms::OleColor toColor(const basic::Variant& v);
    // 13 for a value that is no font.
    static FontInfo toFont(const basic::Variant& v);

    bool readBool(const QString& name, bool def) { return read(name, def, &toBool); }
    int16_t readInteger(const QString& name, int16_t def) { return read(name, def, &toInteger); }
    int32_t readLong(const QString& name, int32_t def) { return read(name, def, &toLong); }
    QString readText(const QString& name, const QString& def) { return read(name, def, &toText); }
    forms::OleColor readColor(const QString& name, forms::OleColor def) { return read(name, def, &toColor); }
    FontInfo readFont(const QString& name, const FontInfo& def) { return read(name, def, &toFont); }

    // Reads and applies through the property's setter.
    template <class Apply> void applyBool(const QString& name, bool def, Apply&& a)
    {
        apply(name, def, &toBool, std::forward<Apply>(a));
    }
    template <class Apply> void applyInteger(const QString& name, int16_t def, Apply&& a)
    {
        apply(name, def, &toInteger, std::forward<Apply>(a));
    }
    template <class Apply> void applyLong(const QString& name, int32_t def, Apply&& a)
    {
        apply(name, def, &toLong, std::forward<Apply>(a));
    }
    template <class Apply> void applyText(const QString& name, const QString& def, Apply&& a)
    {
        apply(name, def, &toText, std::forward<Apply>(a));
    }
    template <class Apply> void applyColor(const QString& name, forms::OleColor def, Apply&& a)
    {
        apply(name, def, &toColor, std::forward<Apply>(a));
    }

    // An error found otherwise while reading (a damaged binary block), kept as it is.
    void keep(const basic::RuntimeError& error, const QString& name);
    bool hasErrors() const { return m_first.has_value(); }
    // Raises the first error kept (once: the errors are forgotten); its description
    // names the other damaged properties too.
    void finish();

private:
    // Keeps the error of the stored value under `name`.
    void refuse(const QString& name, const basic::RuntimeError& error);

    const PropertyBag& m_bag;
    std::optional<basic::RuntimeError> m_first;
    QStringList m_names;
};

} // namespace controlframework
