/*
 * Answers the questions controls ask of their hosting form by reading properties of the objects a
 * ClientSite enumerates. Every property read goes through readProperty and readAs, which turn a
 * missing object, a raising property or a failed conversion into a fallback value, so one broken
 * control does not stop a search. Display names built by GetControlDisplayName are the keys that
 * FindContainerControl matches and ListContainerControls lists. The name and combo helpers place
 * those lists after fixed leading entries.
 */
#include "controls/listgrid/ContainerHelpers.h"

#include "platform/automation/Object.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"

#include <QComboBox>

#include <optional>

namespace listgrid {

namespace {

// A property read by name; a missing property or one that raises gives nullopt.
std::optional<basic::Variant> readProperty(const basic::ObjectRef& object, const char* name)
{
    if (!object)
        return std::nullopt;
    try {
        return object->get(QLatin1String(name));
    } catch (const basic::RuntimeError&) {
        return std::nullopt;
    }
}

// Two stages with separate catches, reading the property and then converting it; a failure in
// either gives fallback.
template <class T, class Convert>
T readAs(const basic::ObjectRef& object, const char* name, T fallback, Convert convert)
{
    const auto value = readProperty(object, name);
    if (!value)
        return fallback;
    try {
        return convert(*value);
    } catch (const basic::RuntimeError&) {
        return fallback;
    }
}

bool readBool(const basic::ObjectRef& o, const char* name, bool fallback)
{
    return readAs(o, name, fallback, basic::CBool);
}
int32_t readLong(const basic::ObjectRef& o, const char* name, int32_t fallback)
{
    return readAs(o, name, fallback, basic::CLng);
}

// An empty classId matches every object; otherwise the object's class must be non-empty and equal
// when case is ignored.
bool ofClass(const ContainerObject& object, const QString& classId)
{
    return classId.isEmpty() ||
           (!object.classId.isEmpty() && object.classId.compare(classId, Qt::CaseInsensitive) == 0);
}

std::vector<ContainerObject> objectsOf(const ClientSite* site)
{
    return site ? site->containerObjects() : std::vector<ContainerObject>{};
}

} // namespace

// Name "List1" with Index 2 gives "List1(2)"; a control outside an array, whose Index is missing
// or raises, reads -1 and keeps the bare name.
QString GetControlDisplayName(const basic::ObjectRef& extended)
{
    QString name = readAs(extended, "Name", QString(), basic::CStr);
    const int32_t index = readLong(extended, "Index", -1);
    if (index >= 0)
        name += QStringLiteral("(%1)").arg(index);
    return name;
}

basic::ObjectRef FindContainerControl(const QString& displayName, const QString& classId,
                                      const ClientSite* site)
{
    // The name comparison is exact and case-sensitive; the control's own interface is returned
    // when present, the extended one otherwise.
    for (const auto& object : objectsOf(site))
        if (ofClass(object, classId) && GetControlDisplayName(object.extended) == displayName)
            return object.object ? object.object : object.extended;
    return nullptr;
}

void ListContainerControls(const QString& classId, const ClientSite* site, QStringList& names)
{
    // Unlike FindContainerControl, an empty classId lists nothing here.
    for (const auto& object : objectsOf(site))
        if (!classId.isEmpty() && ofClass(object, classId))
            names << GetControlDisplayName(object.extended);
}

void MoveFocusByTabIndex(const basic::ObjectRef& extended, ClientSite* site, bool backward)
{
    // A control that is not itself a tab stop leaves the focus where it is.
    if (!site || !readBool(extended, "TabStop", true))
        return;
    const int32_t own = readLong(extended, "TabIndex", 0);
    const auto objects = site->containerObjects();
    // The highest index among tab stops bounds the search; a tab stop without a readable TabIndex
    // counts as 0, so -1 remains only when no object is a tab stop.
    int32_t highest = -1;
    for (const auto& object : objects)
        if (readBool(object.extended, "TabStop", true))
            highest = std::max(highest, readLong(object.extended, "TabIndex", 0));
    if (highest < 0)
        return;
    // Every tab index from 0 to the highest is tried at most once: a form whose
    // stops are all hidden or disabled ends the search instead of looping.
    int32_t wanted = own;
    // Going forward from index 2 with highest 3 tries 3, 0, 1 and finally 2, the control's own
    // index.
    for (int32_t step = 0; step <= highest; ++step) {
        if (backward)
            wanted = wanted - 1 < 0 ? highest : wanted - 1;
        else
            wanted = wanted + 1 > highest ? 0 : wanted + 1;
        for (const auto& object : objects) {
            if (!readBool(object.extended, "TabStop", true) ||
                readLong(object.extended, "TabIndex", -1) != wanted)
                continue;
            // A hidden or disabled match skips to the next index rather than trying later objects
            // with the same index.
            if (!readBool(object.extended, "Visible", true) || !readBool(object.extended, "Enabled", true))
                break;
            // The search ends at the first usable stop even when its hWnd cannot be read.
            if (const auto hWnd = readProperty(object.extended, "hWnd"))
                site->setFocusToWindow(*hWnd);
            return;
        }
    }
}

QStringList dataSourceNames(const ClientSite* site)
{
    // The two fixed entries come first, so data controls start at position 2.
    QStringList names{QStringLiteral("None"), QStringLiteral("Paged Data")};
    ListContainerControls(QLatin1String(DataControlClassId), site, names);
    return names;
}

QStringList imageListNames(const ClientSite* site)
{
    QStringList names{QStringLiteral("None")};
    // Each class id is listed in turn, so image lists are grouped by class in the order of
    // ImageListClassIds.
    for (const char* classId : ImageListClassIds)
        ListContainerControls(QLatin1String(classId), site, names);
    return names;
}

void FillDataSourceCombo(const ClientSite* site, QComboBox* combo)
{
    combo->clear();
    combo->addItems(dataSourceNames(site));
    // Selects the first entry, "None", whatever the site provided.
    combo->setCurrentIndex(0);
}

void FillImageListCombo(const ClientSite* site, QComboBox* combo)
{
    combo->clear();
    combo->addItems(imageListNames(site));
    // As for data sources, the fixed "None" entry is selected.
    combo->setCurrentIndex(0);
}

} // namespace listgrid
