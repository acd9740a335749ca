/*
 * Hosts controls, plain text boxes and widgetless objects on one form, each held as an Entry in
 * insertion order with a name, a tab index and a handle number. Control entries own a
 * FormControlSite whose client-site calls go back to the form, so every control sees the same
 * object list and moves focus through the form. That list is built anew on each call, wrapping
 * every entry in an Extended object. saveDesign writes only control entries to JSON, and
 * loadDesign re-creates them through addControl, collecting errors control by control instead of
 * stopping at the first.
 */
#include "controls/listgrid/host/ContainerForm.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/automation/MemberTable.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Conversions.h"
#include "platform/forms/Twips.h"

#include <QJsonArray>
#include <QLineEdit>

#include <optional>

namespace listgrid {

using automation::Args;
using basic::Variant;

// One object of the form: a control on its site, a plain widget, or an object
// without a widget; `extended` is what the container shows of it.
struct ContainerForm::Entry
{
    QString name;
    QString progId;
    QString classId;
    int32_t tabIndex = 0;
    int32_t handle = 0; // the hWnd the container gives it
    // Null for text boxes and objects; site(), containerObjects and saveDesign all branch on it.
    std::unique_ptr<FormControlSite> site;
    QWidget* widget = nullptr;
    automation::ObjectRef object;
    automation::ObjectRef extended;
};

namespace {

int32_t nextHandle()
{
    // There is one counter for the whole process and it is never reset: the first handle is
    // 0x1001, the next 0x1002.
    static int32_t last = 0x1000;
    return ++last;
}

// The container's extended control: Name, TabIndex, TabStop, Visible, Enabled, hWnd.
class Extended : public automation::Object
{
public:
    // Name, tab index and handle are copied, while the widget is read at each call, so Visible and
    // Enabled follow the widget's current state.
    Extended(QString name, int32_t tabIndex, int32_t handle, QWidget* widget)
        : m_name(std::move(name)), m_tabIndex(tabIndex), m_handle(handle), m_widget(widget)
    {
    }
    QString className() const override { return QStringLiteral("Extender"); }
    static const automation::MemberTable<Extended>& table()
    {
        using E = Extended;
        // Built once and shared by every Extended. Every member is read-only, and Visible and
        // Enabled report true for an object without a widget.
        static const auto t =
            automation::MemberTable<E>()
                .property(1, "Name", [](E& e, Args&) { return Variant(e.m_name); })
                .property(2, "TabIndex", [](E& e, Args&) { return Variant(e.m_tabIndex); })
                .property(3, "TabStop", [](E& e, Args&) { return Variant(e.m_widget != nullptr); })
                .property(4, "Visible",
                          [](E& e, Args&) { return Variant(!e.m_widget || !e.m_widget->isHidden()); })
                .property(5, "Enabled",
                          [](E& e, Args&) { return Variant(!e.m_widget || e.m_widget->isEnabled()); })
                .property(6, "hWnd", [](E& e, Args&) { return Variant(e.m_handle); });
        return t;
    }
    automation::DispId idOfName(const QString& name) const override { return table().idOfName(name); }
    Variant invoke(automation::DispId id, automation::Invoke kind, Args& args, const Variant& value) override
    {
        return table().invoke(*this, id, kind, args, value);
    }

private:
    QString m_name;
    int32_t m_tabIndex;
    int32_t m_handle;
    QWidget* m_widget;
};

} // namespace

FormControlSite::FormControlSite(ContainerForm& form, automation::ObjectRef control, const QString& name)
    : ControlSite(std::move(control), name, &form), m_form(form)
{
}

FormControlSite::FormControlSite(ContainerForm& form, const QString& progId, const QString& name)
    : ControlSite(progId, name, &form), m_form(form)
{
}

std::vector<ContainerObject> FormControlSite::containerObjects() const
{
    return m_form.containerObjects();
}
void FormControlSite::setFocusToWindow(const Variant& hWnd)
{
    m_form.setFocusToWindow(hWnd);
}

ContainerForm::ContainerForm(QWidget* parent) : QWidget(parent) {}

ContainerForm::~ContainerForm()
{
    // Controls end before the objects they are bound to.
    for (auto& entry : m_entries)
        entry->site.reset();
}

// Entries are held by pointer, so the returned reference stays valid when later entries grow the
// vector. This order, not the tab indexes, is the order containerObjects reports and saveDesign
// writes.
ContainerForm::Entry& ContainerForm::addEntry(const QString& name, int32_t tabIndex)
{
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    entry->tabIndex = tabIndex;
    entry->handle = nextHandle();
    m_entries.push_back(std::move(entry));
    return *m_entries.back();
}

FormControlSite& ContainerForm::addControl(const QString& progId, const QString& name, int32_t tabIndex)
{
    return addControl(automation::createObject(progId), progId, name, tabIndex);
}

FormControlSite& ContainerForm::addControl(automation::ObjectRef control, const QString& progId,
                                           const QString& name, int32_t tabIndex)
{
    // The site is made before the entry is added, so a control that fails to be made or sited
    // leaves no entry behind.
    auto site = std::make_unique<FormControlSite>(*this, std::move(control), name);
    Entry& entry = addEntry(name, tabIndex);
    entry.progId = progId;
    entry.site = std::move(site);
    entry.widget = entry.site->widget();
    return *entry.site;
}

QLineEdit* ContainerForm::addTextBox(const QString& name, int32_t tabIndex)
{
    // Parented to the form, which deletes it along with itself; it is shown explicitly because a
    // child added to a form that is already visible would otherwise stay hidden.
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->show();
    addEntry(name, tabIndex).widget = box;
    return box;
}

void ContainerForm::addObject(const QString& name, automation::ObjectRef object, const QString& classId)
{
    // Tab index -1 and no widget. Only these entries carry a class id; the others report an empty
    // one.
    Entry& entry = addEntry(name, -1);
    entry.classId = classId;
    entry.object = std::move(object);
}

FormControlSite* ContainerForm::site(const QString& name) const
{
    // Names are not checked for duplicates, so the first entry with the name wins; the result is
    // also null for an entry with no site.
    for (const auto& entry : m_entries)
        if (entry->name == name)
            return entry->site.get();
    return nullptr;
}

QWidget* ContainerForm::widgetOf(const QString& name) const
{
    for (const auto& entry : m_entries)
        if (entry->name == name)
            return entry->widget;
    return nullptr;
}

std::vector<ContainerObject> ContainerForm::containerObjects() const
{
    std::vector<ContainerObject> objects;
    for (const auto& entry : m_entries) {
        ContainerObject object;
        object.classId = entry->classId;
        // A control is reported by its own object, an object entry by the stored one, and a text
        // box by an empty reference.
        object.object = entry->site ? entry->site->control().shared_from_this() : entry->object;
        // An object without a widget is no tab stop.
        object.extended =
            std::make_shared<Extended>(entry->name, entry->tabIndex, entry->handle, entry->widget);
        objects.push_back(std::move(object));
    }
    return objects;
}

void ContainerForm::setFocusToWindow(const Variant& hWnd)
{
    const int32_t handle = basic::CLng(hWnd);
    // An unknown handle, or the handle of an entry without a widget, changes nothing.
    for (const auto& entry : m_entries)
        if (entry->handle == handle && entry->widget)
            entry->widget->setFocus(Qt::TabFocusReason);
}

QJsonObject ContainerForm::saveDesign() const
{
    QJsonArray controls;
    for (const auto& entry : m_entries) {
        // Text boxes and objects are not part of the design, so they must be re-added before
        // loading a design that binds to them.
        if (!entry->site)
            continue;
        const FormControlSite& s = *entry->site;
        controls.append(QJsonObject{
            {QStringLiteral("name"), entry->name},
            {QStringLiteral("progId"), entry->progId},
            {QStringLiteral("tabIndex"), entry->tabIndex},
            {QStringLiteral("left"), s.left()},
            {QStringLiteral("top"), s.top()},
            {QStringLiteral("width"), s.control().width()},
            {QStringLiteral("height"), s.control().height()},
            {QStringLiteral("properties"), s.save().toText()},
        });
    }
    return QJsonObject{{QStringLiteral("controls"), controls}};
}

std::vector<ContainerForm::DesignError>
ContainerForm::loadDesign(const QJsonObject& design,
                          const std::function<automation::ObjectRef(const QString&)>& make)
{
    std::vector<DesignError> errors;
    for (const auto& value : design.value(QStringLiteral("controls")).toArray()) {
        const QJsonObject c = value.toObject();
        // Only RuntimeError is collected; any other exception ends the load, and the controls
        // placed so far stay on the form.
        try {
            loadControl(c, make);
        } catch (const basic::RuntimeError& e) {
            errors.push_back({c.value(QStringLiteral("name")).toString(), e});
        }
    }
    return errors;
}

void ContainerForm::loadControl(const QJsonObject& c,
                                const std::function<automation::ObjectRef(const QString&)>& make)
{
    const QString name = c.value(QStringLiteral("name")).toString();
    const QString progId = c.value(QStringLiteral("progId")).toString();
    // Missing keys read as empty strings or 0. If making the control throws, nothing is placed and
    // the error goes to loadDesign.
    FormControlSite& s = addControl(make ? make(progId) : automation::createObject(progId), progId, name,
                                    c.value(QStringLiteral("tabIndex")).toInt());
    // The control stands where the design puts it whatever its properties hold.
    std::optional<basic::RuntimeError> refused;
    QString error;
    const auto bag =
        controlframework::PropertyBag::fromText(c.value(QStringLiteral("properties")).toString(), &error);
    try {
        if (bag) {
            s.load(*bag);
        } else {
            // Unreadable property text still leaves a working control with its defaults, and the
            // parse error is kept for the caller.
            s.initNew();
            refused = basic::RuntimeError(
                basic::err::InvalidPropertyValue,
                QStringLiteral("The stored design of %1 is damaged: %2").arg(name, error));
        }
    } catch (const basic::RuntimeError& e) {
        refused = e;
    }
    s.move(c.value(QStringLiteral("left")).toInt(), c.value(QStringLiteral("top")).toInt(),
           c.value(QStringLiteral("width")).toInt(), c.value(QStringLiteral("height")).toInt());
    // Rethrown only after the move, so the control keeps its stored place and size while
    // loadDesign records the error.
    if (refused)
        throw *refused;
}

} // namespace listgrid
