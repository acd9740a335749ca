/*
 * Checks the control library end to end. It is registered with the regsvr tool into registry hive
 * files inside a temporary directory; its classes are then created through ControlSite by class id
 * or ProgID, and the frame's members are called by name and by dispatch id. The frame is also
 * placed directly through PlacedFrame, to check its layout in twips, its saved and loaded
 * properties, its change notifications and its drawn pixels. Qt Test runs the slots in declaration
 * order, so initTestCase registers before any control is created, and unregistered, declared last,
 * removes the registration after every other test has used it.
 */
#include "tests/usercontrols/TestMain.h"

#include "controls/usercontrols/Identities.h"
#include "controls/usercontrols/MemberIds.h"
#include "controls/usercontrols/vlHmFrame.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/controlframework/ControlSite.h"
#include "platform/registry/RegistryStore.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using automation::Args;
using automation::Invoke;
using basic::Variant;
using controlframework::ControlSite;
using controlframework::Label;
using controlframework::PropertyBag;
using controlframework::Shape;
using usercontrols::vlHmFrame;

namespace {

// The class id as the library's FrameClass descriptor holds it. The creation rows also pass its
// lower-case form.
const QString FrameClassId = QString::fromLatin1(usercontrols::FrameClass.classId);
const QString FrameProgId = QStringLiteral("VLHMComCtl.vlHmFrame");

// Looks the value up in the current-user hive first and the local-machine hive second, and returns
// the first string read. The text "<missing>" stands for a value found in neither hive;
// unregistered compares against it.
QString registryDefault(const QString& path, const QString& name = {})
{
    registry::Value value;
    for (const auto hive : {registry::Hive::CurrentUser, registry::Hive::LocalMachine})
        if (registry::readValue(hive, path, name, value) == registry::Success)
            return value.string;
    return QStringLiteral("<missing>");
}

int regsvr(const QStringList& args)
{
    // QProcess::execute returns the tool's exit code, -2 when it cannot be started and -1 when it
    // crashes, so the comparisons with 0 hold only on a normal, successful run.
    return QProcess::execute(QStringLiteral(REGSVR_PATH), args);
}

// A frame placed directly (without the library) on a host widget.
struct PlacedFrame
{
    // frame is declared before site, so it is built first and the site is constructed around it.
    // changed records each property name the site reports, in the order reported.
    explicit PlacedFrame(QWidget* parent = nullptr, const QString& name = QStringLiteral("FrameHistroy"))
        : frame(std::make_shared<vlHmFrame>()), site(frame, name, parent)
    {
        site.onPropertyChanged = [this](const QString& n) { changed << n; };
    }
    // The three accessors look elements up by name and cast them without a check, so each name
    // must belong to an element of that type: shpTitle and shpFrame as Shape, lblCaption as Label.
    Shape& title() const { return static_cast<Shape&>(*frame->element(QStringLiteral("shpTitle"))); }
    Shape& body() const { return static_cast<Shape&>(*frame->element(QStringLiteral("shpFrame"))); }
    Label& caption() const { return static_cast<Label&>(*frame->element(QStringLiteral("lblCaption"))); }

    std::shared_ptr<vlHmFrame> frame;
    ControlSite site;
    QStringList changed;
};

} // namespace

class tst_usercontrols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void registeredWithIdentities();
    void createdByClassIdAndProgId_data();
    void createdByClassIdAndProgId();
    void calledByNameAndDispId();
    void everyClassServed_data();
    void everyClassServed();

    void frameLayout_data();
    void frameLayout();
    void frameLargeFontOnAndOff();
    void frameNarrowKeepsCaption();
    void frameNewInstance();
    void frameCaptionEqualToWriteDefault();
    void frameStoredFormOfTheMainWindow();
    void frameSettersReportChanges();
    void frameRenderedWithChild();

    void unregistered();

private:
    // Holds both hive files for the whole run. It must stay valid until unregistered has run.
    QTemporaryDir m_dir;
};

void tst_usercontrols::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both variables are set before regsvr runs, so the started tool inherits them along with this
    // process, and both work on the same two files.
    qputenv("QUILLAR_MACHINE_HIVE", QFile::encodeName(m_dir.filePath(QStringLiteral("machine.hive"))));
    qputenv("QUILLAR_USER_HIVE", QFile::encodeName(m_dir.filePath(QStringLiteral("user.hive"))));
    // Registration must succeed with exit code 0, or no later test has anything to create.
    QCOMPARE(regsvr({QStringLiteral("/s"), QStringLiteral(VLHMCOMCTL_PATH)}), 0);
}

