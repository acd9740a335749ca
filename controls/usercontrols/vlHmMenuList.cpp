/*
 * Builds a titled menu of link-label options with single selection: the constructor hands the base
 * twelve option tops, and table() exposes the properties and methods to automation. Callers store
 * captions and IDs with setOption, and drawOptions shows the first Options labels and hides the
 * rest. selectOption and selectOptionById go through selectWhere and raise OptionClicked only when
 * it reports a selection. layout() fixes the height from the option count when AutoSize is on,
 * then places the frame; both resize() and drawOptions end there.
 */
#include "controls/usercontrols/vlHmMenuList.h"

#include "controls/usercontrols/ControlSupport.h"
#include "controls/usercontrols/MemberIds.h"
#include "platform/basic/Conversions.h"

#include <functional>

namespace usercontrols {

using automation::Args;
using basic::Variant;
using controlframework::fromOleColor;
using controlframework::toOleColor;

namespace {

// Options start at top 540 and sit 300 apart; 30 is left below the last one when AutoSize sets the
// height.
constexpr int32_t FirstTop = 540;
constexpr int32_t Pitch = 300;
constexpr int32_t BottomMargin = 30;

// Gives one top per option, from 540 for the first to 540 + 11 * 300 = 3840 for the twelfth.
std::vector<int32_t> optionTops()
{
    std::vector<int32_t> tops;
    for (int32_t i = 0; i < vlHmMenuList::MaxOptions; ++i)
        tops.push_back(FirstTop + i * Pitch);
    return tops;
}

} // namespace

vlHmMenuList::vlHmMenuList() : WithMembers(MaxOptions, optionTops())
{
    // Starting extent only; layout() replaces the height once AutoSize is on.
    setExtent(2400, 1800);
}

const automation::MemberTable<vlHmMenuList>& vlHmMenuList::table()
{
    using M = vlHmMenuList;
    // Built once, on the first call, and shared by every instance; titleAndColours adds the shared
    // title and colour members under this control's member IDs.
    static const auto t =
        titleAndColours(automation::MemberTable<vlHmMenuList>().property(
                            menulist::AutoSize, "AutoSize", [](M& m, Args&) { return Variant(m.m_autoSize); },
                            [](M& m, Args&, const Variant& v) { m.setAutoSize(basic::CBool(v)); }),
                        {menulist::TitleColor, menulist::ListColor, menulist::Caption,
                         menulist::ListItemColor, menulist::ListItemAltColor})
            .property(
                menulist::Options, "Options", [](M& m, Args&) { return Variant(m.m_options); },
                [](M& m, Args&, const Variant& v) { m.setOptions(basic::CLng(v)); })
            .method(menulist::SetOption, "SetOption",
                    [](M& m, Args& a) {
                        m.setOption(basic::CLng(argument(a, 0)), basic::CStr(argument(a, 1)),
                                    basic::CLng(argument(a, 2)));
                        return Variant();
                    })
            .method(menulist::DrawOptions, "DrawOptions",
                    [](M& m, Args&) {
                        m.drawOptions();
                        return Variant();
                    })
            .method(menulist::SetAltColor, "SetAltColor",
                    [](M& m, Args& a) {
                        m.setAltColor(basic::CLng(argument(a, 0)), basic::CBool(argument(a, 1)));
                        return Variant();
                    })
            .method(menulist::SelectOption, "SelectOption",
                    [](M& m, Args& a) {
                        m.selectOption(basic::CLng(argument(a, 0)));
                        return Variant();
                    })
            .method(menulist::SelectOptionbyID, "SelectOptionbyID", [](M& m, Args& a) {
                // The argument is taken by reference so the ID can be written back after
                // selection, carrying any change made through the reference to the caller's
                // variable.
                Variant& arg = argument(a, 0);
                int32_t id = basic::CLng(arg);
                m.selectOptionById(id);
                arg = Variant(id);
                return Variant();
            });
    return t;
}

void vlHmMenuList::setAutoSize(bool autoSize)
{
    // Takes effect at the next Resize.
    m_autoSize = autoSize;
    propertyChanged(QStringLiteral("AutoSize"));
}

void vlHmMenuList::setListColor(forms::OleColor color)
{
    storeListColor(color);
    propertyChanged(QStringLiteral("ListColor"));
}

void vlHmMenuList::setOptions(int32_t options)
{
    // optionCount checks the count against MaxOptions before drawOptions shows that many labels.
    m_options = optionCount(options, MaxOptions);
    drawOptions();
    propertyChanged(QStringLiteral("Options"));
}

void vlHmMenuList::setOption(int32_t option, const QString& caption, int32_t id)
{
    // Storing comes first, so an option number it rejects stops before m_links is indexed with
    // option - 1.
    storeOption(std::span<udtMenuListItem>(m_items), option, caption, id);
    put(*m_links[size_t(option - 1)], linklabel::Caption, caption);
}

void vlHmMenuList::drawOptions()
{
    for (size_t i = 0; i < m_links.size(); ++i) {
        const controlframework::ControlSite& option = *m_links[i];
        // Index i is option i + 1; labels past the current count are disabled and hidden, and
        // shown ones take Selected from the item so the bold follows the selection.
        if (int32_t(i) + 1 > m_options) {
            put(option, linklabel::Enabled, false);
            put(option, controlframework::extender::Visible, false);
        } else {
            put(option, linklabel::Caption, m_items[i].sCaption);
            put(option, linklabel::Enabled, true);
            put(option, controlframework::extender::Visible, true);
            put(option, linklabel::Selected, m_items[i].bSelected);
        }
    }
    layout();
}

void vlHmMenuList::setAltColor(int32_t option, bool showAltColor)
{
    // Options outside 1..Options are ignored without an error.
    if (option < 1 || option > m_options)
        return;
    checkOptionNumber(option, MaxOptions);
    MenuListBase::setAltColor(option, showAltColor);
}

void vlHmMenuList::selectOption(int32_t option)
{
    // Checked first: a failed selection changes nothing.
    checkOptionNumber(option, MaxOptions);
    // selectWhere gets a predicate on the zero-based index, so option 3 matches i == 2; when it
    // returns false no event is raised.
    if (!selectWhere([option](size_t i) { return int32_t(i) + 1 == option; }))
        return;
    raiseOptionClicked(m_items[size_t(option - 1)].lID);
}

void vlHmMenuList::selectOptionById(int32_t& id)
{
    // Copied before selection because id is a reference that may change while the selection runs.
    const int32_t wanted = id;
    if (!selectWhere([this, wanted](size_t i) { return m_items[i].lID == wanted; }))
        return;
    raiseOptionClicked(id);
}

void vlHmMenuList::optionClicked(size_t element)
{
    // Elements count from zero and option numbers from one.
    selectOption(int32_t(element) + 1);
}

void vlHmMenuList::initProperties()
{
    initTitleAndColours();
    initItems();
    // A new control starts with the first item selected and only that one option shown.
    m_items[0].bSelected = true;
    setOptions(1);
}

void vlHmMenuList::readProperties(const controlframework::PropertyBag& bag)
{
    controlframework::PropertyReader reader(bag);
    readItems(reader, std::span<udtMenuListItem>(m_items));
    // The first item is marked selected again after loading, whatever selection the items carried.
    m_items[0].bSelected = true;
    reader.applyLong(QStringLiteral("Options"), 1, std::bind_front(&vlHmMenuList::setOptions, this));
    readTitleAndColours(reader);
    reader.applyBool(QStringLiteral("AutoSize"), true, std::bind_front(&vlHmMenuList::setAutoSize, this));
    reader.finish();
}

void vlHmMenuList::writeProperties(controlframework::PropertyBag& bag) const
{
    writeItems(bag, std::span<const udtMenuListItem>(m_items));
    // The defaults here match those readProperties applies for missing values: Options 1 and
    // AutoSize true.
    bag.write(QStringLiteral("Options"), m_options, int32_t(1));
    writeTitleAndColours(bag);
    bag.write(QStringLiteral("AutoSize"), m_autoSize, true);
}

void vlHmMenuList::resize()
{
    layout();
}

void vlHmMenuList::layout()
{
    // The guard makes a layout() reached again while one is running, for instance through
    // resize(), return at once.
    controlframework::LayoutGuard guard(m_layoutBusy);
    if (!guard)
        return;
    if (m_autoSize)
        setExtent(width(), m_options * Pitch + FirstTop + BottomMargin);
    placeFrame();
}

} // namespace usercontrols
