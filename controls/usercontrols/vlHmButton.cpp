/*
 * A button-like control made of two outline shapes, a filled face shape, a caption label and a
 * transparent label stretched over all of them to catch the mouse. Moving the pointer over that
 * top label starts a drag, so the control is told when the pointer leaves and can end the hover. A
 * drop on it while hovering runs the click sequence. click() and the Enter and Escape access keys
 * also run it, the keys only when the host marks the button Default or Cancel. The click sequence
 * paints the face in the click colour, fires Click, waits briefly and then restores the face
 * through refresh(). Scripted sets in the member table and the property bag both go through the
 * same setters, which store the field and push it to the matching shape or label.
 */
#include "controls/usercontrols/vlHmButton.h"

#include "controls/usercontrols/ControlSupport.h"
#include "controls/usercontrols/Identities.h"
#include "controls/usercontrols/MemberIds.h"
#include "platform/basic/Conversions.h"
#include "platform/forms/Pump.h"

#include <QWidget>

#include <functional>

namespace usercontrols {

using automation::Args;
using basic::Variant;
using controlframework::DragState;
using controlframework::Element;
using controlframework::fromOleColor;
using controlframework::toOleColor;

namespace {

// Starting height of the caption label; layout() centres the caption by the label's current
// height, which begins as this value.
constexpr int32_t CaptionHeight = 195;
// How long the click colour stays on the face after Click has fired, before the face turns back.
constexpr int32_t ClickHoldMs = 100;
// Character codes compared in accessKeyPress.
constexpr int CharEnter = 13;
constexpr int CharEscape = 27;

// A null variant counts as false, so a host that has no such extender property never triggers the
// key.
bool extenderFlag(const controlframework::ControlHost& host, const QString& name)
{
    const Variant v = host.extenderProperty(name);
    return !v.isNull() && basic::CBool(v);
}

} // namespace

// The geometry set here suits the starting extent of 1095×315 until the first layout() call moves
// everything to the real size.
vlHmButton::vlHmButton()
    : m_lock(liveObjects()), m_shpBtn(addShape(QStringLiteral("shpBtn"))),
      m_lblCaption(addLabel(QStringLiteral("lblCaption"))), m_shpFocus(addShape(QStringLiteral("shpFocus"))),
      m_shpDefault(addShape(QStringLiteral("shpDefault"))),
      m_lblDragArea(addLabel(QStringLiteral("lblDragArea")))
{
    m_shpBtn.setFilled(true);
    m_shpBtn.setFillColor(m_backColor);
    m_shpBtn.setBorderColor(m_borderColor);
    m_shpBtn.setBorderWidth(1);

    m_lblCaption.setOpaque(false);
    m_lblCaption.setAlignment(controlframework::Alignment::Left);
    m_lblCaption.setForeColor(m_foreColor);
    // Caption at 60,60 and 1035 wide, which is the starting width 1095 less the 60 left inset.
    m_lblCaption.move(60, 60, 1035, CaptionHeight);

    m_shpFocus.setFilled(false);
    m_shpFocus.setBorderColor(m_clickColor);
    // The focus and default rectangles start hidden; enterFocus/exitFocus and the DisplayAsDefault
    // ambient switch them on and off.
    m_shpFocus.setVisible(false);
    m_shpDefault.setFilled(false);
    m_shpDefault.setBorderColor(m_borderColor);
    m_shpDefault.setVisible(false);

    m_lblDragArea.setOpaque(false);
    // Starting a drag on the first move is what makes a later DragState::Leave arrive when the
    // pointer goes away. A disabled button neither hovers nor starts a drag.
    m_lblDragArea.onMouseMove = [this] {
        if (!m_enabled)
            return;
        m_lblDragArea.beginDrag();
        m_hover = true;
        refresh();
    };
    m_lblDragArea.onDragOver = [this](Element*, DragState state) {
        if (state == DragState::Leave)
            endHover();
    };
    // A drop on the top label while it is still hovered counts as the click; a drop after the
    // hover has ended does nothing.
    m_lblDragArea.onDragDrop = [this](Element*) {
        if (m_enabled && m_hover)
            clickSequence();
    };

    // Acts like a button: it takes the focus.
    widget()->setFocusPolicy(Qt::StrongFocus);
    setExtent(1095, 315);
}

// Built once as a function-local static and shared by every instance. Each property setter calls
// the same setter used when properties are loaded, so a scripted change also updates the shapes.
// Refresh returns an empty Variant.
const automation::MemberTable<vlHmButton>& vlHmButton::table()
{
    using B = vlHmButton;
    static const auto t =
        automation::MemberTable<vlHmButton>()
            .property(
                button::Enabled, "Enabled", [](B& b, Args&) { return Variant(b.m_enabled); },
                [](B& b, Args&, const Variant& v) { b.setEnabled(basic::CBool(v)); })
            .property(
                button::Caption, "Caption", [](B& b, Args&) { return Variant(b.m_caption); },
                [](B& b, Args&, const Variant& v) { b.setCaption(basic::CStr(v)); })
            .property(
                button::BackColor, "BackColor", [](B& b, Args&) { return fromOleColor(b.m_backColor); },
                [](B& b, Args&, const Variant& v) { b.setBackColorProperty(toOleColor(v)); })
            .property(
                button::BorderColor, "BorderColor", [](B& b, Args&) { return fromOleColor(b.m_borderColor); },
                [](B& b, Args&, const Variant& v) { b.setBorderColor(toOleColor(v)); })
            .property(
                button::HoverColor, "HoverColor", [](B& b, Args&) { return fromOleColor(b.m_hoverColor); },
                [](B& b, Args&, const Variant& v) { b.setHoverColor(toOleColor(v)); })
            .property(
                button::ClickColor, "ClickColor", [](B& b, Args&) { return fromOleColor(b.m_clickColor); },
                [](B& b, Args&, const Variant& v) { b.setClickColor(toOleColor(v)); })
            .property(
                button::ForeColor, "ForeColor", [](B& b, Args&) { return fromOleColor(b.m_foreColor); },
                [](B& b, Args&, const Variant& v) { b.setForeColor(toOleColor(v)); })
            .method(button::Refresh, "Refresh", [](B& b, Args&) {
                b.refresh();
                return Variant();
            });
    return t;
}

// Only the flag and the caption's look change here; the flag is what the mouse handlers, endHover
// and clickSequence check.
void vlHmButton::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_lblCaption.setEnabled(enabled);
}

