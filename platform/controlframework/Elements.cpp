/*
 * Implements the elements a control draws for itself: a base element plus shapes, labels and
 * images that paint onto a QPainter. The base keeps a twip rectangle, visibility and enabled
 * state, and it passes z-order, drag and repaint requests to its owning control. Each setter in
 * this file stores its value and then reaches changed(), which asks the owner to repaint. move
 * also calls the widthChanged hook when the width really differs, so an auto-sized, word-wrapped
 * label can recompute its height. Label's fitText resizes through move, so a resize takes the same
 * path. Destroying an element tells its owner to forget it.
 */
#include "platform/controlframework/Elements.h"

#include "platform/controlframework/Control.h"
#include "platform/forms/Twips.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace controlframework {

// Each of the four values is converted on its own, so width and height are rounded by themselves
// and are not taken from the converted right and bottom edges.
QRect twipsToPixels(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return QRect(forms::twipsToPixels(left), forms::twipsToPixels(top), forms::twipsToPixels(width),
                 forms::twipsToPixels(height));
}

Element::Element(Control& owner, QString name) : m_owner(owner), m_name(std::move(name)) {}

Element::~Element()
{
    // Notifies the owner while this element still exists, so the owner can drop it from what it
    // keeps about its elements.
    m_owner.forget(*this);
}

void Element::move(int32_t left, std::optional<int32_t> top, std::optional<int32_t> width,
                   std::optional<int32_t> height)
{
    // The width is remembered before assignment so that widthChanged fires only on a real change.
    // Label's widthChanged may call fitText, which calls move again with the same width, so the
    // nesting stops after one level.
    const int32_t oldWidth = m_width;
    // Only left is required; a nullopt top, width or height keeps its current value.
    m_left = left;
    m_top = top.value_or(m_top);
    m_width = width.value_or(m_width);
    m_height = height.value_or(m_height);
    if (m_width != oldWidth)
        widthChanged();
    changed();
}

void Element::setVisible(bool visible)
{
    m_visible = visible;
    // Hiding an element that is being dragged ends its drag, so the owner is not left with a
    // hidden drag source.
    if (!visible && isDragging())
        endDrag();
    changed();
}

void Element::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed();
}

void Element::bringToFront()
{
    m_owner.bringToFront(*this);
}

void Element::refresh()
{
    changed();
}

void Element::changed()
{
    m_owner.repaint();
}

QRect Element::pixelRect() const
{
    return twipsToPixels(m_left, m_top, m_width, m_height);
}

void Element::beginDrag()
{
    m_owner.beginDrag(*this);
}

void Element::endDrag()
{
    m_owner.endDrag(*this);
}

bool Element::isDragging() const
{
    // Compares identity: the element is dragging only while the owner's drag source is this very
    // object.
    return m_owner.dragSource() == this;
}

// --- Shape

void Shape::setKind(ShapeKind kind)
{
    m_kind = kind;
    changed();
}
void Shape::setFilled(bool filled)
{
    m_filled = filled;
    changed();
}
void Shape::setFillColor(forms::OleColor color)
{
    m_fillColor = color;
    changed();
}
void Shape::setBorderColor(forms::OleColor color)
{
    m_borderColor = color;
    changed();
}
void Shape::setBorderWidth(int width)
{
    // A negative width is clamped to 0, which paint treats as no border.
    m_borderWidth = std::max(0, width);
    changed();
}

namespace {

// Where a border band `width` pixels wide, centred on an outline edge at `edge`
// (pixels, not rounded), starts on the pixel grid. A band that falls half a pixel
// off the grid goes to the shape's inside (`leading`: the left or top edge), so a
// one-pixel border on whole pixels lies just inside the shape, as it always did. A
// band that would reach past the control's client area (0 to `limit`) is moved in
// to lie along its edge.
int bandStart(double edge, int width, bool leading, int limit)
{
    const double start = edge - width / 2.0;
    // Rounds half-pixel starts inward. With edge 10.0 and width 1, start is 9.5; leading gives
    // floor(10.0)=10, and a trailing edge at 50.0 gives ceil(49.0)=49. Both bands lie inside the
    // shape.
    const int pixel = int(leading ? std::floor(start + 0.5) : std::ceil(start - 0.5));
    // The upper bound is limit minus width, floored at 0 so that std::clamp always gets lo <= hi.
    // With limit 100 and width 3, a band may start at 0 to 97 at most.
    return std::clamp(pixel, 0, std::max(0, limit - width));
}

} // namespace

