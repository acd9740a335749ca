/*
 * Exposes the entries of a combo-box column's editor to automation, forwarding each request as a
 * combo-box message to the editor window. members() maps dispatch ids 1 to 6 to Count, Index,
 * Clear, Item, Remove and Add, and each entry calls the method of the same meaning. Every method
 * goes through send, which looks up the window from the stored handle on each call and returns a
 * caller-chosen fallback when there is none.
 */
#include "controls/listgrid/ComboBoxControl.h"

#include "package/listwindow/EditorWindows.h"

#include "platform/basic/Conversions.h"

#include <QByteArray>

namespace listgrid {

using automation::Args;
using basic::Variant;
namespace cb = vllist::combobox;

// Built once on first use and shared by every instance; Index is the only entry with a setter as
// well as a getter.
const automation::MemberTable<CComboBoxControl>& CComboBoxControl::members()
{
    using C = CComboBoxControl;
    static const auto t = automation::MemberTable<C>()
                              .property(1, "Count", [](C& c, Args&) { return Variant(c.count()); })
                              .property(
                                  2, "Index", [](C& c, Args&) { return Variant(c.index()); },
                                  [](C& c, Args&, const Variant& v) { c.setIndex(basic::CLng(v)); })
                              .method(3, "Clear",
                                      [](C& c, Args&) {
                                          c.clear();
                                          return Variant();
                                      })
                              .method(4, "Item",
                                      [](C& c, Args& a) {
                                          // The argument count is checked against 1 and 1 before
                                          // a[0] is read.
                                          automation::checkArgCount(a, 1, 1);
                                          return Variant(c.item(basic::CLng(a[0])));
                                      })
                              .method(5, "Remove",
                                      [](C& c, Args& a) {
                                          automation::checkArgCount(a, 1, 1);
                                          c.remove(basic::CLng(a[0]));
                                          return Variant();
                                      })
                              .method(6, "Add", [](C& c, Args& a) {
                                  automation::checkArgCount(a, 1, 1);
                                  c.add(basic::CStr(a[0]));
                                  return Variant();
                              });
    return t;
}

vllist::LParam CComboBoxControl::send(vllist::Message message, vllist::WParam wParam, vllist::LParam lParam,
                                      vllist::LParam none) const
{
    // The handle is resolved on every call rather than cached, so a handle whose window has gone
    // yields none instead of a stale pointer.
    vllist::Window* editor = vllist::windowFromHandle(m_editor);
    return editor ? editor->sendMessage(message, wParam, lParam) : none;
}

int32_t CComboBoxControl::count() const
{
    return int32_t(send(cb::GetCount, 0, 0, 0));
}

int32_t CComboBoxControl::index() const
{
    const vllist::LParam selected = send(cb::GetCurSel, 0, 0, 0);
    // The editor's error value, returned when nothing is selected, becomes -1.
    return selected == cb::Error ? -1 : int32_t(selected);
}

void CComboBoxControl::setIndex(int32_t index)
{
    send(cb::SetCurSel, vllist::WParam(intptr_t(index)), 0, 0);
}

void CComboBoxControl::clear()
{
    send(cb::ResetContent, 0, 0, 0);
}

QString CComboBoxControl::item(int32_t index) const
{
    const vllist::WParam at = vllist::WParam(intptr_t(index));
    const vllist::LParam length = send(cb::GetLBTextLen, at, 0, cb::Error);
    // A negative length, including the cb::Error fallback for a missing editor, ends the call with
    // the empty string before any buffer is made.
    if (length < 0)
        return {};
    // A buffer of the length the editor gave, and its zero.
    QByteArray buffer(qsizetype(length) + 1, '\0');
    if (send(cb::GetLBText, at, reinterpret_cast<vllist::LParam>(buffer.data()), cb::Error) < 0)
        return {};
    // The last byte is forced back to zero so fromLatin1 stops inside the buffer even if the
    // editor wrote up to its end.
    buffer[buffer.size() - 1] = '\0';
    return QString::fromLatin1(buffer.constData());
}

void CComboBoxControl::remove(int32_t index)
{
    send(cb::DeleteString, vllist::WParam(intptr_t(index)), 0, 0);
}

void CComboBoxControl::add(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    // bytes lives until send returns, so the pointer handed to the editor stays valid for the
    // whole call; characters outside Latin-1 do not keep their value.
    send(cb::AddString, 0, reinterpret_cast<vllist::LParam>(bytes.constData()), 0);
}

} // namespace listgrid
