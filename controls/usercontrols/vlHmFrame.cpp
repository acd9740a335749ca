/*
 * A titled frame: a filled rounded title bar across the top, a filled rectangular body starting
 * m_bodyOffset below it, and a bold caption label kept above both. layout() rebuilds everything
 * from the current size and the LargeFont flag. It picks the caption font size, the caption top
 * and the body offset, then moves the shapes and raises the caption. The setters store the value,
 * recolour the shapes or relabel and report propertyChanged; setLargeFont also re-runs layout. The
 * class answers name lookups and calls itself by forwarding to its static member table.
 */
#include "controls/usercontrols/vlHmFrame.h"

#include "controls/usercontrols/Identities.h"
#include "controls/usercontrols/MemberIds.h"
#include "platform/basic/Conversions.h"
#include "platform/controlframework/PropertyReader.h"

#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace usercontrols {

using automation::Args;
using basic::Variant;
using controlframework::fromOleColor;
using controlframework::toOleColor;

namespace {

// The title is 495 high in both font sizes, while the body starts at 420 or 450. The body
// therefore covers the lower part of the title band, and the caption has to be brought to the
// front.
constexpr int32_t TitleHeight = 495;
constexpr int32_t CaptionHeight = 375;
// The caption is set in by this on both sides: its width is the frame width less 120.
constexpr int32_t CaptionLeft = 60;
// Taken off the body shape's width and height to give InternalWidth and InternalHeight.
constexpr int32_t InternalMargin = 60;

} // namespace

// The starting geometry is laid out for a 4800×3600 frame, the extent set at the end.
vlHmFrame::vlHmFrame()
    : m_lock(liveObjects()), m_shpTitle(addShape(QStringLiteral("shpTitle"))),
      m_shpFrame(addShape(QStringLiteral("shpFrame"))), m_lblCaption(addLabel(QStringLiteral("lblCaption")))
{
    setBackColor(forms::systemOleColor(forms::SystemColor::ButtonFace));
    setOpaque(true);

    m_shpTitle.setKind(controlframework::ShapeKind::RoundedRectangle);
    m_shpTitle.setFilled(true);
    m_shpTitle.setFillColor(m_titleColor);
    m_shpTitle.setBorderColor(m_titleColor);
    m_shpTitle.move(0, 0, 4800, TitleHeight);

    m_shpFrame.setKind(controlframework::ShapeKind::Rectangle);
    m_shpFrame.setFilled(true);
    m_shpFrame.setFillColor(m_backColor);
    m_shpFrame.setBorderColor(m_titleColor);
    m_shpFrame.setBorderWidth(1);
    m_shpFrame.move(0, m_bodyOffset, 4800, 3600 - m_bodyOffset);

    // Tahoma bold; layout() later changes only the size, so the name and weight set here stay.
    controlframework::FontInfo font;
    font.name = QStringLiteral("Tahoma");
    font.bold = true;
    font.size = 8;
    font.charset = 0;
    m_lblCaption.setFont(font);
    m_lblCaption.setOpaque(false);
    m_lblCaption.setAlignment(controlframework::Alignment::Left);
    m_lblCaption.setWordWrap(false);
    m_lblCaption.setForeColor(forms::systemOleColor(forms::SystemColor::HighlightText));
    m_lblCaption.move(CaptionLeft, m_captionTop, 4800 - 2 * CaptionLeft, CaptionHeight);
    // DesignCaption is also the default that writeProperties compares the caption with.
    m_lblCaption.setCaption(DesignCaption);
    m_captionText = DesignCaption;

    // A container that never takes the focus.
    widget()->setFocusPolicy(Qt::NoFocus);
    setExtent(4800, 3600);
}

// InternalHeight and InternalWidth are given only a getter; both are worked out from the body
// shape each time they are read.
const automation::MemberTable<vlHmFrame>& vlHmFrame::table()
{
    using F = vlHmFrame;
    static const auto t =
        automation::MemberTable<vlHmFrame>()
            .property(
                frame::BackColor, "BackColor", [](F& f, Args&) { return fromOleColor(f.m_backColor); },
                [](F& f, Args&, const Variant& v) { f.setBackColorProperty(toOleColor(v)); })
            .property(
                frame::TitleColor, "TitleColor", [](F& f, Args&) { return fromOleColor(f.m_titleColor); },
                [](F& f, Args&, const Variant& v) { f.setTitleColor(toOleColor(v)); })
            .property(
                frame::Caption, "Caption", [](F& f, Args&) { return Variant(f.m_captionText); },
                [](F& f, Args&, const Variant& v) { f.setCaption(basic::CStr(v)); })
            .property(frame::InternalHeight, "InternalHeight",
                      [](F& f, Args&) { return Variant(f.internalHeight()); })
            .property(frame::InternalWidth, "InternalWidth",
                      [](F& f, Args&) { return Variant(f.internalWidth()); })
            .property(
                frame::LargeFont, "LargeFont", [](F& f, Args&) { return Variant(f.m_largeFont); },
                [](F& f, Args&, const Variant& v) { f.setLargeFont(basic::CBool(v)); });
    return t;
}

