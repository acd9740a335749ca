/*
 * Turns stored font descriptions into QFonts and exposes them to automation as a font object whose
 * properties go through a static member table. A FontObject can be tied to a reader and a writer.
 * info() and invoke first pull the current font from the reader, and a property put pushes the
 * edited font back through the writer. The object thus follows an outside font instead of only its
 * own copy. makeFont wraps a FontInfo as an object Variant, and fontOf reads one back, giving
 * nullopt for values that are not font objects.
 */
#include "platform/controlframework/Font.h"

#include "platform/basic/Conversions.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace controlframework {

using automation::Args;
using basic::Variant;

double FontInfo::clampedSize(double points)
{
    // NaN falls back to the default size, since clamping would leave NaN unchanged.
    if (std::isnan(points))
        return FontInfo().size;
    return std::clamp(points, MinSize, MaxSize);
}

QFont FontInfo::toQFont() const
{
    QFont font(name);
    // Converts points to pixels at 96 per 72, so 12 pt gives 16 px. The result is never below 1
    // pixel.
    font.setPixelSize(qMax(1, qRound(clampedSize(size) * 96.0 / 72.0)));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikethrough);
    return font;
}

const automation::MemberTable<FontObject>& FontObject::table()
{
    // A function-local static, built on the first call and then shared. Weight is derived from
    // bold: reading gives 700 or 400, and writing sets bold at 550 or above, so 600 turns bold on
    // and 500 turns it off.
    static const auto t =
        automation::MemberTable<FontObject>()
            .property(
                0, "Name", [](FontObject& f, Args&) { return Variant(f.m_font.name); },
                [](FontObject& f, Args&, const Variant& v) { f.m_font.name = basic::CStr(v); })
            .property(
                2, "Size", [](FontObject& f, Args&) { return Variant(f.m_font.size); },
                [](FontObject& f, Args&, const Variant& v) { f.m_font.size = basic::CDbl(v); })
            .property(
                3, "Bold", [](FontObject& f, Args&) { return Variant(f.m_font.bold); },
                [](FontObject& f, Args&, const Variant& v) { f.m_font.bold = basic::CBool(v); })
            .property(
                4, "Italic", [](FontObject& f, Args&) { return Variant(f.m_font.italic); },
                [](FontObject& f, Args&, const Variant& v) { f.m_font.italic = basic::CBool(v); })
            .property(
                5, "Underline", [](FontObject& f, Args&) { return Variant(f.m_font.underline); },
                [](FontObject& f, Args&, const Variant& v) { f.m_font.underline = basic::CBool(v); })
            .property(
                6, "Strikethrough", [](FontObject& f, Args&) { return Variant(f.m_font.strikethrough); },
                [](FontObject& f, Args&, const Variant& v) { f.m_font.strikethrough = basic::CBool(v); })
            .property(
                7, "Weight", [](FontObject& f, Args&) { return Variant(int16_t(f.m_font.bold ? 700 : 400)); },
                [](FontObject& f, Args&, const Variant& v) { f.m_font.bold = basic::CInt(v) >= 550; })
            .property(
                8, "Charset", [](FontObject& f, Args&) { return Variant(f.m_font.charset); },
                [](FontObject& f, Args&, const Variant& v) { f.m_font.charset = basic::CInt(v); });
    return t;
}

FontObject::FontObject(Reader read, Writer write) : m_read(std::move(read)), m_write(std::move(write))
{
    // A new object starts from the reader's current font, if it gives one.
    pull();
}

void FontObject::pull() const
{
    // With no reader, or when the reader returns nothing, the last known font stays.
    if (m_read)
        if (const auto font = m_read())
            m_font = *font;
}

const FontInfo& FontObject::info() const
{
    pull();
    return m_font;
}

automation::DispId FontObject::idOfName(const QString& name) const
{
    return table().idOfName(name);
}

Variant FontObject::invoke(automation::DispId id, automation::Invoke kind, Args& args, const Variant& value)
{
    // Pulling first means a get reflects outside changes and a put edits the current font, not a
    // stale copy.
    pull();
    Variant result = table().invoke(*this, id, kind, args, value);
    // Only property puts are written back; gets and other calls never call the writer.
    if (m_write && (kind == automation::Invoke::PropertyPut || kind == automation::Invoke::PropertyPutRef))
        m_write(m_font);
    return result;
}

Variant makeFont(const FontInfo& font)
{
    return Variant(automation::ObjectRef(std::make_shared<FontObject>(font)));
}

std::optional<FontInfo> fontOf(const Variant& value)
{
    if (!value.isObject())
        return std::nullopt;
    // Objects of any other kind fail the cast and give nullopt.
    if (const auto* font = dynamic_cast<const FontObject*>(value.objectValue().get()))
        return font->info();
    return std::nullopt;
}

} // namespace controlframework
