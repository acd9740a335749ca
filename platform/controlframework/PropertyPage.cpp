/*
 * Binds page widgets to properties of the selected automation objects and hosts the pages in a
 * dialog. A page's open() runs initDialog once, then loads by calling exchange with a loading
 * PageExchange, which reads each property from the first object into its widget. Each bound widget
 * is watched, and any user change records the widget in m_changed and marks the page modified.
 * Saving runs the same exchange in the other direction but writes only the widgets in m_changed,
 * to every object. PropertyFrame owns the pages as tabs and enables Apply while any page is
 * modified. Pages are created from factories registered by class identifier.
 */
#include "platform/controlframework/PropertyPage.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/controlframework/StockPages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

namespace controlframework {

PerPropertyBrowsing::~PerPropertyBrowsing() = default;
PropertyPageProvider::~PropertyPageProvider() = default;

// ---- exchange ----

bool PageExchange::read(const char* property, basic::Variant& value) const
{
    // A missing object or a get that throws gives nullopt, and the caller's member then keeps its
    // value.
    const auto got = m_page.readProperty(QLatin1String(property));
    if (got)
        value = *got;
    return got.has_value();
}

void PageExchange::write(QWidget* item, const char* property, const basic::Variant& value)
{
    // Only items the user changed are written. Because the write goes to every selected object,
    // writing untouched items would copy the first object's values onto all the others.
    if (m_page.m_changed.count(item))
        m_page.writeProperty(QLatin1String(property), value);
}

void PageExchange::check(QAbstractButton* box, const char* property, bool& member)
{
    // watch runs before the widget is set. The toggled signal that setChecked emits during a load
    // is ignored, because the page's m_loading is true in open and refresh.
    m_page.watch(box);
    if (m_loading) {
        basic::Variant v;
        if (read(property, v))
            member = basic::CBool(v);
        box->setChecked(member);
    } else {
        member = box->isChecked();
        write(box, property, basic::Variant(member));
    }
}

void PageExchange::listIndex(QComboBox* list, const char* property, int16_t& member)
{
    m_page.watch(list);
    if (m_loading) {
        basic::Variant v;
        if (read(property, v))
            member = basic::CInt(v);
        // An index outside the list becomes -1 (no selection). For example, member 5 in a
        // three-entry list selects nothing.
        list->setCurrentIndex(member >= 0 && member < list->count() ? member : -1);
    } else {
        member = int16_t(list->currentIndex());
        write(list, property, basic::Variant(member));
    }
}

void PageExchange::comboText(QComboBox* combo, const char* property, QString& member)
{
    m_page.watch(combo);
    if (m_loading) {
        basic::Variant v;
        if (read(property, v))
            member = basic::CStr(v);
        // The match is exact and case-sensitive. If nothing matches, an editable combo shows the
        // text in its edit field, and a non-editable one keeps its current selection.
        const int at = combo->findText(member, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (at >= 0)
            combo->setCurrentIndex(at);
        else if (combo->isEditable())
            combo->setEditText(member);
    } else {
        member = combo->currentText();
        write(combo, property, basic::Variant(member));
    }
}

void PageExchange::number(QSpinBox* spin, const char* property, int16_t& member)
{
    m_page.watch(spin);
    if (m_loading) {
        basic::Variant v;
        if (read(property, v))
            member = basic::CInt(v);
        spin->setValue(member);
    } else {
        member = int16_t(spin->value());
        write(spin, property, basic::Variant(member));
    }
}

// ---- page ----

PropertyPage::PropertyPage(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {}

PropertyPage::~PropertyPage() = default;

std::optional<basic::Variant> PropertyPage::readProperty(const QString& property) const
{
    const automation::ObjectRef object = firstObject();
    if (!object)
        return std::nullopt;
    try {
        // Only the first object is read. A RuntimeError, such as one for a property the object
        // lacks, becomes nullopt.
        return object->get(property);
    } catch (const basic::RuntimeError&) {
        return std::nullopt;
    }
}

void PropertyPage::writeProperty(const QString& property, const basic::Variant& value) const
{
    // Null entries are skipped. Because each failure is caught separately, the remaining objects
    // are still written.
    for (const auto& object : m_objects) {
        if (!object)
            continue;
        try {
            object->put(property, value);
        } catch (const basic::RuntimeError&) {
            // An object without the property, or one that refuses the value, keeps its own.
        }
    }
}

void PropertyPage::setObjects(std::vector<automation::ObjectRef> objects)
{
    m_objects = std::move(objects);
}

void PropertyPage::open()
{
    // The lists are filled before the properties are read into them, so that the
    // page opens showing the control's values rather than its lists' first entries.
    if (!m_opened) {
        // m_opened limits initDialog to the first open. m_loading is set around it so that filling
        // lists, which emits index changes, does not mark items changed.
        m_opened = true;
        m_loading = true;
        initDialog();
        m_loading = false;
    }
    refresh();
}

void PropertyPage::refresh()
{
    m_loading = true;
    load();
    m_loading = false;
    // Changes recorded before or during the load are dropped, so a refreshed page starts
    // unmodified.
    m_changed.clear();
    setModified(false);
}

void PropertyPage::apply()
{
    // save writes only the items in m_changed. Afterwards the page is clean until the user edits
    // again.
    save();
    m_changed.clear();
    setModified(false);
}

void PropertyPage::load()
{
    PageExchange px(*this, true);
    exchange(px);
}

void PropertyPage::save()
{
    PageExchange px(*this, false);
    exchange(px);
}

void PropertyPage::setModified(bool modified)
{
    // The callback fires only on a real change of state, not on a repeated set.
    if (m_modified == modified)
        return;
    m_modified = modified;
    if (onModifiedChanged)
        onModifiedChanged(modified);
}

void PropertyPage::itemChanged(QWidget* item)
{
    // Programmatic changes made while loading are not user edits and must not cause a write on
    // save.
    if (m_loading)
        return;
    m_changed.insert(item);
    setModified(true);
}

void PropertyPage::watch(QWidget* item)
{
    // The exchange calls watch on every load and save. The set's insert fails for a widget already
    // watched, so each widget is connected only once.
    if (!m_watched.insert(item).second)
        return;
    // Each widget kind gets a user-change signal. QLineEdit uses textEdited, which fires only for
    // user edits, not for setText.
    if (auto* box = qobject_cast<QAbstractButton*>(item))
        connect(box, &QAbstractButton::toggled, this, [this, item] { itemChanged(item); });
    else if (auto* combo = qobject_cast<QComboBox*>(item)) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this, item] { itemChanged(item); });
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, [this, item] { itemChanged(item); });
    } else if (auto* spin = qobject_cast<QSpinBox*>(item))
        connect(spin, &QSpinBox::valueChanged, this, [this, item] { itemChanged(item); });
    else if (auto* edit = qobject_cast<QLineEdit*>(item))
        connect(edit, &QLineEdit::textEdited, this, [this, item] { itemChanged(item); });
}

