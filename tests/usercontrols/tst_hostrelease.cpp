// A host that releases a control inside one of the control's own events, as a form
// does when its Close button unloads it in Click: the control lives until the event
// is over, and nothing of it is touched once the host has let it go (the sanitizer
// build reports any use of it after it was freed).
#include "tests/usercontrols/ControlFixture.h"
#include "tests/usercontrols/TestMain.h"

#include "controls/usercontrols/vlHmButton.h"
#include "controls/usercontrols/vlHmLinkLabel.h"
#include "controls/usercontrols/vlHmMenuList.h"
#include "controls/usercontrols/vlHmMenuListSub.h"
#include "controls/usercontrols/vlHmOptionList.h"
#include "controls/usercontrols/vlHmWarnMsg.h"
#include "platform/forms/Pump.h"
#include "platform/shell/ProgramStarter.h"

#include <QTest>

using basic::Variant;
using controlframework::ControlSite;

namespace {

// A host's form: its window and the control's site on it, which unloading ends.
struct HostForm
{
    explicit HostForm(automation::ObjectRef made) : control(made)
    {
        form->resize(400, 400);
        site = std::make_unique<ControlSite>(std::move(made), QStringLiteral("ctlRelease"), form.get());
        site->initNew();
        site->move(150, 150, site->control().width(), site->control().height());
        site->setVisible(true);
        form->show();
    }

    // Unload: the control's site ends, and with the whole form its window too.
    void unload(bool wholeForm)
    {
        site.reset();
        if (wholeForm)
            form.reset();
    }

    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    std::unique_ptr<ControlSite> site;
    std::weak_ptr<automation::Object> control;
};

automation::ObjectRef make(const QString& kind)
{
    using namespace usercontrols;
    if (kind == QLatin1String("button"))
        return std::make_shared<vlHmButton>();
    if (kind == QLatin1String("option list"))
        return std::make_shared<vlHmOptionList>();
    if (kind == QLatin1String("menu list"))
        return std::make_shared<vlHmMenuList>();
    if (kind == QLatin1String("menu list with sub-option"))
        return std::make_shared<vlHmMenuListSub>();
    if (kind == QLatin1String("link label"))
        return std::make_shared<vlHmLinkLabel>();
    if (kind == QLatin1String("multi-line link label"))
        return std::make_shared<vlHmLinkLabelMultiLine>();
    if (kind == QLatin1String("warning strip"))
        return std::make_shared<vlHmWarnMsg>();
    qFatal("no control %s", qPrintable(kind));
}

void clickElement(const ControlSite& site, const QString& element)
{
    Pointer pointer(site.widget());
    pointer.clickOn(*site.control().element(element));
}

} // namespace

class tst_hostrelease : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_previousSleep = forms::setSleepFunction([](int32_t) {});
    }
    void cleanup() { forms::setSleepFunction(m_previousSleep); }
    void releasedInItsOwnEvent_data();
    void releasedInItsOwnEvent();

private:
    forms::SleepFunction m_previousSleep;
};

void tst_hostrelease::releasedInItsOwnEvent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("opened"); // the link's address, handed to the desktop
    struct Case
    {
        const char* kind;
        const char* action;
        const char* event;
        int opened;
    };
    const Case cases[] = {
        {"button", "click", "Click", 0},
        {"button", "Enter on the default button", "Click", 0},
        {"button", "Esc on the cancel button", "Click", 0},
        {"option list", "click option 2", "OptionClicked", 0},
        {"menu list", "click option 2", "OptionClicked", 0},
        {"menu list with sub-option", "click option 2", "OptionClicked", 0},
        {"menu list with sub-option", "click the sub-option", "SubOptionClicked", 0},
        // Closed before the jump: the address is not opened any more.
        {"link label", "click", "HyperJump", 0},
        {"link label", "click", "Click", 1},
        {"multi-line link label", "click", "HyperJump", 0},
        {"multi-line link label", "click", "Click", 1},
        // A new caption sizes the control: Resize, then Change.
        {"link label", "a new caption", "Resize", 0},
        {"link label", "a new caption", "Change", 0},
        {"warning strip", "click the message", "Click", 0},
        {"warning strip", "click the icon", "IconClick", 0},
    };
    for (const Case& c : cases)
        for (const char* unload : {"its site", "the whole form"})
            QTest::addRow("%s, %s: %s ends %s", c.kind, c.action, c.event, unload)
                << QString::fromLatin1(c.kind) << QString::fromLatin1(c.action)
                << QString::fromLatin1(c.event) << c.opened;
}