void vlHmButton::setCaption(const QString& caption)
{
    m_caption = caption;
    m_lblCaption.setCaption(caption);
}

void vlHmButton::setBackColorProperty(forms::OleColor color)
{
    m_backColor = color;
    m_shpBtn.setFillColor(color);
}

void vlHmButton::setBorderColor(forms::OleColor color)
{
    m_borderColor = color;
    m_shpBtn.setBorderColor(color);
    m_shpDefault.setBorderColor(color);
}

void vlHmButton::setHoverColor(forms::OleColor color)
{
    // Shows at the next repaint of the face.
    m_hoverColor = color;
}

void vlHmButton::setClickColor(forms::OleColor color)
{
    m_clickColor = color;
    m_shpFocus.setBorderColor(color);
}

void vlHmButton::setForeColor(forms::OleColor color)
{
    m_foreColor = color;
    m_lblCaption.setForeColor(color);
}

// The face colour is worked out from the hover flag alone: hovered gives m_hoverColor, otherwise
// m_backColor. This is also how the click colour gets cleared once clickSequence has reset
// m_hover.
void vlHmButton::refresh()
{
    m_shpBtn.setFillColor(m_hover ? m_hoverColor : m_backColor);
    m_shpBtn.refresh();
}

// The same hand serves as mouse icon and drag icon, so the pointer keeps its shape when a hover
// starts a drag. It then lays out the children for the current size.
void vlHmButton::initialize()
{
    const QCursor hand = controlframework::pointingHandCursor(HandHotSpot);
    setMouseIcon(hand);
    m_lblDragArea.setDragIcon(hand);
    layout();
}

// Defaults for a newly placed button: the caption is taken from the host's Name extender property.
// The colours and Enabled are the same fallbacks readProperties uses.
void vlHmButton::initProperties()
{
    setCaption(basic::CStr(host().extenderProperty(QStringLiteral("Name"))));
    setBackColorProperty(0xE0E0E0);
    setForeColor(0x80000008);
    setBorderColor(0x80000008);
    setHoverColor(0xC0C0C0);
    setClickColor(0x808080);
    setEnabled(true);
    setExtent(1095, 315);
}

// Each apply call reads the named entry, or takes the given default when it is absent, and hands
// the value to the bound setter; finish() comes after all of them.
void vlHmButton::readProperties(const controlframework::PropertyBag& bag)
{
    controlframework::PropertyReader reader(bag);
    reader.applyText(QStringLiteral("Caption"), host().ambientDisplayName(),
                     std::bind_front(&vlHmButton::setCaption, this));
    reader.applyColor(QStringLiteral("BackColor"), 0xE0E0E0,
                      std::bind_front(&vlHmButton::setBackColorProperty, this));
    reader.applyColor(QStringLiteral("ForeColor"), 0x80000008,
                      std::bind_front(&vlHmButton::setForeColor, this));
    reader.applyColor(QStringLiteral("BorderColor"), 0x80000008,
                      std::bind_front(&vlHmButton::setBorderColor, this));
    reader.applyColor(QStringLiteral("ClickColor"), 0x808080,
                      std::bind_front(&vlHmButton::setClickColor, this));
    reader.applyColor(QStringLiteral("HoverColor"), 0xC0C0C0,
                      std::bind_front(&vlHmButton::setHoverColor, this));
    reader.applyBool(QStringLiteral("Enabled"), true, std::bind_front(&vlHmButton::setEnabled, this));
    reader.finish();
}

