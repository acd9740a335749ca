/*
 * Builds what the two menu lists share: a titled frame control and one link label per option on
 * the frame's body. All talk to these embedded controls goes through put and call, which invoke a
 * DISPID on the site's object. Each label's Click is routed to the subclass's optionClicked with
 * the label's 0-based element. The title and colour setters store the value in a field, forward it
 * to the frame or to the labels, then report the property change. initTitleAndColours,
 * readTitleAndColours and writeTitleAndColours share the same five defaults. selectWhere and
 * setAltColor keep m_items and the labels' Selected and ForeColor in step.
 */
#include "controls/usercontrols/MenuListBase.h"

#include "controls/usercontrols/ControlSupport.h"
#include "controls/usercontrols/MemberIds.h"
#include "controls/usercontrols/vlHmFrame.h"
#include "controls/usercontrols/vlHmLinkLabel.h"
#include "platform/basic/Conversions.h"
#include "platform/controlframework/Font.h"

#include <QWidget>

#include <functional>

namespace usercontrols {

using automation::Args;
using automation::Invoke;
using basic::Variant;
using controlframework::ControlSite;
using controlframework::fromOleColor;

namespace {

// Left offset of every option label on the frame body, in the same units as the tops passed to the
// constructor; it is the first argument of the extender Move.
constexpr int32_t OptionLeft = 120;

} // namespace

// The design bag is filled before load, so the label starts from these values rather than its own
// defaults; its Caption is the site name, for example "vllOption(0)".
std::unique_ptr<ControlSite> embeddedLinkLabel(automation::ObjectRef label, const QString& name,
                                               QWidget* parent, bool opaque)
{
    auto site = std::make_unique<ControlSite>(std::move(label), name, parent);
    controlframework::PropertyBag design;
    design.write(QStringLiteral("Caption"), name);
    design.write(QStringLiteral("Font"), controlframework::makeFont(controlframework::FontInfo{}));
    // BackStyle 1 when opaque, 0 otherwise; the constructor passes false, so option labels are
    // transparent over the frame.
    design.write(QStringLiteral("BackStyle"), int16_t(opaque ? 1 : 0));
    design.write(QStringLiteral("Hover"), true);
    design.write(QStringLiteral("URL"), QString());
    site->load(design);
    site->setVisible(true);
    return site;
}

// m_items gets `items` default records. `tops` needs at least `items` entries, since tops.at(i)
// throws std::out_of_range for a short vector.
MenuListBase::MenuListBase(size_t items, const std::vector<int32_t>& tops)
    : m_lock(liveObjects()), m_items(items)
{
    // The frame is a child of this control's widget and is loaded from an empty bag; placeFrame
    // later sizes it.
    m_frame =
        std::make_unique<ControlSite>(std::make_shared<vlHmFrame>(), QStringLiteral("vlfOptions"), widget());
    m_frame->load(controlframework::PropertyBag());
    m_frame->setVisible(true);
    for (size_t i = 0; i < items; ++i) {
        auto site = embeddedLinkLabel(std::make_shared<vlHmLinkLabel>(),
                                      QStringLiteral("vllOption(%1)").arg(i), m_frame->widget(), false);
        Args place{Variant(OptionLeft), Variant(tops.at(i))};
        call(*site, controlframework::extender::Move, place);
        // Only the label's Click reaches optionClicked; the lambda keeps the element index i, and
        // every other event from the label is ignored.
        site->onEvent = [this, i](automation::DispId id, const QString&, Args&) {
            if (id == linklabel::event::Click)
                optionClicked(i);
        };
        m_links.push_back(std::move(site));
    }
    widget()->setFocusPolicy(Qt::NoFocus);
}

// A property put with no index arguments; the value travels separately from the Args.
void MenuListBase::put(const ControlSite& site, automation::DispId id, const Variant& value)
{
    Args none;
    site.object()->invoke(id, Invoke::PropertyPut, none, value);
}

void MenuListBase::call(const ControlSite& site, automation::DispId id, Args args)
{
    site.object()->invoke(id, Invoke::Method, args);
}

void MenuListBase::setTitleColor(forms::OleColor color)
{
    m_titleColor = color;
    // The frame gets the colour converted with fromOleColor, while the field keeps the OleColor
    // the getter returns.
    put(*m_frame, frame::TitleColor, fromOleColor(color));
    propertyChanged(QStringLiteral("TitleColor"));
}

// Reports no property change itself.
void MenuListBase::storeListColor(forms::OleColor color)
{
    m_listColor = color;
    put(*m_frame, frame::BackColor, fromOleColor(color));
}

void MenuListBase::setCaption(const QString& caption)
{
    m_caption = caption;
    put(*m_frame, frame::Caption, caption);
    propertyChanged(QStringLiteral("Caption"));
}

void MenuListBase::setListItemColor(forms::OleColor color)
{
    m_listItemColor = color;
    // Every label is recoloured, since each label's colour depends on its own item's alternate
    // mark.
    applyAltColors();
    propertyChanged(QStringLiteral("ListItemColor"));
}

void MenuListBase::setListItemAltColor(forms::OleColor color)
{
    m_listItemAltColor = color;
    applyAltColors();
    propertyChanged(QStringLiteral("ListItemAltColor"));
}

void MenuListBase::placeFrame()
{
    // Extender Move to left 0 and top 0 with the control's width and height.
    call(*m_frame, controlframework::extender::Move,
         {Variant(int32_t(0)), Variant(int32_t(0)), Variant(width()), Variant(height())});
}

void MenuListBase::applyAltColor(size_t element)
{
    // m_links and m_items are indexed in parallel; both hold one entry per option.
    const ControlSite& option = *m_links[element];
    put(option, linklabel::ForeColor,
        fromOleColor(m_items[element].bAltColor ? m_listItemAltColor : m_listItemColor));
    // Refresh after the ForeColor put so the label redraws with the new colour.
    call(option, linklabel::Refresh);
}

void MenuListBase::applyAltColors()
{
    for (size_t i = 0; i < m_links.size(); ++i)
        applyAltColor(i);
}

void MenuListBase::setAltColor(int32_t option, bool showAltColor)
{
    // Options are 1-based: option 1 is item 0. at() throws for an option out of range before
    // applyAltColor's unchecked indexing runs.
    udtMenuListItem& item = m_items.at(size_t(option - 1));
    item.bAltColor = showAltColor;
    applyAltColor(size_t(option - 1));
}

// Example with four items, item 1 selected, wanted naming index 3: i=1 is deselected, i=3 is
// selected, then the loop breaks and returns true. When nothing was selected, the scan runs to the
// end, selecting each wanted item it meets.
bool MenuListBase::selectWhere(const std::function<bool(size_t index)>& wanted)
{
    bool deselected = false;
    bool selected = false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        udtMenuListItem& item = m_items[i];
        if (item.bSelected) {
            // A selected item that is still wanted ends the scan at once with false.
            if (wanted(i))
                return false;
            item.bSelected = false;
            // The label's Selected follows item.bSelected, and the Refresh makes the change
            // visible.
            put(*m_links[i], linklabel::Selected, false);
            call(*m_links[i], linklabel::Refresh);
            deselected = true;
            if (selected)
                break;
        } else if (wanted(i)) {
            item.bSelected = true;
            put(*m_links[i], linklabel::Selected, true);
            call(*m_links[i], linklabel::Refresh);
            selected = true;
            if (deselected)
                break;
        }
    }
    return true;
}

