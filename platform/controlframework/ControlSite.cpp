/*
 * Places a control in a host. The site creates the object or takes it, refuses anything that is
 * not a Control, puts the control's widget under the host's parent, becomes the control's host and
 * runs Initialize. Later, initNew or load is followed by a setExtent that runs the first Resize,
 * save runs WriteProperties, and destruction runs Terminate and then releases the host. The host's
 * code works with an Extender. It answers Name, Left, Top, Width, Height, Visible, Default, Cancel
 * and Move itself and forwards every other member to the control. Default and Cancel on a control
 * that acts like a button become window shortcuts that deliver Enter or Esc as access keys.
 */
#include "platform/controlframework/ControlSite.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/automation/MemberTable.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/forms/Twips.h"

#include <QKeySequence>
#include <QLayout>
#include <QShortcut>
#include <QWidget>

namespace controlframework {

using automation::Args;
using automation::DispId;
using automation::Invoke;
using basic::Variant;

namespace {

// The characters Enter and Esc reach a control with.
constexpr int CharEnter = 13;
// These are the ASCII codes of carriage return and escape, as accessKeyPress receives them.
constexpr int CharEscape = 27;

// The object the host's code holds: the extender's members in front of the control's.
class Extender : public automation::Object
{
public:
    // The extender holds its own reference to the control object, so the control's members keep
    // working after the site detaches it.
    Extender(ControlSite& site, automation::ObjectRef control) : m_site(&site), m_control(std::move(control))
    {
    }

    // Called by the site's destructor. From then on the extender's own members throw
    // ObjectVariableNotSet, while the control's members are still forwarded.
    void detach() { m_site = nullptr; }

    QString className() const override { return m_control->className(); }
    // Extender names are matched first, regardless of case, so a control member with the same name
    // as an extender member cannot be reached by name.
    DispId idOfName(const QString& name) const override
    {
        for (const auto& [id, member] : table().members())
            if (member.compare(name, Qt::CaseInsensitive) == 0)
                return id;
        return m_control->idOfName(name);
    }
    Variant invoke(DispId id, Invoke kind, Args& args, const Variant& value) override
    {
        // Only ids whose upper 16 bits are 0x8001 are treated as extender ids; every other id is
        // forwarded untouched.
        if ((uint32_t(id) & 0xFFFF0000u) != 0x80010000u)
            return m_control->invoke(id, kind, args, value);
        if (!m_site)
            throw basic::RuntimeError(basic::err::ObjectVariableNotSet,
                                      QStringLiteral("The control is no longer placed"));
        return table().invoke(*this, id, kind, args, value);
    }
    void invokePutByRef(DispId id, Args& args, Variant& value) override
    {
        // A by-reference put of an extender id goes through invoke as a plain PropertyPut, so
        // nothing is written back into `value`.
        if ((uint32_t(id) & 0xFFFF0000u) != 0x80010000u)
            m_control->invokePutByRef(id, args, value);
        else
            invoke(id, Invoke::PropertyPut, args, value);
    }

private:
    static const automation::MemberTable<Extender>& table()
    {
        using E = Extender;
        // Built once on first use and shared by every extender. Default and Cancel have no setter
        // here; they are read from the site's state through extenderProperty.
        static const auto t =
            automation::MemberTable<Extender>()
                .property(extender::Name, "Name", [](E& e, Args&) { return Variant(e.m_site->name()); })
                .property(
                    extender::Left, "Left", [](E& e, Args&) { return Variant(e.m_site->left()); },
                    [](E& e, Args&, const Variant& v) { e.place(basic::CLng(v), {}, {}, {}); })
                .property(
                    extender::Top, "Top", [](E& e, Args&) { return Variant(e.m_site->top()); },
                    [](E& e, Args&, const Variant& v) { e.place({}, basic::CLng(v), {}, {}); })
                .property(
                    extender::Width, "Width",
                    [](E& e, Args&) { return Variant(e.m_site->control().width()); },
                    [](E& e, Args&, const Variant& v) { e.place({}, {}, basic::CLng(v), {}); })
                .property(
                    extender::Height, "Height",
                    [](E& e, Args&) { return Variant(e.m_site->control().height()); },
                    [](E& e, Args&, const Variant& v) { e.place({}, {}, {}, basic::CLng(v)); })
                .property(
                    extender::Visible, "Visible", [](E& e, Args&) { return Variant(e.m_site->isVisible()); },
                    [](E& e, Args&, const Variant& v) { e.m_site->setVisible(basic::CBool(v)); })
                .property(extender::Default, "Default",
                          [](E& e, Args&) { return e.m_site->extenderProperty(QStringLiteral("Default")); })
                .property(extender::Cancel, "Cancel",
                          [](E& e, Args&) { return e.m_site->extenderProperty(QStringLiteral("Cancel")); })
                .method(extender::Move, "Move", [](E& e, Args& a) {
                    // Move Left, [Top], [Width], [Height]
                    automation::checkArgCount(a, 1, 4);
                    auto arg = [&](size_t i) -> std::optional<int32_t> {
                        // A missing argument becomes nullopt, so place keeps the current value for
                        // it.
                        const Variant& v = automation::optionalArg(a, i);
                        return v.isMissing() ? std::nullopt : std::optional<int32_t>(basic::CLng(v));
                    };
                    // Move 120 sets Left to 120 and keeps Top, Width and Height as they are.
                    e.place(arg(0), arg(1), arg(2), arg(3));
                    return Variant();
                });
        return t;
    }