void Shape::paint(QPainter& painter) const
{
    const double px = forms::TwipsPerPixel;
    // The rectangle is kept in fractional pixels, so bandStart alone decides how the edges round.
    QRectF r(left() / px, top() / px, width() / px, height() / px);
    // Square-like kinds use the largest centred square. For example, 60x40 px at the origin
    // becomes side 40, spanning x 10 to 50.
    if (m_kind == ShapeKind::Square || m_kind == ShapeKind::Circle || m_kind == ShapeKind::RoundedSquare) {
        const double side = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QWidget* surface = owner().widget();
    // Without a widget, the limit is the shape's own far edge rounded up, so bands are clamped to
    // the shape itself.
    const int limitX = surface ? surface->width() : int(std::ceil(r.right()));
    const int limitY = surface ? surface->height() : int(std::ceil(r.bottom()));
    const int w = m_borderWidth;
    // The border is centred on the outline: half of it lies outside the shape's
    // rectangle, so a control that insets its shape by half the border's thickness
    // gets a border that reaches its edges.
    const int x0 = bandStart(r.left(), w, true, limitX);
    const int y0 = bandStart(r.top(), w, true, limitY);
    // The max keeps the trailing band from starting before the leading one when the shape is
    // thinner than its border. This keeps the outer size at least w.
    const int x1 = std::max(x0, bandStart(r.right(), w, false, limitX));
    const int y1 = std::max(y0, bandStart(r.bottom(), w, false, limitY));
    // Spans from the start of the leading band to the end of the trailing one. For example, x0=10,
    // x1=49 and w=1 give a width of 40.
    const QRect outer(x0, y0, x1 + w - x0, y1 + w - y0);
    const QColor fill = forms::toQColor(m_fillColor);
    const QColor border = forms::toQColor(m_borderColor);

    painter.save();
    if (m_kind == ShapeKind::Rectangle || m_kind == ShapeKind::Square) {
        // Whole pixels, so the border's outermost pixels are exactly where the bands say.
        if (m_filled)
            painter.fillRect(w > 0 ? outer : r.toRect(), fill);
        if (w > 0) {
            // Draws the top, bottom, left and right bands. The corners are covered twice with the
            // same colour.
            painter.fillRect(QRect(x0, y0, outer.width(), w), border);
            painter.fillRect(QRect(x0, y1, outer.width(), w), border);
            painter.fillRect(QRect(x0, y0, w, outer.height()), border);
            painter.fillRect(QRect(x1, y0, w, outer.height()), border);
        }
        // Restored before the early return so that save and restore stay paired.
        painter.restore();
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(m_filled ? QBrush(fill) : QBrush(Qt::NoBrush));
    QRectF outline = r;
    if (w > 0) {
        // The pen runs along the middle of the bands.
        const double half = w / 2.0;
        // The pen is centred in each band. For example, w=2 and x0=9 give a pen centre at 10,
        // covering pixels 9 to 11.
        outline = QRectF(QPointF(x0 + half, y0 + half), QPointF(x1 + half, y1 + half));
        painter.setPen(QPen(border, w));
    } else {
        painter.setPen(Qt::NoPen);
    }
    // The corner radius is one sixth of the shorter side, measured after the square adjustment.
    // For example, 60x30 px gives 5.
    const double radius = std::min(r.width(), r.height()) / 6.0;
    switch (m_kind) {
    case ShapeKind::Oval:
    case ShapeKind::Circle:
        painter.drawEllipse(outline);
        break;
    // Reached by RoundedRectangle and RoundedSquare, since Rectangle and Square returned earlier.
    default:
        painter.drawRoundedRect(outline, radius, radius);
        break;
    }
    painter.restore();
}

// --- Label

void Label::setCaption(const QString& caption)
{
    // An unchanged caption returns at once, so there is no resize or repaint, and onChange fires
    // only on a real change.
    if (caption == m_caption)
        return;
    m_caption = caption;
    fitText();
    changed();
    if (onChange)
        onChange();
}

void Label::setFont(const FontInfo& font)
{
    m_font = font;
    fitText();
    changed();
}
void Label::setForeColor(forms::OleColor color)
{
    m_foreColor = color;
    changed();
}
void Label::setBackColor(forms::OleColor color)
{
    m_backColor = color;
    changed();
}
void Label::setOpaque(bool opaque)
{
    m_opaque = opaque;
    changed();
}
void Label::setAlignment(Alignment alignment)
{
    m_alignment = alignment;
    changed();
}
void Label::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    fitText();
    changed();
}
void Label::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    fitText();
    changed();
}

