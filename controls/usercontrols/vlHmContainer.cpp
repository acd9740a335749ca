/*
 * A bordered panel that draws both its background and its border with one filled shape, set inside
 * the control by half the border thickness. Border width, style and the two colours come in
 * through the automation table or the property bag. They pass through setters that take their
 * values by reference, check them, store them, update the shape and report propertyChanged. The
 * width is raised to at least 1 and refused above MaxBorderWidth. The style must fit 16 bits and
 * lie within the ShapeKind range, or a runtime error is thrown before anything is stored.
 */
#include "controls/usercontrols/vlHmContainer.h"

#include "controls/usercontrols/ControlSupport.h"
#include "controls/usercontrols/Identities.h"
#include "controls/usercontrols/MemberIds.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"

#include <QWidget>

namespace usercontrols {

using automation::Args;
using basic::Variant;
using controlframework::fromOleColor;
using controlframework::toOleColor;

namespace {

// Turns the stored border width into layout units: a width of 2 gives 30.
constexpr int32_t TwipsPerUnit = 15;

} // namespace

// The control's own background is the system Window colour; the shape's fill then covers it with
// m_backColor. The starting extent is 2400×1800.
vlHmContainer::vlHmContainer() : m_lock(liveObjects()), m_shpBorder(addShape(QStringLiteral("shpBorder")))
{
    setBackColor(forms::systemOleColor(forms::SystemColor::Window));
    setOpaque(true);
    m_shpBorder.setFilled(true);
    m_shpBorder.setFillColor(m_backColor);
    m_shpBorder.setBorderColor(m_borderColor);
    m_shpBorder.setBorderWidth(m_borderWidth);
    // A container that never takes the focus.
    widget()->setFocusPolicy(Qt::NoFocus);
    setExtent(2400, 1800);
}

// Built once and shared. BorderWidth is registered by reference because its setter may change the
// value and the change is handed back to the caller.
const automation::MemberTable<vlHmContainer>& vlHmContainer::table()
{
    using C = vlHmContainer;
    static const auto t =
        automation::MemberTable<vlHmContainer>()
            .propertyByRef(
                container::BorderWidth, "BorderWidth", [](C& c, Args&) { return Variant(c.m_borderWidth); },
                [](C& c, Args&, Variant& v) {
                    // Example: a script sets 0; setBorderWidth raises w to 1 and the caller's
                    // variable becomes 1. A value above MaxBorderWidth throws and leaves the
                    // variable alone.
                    const int16_t given = basic::CInt(v);
                    int16_t w = given;
                    c.setBorderWidth(w);
                    // The corrected width goes back into the caller's variable.
                    if (w != given)
                        v = Variant(w);
                })
            .property(
                container::BorderStyle, "BorderStyle", [](C& c, Args&) { return Variant(c.m_borderStyle); },
                [](C& c, Args&, const Variant& v) {
                    // Kept in locals because the setters take non-const references.
                    int32_t s = basic::CLng(v);
                    c.setBorderStyle(s);
                })
            .property(
                container::BorderColor, "BorderColor",
                [](C& c, Args&) { return fromOleColor(c.m_borderColor); },
                [](C& c, Args&, const Variant& v) {
                    forms::OleColor k = toOleColor(v);
                    c.setBorderColor(k);
                })
            .property(
                container::BackColor, "BackColor", [](C& c, Args&) { return fromOleColor(c.m_backColor); },
                [](C& c, Args&, const Variant& v) {
                    forms::OleColor k = toOleColor(v);
                    c.setBackColorProperty(k);
                })
            .method(container::Refresh, "Refresh", [](C& c, Args&) {
                c.refresh();
                return Variant();
            });
    return t;
}

// The order is clamp, check, store, update the shape, re-run layout (the inset depends on the
// width) and report the change. A width of 0 or below becomes 1.
void vlHmContainer::setBorderWidth(int16_t& width)
{
    if (width < 1)
        width = 1;
    // Refused before it is stored: a stored width the layout cannot take would make
    // the host's saved design impossible to load again.
    if (width > MaxBorderWidth)
        throw basic::RuntimeError(basic::err::Overflow, basic::errorDescription(basic::err::Overflow));
    m_borderWidth = width;
    m_shpBorder.setBorderWidth(width);
    m_shpBorder.refresh();
    layout();
    propertyChanged(QStringLiteral("BorderWidth"));
}

// Two checks in turn: first the 16-bit range (70000 gives Overflow), then the ShapeKind range (−1
// gives InvalidPropertyValue).
void vlHmContainer::setBorderStyle(int32_t& style)
{
    // Checked before it is stored, for the same reason as the width.
    if (style < -32768 || style > 32767)
        throw basic::RuntimeError(basic::err::Overflow, basic::errorDescription(basic::err::Overflow));
    if (style < int32_t(controlframework::ShapeKind::Rectangle) ||
        style > int32_t(controlframework::ShapeKind::RoundedSquare))
        throw basic::RuntimeError(basic::err::InvalidPropertyValue,
                                  basic::errorDescription(basic::err::InvalidPropertyValue));
    m_borderStyle = style;
    // Stored as a plain integer and turned into a ShapeKind only for the shape.
    m_shpBorder.setKind(controlframework::ShapeKind(style));
    m_shpBorder.refresh();
    propertyChanged(QStringLiteral("BorderStyle"));
}

// Colour changes update the shape but neither call layout() nor refresh it here.
void vlHmContainer::setBorderColor(forms::OleColor& color)
{
    m_borderColor = color;
    m_shpBorder.setBorderColor(color);
    propertyChanged(QStringLiteral("BorderColor"));
}

void vlHmContainer::setBackColorProperty(forms::OleColor& color)
{
    m_backColor = color;
    m_shpBorder.setFillColor(color);
    propertyChanged(QStringLiteral("BackColor"));
}

void vlHmContainer::refresh()
{
    m_shpBorder.refresh();
}

// Defaults go through locals because the setters take references. The width is set last, so
// layout() runs after the colours and style are in place.
void vlHmContainer::initProperties()
{
    forms::OleColor back = 0xE0E0E0;
    forms::OleColor border = 0;
    int32_t style = 0;
    int16_t width = 1;
    setBackColorProperty(back);
    setBorderColor(border);
    setBorderStyle(style);
    setBorderWidth(width);
}

void vlHmContainer::readProperties(const controlframework::PropertyBag& bag)
{
    // The setters take their values by reference.
    controlframework::PropertyReader reader(bag);
    reader.applyColor(QStringLiteral("BackColor"), 0xE0E0E0,
                      [this](forms::OleColor back) { setBackColorProperty(back); });
    reader.applyColor(QStringLiteral("BorderColor"), 0,
                      [this](forms::OleColor border) { setBorderColor(border); });
    // The lambdas take their values by copy, so a width corrected by setBorderWidth changes only
    // that copy.
    reader.applyInteger(QStringLiteral("BorderStyle"), 0, [this](int32_t style) { setBorderStyle(style); });
    reader.applyInteger(QStringLiteral("BorderWidth"), 1, [this](int16_t width) { setBorderWidth(width); });
    reader.finish();
}

// Each value is written together with its default; the default types (int32 for colours and style,
// int16 for width) match the stored fields.
void vlHmContainer::writeProperties(controlframework::PropertyBag& bag) const
{
    bag.write(QStringLiteral("BackColor"), fromOleColor(m_backColor), int32_t(0xE0E0E0));
    bag.write(QStringLiteral("BorderColor"), fromOleColor(m_borderColor), int32_t(0));
    bag.write(QStringLiteral("BorderStyle"), m_borderStyle, int32_t(0));
    bag.write(QStringLiteral("BorderWidth"), m_borderWidth, int16_t(1));
}

void vlHmContainer::resize()
{
    layout();
}

// The shape is set in by half the border thickness on each side. At 2400×1800 with width 1: t =
// 15, t/2 = 7 by integer division, so the shape sits at 7,7 and is 2385×1785.
void vlHmContainer::layout()
{
    const int32_t t = m_borderWidth * TwipsPerUnit;
    m_shpBorder.move(t / 2, t / 2, width() - t, height() - t);
}

} // namespace usercontrols
