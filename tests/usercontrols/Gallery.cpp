/*
 * Builds a form of controls on a window, either from a fixed list whose properties are then set
 * through automation, or from a JSON design saved earlier, and writes the current form back out as
 * such a design. Each placed control adds one Placement to m_placements and one ControlSite to
 * m_sites at the same index, and designText() relies on that pairing. A container has to be placed
 * before the controls inside it, because place() finds it by name among the sites already made.
 * RegisteredLibrary runs an external tool on construction and runs it again on destruction only
 * when the first run succeeded.
 */
#include "tests/usercontrols/Gallery.h"

#include "platform/automation/Object.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>

using basic::Variant;
using controlframework::ControlSite;
using controlframework::PropertyBag;

namespace {

// Each entry gives program id, name, container name (empty for the window), then left, top, width
// and height as ControlSite::move takes them. The frames and the panel come before the controls
// naming them as container, so place() finds them.
const std::vector<Gallery::Placement>& newPlacements()
{
    static const std::vector<Gallery::Placement> list = {
        {QStringLiteral("VLHMComCtl.vlHmBanner"), QStringLiteral("vlbHeading"), {}, 150, 150, 12900, 495},
        {QStringLiteral("VLHMComCtl.vlHmFrame"), QStringLiteral("vlfLinks"), {}, 150, 900, 4200, 2700},
        {QStringLiteral("VLHMComCtl.vlHmLinkLabel"), QStringLiteral("vllHelp"), QStringLiteral("vlfLinks"),
         300, 700, 0, 0},
        {QStringLiteral("VLHMComCtl.vlHmLinkLabelMultiLine"), QStringLiteral("vllMail"),
         QStringLiteral("vlfLinks"), 300, 1200, 0, 0},
        {QStringLiteral("VLHMComCtl.vlHmContainer"), QStringLiteral("vlcPanel"), {}, 4650, 900, 3900, 1500},
        {QStringLiteral("VLHMComCtl.vlHmButton"), QStringLiteral("cmdPost"), QStringLiteral("vlcPanel"), 300,
         300, 1500, 375},
        {QStringLiteral("VLHMComCtl.vlHmButton"), QStringLiteral("cmdCancel"), QStringLiteral("vlcPanel"),
         2100, 300, 1500, 375},
        {QStringLiteral("VLHMComCtl.vlHmWarnMsg"), QStringLiteral("vlwStatus"), {}, 4650, 2700, 8400, 600},
        {QStringLiteral("VLHMComCtl.vlHmOptionList"),
         QStringLiteral("vloDocuments"),
         {},
         8850,
         900,
         2700,
         1500},
        {QStringLiteral("VLHMComCtl.vlHmMenuList"), QStringLiteral("vlmLedgers"), {}, 150, 3900, 3300, 1800},
        {QStringLiteral("VLHMComCtl.vlHmMenuListSub"),
         QStringLiteral("vlmMessages"),
         {},
         3750,
         3900,
         3300,
         1770},
    };
    return list;
}

} // namespace