void tst_usercontrols::registeredWithIdentities()
{
    // Every key below lies under the frame's class id key. The type library's lib path must equal
    // the InprocServer32 default, so the library and its type information come from one file.
    const QString cls = QStringLiteral("Software\\Classes\\CLSID\\") + FrameClassId;
    QCOMPARE(registryDefault(cls + QStringLiteral("\\ProgID")), FrameProgId);
    QCOMPARE(registryDefault(cls + QStringLiteral("\\MiscStatus\\1")), QString::number(0x3C191));
    QCOMPARE(registryDefault(cls + QStringLiteral("\\TypeLib")),
             QStringLiteral("{727C5FB1-E326-4BBE-9DD3-EA4A790D63AB}"));
    QCOMPARE(registryDefault(cls + QStringLiteral("\\Version")), QStringLiteral("1.1"));
    // Only the ", 30009" ending is compared; the text before it is not checked.
    QVERIFY(registryDefault(cls + QStringLiteral("\\ToolboxBitmap32")).endsWith(QStringLiteral(", 30009")));
    QCOMPARE(registryDefault(cls + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
             QStringLiteral("Apartment"));
    QCOMPARE(registryDefault(
                 QStringLiteral("Software\\Classes\\Interface\\{B5B67269-8A1B-4AB9-93CD-5FDAF7C7638D}")),
             QStringLiteral("_vlHmFrame"));
    QCOMPARE(registryDefault(
                 QStringLiteral("Software\\Classes\\Interface\\{266FCF0E-4DF2-4D28-B61C-F06AA6AFC5FA}")),
             QStringLiteral("__vlHmFrame"));
    QCOMPARE(registryDefault(QStringLiteral(
                 "Software\\Classes\\TypeLib\\{727C5FB1-E326-4BBE-9DD3-EA4A790D63AB}\\1.1\\0\\lib")),
             registryDefault(cls + QStringLiteral("\\InprocServer32")));
}

void tst_usercontrols::createdByClassIdAndProgId_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("class id") << FrameClassId;
    QTest::newRow("class id in lower case") << FrameClassId.toLower();
    QTest::newRow("ProgID") << FrameProgId;
}

void tst_usercontrols::createdByClassIdAndProgId()
{
    QFETCH(QString, name);
    QWidget host;
    // The site is built from a class id or ProgID string rather than from an object. The
    // lower-case row expects the id to be found regardless of letter case.
    ControlSite site(name, QStringLiteral("FrameHistroy"), &host);
    site.initNew();
    QCOMPARE(site.control().className(), QStringLiteral("vlHmFrame"));
    QVERIFY(site.widget());
    QCOMPARE(site.widget()->parentWidget(), &host);
    // After initNew, a new frame's Caption is the site's name, here FrameHistroy.
    QCOMPARE(site.object()->get(QStringLiteral("Caption")), Variant(QStringLiteral("FrameHistroy")));
}