    // Fills each value that is not given from the site's current position or the control's current
    // size, then makes a single move. Setting Width to 2000, for example, keeps Left, Top and
    // Height.
    void place(std::optional<int32_t> left, std::optional<int32_t> top, std::optional<int32_t> width,
               std::optional<int32_t> height)
    {
        // Never null here: invoke throws before the table runs when the site has detached.
        ControlSite& s = *m_site;
        s.move(left.value_or(s.left()), top.value_or(s.top()), width.value_or(s.control().width()),
               height.value_or(s.control().height()));
    }

    ControlSite* m_site;
    automation::ObjectRef m_control;
};

} // namespace

ControlSite::ControlSite(const QString& classIdOrProgId, const QString& name, QWidget* parent) : m_name(name)
{
    // Resolves either a class id or a ProgID through the class registry.
    attach(automation::createObject(classIdOrProgId), parent);
}

ControlSite::ControlSite(automation::ObjectRef control, const QString& name, QWidget* parent) : m_name(name)
{
    attach(std::move(control), parent);
}

void ControlSite::attach(automation::ObjectRef control, QWidget* parent)
{
    // Any object that is not a Control, null included, is refused; a null object is named
    // "Nothing" in the error.
    m_control = dynamic_cast<Control*>(control.get());
    if (!m_control)
        throw basic::RuntimeError(basic::err::TypeMismatch, QStringLiteral("The object is not a control"),
                                  control ? control->className() : QStringLiteral("Nothing"));
    // `m_object` owns the control; `m_control` is a plain pointer into that same object.
    m_object = std::move(control);
    m_extender = std::make_shared<Extender>(*this, m_object);
    if (QWidget* w = m_control->widget()) {
        w->setParent(parent);
        w->setObjectName(m_name);
    }
    // The host is set before Initialize, because `Control::host()` throws while the control has
    // none.
    m_control->setHost(*this);
    m_control->initialize();
}

ControlSite::~ControlSite()
{
    // The shortcuts are children of the control's widget; a QPointer is null if the widget has
    // already deleted them, and deleting null does nothing.
    for (const QPointer<QShortcut>& key : m_keys)
        delete key.data();
    // Detached before Terminate, so host code that still holds the extender gets an error instead
    // of reaching a site that is going away.
    static_cast<Extender&>(*m_extender).detach();
    if (m_control) {
        try {
            m_control->terminate();
        } catch (const basic::RuntimeError&) {
            // Terminate runs from a destructor; there is no caller left to tell.
        }
        // After this the control has no host: its raiseEvent returns false and its widget is
        // hidden and taken out of the host's window.
        m_control->releaseHost();
    }
}

void ControlSite::initNew()
{
    m_control->initProperties();
    // Re-applies the current size after the defaults are set, so the widget gets its pixel size
    // and the control's Resize runs once.
    m_control->setExtent(m_control->width(), m_control->height());
}

void ControlSite::load(const PropertyBag& bag)
{
    m_control->readProperties(bag);
    // The same after ReadProperties, so a size read from the bag reaches the widget and Resize.
    m_control->setExtent(m_control->width(), m_control->height());
}

PropertyBag ControlSite::save() const
{
    PropertyBag bag;
    m_control->writeProperties(bag);
    return bag;
}

// Left and top are kept in twips and converted to pixels only for the widget. The size goes
// through setExtent, so the control's Resize runs on every move.
void ControlSite::move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    m_left = left;
    m_top = top;
    if (QWidget* w = widget())
        w->move(forms::twipsToPixels(left), forms::twipsToPixels(top));
    m_control->setExtent(width, height);
}

// Puts the control's widget where `placeholder` was: same parent, size policy and limits, layout
// slot, child widgets, geometry and visibility. It does nothing for a null placeholder, a missing
// widget, or a placeholder that already is the widget.
void ControlSite::replace(QWidget* placeholder)
{
    QWidget* w = widget();
    if (!placeholder || !w || placeholder == w)
        return;
    // Read before the placeholder is hidden further down.
    const bool visible = !placeholder->isHidden();
    QWidget* parent = placeholder->parentWidget();
    w->setParent(parent);
    w->setSizePolicy(placeholder->sizePolicy());
    w->setMinimumSize(placeholder->minimumSize());
    w->setMaximumSize(placeholder->maximumSize());
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(placeholder, w, Qt::FindChildrenRecursively);
    const QRect g = placeholder->geometry();
    // The placeholder's child widgets move onto the control's widget at the same positions and
    // with the same visibility; child windows stay where they are.
    for (QObject* child : placeholder->children()) {
        if (auto* childWidget = qobject_cast<QWidget*>(child); childWidget && !childWidget->isWindow()) {
            const QPoint at = childWidget->pos();
            const bool shown = !childWidget->isHidden();
            childWidget->setParent(w);
            childWidget->move(at);
            childWidget->setVisible(shown);
        }
    }
    placeholder->hide();
    // Takes the placeholder's pixel geometry, converted to twips, through move, so the site's
    // position and the control's Resize are updated too.
    move(forms::pixelsToTwips(g.x()), forms::pixelsToTwips(g.y()), forms::pixelsToTwips(g.width()),
         forms::pixelsToTwips(g.height()));
    setVisible(visible);
}

