/*
 * Builds a menu of fixed options plus one multi-line link label, the sub-option, that sits on the
 * control in front of the frame. Selecting option 1 or 3 moves the sub-option under it with its
 * own caption and pushes the later options down. Any other option hides it. layout() adds 600 to
 * the height whenever item 1 or 3 is selected. A click on the sub-option raises SubOptionClicked
 * naming which of the two owns it.
 */
#include "controls/usercontrols/vlHmMenuListSub.h"

#include "controls/usercontrols/ControlSupport.h"
#include "controls/usercontrols/MemberIds.h"
#include "controls/usercontrols/vlHmLinkLabel.h"
#include "platform/basic/Conversions.h"

#include <QWidget>

#include <array>

namespace usercontrols {

using automation::Args;
using basic::Variant;
using controlframework::fromOleColor;
using controlframework::toOleColor;

namespace {

// Base height; SubOptionSpace is added while the sub-option is shown.
constexpr int32_t Height = 1770;
constexpr int32_t SubOptionSpace = 600;
constexpr int32_t SubOptionLeft = 300;

// Captions given to the option labels in index order when the control is built.
const std::array<const char*, 4> Captions = {"Incoming Messages", "Processed Items", "Outgoing Messages",
                                             "Sent Items"};
// Starting tops equal the arrangement with the sub-option under the first option: 540, then 1440,
// 1740 and 2040.
const std::vector<int32_t> DesignTops = {540, 1440, 1740, 2040};

} // namespace

vlHmMenuListSub::vlHmMenuListSub() : WithMembers(MaxOptions, DesignTops)
{
    for (size_t i = 0; i < m_links.size(); ++i)
        put(*m_links[i], linklabel::Caption, QString::fromLatin1(Captions[i]));
    // On the control itself, in front of the frame.
    m_subOption = embeddedLinkLabel(std::make_shared<vlHmLinkLabelMultiLine>(),
                                    QStringLiteral("vllSubOption"), widget(), true);
    put(*m_subOption, linklabel::Caption, QStringLiteral("Collect Messages"));
    // Left 300, top 840: right under the first option, as in that arrangement.
    call(*m_subOption, controlframework::extender::Move, {Variant(SubOptionLeft), Variant(int32_t(840))});
    // Raised in the widget stacking order so it draws above the frame and the option labels.
    m_subOption->widget()->raise();
    // Only the sub-option's Click is acted on; its other events are dropped.
    m_subOption->onEvent = [this](automation::DispId id, const QString&, Args&) {
        if (id == linklabel::event::Click)
            subOptionClicked();
    };
    setExtent(2400, Height);
}

const automation::MemberTable<vlHmMenuListSub>& vlHmMenuListSub::table()
{
    using M = vlHmMenuListSub;
    // Only the shared title and colour members and two methods; this control has no Options or
    // AutoSize.
    static const auto t =
        titleAndColours(automation::MemberTable<vlHmMenuListSub>(),
                        {menulistsub::TitleColor, menulistsub::ListColor, menulistsub::Caption,
                         menulistsub::ListItemColor, menulistsub::ListItemAltColor})
            .method(menulistsub::SetAltColor, "SetAltColor",
                    [](M& m, Args& a) {
                        m.setAltColor(basic::CLng(argument(a, 0)), basic::CBool(argument(a, 1)));
                        return Variant();
                    })
            .method(menulistsub::SelectOption, "SelectOption", [](M& m, Args& a) {
                m.selectOption(basic::CLng(argument(a, 0)));
                return Variant();
            });
    return t;
}

void vlHmMenuListSub::setListColor(forms::OleColor color)
{
    storeListColor(color);
    // The sub-option's background follows the list colour because it sits over the list area.
    put(*m_subOption, linklabel::BackColor, fromOleColor(color));
    propertyChanged(QStringLiteral("ListColor"));
}

void vlHmMenuListSub::setAltColor(int32_t option, bool showAltColor)
{
    // Bounded by MaxOptions, since every option is always shown.
    if (option < 1 || option > MaxOptions)
        return;
    MenuListBase::setAltColor(option, showAltColor);
}

void vlHmMenuListSub::arrange(int32_t option)
{
    // The sub-option stands right under the option it belongs to and pushes the
    // options below it down.
    struct Arrangement
    {
        // Tops for elements 1 to 3; element 0 keeps top 540 in every case.
        std::array<int32_t, 3> tops; // elements 1 to 3
        int32_t subTop;
        const char* subCaption;
    };
    static const Arrangement underFirst{{1440, 1740, 2040}, 840, "Collect Incoming Messages"};
    static const Arrangement underThird{{840, 1140, 2040}, 1440, "Collect Messages from Accounts"};
    static const Arrangement without{{840, 1140, 1440}, 0, nullptr};
    // For option 3: elements 1 and 2 go to 840 and 1140, the sub-option to 1440, element 3 to
    // 2040. Options 2, 4 and any other value close the gap and hide it.
    const Arrangement& a = option == 1 ? underFirst : option == 3 ? underThird : without;
    for (size_t i = 0; i < a.tops.size(); ++i)
        put(*m_links[i + 1], controlframework::extender::Top, a.tops[i]);
    if (a.subCaption) {
        put(*m_subOption, controlframework::extender::Top, a.subTop);
        put(*m_subOption, linklabel::Caption, QString::fromLatin1(a.subCaption));
        put(*m_subOption, controlframework::extender::Visible, true);
    } else {
        put(*m_subOption, controlframework::extender::Visible, false);
    }
}

void vlHmMenuListSub::selectOption(int32_t option)
{
    // Checked first: a failed selection changes nothing.
    checkOptionNumber(option, MaxOptions);
    // Arranging comes before selectWhere, so the positions follow the option even when selectWhere
    // reports no selection.
    arrange(option);
    if (!selectWhere([option](size_t i) { return int32_t(i) + 1 == option; }))
        return;
    // layout() reads the selection to choose the height, so it must follow selectWhere.
    layout();
    raiseOptionClicked(m_items[size_t(option - 1)].lID);
}

void vlHmMenuListSub::optionClicked(size_t element)
{
    selectOption(int32_t(element) + 1);
}

void vlHmMenuListSub::subOptionClicked()
{
    // 1 when the first item is selected, otherwise 2, which covers the third item and any other
    // state.
    Args which{Variant(int32_t(m_items[0].bSelected ? 1 : 2))};
    raiseEvent(menulistsub::event::SubOptionClicked, QStringLiteral("SubOptionClicked"), which);
}

void vlHmMenuListSub::initProperties()
{
    initTitleAndColours();
    // Unlike the single-level menu, no item is selected by default here.
    initItems();
}

void vlHmMenuListSub::readProperties(const controlframework::PropertyBag& bag)
{
    controlframework::PropertyReader reader(bag);
    readItems(reader, std::span<udtMenuListItem>(m_items));
    readTitleAndColours(reader);
    reader.finish();
}

void vlHmMenuListSub::writeProperties(controlframework::PropertyBag& bag) const
{
    writeItems(bag, std::span<const udtMenuListItem>(m_items));
    writeTitleAndColours(bag);
}

void vlHmMenuListSub::resize()
{
    layout();
}

void vlHmMenuListSub::layout()
{
    controlframework::LayoutGuard guard(m_layoutBusy);
    if (!guard)
        return;
    // With item 1 or 3 selected the height is 1770 + 600 = 2370, otherwise 1770; the width is
    // kept.
    const bool withSubOption = m_items[0].bSelected || m_items[2].bSelected;
    setExtent(width(), Height + (withSubOption ? SubOptionSpace : 0));
    placeFrame();
}

} // namespace usercontrols