void tst_hostrelease::releasedInItsOwnEvent()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(QString, event);
    QFETCH(int, opened);
    shell::ScopedRecordingProgramStarter starter;
    const bool wholeForm = QByteArray(QTest::currentDataTag()).endsWith("the whole form");
    HostForm host(make(kind));
    ControlSite& site = *host.site;
    const auto& control = site.control();
    if (kind == QLatin1String("menu list"))
        site.object()->put(QStringLiteral("Options"), Variant(int32_t(3)));
    if (action == QLatin1String("click the sub-option"))
        site.object()->call(QStringLiteral("SelectOption"), {Variant(int32_t(1))});
    if (kind.endsWith(QLatin1String("link label")))
        site.object()->put(QStringLiteral("URL"), QStringLiteral("https://example.com/"));
    if (kind == QLatin1String("warning strip"))
        site.object()->call(QStringLiteral("Show"),
                            {Variant(int32_t(2)), Variant(QStringLiteral("Stock is low"))});

    // The host's handler, as a program writes it: the form unloads itself.
    int raised = 0;
    bool aliveInHandler = false;
    site.onEvent = [&](automation::DispId, const QString& name, automation::Args&) {
        if (name != event)
            return;
        ++raised;
        host.unload(wholeForm);
        aliveInHandler = !host.control.expired();
    };

    if (action == QLatin1String("click")) {
        clickElement(site, kind == QLatin1String("button") ? QStringLiteral("lblDragArea")
                                                           : QStringLiteral("lblCaption"));
    } else if (action == QLatin1String("Enter on the default button")) {
        site.setDefault(true);
        host.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.form.get()));
        QTest::keyClick(host.form.get(), Qt::Key_Return);
    } else if (action == QLatin1String("Esc on the cancel button")) {
        site.setCancel(true);
        host.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.form.get()));
        QTest::keyClick(host.form.get(), Qt::Key_Escape);
    } else if (action == QLatin1String("a new caption")) {
        // The host's own call holds the control, as a caller's reference does.
        const automation::ObjectRef object = site.object();
        object->put(QStringLiteral("Caption"), QStringLiteral("A longer caption than before"));
    } else if (action == QLatin1String("click option 2")) {
        if (kind == QLatin1String("option list")) {
            clickElement(site, QStringLiteral("lblOption(1)"));
        } else {
            const auto& menu = static_cast<const usercontrols::MenuListBase&>(control);
            clickElement(menu.optionSite(1), QStringLiteral("lblCaption"));
        }
    } else if (action == QLatin1String("click the sub-option")) {
        const auto& menu = static_cast<const usercontrols::vlHmMenuListSub&>(control);
        clickElement(menu.subOptionSite(), QStringLiteral("lblCaption"));
    } else if (action == QLatin1String("click the message")) {
        clickElement(site, QStringLiteral("lblCaption"));
    } else if (action == QLatin1String("click the icon")) {
        clickElement(site, QStringLiteral("imgDisplayIcon"));
    }

    QCOMPARE(raised, 1);
    QCOMPARE(int(starter.starter().started().size()), opened);
    // Alive while its event ran, though the host had let it go.
    QVERIFY(aliveInHandler);
    if (!wholeForm) {
        const auto* shown = host.form->findChild<QWidget*>(QStringLiteral("ctlRelease"));
        QVERIFY(!shown || shown->isHidden());
    }
    // Gone once the event loop runs again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(host.control.expired());
    if (!wholeForm)
        QVERIFY(!host.form->findChild<QWidget*>(QStringLiteral("ctlRelease")));
}

QUILLAR_TEST_CLASS(tst_hostrelease)
#include "tst_hostrelease.moc"