void ControlSite::setVisible(bool visible)
{
    m_visible = visible;
    if (QWidget* w = widget())
        w->setVisible(visible);
}

void ControlSite::setDefault(bool isDefault)
{
    m_default = isDefault;
    // Only a control that acts like a button also has its DisplayAsDefault ambient changed.
    if (m_control->actsLikeButton())
        setDisplayAsDefault(isDefault);
    updateKeys();
}

void ControlSite::setCancel(bool isCancel)
{
    m_cancel = isCancel;
    updateKeys();
}

void ControlSite::updateKeys()
{
    // The shortcuts are rebuilt from scratch on every change, so turning Default or Cancel off
    // removes its keys.
    for (const QPointer<QShortcut>& key : m_keys)
        delete key.data();
    m_keys.clear();
    QWidget* w = widget();
    // A control without a widget, or one that does not act like a button, gets no shortcuts.
    if (!w || !m_control->actsLikeButton())
        return;
    // Window shortcuts: active while the control's widget is shown in the active
    // window, whichever widget of that window has the focus.
    auto add = [&](int key, int character) {
        // Parented to the widget, so the shortcuts go away with it and their QPointers in `m_keys`
        // become null.
        auto* shortcut = new QShortcut(QKeySequence(key), w);
        shortcut->setContext(Qt::WindowShortcut);
        // Holding the key down gives one press, not a stream of repeats.
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, w, [this, character] { accessKey(character); });
        m_keys.emplace_back(shortcut);
    };
    if (m_default) {
        add(Qt::Key_Return, CharEnter);
        // Both the main Return key and the keypad Enter key deliver Enter.
        add(Qt::Key_Enter, CharEnter);
    }
    if (m_cancel)
        add(Qt::Key_Escape, CharEscape);
}

void ControlSite::accessKey(int character)
{
    try {
        // The control's error is logged under the site's name instead of being passed on.
        m_control->accessKeyPress(character);
    } catch (const basic::RuntimeError& e) {
        // A key press has no caller to hand the control's error to.
        qWarning("%s: %s", qPrintable(m_name), qPrintable(e.description()));
    }
}

void ControlSite::setDisplayName(const QString& name)
{
    m_displayName = name;
    // Each ambient setter stores the value first and then notifies the control under the ambient's
    // name, so the control can read the new value when it is told.
    m_control->ambientChanged(QStringLiteral("DisplayName"));
}

void ControlSite::setDisplayAsDefault(bool asDefault)
{
    m_displayAsDefault = asDefault;
    m_control->ambientChanged(QStringLiteral("DisplayAsDefault"));
}

void ControlSite::setAmbientFont(const FontInfo& font)
{
    m_font = font;
    m_control->ambientChanged(QStringLiteral("Font"));
}

void ControlSite::setUserMode(bool userMode)
{
    m_userMode = userMode;
    m_control->ambientChanged(QStringLiteral("UserMode"));
}

QString ControlSite::ambientDisplayName() const
{
    // Without a display name of its own, the site's name is the ambient DisplayName.
    return m_displayName.isEmpty() ? m_name : m_displayName;
}

Variant ControlSite::extenderProperty(const QString& name) const
{
    // Names are compared regardless of case; a name not listed here ends in throwUnknownName.
    auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("Name"))
        return Variant(m_name);
    if (is("Default"))
        return Variant(m_default);
    if (is("Cancel"))
        return Variant(m_cancel);
    if (is("Visible"))
        return Variant(m_visible);
    if (is("Left"))
        return Variant(m_left);
    if (is("Top"))
        return Variant(m_top);
    if (is("Width"))
        return Variant(m_control->width());
    if (is("Height"))
        return Variant(m_control->height());
    automation::throwUnknownName(name);
}

void ControlSite::propertyChanged(const QString& name)
{
    // Without an `onPropertyChanged` callback, the change notice is dropped.
    if (onPropertyChanged)
        onPropertyChanged(name);
}

void ControlSite::raiseEvent(DispId id, const QString& name, Args& args)
{
    // The handler may end this site (the host releases the control): it runs from a
    // copy, and nothing of the site is touched after it.
    if (const auto handler = onEvent)
        handler(id, name, args);
}

} // namespace controlframework