void tst_usercontrols::calledByNameAndDispId()
{
    QWidget host;
    ControlSite site(FrameProgId, QStringLiteral("vlfOptions"), &host);
    site.initNew();
    const automation::ObjectRef frame = site.object();
    Args none;
    // A put made by dispatch id must be readable by name. The lower-case "caption" shows that
    // names are matched regardless of case, as INTERNALWIDTH also shows for idOfName below.
    frame->invoke(usercontrols::frame::Caption, Invoke::PropertyPut, none,
                  Variant(QStringLiteral("Menu List")));
    QCOMPARE(frame->get(QStringLiteral("caption")), Variant(QStringLiteral("Menu List")));
    frame->put(QStringLiteral("TitleColor"), Variant(int32_t(0x800000)));
    QCOMPARE(frame->invoke(usercontrols::frame::TitleColor, Invoke::PropertyGet, none),
             Variant(int32_t(0x800000)));
    // int32_t(0x8000000F) is the negative value -2147483633, and it must come back unchanged.
    frame->invoke(usercontrols::frame::BackColor, Invoke::PropertyPut, none, Variant(int32_t(0x8000000F)));
    QCOMPARE(frame->get(QStringLiteral("BackColor")), Variant(int32_t(0x8000000F)));
    QCOMPARE(frame->idOfName(QStringLiteral("INTERNALWIDTH")), usercontrols::frame::InternalWidth);
    QCOMPARE(frame->idOfName(QStringLiteral("LargeFont")), usercontrols::frame::LargeFont);
    // The host-side Move by DISPID, as the menu lists lay their frame out.
    Args move{Variant(int32_t(0)), Variant(int32_t(0)), Variant(int32_t(4800)), Variant(int32_t(3600))};
    // Move takes left, top, width and height in twips. The result matches frameLayout's first row:
    // InternalWidth 4740 = 4800 - 60, and InternalHeight 3120 = 3600 - 420 - 60.
    frame->invoke(controlframework::extender::Move, Invoke::Method, move);
    QCOMPARE(frame->get(QStringLiteral("InternalWidth")), Variant(int32_t(4740)));
    QCOMPARE(frame->invoke(usercontrols::frame::InternalHeight, Invoke::PropertyGet, none),
             Variant(int32_t(3120)));
    // InternalWidth is read-only: a put must raise ObjectDoesntSupportMember, and reaching QFAIL
    // means the put was accepted.
    try {
        frame->put(QStringLiteral("InternalWidth"), Variant(int32_t(1)));
        QFAIL("InternalWidth took a value");
    } catch (const basic::RuntimeError& e) {
        QCOMPARE(e.number(), basic::err::ObjectDoesntSupportMember);
    }
}

// One row per class descriptor, named by its class name and carrying its ProgID.
void tst_usercontrols::everyClassServed_data()
{
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QString>("className");
    for (const auto& c : {usercontrols::FrameClass, usercontrols::ContainerClass, usercontrols::BannerClass,
                          usercontrols::ButtonClass, usercontrols::WarnMsgClass, usercontrols::LinkLabelClass,
                          usercontrols::LinkLabelMultiLineClass, usercontrols::OptionListClass,
                          usercontrols::MenuListClass, usercontrols::MenuListSubClass})
        QTest::newRow(c.name) << QString::fromLatin1(c.progId) << QString::fromLatin1(c.name);
}

void tst_usercontrols::everyClassServed()
{
    QFETCH(QString, progId);
    QFETCH(QString, className);
    QWidget host;
    ControlSite site(progId, QStringLiteral("Control1"), &host);
    site.initNew();
    QCOMPARE(site.control().className(), className);
    // Follows the ProgID to its CLSID key and back again: the class id read under the ProgID must
    // lead to a key whose ProgID is the same string. If the ProgID key is absent, the lookup
    // yields "<missing>" and the comparison fails.
    const QString cls =
        QStringLiteral("Software\\Classes\\CLSID\\") +
        registryDefault(QStringLiteral("Software\\Classes\\") + progId + QStringLiteral("\\CLSID"));
    QCOMPARE(registryDefault(cls + QStringLiteral("\\ProgID")), progId);
}

void tst_usercontrols::frameLayout_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("largeFont");
    QTest::addColumn<QRect>("caption");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<QRect>("body");
    QTest::addColumn<int>("internalWidth");
    QTest::addColumn<int>("internalHeight");
    // QRect(left, top, width, height) in twips.
    QTest::newRow("4800 by 3600") << 4800 << 3600 << false << QRect(60, 120, 4680, 375) << 8.0
                                  << QRect(0, 420, 4800, 3180) << 4740 << 3120;
    // Large font lowers the body top from 420 to 450, so the body height becomes 3600 - 450 = 3150
    // and InternalHeight 3150 - 60 = 3090, while the caption rises from top 120 to top 60.
    QTest::newRow("4800 by 3600, large font") << 4800 << 3600 << true << QRect(60, 60, 4680, 375) << 12.0
                                              << QRect(0, 450, 4800, 3150) << 4740 << 3090;
    // The caption width is w - 120 and InternalWidth is w - 60, so a frame 121 twips wide leaves a
    // caption 1 wide and an InternalWidth of 61. At 120 or narrower, frameNarrowKeepsCaption
    // applies instead.
    QTest::newRow("121 wide moves the caption")
        << 121 << 3600 << false << QRect(60, 120, 1, 375) << 8.0 << QRect(0, 420, 121, 3180) << 61 << 3120;
    // At 300 twips high the body still starts at 420. The row expects a body 120 high and an
    // InternalHeight of 120 - 60 = 60.
    QTest::newRow("less high than the body offset")
        << 4800 << 300 << false << QRect(60, 120, 4680, 375) << 8.0 << QRect(0, 420, 4800, 120) << 4740 << 60;
}