// ---- page classes ----

namespace {

// A function-local static, built on first use. Keys are upper-cased, so "{abc}" and "{ABC}" name
// the same class.
std::map<QString, PageFactory>& pageClasses()
{
    // The framework serves its own stock pages; libraries add theirs.
    static std::map<QString, PageFactory> classes{
        {QString::fromLatin1(StockFontPageClassId).toUpper(),
         [] { return std::make_unique<StockFontPage>(); }},
        {QString::fromLatin1(StockColourPageClassId).toUpper(),
         [] { return std::make_unique<StockColourPage>(); }},
    };
    return classes;
}

} // namespace

void registerPropertyPage(const QString& classId, PageFactory factory)
{
    // Registering an existing identifier replaces its factory, stock pages included.
    pageClasses()[classId.toUpper()] = std::move(factory);
}

std::unique_ptr<PropertyPage> createPropertyPage(const QString& classId)
{
    const auto it = pageClasses().find(classId.toUpper());
    // An unregistered identifier gives nullptr, and no factory is called.
    return it == pageClasses().end() ? nullptr : it->second();
}

// ---- frame ----

PropertyFrame::PropertyFrame(const QString& caption, std::vector<automation::ObjectRef> objects,
                             std::vector<std::unique_ptr<PropertyPage>> pages, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    m_buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    layout->addWidget(m_buttons);
    for (auto& owned : pages) {
        // Ownership passes to the tab widget, which parents the page, so the page is deleted with
        // the dialog. m_pages only points to it.
        PropertyPage* page = owned.release();
        m_pages.push_back(page);
        m_tabs->addTab(page, page->caption());
        // Every page gets its own copy of the same object list before open reads from it.
        page->setObjects(objects);
        // Any change to a page's modified state re-evaluates whether Apply is enabled.
        page->onModifiedChanged = [this](bool) { updateApply(); };
        page->open();
    }
    // Each page was just refreshed and is unmodified, so Apply starts disabled.
    updateApply();
    connect(applyButton(), &QAbstractButton::clicked, this, [this] { applyAll(); });
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        applyAll();
        accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // finished fires for OK, Cancel and any other close, so every page is told once the dialog
    // ends.
    connect(this, &QDialog::finished, this, [this] {
        for (PropertyPage* page : m_pages)
            page->frameClosed();
    });
}

std::unique_ptr<PropertyFrame>
PropertyFrame::forControl(const QString& caption, const automation::ObjectRef& control, QWidget* parent)
{
    std::vector<std::unique_ptr<PropertyPage>> pages;
    // A control that is not a PropertyPageProvider gets a frame with no pages. Identifiers with no
    // registered factory are skipped.
    if (auto* provider = dynamic_cast<PropertyPageProvider*>(control.get()))
        for (const QString& id : provider->propertyPageIds())
            if (auto page = createPropertyPage(id))
                pages.push_back(std::move(page));
    return std::make_unique<PropertyFrame>(caption, std::vector<automation::ObjectRef>{control},
                                           std::move(pages), parent);
}

PropertyFrame::~PropertyFrame()
{
    // The callbacks are cleared so that no page calls updateApply on a frame being destroyed. The
    // pages themselves are deleted afterwards as child widgets.
    for (PropertyPage* page : m_pages)
        page->onModifiedChanged = nullptr;
}

QAbstractButton* PropertyFrame::okButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}
QAbstractButton* PropertyFrame::cancelButton() const
{
    return m_buttons->button(QDialogButtonBox::Cancel);
}
QAbstractButton* PropertyFrame::applyButton() const
{
    return m_buttons->button(QDialogButtonBox::Apply);
}

void PropertyFrame::applyAll()
{
    for (PropertyPage* page : m_pages)
        if (page->isModified())
            page->apply();
    updateApply();
}

void PropertyFrame::updateApply()
{
    bool modified = false;
    for (PropertyPage* page : m_pages)
        modified = modified || page->isModified();
    applyButton()->setEnabled(modified);
}

} // namespace controlframework
