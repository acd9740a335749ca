/*
 * Registers, on a control class's member table, the automation properties and methods that both
 * the list and the grid control expose, so both give them the same names and behaviour. Each class
 * passes its own DISPIDs in a SharedIds, while the stock members use fixed negative DISPIDs. Every
 * getter and setter is a lambda on the control. Setters convert the incoming Variant with CLng,
 * CInt or CBool, colours go through the OLE colour conversions, and members without a setter
 * (Columns, Items, hWnd) are read-only. addFlag registers a Boolean property that is read straight
 * from a data member.
 */
#pragma once

#include "controls/listgrid/Columns.h"
#include "controls/listgrid/Items.h"
#include "controls/listgrid/ListGridControl.h"

#include "platform/automation/MemberTable.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"

// The members the list and the grid control share, each under the DISPID its class
// gives it, and the stock members both have.
namespace listgrid {

// The DISPIDs one control class assigns to the shared members; alternateColours is the first of
// four consecutive ids.
struct SharedIds
{
    automation::DispId visibleItems, alternateItems, alternateColours, pagedCount, autoRedraw, dataSource,
        columns, items, oleDragMode, oleDropMode;
};

template <class T> void addSharedMembers(automation::MemberTable<T>& t, const SharedIds& ids)
{
    using automation::Args;
    using basic::Variant;
    // Index i of this array is both the property name and the colour index passed to
    // alternateColour(i) and setAlternateColour(i).
    static const char* const colourNames[] = {"AlternateBackColor", "AlternateForeColor",
                                              "AlternateHighlightedBackColor",
                                              "AlternateHighlightedForeColor"};
    t.property(
         ids.visibleItems, "VisibleItems", [](T& c, Args&) { return Variant(c.visibleItems()); },
         [](T& c, Args&, const Variant& v) { c.setVisibleItems(basic::CLng(v)); })
        .property(
            ids.alternateItems, "AlternateItems", [](T& c, Args&) { return Variant(c.alternateItems()); },
            [](T& c, Args&, const Variant& v) { c.setAlternateItems(basic::CInt(v)); });
    // The four colour properties take ids.alternateColours through ids.alternateColours + 3: with
    // a base of 20, AlternateForeColor is 21 and AlternateHighlightedForeColor is 23, so the class
    // must keep those ids free.
    t.property(
         ids.alternateColours, colourNames[0],
         [](T& c, Args&) { return controlframework::fromOleColor(c.alternateColour(0)); },
         [](T& c, Args&, const Variant& v) { c.setAlternateColour(0, controlframework::toOleColor(v)); })
        .property(
            ids.alternateColours + 1, colourNames[1],
            [](T& c, Args&) { return controlframework::fromOleColor(c.alternateColour(1)); },
            [](T& c, Args&, const Variant& v) { c.setAlternateColour(1, controlframework::toOleColor(v)); })
        .property(
            ids.alternateColours + 2, colourNames[2],
            [](T& c, Args&) { return controlframework::fromOleColor(c.alternateColour(2)); },
            [](T& c, Args&, const Variant& v) { c.setAlternateColour(2, controlframework::toOleColor(v)); })
        .property(
            ids.alternateColours + 3, colourNames[3],
            [](T& c, Args&) { return controlframework::fromOleColor(c.alternateColour(3)); },
            [](T& c, Args&, const Variant& v) { c.setAlternateColour(3, controlframework::toOleColor(v)); });
    // Columns is registered twice, under DispIdValue and under ids.columns, so a call on the
    // control itself and a call by name reach the same getter. Further on, Enabled reads false
    // when the control has no widget, and AboutBox does nothing and returns an empty Variant.
    t.property(
         ids.pagedCount, "PagedCount", [](T& c, Args&) { return Variant(c.pagedCount()); },
         [](T& c, Args&, const Variant& v) { c.setPagedCount(basic::CLng(v)); })
        .property(
            ids.autoRedraw, "AutoRedraw", [](T& c, Args&) { return Variant(c.isAutoRedraw()); },
            [](T& c, Args&, const Variant& v) { c.setAutoRedraw(basic::CBool(v)); })
        .property(
            ids.dataSource, "DataSource", [](T& c, Args&) { return c.dataSource(); },
            [](T& c, Args&, const Variant& v) { c.setDataSource(v); })
        // Columns is also the default member; its name answers its own DISPID.
        .property(automation::DispIdValue, "Columns",
                  [](T& c, Args&) { return Variant(basic::ObjectRef(c.columns())); })
        .property(ids.columns, "Columns", [](T& c, Args&) { return Variant(basic::ObjectRef(c.columns())); })
        .property(ids.items, "Items", [](T& c, Args&) { return Variant(basic::ObjectRef(c.items())); })
        .property(
            ids.oleDragMode, "OLEDragMode", [](T& c, Args&) { return Variant(c.oleDragMode()); },
            [](T& c, Args&, const Variant& v) { c.setOleDragMode(basic::CInt(v)); })
        .property(
            ids.oleDropMode, "OLEDropMode", [](T& c, Args&) { return Variant(c.oleDropMode()); },
            [](T& c, Args&, const Variant& v) { c.setOleDropMode(basic::CInt(v)); });
    // Stock members.
    t.property(
         -520, "Appearance", [](T& c, Args&) { return Variant(c.appearance()); },
         [](T& c, Args&, const Variant& v) { c.setAppearance(basic::CInt(v)); })
        .property(
            -504, "BorderStyle", [](T& c, Args&) { return Variant(c.borderStyle()); },
            [](T& c, Args&, const Variant& v) { c.setBorderStyle(basic::CInt(v)); })
        .property(
            -512, "Font", [](T& c, Args&) { return controlframework::makeFont(c.font()); },
            [](T& c, Args&, const Variant& v) {
                // fontOf gives an empty result for anything that is not a font, and that is
                // reported as a type mismatch before setFont, so the font stays as it was.
                const auto font = controlframework::fontOf(v);
                if (!font)
                    throw basic::RuntimeError(basic::err::TypeMismatch);
                c.setFont(*font);
            })
        .property(-515, "hWnd", [](T& c, Args&) { return Variant(c.controlId()); })
        .property(
            -514, "Enabled", [](T& c, Args&) { return Variant(c.widget() && c.widget()->isEnabled()); },
            [](T& c, Args&, const Variant& v) { c.setEnabled(basic::CBool(v)); })
        .method(-550, "Refresh", [](T& c, Args&) { return Variant(c.refresh()); })
        .property(
            -521, "MousePointer", [](T& c, Args&) { return Variant(c.mousePointerValue()); },
            [](T& c, Args&, const Variant& v) { c.setMousePointerValue(basic::CLng(v)); })
        .method(-552, "AboutBox", [](T&, Args&) { return Variant(); });
}

// A Boolean property kept in a member of the control, whose change runs `changed`.
template <class T, bool T::*member>
void addFlag(automation::MemberTable<T>& t, automation::DispId id, const char* name)
{
    // The getter reads the member through the member pointer, and the setter hands that same
    // pointer to setStyleFlag, so the control decides how to apply the change.
    t.property(
        id, name, [](T& c, automation::Args&) { return basic::Variant(c.*member); },
        [](T& c, automation::Args&, const basic::Variant& v) { c.setStyleFlag(member, basic::CBool(v)); });
}

} // namespace listgrid