void tst_usercontrols::frameLayout()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, largeFont);
    QFETCH(QRect, caption);
    QFETCH(double, fontSize);
    QFETCH(QRect, body);
    QFETCH(int, internalWidth);
    QFETCH(int, internalHeight);

    PlacedFrame f;
    f.site.initNew();
    // LargeFont is set before the move, so each row's layout comes from a move made with that font
    // setting; frameLargeFontOnAndOff covers changing it afterwards.
    f.frame->setLargeFont(largeFont);
    f.site.move(0, 0, w, h);

    const Label& label = f.caption();
    QCOMPARE(QRect(label.left(), label.top(), label.width(), label.height()), caption);
    QCOMPARE(label.font().size, fontSize);
    QCOMPARE(label.font().name, QStringLiteral("Tahoma"));
    QVERIFY(label.font().bold);
    // The title bar spans the full width and is 495 twips high in every row, whatever the font.
    QCOMPARE(QRect(f.title().left(), f.title().top(), f.title().width(), f.title().height()),
             QRect(0, 0, w, 495));
    QCOMPARE(QRect(f.body().left(), f.body().top(), f.body().width(), f.body().height()), body);
    QCOMPARE(f.frame->internalWidth(), internalWidth);
    QCOMPARE(f.frame->internalHeight(), internalHeight);
    // The caption lies in front, the title bar at the back.
    QCOMPARE(f.frame->elements().back()->name(), QStringLiteral("lblCaption"));
    QCOMPARE(f.frame->elements().front()->name(), QStringLiteral("shpTitle"));
}

void tst_usercontrols::frameLargeFontOnAndOff()
{
    PlacedFrame f;
    f.site.initNew();
    f.site.move(0, 0, 4800, 3600);
    f.frame->setLargeFont(true);
    QCOMPARE(f.caption().top(), 60);
    QCOMPARE(f.caption().font().size, 12.0);
    QCOMPARE(f.body().top(), 450);
    // Switching LargeFont back off must restore the caption top, the font size and the body top
    // exactly, and leave the title bar height at 495.
    f.frame->setLargeFont(false);
    QCOMPARE(f.caption().top(), 120);
    QCOMPARE(f.caption().font().size, 8.0);
    QCOMPARE(f.body().top(), 420);
    QCOMPARE(f.title().height(), 495);
}

void tst_usercontrols::frameNarrowKeepsCaption()
{
    PlacedFrame f;
    f.site.initNew();
    f.site.move(0, 0, 4800, 3600);
    f.frame->setLargeFont(true);
    // 120 twips wide or narrower: title bar and body follow, the caption stays.
    f.site.move(0, 0, 120, 3600);
    // The caption keeps the 4680 width and the large-font top of 60 from the 4800-wide layout made
    // before the narrowing move.
    QCOMPARE(QRect(f.caption().left(), f.caption().top(), f.caption().width(), f.caption().height()),
             QRect(60, 60, 4680, 375));
    QCOMPARE(f.title().width(), 120);
    QCOMPARE(f.body().width(), 120);
    // The font settings still follow LargeFont.
    f.frame->setLargeFont(false);
    // While the frame is narrow, turning LargeFont off changes the font size and the body top but
    // leaves the caption top at its large-font value of 60.
    QCOMPARE(f.caption().top(), 60);
    QCOMPARE(f.caption().font().size, 8.0);
    QCOMPARE(f.body().top(), 420);
}

void tst_usercontrols::frameNewInstance()
{
    PlacedFrame f;
    f.site.initNew();
    // On initNew, both the frame's Caption and the caption label's text take the site's name.
    QCOMPARE(f.frame->caption(), QStringLiteral("FrameHistroy"));
    QCOMPARE(f.caption().caption(), QStringLiteral("FrameHistroy"));
    QCOMPARE(f.frame->titleColor(), 0u);
    QCOMPARE(f.title().fillColor(), 0u);
    QCOMPARE(f.body().fillColor(), 0xFFFFFFu);
    QCOMPARE(f.body().borderColor(), 0u);
    QCOMPARE(f.caption().foreColor(), 0x8000000Eu);
    QVERIFY(!f.frame->largeFont());
    // Only the caption differs from its write default.
    const PropertyBag bag = f.site.save();
    QCOMPARE(bag.names(), QStringList{QStringLiteral("Caption")});
    QCOMPARE(bag.read(QStringLiteral("Caption")), Variant(QStringLiteral("FrameHistroy")));
}