// Both forward to the shared table: a name gives an id, then the id and call kind pick the
// registered lambda.
automation::DispId vlHmFrame::idOfName(const QString& name) const
{
    return table().idOfName(name);
}

Variant vlHmFrame::invoke(automation::DispId id, automation::Invoke kind, Args& args, const Variant& value)
{
    return table().invoke(*this, id, kind, args, value);
}

void vlHmFrame::setBackColorProperty(forms::OleColor color)
{
    m_backColor = color;
    m_shpFrame.setFillColor(color);
    propertyChanged(QStringLiteral("BackColor"));
}

void vlHmFrame::setTitleColor(forms::OleColor color)
{
    m_titleColor = color;
    m_shpTitle.setFillColor(color);
    m_shpTitle.setBorderColor(color);
    m_shpFrame.setBorderColor(color);
    propertyChanged(QStringLiteral("TitleColor"));
}

void vlHmFrame::setCaption(const QString& caption)
{
    m_captionText = caption;
    m_lblCaption.setCaption(caption);
    propertyChanged(QStringLiteral("Caption"));
}

// Font size, caption top and body offset all depend on this flag, so the layout is rebuilt.
void vlHmFrame::setLargeFont(bool large)
{
    m_largeFont = large;
    layout();
    propertyChanged(QStringLiteral("LargeFont"));
}

// Example: at 4800×3600 with the small font, the body is 4800×3180, so InternalWidth is 4740 and
// InternalHeight 3120.
int32_t vlHmFrame::internalWidth() const
{
    return m_shpFrame.width() - InternalMargin;
}

int32_t vlHmFrame::internalHeight() const
{
    return m_shpFrame.height() - InternalMargin;
}

// The same values readProperties uses as fallbacks: the host's display name, title colour 0, back
// colour 0xFFFFFF, small font.
void vlHmFrame::initProperties()
{
    setCaption(host().ambientDisplayName());
    setTitleColor(0);
    setBackColorProperty(0xFFFFFF);
    setLargeFont(false);
}

void vlHmFrame::readProperties(const controlframework::PropertyBag& bag)
{
    controlframework::PropertyReader reader(bag);
    reader.applyText(QStringLiteral("Caption"), host().ambientDisplayName(),
                     std::bind_front(&vlHmFrame::setCaption, this));
    reader.applyColor(QStringLiteral("TitleColor"), 0, std::bind_front(&vlHmFrame::setTitleColor, this));
    reader.applyColor(QStringLiteral("BackColor"), 0xFFFFFF,
                      std::bind_front(&vlHmFrame::setBackColorProperty, this));
    reader.applyBool(QStringLiteral("LargeFont"), false, std::bind_front(&vlHmFrame::setLargeFont, this));
    reader.finish();
}

void vlHmFrame::writeProperties(controlframework::PropertyBag& bag) const
{
    // The caption is read back from the label, and DesignCaption is given as its default.
    bag.write(QStringLiteral("Caption"), m_lblCaption.caption(), DesignCaption);
    bag.write(QStringLiteral("TitleColor"), fromOleColor(m_titleColor), int32_t(0));
    bag.write(QStringLiteral("BackColor"), fromOleColor(m_backColor), int32_t(0xFFFFFF));
    bag.write(QStringLiteral("LargeFont"), m_largeFont, false);
}

void vlHmFrame::resize()
{
    layout();
}

void vlHmFrame::layout()
{
    const int32_t w = width();
    const int32_t h = height();

    controlframework::FontInfo font = m_lblCaption.font();
    // Large font: size 12, caption at 60, body from 450. Small font: size 8, caption at 120, body
    // from 420.
    if (m_largeFont) {
        font.size = 12;
        m_captionTop = 60;
        m_bodyOffset = 450;
    } else {
        font.size = 8;
        m_captionTop = 120;
        m_bodyOffset = 420;
    }
    m_lblCaption.setFont(font);
    // The title height is set again on every pass, so only the width follows the frame.
    m_shpTitle.setHeight(TitleHeight);

    // A frame this narrow keeps the caption where the last wider layout put it.
    if (w > 2 * CaptionLeft)
        m_lblCaption.move(CaptionLeft, m_captionTop, w - 2 * CaptionLeft);
    // Only the width is given, so the title keeps the height set just above.
    m_shpTitle.move(0, 0, w);
    // The title sits at top 0, so the body starts at the offset itself, e.g. 420 with the small
    // font.
    const int32_t bodyTop = m_shpTitle.top() + m_bodyOffset;
    // abs keeps the height from going negative on a short frame: at h = 300 with bodyTop 420 the
    // body is 120 high.
    m_shpFrame.move(0, bodyTop, w, std::abs(h - bodyTop));
    // The body overlaps the title band, so the caption is raised last to stay visible over both
    // shapes.
    m_lblCaption.bringToFront();
}

} // namespace usercontrols