void Label::widthChanged()
{
    // Only a wrapped label's height depends on its width. A single-line auto-size sets the width
    // itself.
    if (m_wordWrap)
        fitText();
}

void Label::fitText()
{
    // A label that is not auto-sized keeps the geometry it was given.
    if (!m_autoSize)
        return;
    const QFontMetrics metrics(m_font.toQFont());
    if (m_wordWrap) {
        // Wraps at the current width, at least 1 pixel, with a tall box so every line is measured.
        // The height is kept to at least one line, even for an empty caption.
        const QRect r = metrics.boundingRect(QRect(0, 0, std::max(1, forms::twipsToPixels(width())), 100000),
                                             Qt::TextWordWrap, m_caption);
        move(left(), top(), width(), forms::pixelsToTwips(std::max(r.height(), metrics.height())));
    } else {
        // Unwrapped, the label takes the natural size of one line, and its width becomes the text
        // width.
        const QSize s = metrics.size(0, m_caption);
        move(left(), top(), forms::pixelsToTwips(s.width()),
             forms::pixelsToTwips(std::max(s.height(), metrics.height())));
    }
}

void Label::setFitsTextToBox(bool fit)
{
    m_fitToBox = fit;
    changed();
}

int Label::drawingFlags() const
{
    // Center, and any value other than Left or Right, maps to horizontal centring.
    const int flags = m_alignment == Alignment::Left    ? Qt::AlignLeft
                      : m_alignment == Alignment::Right ? Qt::AlignRight
                                                        : Qt::AlignHCenter;
    return flags | Qt::AlignTop | (m_wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

QFont Label::drawingFont() const
{
    QFont font = m_font.toQFont();
    // Shrinking applies only to a fixed-size, word-wrapped label that has text.
    if (!m_fitToBox || !m_wordWrap || m_autoSize || m_caption.isEmpty())
        return font;
    // Below this the text would no longer be readable; it is then cut as it was.
    constexpr int SmallestPixels = 7;
    const QRect box = pixelRect();
    // Steps down one pixel at a time. For example, a 16 px font whose text fits only at 13 px
    // tries 16, 15, 14 and 13, then returns 13.
    for (int pixels = font.pixelSize(); pixels >= SmallestPixels; --pixels) {
        font.setPixelSize(pixels);
        const QRect needed =
            QFontMetrics(font).boundingRect(QRect(0, 0, box.width(), 100000), drawingFlags(), m_caption);
        if (needed.width() <= box.width() && needed.height() <= box.height())
            return font;
    }
    // When no size down to the smallest fits, the font is rebuilt at its set size, and the text is
    // clipped in paint.
    return m_font.toQFont();
}

void Label::paint(QPainter& painter) const
{
    const QRect r = pixelRect();
    if (m_opaque)
        painter.fillRect(r, forms::toQColor(m_backColor));
    painter.save();
    painter.setFont(drawingFont());
    // A disabled label draws in the system gray-text colour.
    painter.setPen(isEnabled() ? forms::toQColor(m_foreColor)
                               : forms::toQColor(forms::systemOleColor(forms::SystemColor::GrayText)));
    // Clipping keeps overflowing text inside the label's rectangle.
    painter.setClipRect(r);
    painter.drawText(r, drawingFlags(), m_caption);
    painter.restore();
}

// --- Image

void Image::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    // A null picture keeps the element's current size.
    if (!picture.isNull())
        move(left(), top(), forms::pixelsToTwips(picture.width()), forms::pixelsToTwips(picture.height()));
    changed();
}

void Image::paint(QPainter& painter) const
{
    if (!m_picture.isNull())
        painter.drawPixmap(pixelRect().topLeft(), m_picture);
}

} // namespace controlframework