void tst_usercontrols::frameCaptionEqualToWriteDefault()
{
    PlacedFrame f;
    f.site.initNew();
    f.frame->setCaption(QStringLiteral("Your Caption Here !"));
    f.frame->setLargeFont(true);
    const PropertyBag bag = f.site.save();
    // The caption "Your Caption Here !" equals the write default, so save leaves it out, while
    // LargeFont, changed from false, is written.
    QVERIFY(!bag.contains(QStringLiteral("Caption")));
    QCOMPARE(bag.read(QStringLiteral("LargeFont")), Variant(true));

    const auto stored = PropertyBag::fromText(bag.toText());
    QVERIFY(stored);
    // Reloaded on a site named Frame2, the Caption absent from the bag takes the site's name, not
    // the write-default string.
    PlacedFrame reloaded(nullptr, QStringLiteral("Frame2"));
    reloaded.site.load(*stored);
    QCOMPARE(reloaded.frame->caption(), QStringLiteral("Frame2"));
    QVERIFY(reloaded.frame->largeFont());
    QCOMPARE(reloaded.caption().font().size, 12.0);
}

void tst_usercontrols::frameStoredFormOfTheMainWindow()
{
    const auto stored = PropertyBag::fromText(QStringLiteral(
        R"({"caption": "Batch Upload History", "titlecolor": 8388608, "backcolor": -2147483633})"));
    // The stored names are all lower case. -2147483633 is the signed 32-bit form of 0x8000000F
    // (2147483663 - 4294967296), so the body fill must read back as 0x8000000F.
    QVERIFY(stored);
    PlacedFrame f;
    f.site.load(*stored);
    QCOMPARE(f.frame->caption(), QStringLiteral("Batch Upload History"));
    QCOMPARE(f.title().fillColor(), 0x800000u);
    QCOMPARE(f.body().fillColor(), 0x8000000Fu);
    QVERIFY(!f.frame->largeFont());
    // Written back with the control's names, nothing lost.
    const PropertyBag again = f.site.save();
    // Saving writes the control's own spelling of each name, in this order. LargeFont, false as in
    // a new frame, is not written.
    QCOMPARE(again.names(), (QStringList{QStringLiteral("Caption"), QStringLiteral("TitleColor"),
                                         QStringLiteral("BackColor")}));
    QCOMPARE(again.read(QStringLiteral("BackColor")), Variant(int32_t(0x8000000F)));
}

void tst_usercontrols::frameSettersReportChanges()
{
    PlacedFrame f;
    f.site.initNew();
    // Cleared after initNew so that only the four puts below are counted, in the order they were
    // made.
    f.changed.clear();
    const automation::ObjectRef frame = f.site.object();
    frame->put(QStringLiteral("BackColor"), Variant(int32_t(0xC0C0C0)));
    frame->put(QStringLiteral("TitleColor"), Variant(int32_t(0x80)));
    frame->put(QStringLiteral("Caption"), Variant(QStringLiteral("A")));
    frame->put(QStringLiteral("LargeFont"), Variant(true));
    QCOMPARE(f.changed, (QStringList{"BackColor", "TitleColor", "Caption", "LargeFont"}));
    QCOMPARE(f.body().fillColor(), 0xC0C0C0u);
    // TitleColor colours both the title bar's border and the body's border.
    QCOMPARE(f.title().borderColor(), 0x80u);
    QCOMPARE(f.body().borderColor(), 0x80u);
}