// A linear search in placement order, so with duplicate names the first wins. It returns null when
// no site has the name, for instance a container not placed yet.
ControlSite* Gallery::site(const QString& name) const
{
    for (const auto& s : m_sites)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

ControlSite& Gallery::place(const Placement& p, const PropertyBag* bag)
{
    // An empty container name puts the control on the window, and so does a container name that
    // matches no site, since holder is then null.
    ControlSite* holder = p.container.isEmpty() ? nullptr : site(p.container);
    QWidget* parent = holder ? holder->widget() : m_window;
    auto s = std::make_unique<ControlSite>(p.progId, p.name, parent);
    // A control loaded from a design takes its stored properties; a new one starts from the
    // control's defaults.
    if (bag)
        s->load(*bag);
    else
        s->initNew();
    // A width of 0 or less keeps the control's own size: vllHelp, placed at 300,700 with 0,0, gets
    // the link label's own width and height.
    if (p.width > 0)
        s->move(p.left, p.top, p.width, p.height);
    else
        s->move(p.left, p.top, s->control().width(), s->control().height());
    s->setVisible(true);
    // Both vectors grow together, so index i names the same control in each.
    m_placements.push_back(p);
    m_sites.push_back(std::move(s));
    // The returned reference stays valid as m_sites grows, because the vector moves only the
    // unique_ptr and never the site itself.
    return *m_sites.back();
}

// Entries are placed in list order, and each one is then set up by a name match; a name with no
// branch keeps its defaults.
void Gallery::placeNew()
{
    for (const Placement& p : newPlacements()) {
        ControlSite& s = place(p, nullptr);
        const automation::ObjectRef o = s.object();
        const QString& n = p.name;
        if (n == QLatin1String("vlbHeading")) {
            o->put(QStringLiteral("Caption"), QStringLiteral("Batch Upload"));
            o->put(QStringLiteral("SubCaption"), QStringLiteral("Sales documents into the ledger"));
            o->put(QStringLiteral("BackColor"), Variant(int32_t(0x800000)));
        } else if (n == QLatin1String("vlfLinks")) {
            o->put(QStringLiteral("Caption"), QStringLiteral("Help and support"));
            o->put(QStringLiteral("TitleColor"), Variant(int32_t(0x800000)));
        } else if (n == QLatin1String("vllHelp")) {
            o->put(QStringLiteral("Caption"), QStringLiteral("Import file layout"));
            o->put(QStringLiteral("URL"), QStringLiteral("https://example.com/help/layout"));
            o->put(QStringLiteral("ForeColor"), Variant(int32_t(0xC00000)));
        } else if (n == QLatin1String("vllMail")) {
            o->put(QStringLiteral("Caption"), QStringLiteral("Mail the support desk"));
            o->put(QStringLiteral("URL"), QStringLiteral("mailto:support@example.com"));
            o->put(QStringLiteral("Hover"), false);
        } else if (n == QLatin1String("vlcPanel")) {
            o->put(QStringLiteral("BorderStyle"), Variant(int32_t(4)));
            o->put(QStringLiteral("BorderWidth"), Variant(int16_t(2)));
            o->put(QStringLiteral("BorderColor"), Variant(int32_t(0x808080)));
        } else if (n == QLatin1String("cmdPost")) {
            o->put(QStringLiteral("Caption"), QStringLiteral("Post batch"));
        } else if (n == QLatin1String("cmdCancel")) {
            o->put(QStringLiteral("Caption"), QStringLiteral("Cancel"));
            o->put(QStringLiteral("Enabled"), false);
        } else if (n == QLatin1String("vlwStatus")) {
            o->put(QStringLiteral("ForeColor"), Variant(int32_t(0x000080)));
        } else if (n == QLatin1String("vloDocuments")) {
            o->put(QStringLiteral("Caption"), QStringLiteral("Documents"));
            // The option count is set before the three SetOption calls here.
            o->put(QStringLiteral("Options"), Variant(int32_t(3)));
            o->call(QStringLiteral("SetOption"),
                    {Variant(int32_t(1)), Variant(QStringLiteral("Invoices")), Variant(int32_t(10))});
            o->call(QStringLiteral("SetOption"),
                    {Variant(int32_t(2)), Variant(QStringLiteral("Credit notes")), Variant(int32_t(20))});
            o->call(QStringLiteral("SetOption"),
                    {Variant(int32_t(3)), Variant(QStringLiteral("Sales orders")), Variant(int32_t(30))});
        } else if (n == QLatin1String("vlmLedgers")) {
            o->put(QStringLiteral("Caption"), QStringLiteral("Ledgers"));
            o->put(QStringLiteral("TitleColor"), Variant(int32_t(0x404040)));
            o->put(QStringLiteral("AutoSize"), true);
            // Here the options are set out of index order and the count only afterwards, unlike
            // vloDocuments above.
            o->call(QStringLiteral("SetOption"),
                    {Variant(int32_t(2)), Variant(QStringLiteral("Customers")), Variant(int32_t(2))});
            o->call(QStringLiteral("SetOption"),
                    {Variant(int32_t(3)), Variant(QStringLiteral("Products")), Variant(int32_t(3))});
            o->call(QStringLiteral("SetOption"),
                    {Variant(int32_t(1)), Variant(QStringLiteral("Nominal accounts")), Variant(int32_t(1))});
            o->put(QStringLiteral("Options"), Variant(int32_t(3)));
        } else if (n == QLatin1String("vlmMessages")) {
            o->put(QStringLiteral("Caption"), QStringLiteral("Messages"));
            o->put(QStringLiteral("TitleColor"), Variant(int32_t(0x006000)));
        }
    }
}

// Each step looks its control up by name and skips it when absent, so this also works on a form
// read by loadDesign.
void Gallery::showRunTimeState()
{
    if (ControlSite* s = site(QStringLiteral("vlwStatus")))
        s->object()->call(QStringLiteral("Show"),
                          {Variant(int32_t(2)),
                           Variant(QStringLiteral("INV0003.CSV: 2 lines refused, see the error list"))});
    if (ControlSite* s = site(QStringLiteral("vlmLedgers")))
        s->object()->call(QStringLiteral("SelectOption"), {Variant(int32_t(2))});
    if (ControlSite* s = site(QStringLiteral("vlmMessages")))
        s->object()->call(QStringLiteral("SelectOption"), {Variant(int32_t(1))});
    // The form's default and cancel buttons: Enter and Esc reach them, the default
    // one shows its frame.
    if (ControlSite* s = site(QStringLiteral("cmdPost")))
        s->setDefault(true);
    if (ControlSite* s = site(QStringLiteral("cmdCancel")))
        s->setCancel(true);
}

// Class, name and container come from the placement, left and top from the site, width and height
// from the control, so a move or a resize made after placing is what gets saved.
QString Gallery::designText() const
{
    QJsonArray controls;
    for (size_t i = 0; i < m_sites.size(); ++i) {
        const Placement& p = m_placements[i];
        const ControlSite& s = *m_sites[i];
        QJsonObject c;
        c.insert(QStringLiteral("class"), p.progId);
        c.insert(QStringLiteral("name"), p.name);
        if (!p.container.isEmpty())
            c.insert(QStringLiteral("container"), p.container);
        c.insert(QStringLiteral("left"), s.left());
        c.insert(QStringLiteral("top"), s.top());
        c.insert(QStringLiteral("width"), s.control().width());
        c.insert(QStringLiteral("height"), s.control().height());
        // The bag's own stored form, kept as text so its names keep their order.
        c.insert(QStringLiteral("properties"), s.save().toText());
        controls.append(c);
    }
    // The result is one object, {"controls": [...]}, with the array in placement order.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("controls"), controls}}).toJson());
}

bool Gallery::saveDesign(const QString& path, QString* error) const
{
    QSaveFile file(path);
    // QSaveFile replaces the file at path only when commit() succeeds, so a failed write leaves
    // any older file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(designText().toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// Controls are appended, in the file's order, to those already placed. A "controls" key that is
// missing or not an array gives nothing to place and still returns true. A missing number reads as
// 0, so a missing width keeps the control's own size.
bool Gallery::loadDesign(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    // Only a parse failure yields a null document; a top-level array parses but its object() is
    // empty, so nothing is placed.
    if (doc.isNull()) {
        if (error)
            *error = parse.errorString();
        return false;
    }
    for (const QJsonValue v : doc.object().value(QStringLiteral("controls")).toArray()) {
        const QJsonObject c = v.toObject();
        const auto bag = PropertyBag::fromText(c.value(QStringLiteral("properties")).toString(), error);
        // A properties text that fromText refuses stops the loop with fromText's message in error,
        // and the controls placed before it stay on the form.
        if (!bag)
            return false;
        Placement p{
            c.value(QStringLiteral("class")).toString(),     c.value(QStringLiteral("name")).toString(),
            c.value(QStringLiteral("container")).toString(), c.value(QStringLiteral("left")).toInt(),
            c.value(QStringLiteral("top")).toInt(),          c.value(QStringLiteral("width")).toInt(),
            c.value(QStringLiteral("height")).toInt()};
        // The pointer refers to the optional's contents, which last until the end of this
        // iteration, longer than place() needs it.
        place(p, &*bag);
    }
    return true;
}

RegisteredLibrary::RegisteredLibrary()
{
    // QProcess::execute blocks until the tool ends, and m_ok is true only for exit code 0; a tool
    // that cannot start or that crashes counts as failure.
    m_ok = QProcess::execute(QStringLiteral(REGSVR_PATH),
                             {QStringLiteral("/s"), QStringLiteral(VLHMCOMCTL_PATH)}) == 0;
}

RegisteredLibrary::~RegisteredLibrary()
{
    // Undoes the registration only when the constructor's run succeeded; the exit code of this run
    // is not checked.
    if (m_ok)
        QProcess::execute(QStringLiteral(REGSVR_PATH),
                          {QStringLiteral("/u"), QStringLiteral("/s"), QStringLiteral(VLHMCOMCTL_PATH)});
}