// No default value is passed, so every property is written whatever its value.
void vlHmButton::writeProperties(controlframework::PropertyBag& bag) const
{
    bag.write(QStringLiteral("Caption"), m_caption);
    bag.write(QStringLiteral("BackColor"), fromOleColor(m_backColor));
    bag.write(QStringLiteral("ForeColor"), fromOleColor(m_foreColor));
    bag.write(QStringLiteral("BorderColor"), fromOleColor(m_borderColor));
    bag.write(QStringLiteral("HoverColor"), fromOleColor(m_hoverColor));
    bag.write(QStringLiteral("ClickColor"), fromOleColor(m_clickColor));
    bag.write(QStringLiteral("Enabled"), m_enabled);
}

void vlHmButton::resize()
{
    layout();
}

// The guard is false while a layout is already running on m_layoutBusy, so a resize caused by
// moving a child cannot re-enter. At 1095×315: default rectangle at 15,15 and 1065×285, focus
// rectangle at 45,45 and 1005×225, caption top (315−195)/2 = 60 and width 1035.
void vlHmButton::layout()
{
    controlframework::LayoutGuard guard(m_layoutBusy);
    if (!guard)
        return;
    const int32_t w = width();
    const int32_t h = height();
    m_shpBtn.move(0, 0, w, h);
    m_shpDefault.move(15, 15, m_shpBtn.width() - 30, m_shpBtn.height() - 30);
    m_shpFocus.move(45, 45, m_shpBtn.width() - 90, m_shpBtn.height() - 90);
    // Twips are whole numbers here: half a twip is dropped.
    m_lblCaption.move(60, (h - m_lblCaption.height()) / 2, m_shpBtn.width() - 60);
    // The drag label covers the whole control and is raised above the caption, so the mouse is
    // caught even over the text.
    m_lblDragArea.move(0, 0, w, h);
    m_lblDragArea.bringToFront();
}

// A disabled button returns early and keeps its hover state and drag as they are.
void vlHmButton::endHover()
{
    if (!m_enabled)
        return;
    m_lblDragArea.endDrag();
    m_hover = false;
    refresh();
}

// Gives the same Leave handling to drags reported on the control itself, not only on the top
// label.
void vlHmButton::dragOver(Element*, DragState state)
{
    if (state == DragState::Leave)
        endHover();
}

void vlHmButton::click()
{
    clickSequence();
}

void vlHmButton::accessKeyPress(int character)
{
    // Default and Cancel are read at the moment the key comes.
    if ((character == CharEnter && extenderFlag(host(), QStringLiteral("Default"))) ||
        (character == CharEscape && extenderFlag(host(), QStringLiteral("Cancel"))))
        clickSequence();
}

// Only DisplayAsDefault is handled: the default rectangle's visibility follows the host's value at
// the time of the change.
void vlHmButton::ambientChanged(const QString& name)
{
    if (name != QLatin1String("DisplayAsDefault"))
        return;
    m_showDefault = host().ambientDisplayAsDefault();
    m_shpDefault.setVisible(m_showDefault);
}

// The focus rectangle is drawn in the click colour (see setClickColor).
void vlHmButton::enterFocus()
{
    m_shpFocus.setVisible(true);
    m_shpFocus.refresh();
}

void vlHmButton::exitFocus()
{
    m_shpFocus.setVisible(false);
    m_shpFocus.refresh();
}

void vlHmButton::clickSequence()
{
    // A disabled button never clicks, whichever way the click comes.
    if (!m_enabled)
        return;
    // The face is repainted at once when the widget is visible, so the click colour is drawn now
    // rather than at some later paint.
    m_shpBtn.setFillColor(m_clickColor);
    if (QWidget* w = widget(); w && w->isVisible())
        w->repaint();
    // A host may release the button in its handler (a Close button that unloads its
    // form): then nothing of it is touched any more.
    if (!fireEvent(*this, button::event::Click, QStringLiteral("Click")))
        return;
    // After the hold, hover is cleared and the face goes back to the back colour, even if the
    // pointer is still over the button; the next mouse move brings the hover back.
    forms::Sleep(ClickHoldMs);
    m_hover = false;
    refresh();
}

} // namespace usercontrols
