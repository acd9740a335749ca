/*
 * Builds the banner from one shape and two labels created in the constructor, and keeps them in
 * step with eight properties that table() exposes by DISPID. Each setter stores its field, then
 * pushes the value to the shape or the labels. While LockBorderColor is on, the border follows the
 * fill; otherwise it uses the stored BorderColor. initProperties, readProperties and
 * writeProperties cover the same eight properties. resize keeps the height fixed and the width at
 * least MinWidth, stretching the shape and both labels to match.
 */
#include "controls/usercontrols/vlHmBanner.h"

#include "controls/usercontrols/ControlSupport.h"
#include "controls/usercontrols/Identities.h"
#include "controls/usercontrols/MemberIds.h"
#include "platform/basic/Conversions.h"

#include <QWidget>

#include <algorithm>
#include <functional>

namespace usercontrols {

using automation::Args;
using basic::Variant;
using controlframework::fromOleColor;
using controlframework::toOleColor;

namespace {

// Fields other than name, size and bold keep FontInfo's defaults.
controlframework::FontInfo verdana(double size, bool bold)
{
    controlframework::FontInfo font;
    font.name = QStringLiteral("Verdana");
    font.size = size;
    font.bold = bold;
    return font;
}

} // namespace

// The references are bound to parts that addShape and addLabel create. The sub caption is added
// before the caption, and resize later brings the caption to the front last.
vlHmBanner::vlHmBanner()
    : m_lock(liveObjects()), m_shpBanner(addShape(QStringLiteral("shpBanner"))),
      m_lblSubCaption(addLabel(QStringLiteral("lblSubCaption"))),
      m_lblCaption(addLabel(QStringLiteral("lblCaption")))
{
    m_shpBanner.setKind(controlframework::ShapeKind::RoundedRectangle);
    m_shpBanner.setFilled(true);
    // Fill and border both start as m_backColor because LockBorderColor starts true.
    m_shpBanner.setFillColor(m_backColor);
    m_shpBanner.setBorderColor(m_backColor);
    m_shpBanner.move(0, 0, 4800, FixedHeight);

    m_lblSubCaption.setOpaque(false);
    m_lblSubCaption.setAlignment(controlframework::Alignment::Right);
    m_lblSubCaption.setFont(verdana(9.75, true));
    m_lblSubCaption.setForeColor(m_foreColor);
    m_lblSubCaption.move(60, 120, 4650, 255);

    m_lblCaption.setOpaque(false);
    m_lblCaption.setAlignment(controlframework::Alignment::Left);
    m_lblCaption.setFont(verdana(14.25, false));
    m_lblCaption.setForeColor(m_foreColor);
    // Both labels share a left margin of 60. The caption is 4680 wide (4800 - 120) and the sub
    // caption 4650 (4800 - 150), the same widths resize derives from the shape's width.
    m_lblCaption.move(60, 60, 4680, 375);

    widget()->setFocusPolicy(Qt::NoFocus);
    setExtent(4800, FixedHeight);
}

const automation::MemberTable<vlHmBanner>& vlHmBanner::table()
{
    using B = vlHmBanner;
    // The table is a function-local static built on the first call and shared by every banner.
    static const auto t =
        automation::MemberTable<vlHmBanner>()
            .property(
                banner::BackColor, "BackColor", [](B& b, Args&) { return fromOleColor(b.m_backColor); },
                [](B& b, Args&, const Variant& v) { b.setBackColorProperty(toOleColor(v)); })
            .property(
                banner::BorderColor, "BorderColor", [](B& b, Args&) { return fromOleColor(b.m_borderColor); },
                [](B& b, Args&, const Variant& v) { b.setBorderColor(toOleColor(v)); })
            .property(
                banner::ForeColor, "ForeColor", [](B& b, Args&) { return fromOleColor(b.m_foreColor); },
                [](B& b, Args&, const Variant& v) { b.setForeColor(toOleColor(v)); })
            .property(
                banner::Caption, "Caption", [](B& b, Args&) { return Variant(b.m_caption); },
                [](B& b, Args&, const Variant& v) { b.setCaption(basic::CStr(v)); })
            .property(
                banner::SubCaption, "SubCaption", [](B& b, Args&) { return Variant(b.m_subCaption); },
                [](B& b, Args&, const Variant& v) { b.setSubCaption(basic::CStr(v)); })
            .property(
                banner::SubCaptionVisible, "SubCaptionVisible",
                [](B& b, Args&) { return Variant(b.m_subCaptionVisible); },
                [](B& b, Args&, const Variant& v) { b.setSubCaptionVisible(basic::CBool(v)); })
            .property(
                banner::LockBorderColor, "LockBorderColor",
                [](B& b, Args&) { return Variant(b.m_lockBorderColor); },
                [](B& b, Args&, const Variant& v) { b.setLockBorderColor(basic::CBool(v)); })
            .property(
                banner::BorderWidth, "BorderWidth", [](B& b, Args&) { return Variant(b.m_borderWidth); },
                [](B& b, Args&, const Variant& v) { b.setBorderWidth(basic::CInt(v)); });
    return t;
}

void vlHmBanner::setBackColorProperty(forms::OleColor color)
{
    m_backColor = color;
    m_shpBanner.setFillColor(color);
    // With the lock off, the border keeps m_borderColor.
    if (m_lockBorderColor)
        m_shpBanner.setBorderColor(color);
}

void vlHmBanner::setBorderColor(forms::OleColor color)
{
    m_borderColor = color;
    // Stored so setLockBorderColor can return to it when the lock is turned off.
    m_shpBanner.setBorderColor(color);
}

void vlHmBanner::setForeColor(forms::OleColor color)
{
    m_foreColor = color;
    m_lblCaption.setForeColor(color);
    m_lblSubCaption.setForeColor(color);
}

void vlHmBanner::setCaption(const QString& caption)
{
    m_caption = caption;
    m_lblCaption.setCaption(caption);
}

void vlHmBanner::setSubCaption(const QString& caption)
{
    m_subCaption = caption;
    m_lblSubCaption.setCaption(caption);
}

void vlHmBanner::setSubCaptionVisible(bool visible)
{
    m_subCaptionVisible = visible;
    m_lblSubCaption.setVisible(visible);
}

void vlHmBanner::setLockBorderColor(bool lock)
{
    m_lockBorderColor = lock;
    // Lock on: the border takes the shape's current fill; lock off: it takes m_borderColor.
    m_shpBanner.setBorderColor(lock ? m_shpBanner.fillColor() : m_borderColor);
}

void vlHmBanner::setBorderWidth(int16_t width)
{
    // The shape's own range decides: nothing below 1.
    m_borderWidth = width;
    // m_borderWidth keeps the raw value, so 0 is read back and written as 0 while the shape draws
    // a width of 1.
    m_shpBanner.setBorderWidth(std::max<int>(1, width));
}

void vlHmBanner::initProperties()
{
    // The default caption is the host's extender Name.
    setCaption(basic::CStr(host().extenderProperty(QStringLiteral("Name"))));
    setSubCaption(QStringLiteral("Sub Banner"));
    setSubCaptionVisible(true);
    // The lock is set before the back colour, so setBackColorProperty also colours the border.
    setLockBorderColor(true);
    setBackColorProperty(0);
    setForeColor(0xFFFFFF);
    setBorderColor(0);
    setBorderWidth(1);
}

void vlHmBanner::readProperties(const controlframework::PropertyBag& bag)
{
    controlframework::PropertyReader reader(bag);
    // The defaults here differ from initProperties: a missing Caption becomes "Caption", not the
    // extender Name.
    reader.applyText(QStringLiteral("Caption"), QStringLiteral("Caption"),
                     std::bind_front(&vlHmBanner::setCaption, this));
    reader.applyText(QStringLiteral("SubCaption"), QStringLiteral("SubCaption"),
                     std::bind_front(&vlHmBanner::setSubCaption, this));
    // Read default the text "True", taken as True.
    reader.applyBool(QStringLiteral("SubCaptionVisible"), true,
                     std::bind_front(&vlHmBanner::setSubCaptionVisible, this));
    reader.applyColor(QStringLiteral("BackColor"), 0,
                      std::bind_front(&vlHmBanner::setBackColorProperty, this));
    reader.applyColor(QStringLiteral("ForeColor"), 0xFFFFFF,
                      std::bind_front(&vlHmBanner::setForeColor, this));
    reader.applyColor(QStringLiteral("BorderColor"), 0, std::bind_front(&vlHmBanner::setBorderColor, this));
    reader.applyInteger(QStringLiteral("BorderWidth"), 1, std::bind_front(&vlHmBanner::setBorderWidth, this));
    // Read last, so setLockBorderColor sets the final border from the fill or from the stored
    // BorderColor, whatever the earlier setters did.
    reader.applyBool(QStringLiteral("LockBorderColor"), true,
                     std::bind_front(&vlHmBanner::setLockBorderColor, this));
    reader.finish();
}

void vlHmBanner::writeProperties(controlframework::PropertyBag& bag) const
{
    bag.write(QStringLiteral("Caption"), m_caption);
    bag.write(QStringLiteral("SubCaption"), m_subCaption);
    bag.write(QStringLiteral("SubCaptionVisible"), m_subCaptionVisible);
    bag.write(QStringLiteral("BackColor"), fromOleColor(m_backColor));
    bag.write(QStringLiteral("BorderColor"), fromOleColor(m_borderColor));
    bag.write(QStringLiteral("ForeColor"), fromOleColor(m_foreColor));
    bag.write(QStringLiteral("LockBorderColor"), m_lockBorderColor);
    bag.write(QStringLiteral("BorderWidth"), m_borderWidth);
}

void vlHmBanner::resize()
{
    // Returns at once while a resize is already running (m_layoutBusy set), so a nested resize,
    // such as one the setExtent below may cause, does nothing.
    controlframework::LayoutGuard guard(m_layoutBusy);
    if (!guard)
        return;
    // A width of 500 becomes 720; the height is always 495.
    setExtent(std::max(width(), MinWidth), FixedHeight);
    m_shpBanner.setWidth(width());
    // A margin of 60 on each side: a 4800-wide shape gives a 4680-wide caption.
    m_lblCaption.move(60, 60, m_shpBanner.width() - 120);
    m_lblSubCaption.move(60, 120, m_shpBanner.width() - 150);
    // The caption is raised last, so it ends on top of the sub caption where the two overlap.
    m_lblSubCaption.bringToFront();
    m_lblCaption.bringToFront();
}

} // namespace usercontrols
