/*
 * A hyperlink-style label built from a caption label and a picture of the hand pointer. The
 * single-line form lets the caption size itself. The multi-line form wraps inside a fixed box. In
 * both, sizeToCaption fits the control to the label and fires Resize. Moving the pointer over the
 * caption starts a drag, so leaving ends the hover. A drop or click raises a HyperJump event that
 * can be cancelled, opens the URL with the desktop when it passes mayOpen, then fires Click.
 * refresh() sets colour, weight and underline from the Selected and Hover state. m_busy marks
 * stretches where the control is changing itself: resize and show skip their work then, and mouse
 * moves are ignored.
 */
#include "controls/usercontrols/vlHmLinkLabel.h"

#include "controls/usercontrols/ControlSupport.h"
#include "controls/usercontrols/Identities.h"
#include "controls/usercontrols/MemberIds.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/controlframework/Font.h"
#include "platform/shell/ProgramStarter.h"

#include <QUrl>
#include <QWidget>

namespace usercontrols {

using automation::Args;
using basic::Variant;
using controlframework::DragState;
using controlframework::Element;
using controlframework::fromOleColor;
using controlframework::MousePointer;
using controlframework::toOleColor;

namespace {

// The fixed box for the multi-line form.
constexpr int32_t MultiLineWidth = 1350;
constexpr int32_t MultiLineHeight = 390;
// Given as the source of the error that setBackStyle throws.
const QString BackStyleSource = QStringLiteral("HyperLabel.BackStyle");

// The desktop opens what it is given with its own default program; only web and
// mail addresses are handed over, never a file or a command.
bool mayOpen(const QString& text)
{
    // Strict parsing refuses malformed text. An http or https address needs a host, and a mailto
    // needs a non-empty path. Every other scheme, a file one included, is refused.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

} // namespace

// A default-built label is the single-line form.
vlHmLinkLabel::vlHmLinkLabel() : vlHmLinkLabel(Lines::Single) {}

vlHmLinkLabel::vlHmLinkLabel(Lines lines)
    : m_lock(liveObjects()), m_lines(lines), m_lblCaption(addLabel(QStringLiteral("lblCaption"))),
      m_imgCursor(addImage(QStringLiteral("imgCursor")))
{
    const bool multi = m_lines == Lines::Multi;
    m_lblCaption.setOpaque(false);
    m_lblCaption.setAlignment(controlframework::Alignment::Left);
    if (multi) {
        m_lblCaption.move(0, 0, MultiLineWidth, MultiLineHeight);
        m_lblCaption.setWordWrap(true);
        // The fixed area is sized for the design font: a wider substitute font would
        // cut the caption's last words.
        m_lblCaption.setFitsTextToBox(true);
    } else {
        m_lblCaption.setAutoSize(true);
    }
    // Change fires only when sizeToCaption's Resize event returned true; a false return stops
    // further work, as in the click paths.
    m_lblCaption.onChange = [this] {
        if (sizeToCaption())
            fireEvent(*this, linklabel::event::Change, QStringLiteral("Change"));
    };
    // Not while selected, during the control's own changes, or with Hover turned off; m_hoverFlag
    // records that the pointer is over the caption.
    m_lblCaption.onMouseMove = [this] {
        if (m_selected || m_busy || !m_hover)
            return;
        m_lblCaption.beginDrag();
        m_hoverFlag = true;
        refresh();
    };
    // A Leave ends the drag and the hover look, except when the label is selected or Hover is off.
    m_lblCaption.onDragOver = [this](Element*, DragState state) {
        if (state != DragState::Leave || m_selected || !m_hover)
            return;
        m_lblCaption.endDrag();
        m_hoverFlag = false;
        refresh();
    };
    m_lblCaption.onDragDrop = [this](Element*) { captionDropped(); };
    m_lblCaption.onClick = [this] { captionClicked(); };

    // A copy of the hand the pointer shows; no code uses it.
    const QPoint hotSpot = multi ? HandHotSpot : LinkLabelHotSpot;
    m_imgCursor.setPicture(controlframework::pointingHandCursor(hotSpot).pixmap());
    if (multi)
        m_imgCursor.move(240, 840);
    else
        m_imgCursor.move(480, 900);
    m_imgCursor.bringToFront();

    setMouseIcon(controlframework::pointingHandCursor(hotSpot));
    // Only the single-line form switches to the custom pointer here; hyperJump sets the custom
    // pointer again after opening, for either form.
    if (!multi)
        setMousePointer(MousePointer::Custom);
    // Acts like a label: never takes the focus.
    widget()->setFocusPolicy(Qt::NoFocus);
}

// Built once and shared. The Font getter hands out a font object whose changes come back through
// fontChanged. ScaleHeight and ScaleWidth have only getters and report the control's own size.
// HyperJump returns hyperJump's result code.
const automation::MemberTable<vlHmLinkLabel>& vlHmLinkLabel::table()
{
    using L = vlHmLinkLabel;
    static const auto t =
        automation::MemberTable<vlHmLinkLabel>()
            .property(
                linklabel::BackColor, "BackColor", [](L& l, Args&) { return fromOleColor(l.m_backColor); },
                [](L& l, Args&, const Variant& v) { l.setBackColorProperty(toOleColor(v)); })
            .property(
                linklabel::BackStyle, "BackStyle", [](L& l, Args&) { return Variant(l.backStyle()); },
                [](L& l, Args&, const Variant& v) { l.setBackStyle(basic::CLng(v)); })
            .property(
                linklabel::Caption, "Caption", [](L& l, Args&) { return Variant(l.caption()); },
                [](L& l, Args&, const Variant& v) { l.setCaption(basic::CStr(v)); })
            .property(
                linklabel::ForeColor, "ForeColor", [](L& l, Args&) { return fromOleColor(l.m_foreColor); },
                [](L& l, Args&, const Variant& v) { l.setForeColor(toOleColor(v)); })
            .property(
                linklabel::Enabled, "Enabled", [](L& l, Args&) { return Variant(l.m_enabled); },
                [](L& l, Args&, const Variant& v) { l.setEnabled(basic::CBool(v)); })
            .property(
                linklabel::Font, "Font",
                [](L& l, Args&) {
                    return labelFontObject(l, l.m_lblCaption,
                                           [&l](const controlframework::FontInfo& f) { l.fontChanged(f); });
                },
                [](L& l, Args&, const Variant& v) { l.setFont(assignedFont(v)); })
            .property(
                linklabel::Hover, "Hover", [](L& l, Args&) { return Variant(l.m_hover); },
                [](L& l, Args&, const Variant& v) { l.setHover(basic::CBool(v)); })
            .property(
                linklabel::URL, "URL", [](L& l, Args&) { return Variant(l.m_url); },
                [](L& l, Args&, const Variant& v) { l.setUrl(basic::CStr(v)); })
            .property(linklabel::ScaleHeight, "ScaleHeight", [](L& l, Args&) { return Variant(l.height()); })
            .property(linklabel::ScaleWidth, "ScaleWidth", [](L& l, Args&) { return Variant(l.width()); })
            .method(linklabel::HyperJump, "HyperJump",
                    [](L& l, Args& a) { return Variant(l.hyperJump(basic::CStr(argument(a, 0)))); })
            .method(linklabel::Refresh, "Refresh",
                    [](L& l, Args&) {
                        l.refresh();
                        return Variant();
                    })
            .property(
                linklabel::Selected, "Selected", [](L& l, Args&) { return Variant(l.m_selected); },
                [](L& l, Args&, const Variant& v) { l.setSelected(basic::CBool(v)); });
    return t;
}

void vlHmLinkLabel::setBackColorProperty(forms::OleColor color)
{
    m_backColor = color;
    setBackColor(color);
    propertyChanged(QStringLiteral("BackColor"));
}

// Only 0 (transparent) and 1 (opaque) are taken; 2 throws InvalidPropertyValue with
// BackStyleSource as its source.
void vlHmLinkLabel::setBackStyle(int32_t style)
{
    if (style != 0 && style != 1)
        throw basic::RuntimeError(basic::err::InvalidPropertyValue, QStringLiteral("Illegal Property Value"),
                                  BackStyleSource);
    setOpaque(style == 1);
    propertyChanged(QStringLiteral("BackStyle"));
}

QString vlHmLinkLabel::caption() const
{
    return m_lblCaption.caption();
}

void vlHmLinkLabel::setCaption(const QString& caption)
{
    m_lblCaption.setCaption(caption);
    propertyChanged(QStringLiteral("Caption"));
}

// The colour reaches the caption through refresh(), which decides when the stored fore colour is
// shown.
void vlHmLinkLabel::setForeColor(forms::OleColor color)
{
    m_foreColor = color;
    refresh();
    propertyChanged(QStringLiteral("ForeColor"));
}

void vlHmLinkLabel::setEnabled(bool enabled)
{
    // A disabled control gets no mouse input: it neither hovers nor clicks.
    m_enabled = enabled;
    widget()->setEnabled(enabled);
    propertyChanged(QStringLiteral("Enabled"));
}

controlframework::FontInfo vlHmLinkLabel::font() const
{
    return m_lblCaption.font();
}

// Unlike fontChanged, this refreshes, so bold and underline are set again from the state right
// after the new font is applied.
void vlHmLinkLabel::setFont(const controlframework::FontInfo& font)
{
    m_lblCaption.setFont(font);
    sizeToCaption();
    refresh();
    propertyChanged(QStringLiteral("Font"));
}

void vlHmLinkLabel::fontChanged(const controlframework::FontInfo& font)
{
    // A change made through the font object: the caption takes it as it is (the next
    // Refresh brings the weight and underline back in line with the state).
    m_lblCaption.setFont(font);
    sizeToCaption();
    propertyChanged(QStringLiteral("Font"));
}

void vlHmLinkLabel::setHover(bool hover)
{
    m_hover = hover;
    refresh();
    propertyChanged(QStringLiteral("Hover"));
}

void vlHmLinkLabel::setUrl(const QString& url)
{
    m_url = url;
    propertyChanged(QStringLiteral("URL"));
}

void vlHmLinkLabel::setSelected(bool selected)
{
    m_selected = selected;
    refresh();
    propertyChanged(QStringLiteral("Selected"));
}

// Empty gives 0 and a refused address gives Refused, both without starting anything. Otherwise the
// hourglass shows while xdg-open is started, and the result is Opened or NotOpened.
int32_t vlHmLinkLabel::hyperJump(const QString& url)
{
    if (url.isEmpty())
        return 0;
    // Like a failed open, a refused address is only the result code.
    if (!mayOpen(url))
        return Refused;
    setMousePointer(MousePointer::Hourglass);
    const bool started = shell::startProgram(QStringLiteral("xdg-open"), {url});
    setMousePointer(MousePointer::Custom);
    return started ? Opened : NotOpened;
}

// Selected: fore colour, no underline, bold. Otherwise not bold, and the underline follows Hover:
// Hover off gives always underlined; Hover on gives underlined only while m_hoverFlag is set. A
// change in weight changes the text width, so those branches resize. While hovered, the fore
// colour is left as it is. m_busy is set around the label refresh so the show and resize calls it
// causes do nothing.
void vlHmLinkLabel::refresh()
{
    controlframework::FontInfo font = m_lblCaption.font();
    auto applyFont = [&] { m_lblCaption.setFont(font); };
    if (m_selected) {
        if (m_lblCaption.foreColor() != m_foreColor)
            m_lblCaption.setForeColor(m_foreColor);
        if (font.underline) {
            font.underline = false;
            applyFont();
        }
        if (!font.bold) {
            font.bold = true;
            applyFont();
            sizeToCaption();
        }
    } else {
        if (font.bold) {
            font.bold = false;
            applyFont();
            sizeToCaption();
        }
        const bool underline = m_hover ? m_hoverFlag : true;
        if (!m_hover || !m_hoverFlag) {
            if (m_lblCaption.foreColor() != m_foreColor)
                m_lblCaption.setForeColor(m_foreColor);
        }
        if (font.underline != underline) {
            font.underline = underline;
            applyFont();
        }
    }
    m_busy = true;
    m_lblCaption.refresh();
    m_busy = false;
}

bool vlHmLinkLabel::sizeToCaption()
{
    // m_busy stops the resize() that setExtent causes from re-entering. A hidden label is shown
    // first, and the return value is the Resize event's result.
    m_busy = true;
    if (!m_lblCaption.isVisible())
        m_lblCaption.setVisible(true);
    setExtent(m_lblCaption.width(), m_lblCaption.height());
    m_busy = false;
    return fireEvent(*this, linklabel::event::Resize, QStringLiteral("Resize"));
}

// The handler may set the cancel argument to true. False comes back only when raising the event
// fails; true means the jump was cancelled or has run. hyperJump's own result code is not used
// here.
bool vlHmLinkLabel::jumpUnlessCancelled()
{
    Args cancel{Variant(false)};
    if (!raiseEvent(linklabel::event::HyperJump, QStringLiteral("HyperJump"), cancel))
        return false;
    if (!cancel.empty() && basic::CBool(cancel[0]))
        return true;
    hyperJump(m_url);
    return true;
}

// A host may release the control in HyperJump or Click (a link that closes its
// form): the click then stops there and touches nothing more of it.
void vlHmLinkLabel::captionDropped()
{
    // A drop on a selected label is ignored.
    if (m_selected)
        return;
    m_busy = true;
    // On an early return m_busy stays set and nothing more is touched, since the control may
    // already be gone.
    if (!jumpUnlessCancelled() || !fireEvent(*this, linklabel::event::Click, QStringLiteral("Click")))
        return;
    m_busy = false;
    m_hoverFlag = false;
    refresh();
}

// Unlike captionDropped, this does not check Selected and does not reset the hover look
// afterwards.
void vlHmLinkLabel::captionClicked()
{
    m_busy = true;
    if (!jumpUnlessCancelled())
        return;
    m_busy = false;
    fireEvent(*this, linklabel::event::Click, QStringLiteral("Click"));
}

// Puts the caption back at the top-left corner, keeping its size.
void vlHmLinkLabel::initialize()
{
    m_lblCaption.setDragIcon(
        controlframework::pointingHandCursor(m_lines == Lines::Multi ? HandHotSpot : LinkLabelHotSpot));
    m_lblCaption.move(0, 0);
}

// Fields are set directly rather than through the setters, so no change notices fire. m_busy
// covers the label changes, then a single sizeToCaption runs once it is cleared.
void vlHmLinkLabel::initProperties()
{
    m_backColor = 0x8000000F;
    m_foreColor = 0x80000012;
    m_selected = false;
    m_hover = true;
    m_url.clear();
    m_busy = true;
    if (m_lines == Lines::Multi) {
        m_lblCaption.setHeight(MultiLineHeight);
        m_lblCaption.setWordWrap(true);
    }
    m_lblCaption.setCaption(host().ambientDisplayName());
    m_lblCaption.setForeColor(m_foreColor);
    m_lblCaption.setFont(host().ambientFont());
    setBackColor(m_backColor);
    setOpaque(true);
    m_busy = false;
    sizeToCaption();
}

// The multi-line form appends "Multi Line" to the host's display name.
QString vlHmLinkLabel::readCaptionDefault() const
{
    const QString name = host().ambientDisplayName();
    return m_lines == Lines::Multi ? name + QStringLiteral("Multi Line") : name;
}

// Same pattern as initProperties: fields are read straight from the bag, label changes run under
// m_busy, and a single sizeToCaption comes at the end.
void vlHmLinkLabel::readProperties(const controlframework::PropertyBag& bag)
{
    controlframework::PropertyReader reader(bag);
    m_backColor = reader.readColor(QStringLiteral("BackColor"), 0x8000000F);
    m_foreColor = reader.readColor(QStringLiteral("ForeColor"), 0x80000012);
    m_hover = reader.readBool(QStringLiteral("Hover"), true);
    m_url = reader.readText(QStringLiteral("URL"), QString());
    m_busy = true;
    m_lblCaption.setCaption(reader.readText(QStringLiteral("Caption"), readCaptionDefault()));
    m_lblCaption.setFont(reader.readFont(QStringLiteral("Font"), host().ambientFont()));
    if (m_lines == Lines::Multi)
        m_lblCaption.setWordWrap(true);
    setBackColor(m_backColor);
    // Applied directly: neither the 0-or-1 check nor a change notice.
    setOpaque(reader.readInteger(QStringLiteral("BackStyle"), 1) != 0);
    m_enabled = reader.readBool(QStringLiteral("Enabled"), true);
    widget()->setEnabled(m_enabled);
    m_busy = false;
    sizeToCaption();
    reader.finish();
}

// Each value is written with its default. BackStyle is written as a 16-bit value, and the
// caption's default is the plain display name.
void vlHmLinkLabel::writeProperties(controlframework::PropertyBag& bag) const
{
    const QString name = host().ambientDisplayName();
    bag.write(QStringLiteral("Caption"), m_lblCaption.caption(), name);
    bag.write(QStringLiteral("Font"), controlframework::makeFont(m_lblCaption.font()),
              controlframework::makeFont(host().ambientFont()));
    bag.write(QStringLiteral("BackStyle"), int16_t(backStyle()), int16_t(1));
    bag.write(QStringLiteral("Enabled"), m_enabled, true);
    bag.write(QStringLiteral("BackColor"), fromOleColor(m_backColor), fromOleColor(0x8000000F));
    bag.write(QStringLiteral("ForeColor"), fromOleColor(m_foreColor), fromOleColor(0x80000012));
    bag.write(QStringLiteral("Hover"), m_hover, true);
    bag.write(QStringLiteral("URL"), m_url, QString());
}

// Skipped while the control is resizing or refreshing itself, which would otherwise loop back
// through sizeToCaption.
void vlHmLinkLabel::resize()
{
    if (!m_busy)
        sizeToCaption();
}

// Skipped while busy, so a show caused by sizeToCaption making the label visible does not refresh
// again.
void vlHmLinkLabel::show()
{
    if (!m_busy)
        refresh();
}

} // namespace usercontrols