void tst_usercontrols::frameRenderedWithChild()
{
    QWidget host;
    host.resize(400, 300);
    ControlSite site(FrameProgId, QStringLiteral("FrameHistroy"), &host);
    const auto bag = PropertyBag::fromText(
        QStringLiteral(R"({"Caption": "Batch Upload History", "TitleColor": 8388608})"));
    QVERIFY(bag);
    site.load(*bag);
    // 4800 by 3600 twips shown as 320 by 240 pixels is 15 twips a pixel. So the 495-twip title bar
    // becomes 33 pixels high, the body's top of 420 becomes 28, and its height of 3180 becomes
    // 212.
    site.move(0, 0, 4800, 3600); // 320 by 240 pixels
    // The child is parented to the control's widget and filled with solid red at 60,80 pixels, 100
    // by 50, so it can be told apart from the colours of the elements.
    QWidget child(site.widget());
    child.setAutoFillBackground(true);
    QPalette palette = child.palette();
    palette.setColor(QPalette::Window, Qt::red);
    child.setPalette(palette);
    child.setGeometry(60, 80, 100, 50);
    host.show();

    // Points picked from where the layout put the elements.
    const QRect titleBar = site.control().element(QStringLiteral("shpTitle"))->pixelRect();
    const QRect bodyRect = site.control().element(QStringLiteral("shpFrame"))->pixelRect();
    const QRect captionRect = site.control().element(QStringLiteral("lblCaption"))->pixelRect();
    QCOMPARE(titleBar, QRect(0, 0, 320, 33));
    QCOMPARE(bodyRect, QRect(0, 28, 320, 212));

    const QImage image = site.widget()->grab().toImage();
    // Only the control's widget is grabbed, so pixel coordinates are relative to the control and
    // match the pixel rects above.
    QCOMPARE(image.size(), QSize(320, 240));
    const QColor title = forms::toQColor(0x800000);
    auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
    // The title bar right of the caption's text; its rounded corner shows the
    // control's own button-face background.
    QCOMPARE(at(titleBar.right() - 10, titleBar.top() + 10), title);
    QCOMPARE(at(titleBar.left(), titleBar.top()), forms::toQColor(0x8000000F));
    // The body below in its colour, with its border in the title colour; its top
    // edge is the title bar's lower edge.
    QCOMPARE(at(bodyRect.center().x(), bodyRect.center().y() + 40), QColor(Qt::white));
    QCOMPARE(at(bodyRect.left(), bodyRect.center().y()), title);
    QCOMPARE(at(bodyRect.right(), bodyRect.center().y()), title);
    // At row 28 the body's top edge is in the title colour, and row 29 must already be white
    // inside the body.
    QCOMPARE(at(bodyRect.center().x(), bodyRect.top()), title);
    QCOMPARE(at(bodyRect.center().x(), bodyRect.top() + 1), QColor(Qt::white));
    // The child lies above the elements.
    QCOMPARE(at(child.geometry().center().x(), child.geometry().center().y()), QColor(Qt::red));
    // The caption is drawn in the highlight-text colour on the title bar.
    const QColor captionColor = forms::toQColor(0x8000000E);
    bool captionDrawn = false;
    // Scans up to 100 columns from the caption's left edge, and every row from its top down to the
    // body's top, stopping at the first pixel in the caption colour. With the caption at 60,120
    // twips, the scan starts at pixel 4,8.
    for (int x = captionRect.left(); x < captionRect.left() + 100 && !captionDrawn; ++x)
        for (int y = captionRect.top(); y < bodyRect.top() && !captionDrawn; ++y)
            captionDrawn = at(x, y) == captionColor;
    QVERIFY(captionDrawn);
}

void tst_usercontrols::unregistered()
{
    // Removes the registrations made in initTestCase. Afterwards the type library version key and
    // the interface key read as "<missing>" in both hives, and creating by ProgID must raise
    // CantCreateObject.
    QCOMPARE(regsvr({QStringLiteral("/u"), QStringLiteral("/s"), QStringLiteral(VLHMCOMCTL_PATH)}), 0);
    QCOMPARE(registryDefault(
                 QStringLiteral("Software\\Classes\\TypeLib\\{727C5FB1-E326-4BBE-9DD3-EA4A790D63AB}\\1.1")),
             QStringLiteral("<missing>"));
    QCOMPARE(registryDefault(
                 QStringLiteral("Software\\Classes\\Interface\\{B5B67269-8A1B-4AB9-93CD-5FDAF7C7638D}")),
             QStringLiteral("<missing>"));
    try {
        // Reaching QFAIL means the object was still created after unregistering.
        automation::createObject(FrameProgId);
        QFAIL("created after unregistering");
    } catch (const basic::RuntimeError& e) {
        QCOMPARE(e.number(), basic::err::CantCreateObject);
    }
}

QUILLAR_TEST_CLASS(tst_usercontrols)
#include "tst_usercontrols.moc"