void MenuListBase::initTitleAndColours()
{
    setCaption(QStringLiteral("Menu List"));
    // The values match the member defaults and the read and write defaults below.
    setTitleColor(0);
    setListColor(0xFFFFFF);
    setListItemColor(0);
    setListItemAltColor(255);
}

void MenuListBase::readTitleAndColours(controlframework::PropertyReader& reader)
{
    // Each apply call takes the bag name, the value used when the name is absent, and the setter,
    // so reading runs the same side effects as setting.
    reader.applyText(QStringLiteral("Caption"), QStringLiteral("Menu List"),
                     std::bind_front(&MenuListBase::setCaption, this));
    reader.applyColor(QStringLiteral("TitleColor"), 0, std::bind_front(&MenuListBase::setTitleColor, this));
    reader.applyColor(QStringLiteral("ListColor"), 0xFFFFFF,
                      [this](forms::OleColor color) { setListColor(color); });
    reader.applyColor(QStringLiteral("ListItemColor"), 0,
                      std::bind_front(&MenuListBase::setListItemColor, this));
    reader.applyColor(QStringLiteral("ListItemAltColor"), 255,
                      std::bind_front(&MenuListBase::setListItemAltColor, this));
}

void MenuListBase::writeTitleAndColours(controlframework::PropertyBag& bag) const
{
    // The third argument is the default, the same one readTitleAndColours uses.
    bag.write(QStringLiteral("Caption"), m_caption, QStringLiteral("Menu List"));
    bag.write(QStringLiteral("TitleColor"), fromOleColor(m_titleColor), fromOleColor(0));
    bag.write(QStringLiteral("ListColor"), fromOleColor(m_listColor), fromOleColor(0xFFFFFF));
    bag.write(QStringLiteral("ListItemColor"), fromOleColor(m_listItemColor), fromOleColor(0));
    bag.write(QStringLiteral("ListItemAltColor"), fromOleColor(m_listItemAltColor), fromOleColor(255));
}

void MenuListBase::initItems()
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        m_items[i].bSelected = false;
        // With three items: IDs 1, 2, 3 and captions "Menu Option 1" to "Menu Option 3".
        m_items[i].lID = int32_t(i + 1);
        m_items[i].sCaption = QStringLiteral("Menu Option %1").arg(i + 1);
        m_items[i].bAltColor = false;
    }
}

bool MenuListBase::raiseOptionClicked(int32_t& id)
{
    // args holds a copy of id, so a handler that changes its by-reference argument changes only
    // args until it is copied back below.
    Args args{Variant(id)};
    // `id` may be an item of this control: nothing is written into a control its
    // host released in the handler.
    if (!raiseEvent(menulist::event::OptionClicked, QStringLiteral("OptionClicked"), args))
        return false;
    // The new value is read back through CLng only when the argument is still there.
    if (!args.empty())
        id = basic::CLng(args[0]);
    return true;
}

} // namespace usercontrols
