// The flat button, the bordered container and the banner.
#include "tests/usercontrols/ControlFixture.h"
#include "tests/usercontrols/TestMain.h"

#include "controls/usercontrols/Identities.h"
#include "controls/usercontrols/MemberIds.h"
#include "controls/usercontrols/vlHmBanner.h"
#include "controls/usercontrols/vlHmButton.h"
#include "controls/usercontrols/vlHmContainer.h"
#include "controls/usercontrols/vlHmWarnMsg.h"
#include "platform/controlframework/Font.h"
#include "platform/basic/RuntimeError.h"
#include "platform/forms/Pump.h"

#include <QLineEdit>
#include <QTest>

using basic::Variant;
using controlframework::Label;
using controlframework::PropertyBag;
using controlframework::Shape;
using usercontrols::vlHmBanner;
using usercontrols::vlHmButton;
using usercontrols::vlHmContainer;
using usercontrols::vlHmWarnMsg;
using Icon = usercontrols::WarnIconStyles;

namespace {

// Records the sleeps instead of sleeping, and what the button's face showed then.
struct RecordedSleeps
{
    // Installs a recording sleep function for as long as this object lives. The lambda captures
    // this, so the object must stay where it is until the destructor has put the earlier function
    // back.
    RecordedSleeps()
    {
        // setSleepFunction hands back the function it replaces, and the destructor restores that
        // one. Instances must therefore end in the reverse order of their construction.
        previous = forms::setSleepFunction([this](int32_t ms) {
            sleeps << ms;
            // An empty during is skipped, so tests that only count sleeps need not set it.
            if (during)
                during();
        });
    }
    // Restores whatever was installed before, so later tests and nested recorders see the sleep
    // function they had.
    ~RecordedSleeps() { forms::setSleepFunction(previous); }
    // Each requested duration in milliseconds, in call order. A click that pauses adds one entry.
    QList<int32_t> sleeps;
    // Runs inside each recorded sleep, so a test can read the control's state in the middle of the
    // pause.
    std::function<void()> during;
    forms::SleepFunction previous;
};

} // namespace

// Each private slot is a Qt Test function. A slot with the suffix _data supplies the rows that its
// same-named test reads with QFETCH.
class tst_simplecontrols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Flat button: defaults, persistence, layout, pointer and key clicks, and the default and
    // focus frames.
    void buttonNewInstance();
    void buttonPersistence_data();
    void buttonPersistence();
    void buttonLayout_data();
    void buttonLayout();
    void buttonHoverAndClick_data();
    void buttonHoverAndClick();
    void buttonClickSequence();
    void buttonDisabled();
    void buttonAccessKeys_data();
    void buttonAccessKeys();
    void buttonColoursWhileHovering();
    void buttonDefaultAndFocusFrames();
    void buttonDefaultFramePixels();
    void buttonHostsEnterAndEsc_data();
    void buttonHostsEnterAndEsc();

    // Bordered container: border width corrections and limits, border style values, pixels at the
    // edges, and what is saved.
    void containerNewInstance();
    void containerBorderWidth_data();
    void containerBorderWidth();
    void containerWidthRefusedBeforeStored();
    void containerBorderReachesEdges_data();
    void containerBorderReachesEdges();
    void containerBorderStyle_data();
    void containerBorderStyle();
    void containerPersistence_data();
    void containerPersistence();

    // Banner: fixed height, minimum width, border colour locking, and persistence.
    void bannerLayout_data();
    void bannerLayout();
    void bannerBorderColour();
    void bannerPersistence_data();
    void bannerPersistence();
    void bannerSubCaptionVisible();

    // Warning strip: arrangement, the Show and Hide icon rules, back style, design and run modes,
    // persistence, events and the font object.
    void warnArrangement_data();
    void warnArrangement();
    void warnShowAndHide_data();
    void warnShowAndHide();
    void warnBackStyle();
    void warnUserMode_data();
    void warnUserMode();
    void warnPersistence_data();
    void warnPersistence();
    void warnEvents();
    void warnFontObjectWritesThrough();
};

// --- Flat button

void tst_simplecontrols::buttonNewInstance()
{
    // The name given here becomes the caption on initNew.
    Placed<vlHmButton> b(QStringLiteral("cmdSend"));
    b.site.initNew();
    // Sizes are in twips. 1095 by 315 is 73 by 21 pixels at 15 twips a pixel, the size that
    // buttonDefaultFramePixels finds drawn.
    QCOMPARE(b.control->width(), 1095);
    QCOMPARE(b.control->height(), 315);
    QCOMPARE(b.control->caption(), QStringLiteral("cmdSend"));
    QCOMPARE(b.element<Shape>(QStringLiteral("shpBtn")).fillColor(), 0xE0E0E0u);
    QCOMPARE(b.element<Shape>(QStringLiteral("shpBtn")).borderColor(), 0x80000008u);
    QVERIFY(b.control->enabled());
    // initNew reports no property as changed.
    QVERIFY(b.changed.isEmpty());
    // The button writes all seven properties, in this order, even when every value is a default.
    const PropertyBag bag = b.site.save();
    QCOMPARE(bag.names(), (QStringList{"Caption", "BackColor", "ForeColor", "BorderColor", "HoverColor",
                                       "ClickColor", "Enabled"}));
    QCOMPARE(bag.read(QStringLiteral("Enabled")), Variant(true));
}

// Each row gives the bag text to load and the values the button must then hold.
void tst_simplecontrols::buttonPersistence_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<uint>("back");
    QTest::addColumn<uint>("fore");
    QTest::addColumn<uint>("hover");
    QTest::addColumn<bool>("enabled");
    // With no entries the caption falls back to the control's name, cmdOK, and the hover colour
    // defaults to 0xC0C0C0.
    QTest::newRow("empty bag: read defaults") << "{}"
                                              << "cmdOK" << 0xE0E0E0u << 0x80000008u << 0xC0C0C0u << true;
    // Loading matches names whatever their case. 65280 is 0xFF00.
    QTest::newRow("names in lower case")
        << R"({"caption": "Send", "backcolor": 255, "forecolor": 0, "hovercolor": 65280, "enabled": false})"
        << "Send" << 255u << 0u << 0xFF00u << false;
    // 14737632 is 0xE0E0E0, the default back colour, so writing the defaults changes nothing.
    QTest::newRow("written defaults") << R"({"Caption": "cmdOK", "BackColor": 14737632, "Enabled": true})"
                                      << "cmdOK" << 0xE0E0E0u << 0x80000008u << 0xC0C0C0u << true;
}

void tst_simplecontrols::buttonPersistence()
{
    QFETCH(QString, stored);
    QFETCH(QString, caption);
    QFETCH(uint, back);
    QFETCH(uint, fore);
    QFETCH(uint, hover);
    QFETCH(bool, enabled);
    Placed<vlHmButton> b(QStringLiteral("cmdOK"));
    // Load alone, without initNew, must give a complete button.
    b.site.load(bagOf(stored));
    QCOMPARE(b.control->caption(), caption);
    QCOMPARE(b.control->backColorProperty(), back);
    QCOMPARE(b.control->foreColor(), fore);
    QCOMPARE(b.control->hoverColor(), hover);
    QCOMPARE(b.control->enabled(), enabled);
    // The caption label's own enabled state follows Enabled.
    QCOMPARE(b.element<Label>(QStringLiteral("lblCaption")).isEnabled(), enabled);
    // Written back whole, whatever the values.
    const PropertyBag again = b.site.save();
    // Seven entries for every row, the empty bag included.
    QCOMPARE(again.names().size(), 7);
    // The lower-case name finds the entry saved as Caption.
    QCOMPARE(again.read(QStringLiteral("caption")), Variant(caption));
    QCOMPARE(again.read(QStringLiteral("Enabled")), Variant(enabled));
}

// Worked example for 1095 by 315. The default frame is inset 15 twips each side, giving 1095 − 30
// = 1065 by 285. The focus frame is inset 45, giving 1005 by 225. The caption starts at x 60, runs
// to the right edge (1095 − 60 = 1035) and is 195 high.
void tst_simplecontrols::buttonLayout_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QRect>("defaultFrame");
    QTest::addColumn<QRect>("focusFrame");
    QTest::addColumn<QRect>("caption");
    QTest::newRow("new size") << 1095 << 315 << QRect(15, 15, 1065, 285) << QRect(45, 45, 1005, 225)
                              << QRect(60, 60, 1035, 195);
    // The caption is centred vertically, with the fraction dropped. For a height of 1000, (1000 −
    // 195) / 2 = 402.5 gives a top of 402. For 315, (315 − 195) / 2 = 60.
    QTest::newRow("tall") << 2000 << 1000 << QRect(15, 15, 1970, 970) << QRect(45, 45, 1910, 910)
                          << QRect(60, 402, 1940, 195);
}

void tst_simplecontrols::buttonLayout()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QRect, defaultFrame);
    QFETCH(QRect, focusFrame);
    QFETCH(QRect, caption);
    // Default-constructed with no name; only the geometry matters here.
    Placed<vlHmButton> b;
    b.site.initNew();
    b.site.move(0, 0, w, h);
    QCOMPARE(twipsRect(b.element(QStringLiteral("shpBtn"))), QRect(0, 0, w, h));
    QCOMPARE(twipsRect(b.element(QStringLiteral("shpDefault"))), defaultFrame);
    QCOMPARE(twipsRect(b.element(QStringLiteral("shpFocus"))), focusFrame);
    QCOMPARE(twipsRect(b.element(QStringLiteral("lblCaption"))), caption);
    // The drag area covers the whole control. It is the element the pointer tests aim at.
    QCOMPARE(twipsRect(b.element(QStringLiteral("lblDragArea"))), QRect(0, 0, w, h));
    // The element list ends with the drag area.
    QCOMPARE(b.control->elements().back()->name(), QStringLiteral("lblDragArea"));
}

void tst_simplecontrols::buttonHoverAndClick_data()
{
    // One character per pointer step, plus the expected click count and whether the hover look
    // remains afterwards.
    QTest::addColumn<QString>("moves");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("hoverLookAfter");
    // o: onto the button, x: off it, p: press, r: release
    QTest::newRow("move over and off: no click") << "ox" << 0 << false;
    QTest::newRow("over: hover look") << "o" << 0 << true;
    QTest::newRow("press and release over it: one click") << "opr" << 1 << false;
    QTest::newRow("released after leaving: none") << "opxr" << 0 << false;
    // L leaves by the window's edge rather than moving off the button. The later press and release
    // then produce no click.
    QTest::newRow("left by the window's edge: none") << "oLpr" << 0 << false;
}

void tst_simplecontrols::buttonHoverAndClick()
{
    QFETCH(QString, moves);
    QFETCH(int, clicks);
    QFETCH(bool, hoverLookAfter);
    // Stops a click's pause from really waiting.
    RecordedSleeps sleeps;
    Placed<vlHmButton> b;
    b.site.initNew();
    // A green hover colour tells the hover look apart from the default back colour, 0xE0E0E0.
    b.control->setHoverColor(0x00FF00);
    Pointer pointer(b.site.widget());
    const auto& area = b.element(QStringLiteral("lblDragArea"));
    // Characters other than the five handled ones fall through the switch and do nothing.
    for (const QChar c : moves) {
        switch (c.toLatin1()) {
        case 'o':
            pointer.moveOnto(area);
            break;
        case 'x':
            pointer.moveOff();
            break;
        case 'L':
            pointer.leave();
            break;
        case 'p':
            pointer.press();
            break;
        case 'r':
            pointer.release();
            break;
        }
    }
    // events holds every event the control raised. In these rows a click is the only event, so the
    // count equals the clicks.
    QCOMPARE(int(b.events.size()), clicks);
    QCOMPARE(b.element<Shape>(QStringLiteral("shpBtn")).fillColor(), hoverLookAfter ? 0x00FF00u : 0xE0E0E0u);
    // After a click the button is not hovering, even in the opr row where the pointer never left.
    QCOMPARE(b.control->isHovering(), hoverLookAfter);
}

// Traces one click: the face colour seen inside the Click handler and inside the pause, then the
// colour after both.
void tst_simplecontrols::buttonClickSequence()
{
    RecordedSleeps sleeps;
    Placed<vlHmButton> b;
    b.site.initNew();
    const Shape& face = b.element<Shape>(QStringLiteral("shpBtn"));
    QList<uint> duringHandler;
    QList<uint> duringSleep;
    // onEvent receives each raised event's dispatch id, name and arguments. The handler records
    // the face colour at the moment Click fires.
    b.onEvent = [&](automation::DispId id, const QString& name, automation::Args&) {
        QCOMPARE(id, usercontrols::button::event::Click);
        QCOMPARE(name, QStringLiteral("Click"));
        duringHandler << face.fillColor();
    };
    // Records the face colour while the pause is running.
    sleeps.during = [&] { duringSleep << face.fillColor(); };
    Pointer pointer(b.site.widget());
    pointer.clickOn(b.element(QStringLiteral("lblDragArea")));
    // During the handler the face shows the click colour, 0x808080.
    QCOMPARE(duringHandler, QList<uint>{0x808080u});
    // Exactly one pause of 100 ms per click.
    QCOMPARE(sleeps.sleeps, QList<int32_t>{100});
    QCOMPARE(duringSleep, QList<uint>{0x808080u});
    // Back colour afterwards, though the pointer is still over it.
    QCOMPARE(face.fillColor(), 0xE0E0E0u);
    QVERIFY(!b.control->isHovering());
}

// Default and Cancel are both set, so Enter and Esc would click an enabled button, as
// buttonAccessKeys shows.
void tst_simplecontrols::buttonDisabled()
{
    RecordedSleeps sleeps;
    Placed<vlHmButton> b;
    b.site.initNew();
    b.site.setDefault(true);
    b.site.setCancel(true);
    // The property is set through the host's object, the same path a script would take.
    b.object()->put(QStringLiteral("Enabled"), false);
    QVERIFY(!b.element<Label>(QStringLiteral("lblCaption")).isEnabled());
    Pointer pointer(b.site.widget());
    pointer.moveOnto(b.element(QStringLiteral("lblDragArea")));
    // The disabled button shows no hover look.
    QCOMPARE(b.element<Shape>(QStringLiteral("shpBtn")).fillColor(), 0xE0E0E0u);
    pointer.press();
    pointer.release();
    // A disabled button never clicks: not by the mouse, not by Enter or Esc, not by
    // its own Click.
    b.control->accessKeyPress(13);
    b.control->accessKeyPress(27);
    b.control->click();
    QVERIFY(b.events.empty());
    // No pause either: the click colour sequence never starts.
    QVERIFY(sleeps.sleeps.isEmpty());
}

// The rows cross the default and cancel roles with Enter (13), Esc (27) and space (32).
void tst_simplecontrols::buttonAccessKeys_data()
{
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<bool>("isCancel");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Enter on the default button") << true << false << 13 << 1;
    QTest::newRow("Enter on another button") << false << true << 13 << 0;
    QTest::newRow("Esc on the cancel button") << false << true << 27 << 1;
    QTest::newRow("Esc on another button") << true << false << 27 << 0;
    // A key other than Enter or Esc does not click, even with both roles set.
    QTest::newRow("another key") << true << true << 32 << 0;
}

void tst_simplecontrols::buttonAccessKeys()
{
    QFETCH(bool, isDefault);
    QFETCH(bool, isCancel);
    QFETCH(int, key);
    QFETCH(int, clicks);
    RecordedSleeps sleeps;
    Placed<vlHmButton> b;
    b.site.initNew();
    b.site.setDefault(isDefault);
    b.site.setCancel(isCancel);
    // Calls the access-key handler directly, without a window or focus.
    b.control->accessKeyPress(key);
    QCOMPARE(int(b.events.size()), clicks);
    // Each click pauses once, so the number of sleeps must match the number of clicks.
    QCOMPARE(int(sleeps.sleeps.size()), clicks);
}

// No click happens here, so no sleep recorder is needed.
void tst_simplecontrols::buttonColoursWhileHovering()
{
    Placed<vlHmButton> b;
    b.site.initNew();
    Pointer pointer(b.site.widget());
    pointer.moveOnto(b.element(QStringLiteral("lblDragArea")));
    const Shape& face = b.element<Shape>(QStringLiteral("shpBtn"));
    // Hovering shows the default hover colour, 0xC0C0C0.
    QCOMPARE(face.fillColor(), 0xC0C0C0u);
    // A new hover colour shows only at the next Refresh.
    b.object()->put(QStringLiteral("HoverColor"), Variant(int32_t(0xFF)));
    QCOMPARE(face.fillColor(), 0xC0C0C0u);
    // Refresh repaints the face with the hover colour that is now current.
    b.object()->call(QStringLiteral("Refresh"));
    QCOMPARE(face.fillColor(), 0xFFu);
    // A new back colour replaces the hover colour at once.
    b.object()->put(QStringLiteral("BackColor"), Variant(int32_t(0xFF0000)));
    QCOMPARE(face.fillColor(), 0xFF0000u);
    // None of these property writes is reported as a change.
    QVERIFY(b.changed.isEmpty());
}

void tst_simplecontrols::buttonDefaultAndFocusFrames()
{
    Placed<vlHmButton> b;
    b.site.initNew();
    const Shape& defaultFrame = b.element<Shape>(QStringLiteral("shpDefault"));
    const Shape& focusFrame = b.element<Shape>(QStringLiteral("shpFocus"));
    QVERIFY(!defaultFrame.isVisible());
    QVERIFY(!focusFrame.isVisible());
    // Turning the ambient display-as-default on shows the frame in the default border colour.
    b.site.setDisplayAsDefault(true);
    QVERIFY(defaultFrame.isVisible());
    QCOMPARE(defaultFrame.borderColor(), 0x80000008u);
    b.control->ambientChanged(QStringLiteral("displayasdefault")); // names compare exactly
    QVERIFY(defaultFrame.isVisible());
    b.site.setDisplayAsDefault(false);
    QVERIFY(!defaultFrame.isVisible());
    // Focus shows the focus frame in 0x808080. Losing focus hides it again.
    b.control->enterFocus();
    QVERIFY(focusFrame.isVisible());
    QCOMPARE(focusFrame.borderColor(), 0x808080u);
    b.control->exitFocus();
    QVERIFY(!focusFrame.isVisible());
}

// Checks the drawn pixels. The caption is emptied so that no text covers the sampled middle
// points.
void tst_simplecontrols::buttonDefaultFramePixels()
{
    OnHost<vlHmButton> shown(QStringLiteral("cmdOK"));
    Placed<vlHmButton>& b = shown.placed;
    b.site.initNew();
    b.object()->put(QStringLiteral("BorderColor"), Variant(int32_t(0xFF)));
    b.object()->put(QStringLiteral("BackColor"), Variant(int32_t(0xFFFFFF)));
    b.object()->put(QStringLiteral("Caption"), QString());
    // The Default role makes the host display the default frame.
    b.site.setDefault(true);
    shown.show();
    const QImage image = shown.drawn();
    // 1095 by 315 twips gives 73 by 21 pixels.
    QCOMPARE(image.size(), QSize(73, 21));
    auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
    const QColor border = forms::toQColor(0xFF);
    const QColor face = forms::toQColor(0xFFFFFF);
    // The face's one-pixel border on the control's edges, the default frame just
    // inside it, on every side alike.
    const int x = image.width() - 1, y = image.height() - 1, midX = 30, midY = 10;
    // Pixel 0 is the face's border. Pixel 1 is the default frame, whose 15-twip inset is one
    // pixel. Both show the BorderColor value set above.
    for (int i : {0, 1}) {
        QCOMPARE(at(i, midY), border);
        QCOMPARE(at(x - i, midY), border);
        QCOMPARE(at(midX, i), border);
        QCOMPARE(at(midX, y - i), border);
    }
    // The third pixel in from each edge is already the face.
    QCOMPARE(at(2, midY), face);
    QCOMPARE(at(x - 2, midY), face);
    QCOMPARE(at(midX, 2), face);
    QCOMPARE(at(midX, y - 2), face);
}

// Rows for real key presses on a host form. Qt::Key_Enter is the keypad key and Qt::Key_Return the
// main one; both click the default button.
void tst_simplecontrols::buttonHostsEnterAndEsc_data()
{
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<bool>("isCancel");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Enter, default") << true << false << int(Qt::Key_Return) << 1;
    QTest::newRow("keypad Enter, default") << true << false << int(Qt::Key_Enter) << 1;
    QTest::newRow("Enter, not default") << false << true << int(Qt::Key_Return) << 0;
    QTest::newRow("Esc, cancel") << false << true << int(Qt::Key_Escape) << 1;
    QTest::newRow("Esc, not cancel") << true << false << int(Qt::Key_Escape) << 0;
}

// Puts the button on a real form beside a focused text field. The Enter or Esc key must reach the
// button through the form, not through the button's own focus.
void tst_simplecontrols::buttonHostsEnterAndEsc()
{
    QFETCH(bool, isDefault);
    QFETCH(bool, isCancel);
    QFETCH(int, key);
    QFETCH(int, clicks);
    RecordedSleeps sleeps;
    QWidget form;
    form.resize(300, 120);
    QLineEdit field(&form);
    field.setGeometry(10, 10, 150, 24);
    Placed<vlHmButton> b(QStringLiteral("cmdOK"), &form);
    b.site.initNew();
    // 150, 750 twips places the button 10 by 50 pixels in, below the field.
    b.site.move(150, 750, 1095, 315);
    b.site.setDefault(isDefault);
    b.site.setCancel(isCancel);
    // The host shows its default button as default.
    QCOMPARE(b.element(QStringLiteral("shpDefault")).isVisible(), isDefault);
    form.show();
    form.activateWindow();
    // The form must be the active window before the field can take focus and receive the key.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    field.setFocus();
    // The key goes to the form's focused text field; the form's handling sends it on.
    QTest::keyClick(&field, Qt::Key(key));
    QCOMPARE(int(b.events.size()), clicks);
    // Taken back: neither the frame nor the key.
    b.site.setDefault(false);
    b.site.setCancel(false);
    QVERIFY(!b.element(QStringLiteral("shpDefault")).isVisible());
    QTest::keyClick(&field, Qt::Key(key));
    QCOMPARE(int(b.events.size()), clicks);
}

// --- Bordered container

void tst_simplecontrols::containerNewInstance()
{
    // The container is given a known size so that the border's rectangle can be checked in twips.
    Placed<vlHmContainer> c;
    c.site.initNew();
    c.site.move(0, 0, 3000, 2000);
    const Shape& shape = c.element<Shape>(QStringLiteral("shpBorder"));
    QCOMPARE(shape.fillColor(), 0xE0E0E0u);
    QCOMPARE(shape.borderColor(), 0u);
    QCOMPARE(shape.kind(), controlframework::ShapeKind::Rectangle);
    QCOMPARE(shape.borderWidth(), 1);
    // One border unit is 15 twips. The rectangle is inset by half of that with the fraction
    // dropped, so 15 / 2 = 7, and shrunk by the whole of it, so 3000 − 15 = 2985 and 2000 − 15 =
    // 1985.
    QCOMPARE(twipsRect(shape), QRect(7, 7, 2985, 1985));
    // The control's own background is the window colour, as the rounded-corner check in
    // containerBorderReachesEdges expects.
    QCOMPARE(c.control->backColor(), 0x80000005u);
    // Unlike the button, a new container writes nothing: every value is at its default.
    QVERIFY(c.site.save().isEmpty());
}

// Rows give the width requested, the width kept after correction, and the resulting border
// rectangle.
void tst_simplecontrols::containerBorderWidth_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QRect>("shape");
    QTest::newRow("one unit") << 1 << 1 << QRect(7, 7, 2985, 1985);
    // Two units: inset 30 / 2 = 15, size 3000 − 30 = 2970 and 2000 − 30 = 1970.
    QTest::newRow("two units") << 2 << 2 << QRect(15, 15, 2970, 1970);
    QTest::newRow("zero becomes one") << 0 << 1 << QRect(7, 7, 2985, 1985);
    QTest::newRow("negative becomes one") << -5 << 1 << QRect(7, 7, 2985, 1985);
    // The largest width accepted. 1092 × 15 = 16380 is wider than the control, so the rectangle's
    // size becomes negative, and that value is pinned as well.
    QTest::newRow("the widest") << 1092 << 1092 << QRect(8190, 8190, 3000 - 16380, 2000 - 16380);
}

void tst_simplecontrols::containerBorderWidth()
{
    QFETCH(int, given);
    QFETCH(int, stored);
    QFETCH(QRect, shape);
    Placed<vlHmContainer> c;
    c.site.initNew();
    c.site.move(0, 0, 3000, 2000);
    c.changed.clear();
    // setBorderWidth takes its argument by reference and writes the corrected width back into it.
    int16_t argument = int16_t(given);
    c.control->setBorderWidth(argument);
    QCOMPARE(int(argument), stored); // the caller's argument too
    QCOMPARE(int(c.control->borderWidth()), stored);
    QCOMPARE(c.element<Shape>(QStringLiteral("shpBorder")).borderWidth(), stored);
    QCOMPARE(twipsRect(c.element(QStringLiteral("shpBorder"))), shape);
    // Exactly one change is reported, whether or not the width was corrected.
    QCOMPARE(c.changed, QStringList{QStringLiteral("BorderWidth")});
    // By name through the host's object, the value in a variable passed by
    // reference: the correction comes back into it, a width left as it is keeps
    // the variable as it was.
    Variant variable{int32_t(given)};
    c.object()->putByRef(QStringLiteral("BorderWidth"), variable);
    QCOMPARE(int(c.control->borderWidth()), stored);
    // Worked cases. Given −5, the variable comes back as an int16_t holding 1. Given 2, it stays
    // the int32_t 2 that was passed.
    QCOMPARE(variable, given == stored ? Variant(int32_t(given)) : Variant(int16_t(stored)));
}

// A width over the limit must throw before anything is stored.
void tst_simplecontrols::containerWidthRefusedBeforeStored()
{
    Placed<vlHmContainer> c;
    c.site.initNew();
    c.site.move(0, 0, 3000, 2000);
    c.changed.clear();
    try {
        // 1093 is one more than the widest width accepted.
        c.object()->put(QStringLiteral("BorderWidth"), Variant(int16_t(1093)));
        QFAIL("1093 taken");
    } catch (const basic::RuntimeError& e) {
        QCOMPARE(e.number(), basic::err::Overflow);
    }
    // Nothing stored, so the saved design still loads.
    QCOMPARE(int(c.control->borderWidth()), 1);
    QCOMPARE(c.element<Shape>(QStringLiteral("shpBorder")).borderWidth(), 1);
    QVERIFY(c.changed.isEmpty());
    Placed<vlHmContainer> reloaded;
    // The round trip shows that the refused value never reached the saved bag.
    reloaded.site.load(c.site.save());
    QCOMPARE(int(reloaded.control->borderWidth()), 1);
}

// Rows of border width in units, each one pixel thick, and border style. Style 4 is rounded.
void tst_simplecontrols::containerBorderReachesEdges_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("style");
    QTest::newRow("one unit") << 1 << 0;
    QTest::newRow("two units") << 2 << 0;
    QTest::newRow("three units") << 3 << 0;
    QTest::newRow("four units") << 4 << 0;
    QTest::newRow("four units, rounded") << 4 << 4;
}

void tst_simplecontrols::containerBorderReachesEdges()
{
    QFETCH(int, units);
    QFETCH(int, style);
    OnHost<vlHmContainer> shown(QStringLiteral("Container1"));
    Placed<vlHmContainer>& c = shown.placed;
    c.site.initNew();
    c.site.move(0, 0, 3000, 2000); // 200 by 133 pixels
    // The border colour 0xFF differs from the fill colour 0xE0E0E0, so each pixel can be
    // classified.
    c.object()->put(QStringLiteral("BorderColor"), Variant(int32_t(0xFF)));
    c.object()->put(QStringLiteral("BorderWidth"), Variant(int16_t(units)));
    c.object()->put(QStringLiteral("BorderStyle"), Variant(int32_t(style)));
    shown.show();
    const QImage image = shown.drawn();
    QCOMPARE(image.size(), QSize(200, 133));
    const QColor border = forms::toQColor(0xFF);
    const QColor fill = forms::toQColor(0xE0E0E0);
    auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
    const int midX = image.width() / 2;
    const int midY = image.height() / 2;
    // Along each edge: the border from the outermost pixel inwards, as thick as
    // it is wide, then the fill.
    for (int i = 0; i < units; ++i) {
        QCOMPARE(at(i, midY), border);
        QCOMPARE(at(image.width() - 1 - i, midY), border);
        QCOMPARE(at(midX, i), border);
        QCOMPARE(at(midX, image.height() - 1 - i), border);
    }
    // The pixel just past the border, on each side, must be the fill.
    QCOMPARE(at(units, midY), fill);
    QCOMPARE(at(image.width() - 1 - units, midY), fill);
    QCOMPARE(at(midX, units), fill);
    QCOMPARE(at(midX, image.height() - 1 - units), fill);
    if (style == 0) {
        // Square corners: the whole outermost ring.
        for (int x = 0; x < image.width(); ++x) {
            QCOMPARE(at(x, 0), border);
            QCOMPARE(at(x, image.height() - 1), border);
        }
        for (int y = 0; y < image.height(); ++y) {
            QCOMPARE(at(0, y), border);
            QCOMPARE(at(image.width() - 1, y), border);
        }
    } else {
        // Rounded corners show the control's window-colour background.
        QCOMPARE(at(0, 0), forms::toQColor(0x80000005));
    }
}

// Styles are shape kinds, as the kind comparison in the test below shows. 7 is not a kind and is
// rejected. 40000 does not fit 16 bits and overflows.
void tst_simplecontrols::containerBorderStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("error");
    QTest::newRow("rounded") << 4 << 0;
    QTest::newRow("square") << 0 << 0;
    QTest::newRow("oval, a kind of the shape") << 2 << 0;
    QTest::newRow("no kind of the shape") << 7 << basic::err::InvalidPropertyValue;
    QTest::newRow("beyond 16 bits") << 40000 << basic::err::Overflow;
}

void tst_simplecontrols::containerBorderStyle()
{
    QFETCH(int, style);
    QFETCH(int, error);
    Placed<vlHmContainer> c;
    c.site.initNew();
    c.site.move(0, 0, 3000, 2000);
    c.changed.clear();
    const QRect before = twipsRect(c.element(QStringLiteral("shpBorder")));
    try {
        // After a successful write, the style, the shape's kind and the single change report all
        // agree.
        c.object()->put(QStringLiteral("BorderStyle"), Variant(int32_t(style)));
        QCOMPARE(error, 0);
        QCOMPARE(c.control->borderStyle(), style);
        QCOMPARE(int(c.element<Shape>(QStringLiteral("shpBorder")).kind()), style);
        QCOMPARE(c.changed, QStringList{QStringLiteral("BorderStyle")});
    } catch (const basic::RuntimeError& e) {
        // On failure the style stays 0 and no change is reported.
        QCOMPARE(e.number(), error);
        QCOMPARE(c.control->borderStyle(), 0);
        QVERIFY(c.changed.isEmpty());
    }
    // The style and the colours do not move the shape.
    c.object()->put(QStringLiteral("BorderColor"), Variant(int32_t(0xFF)));
    c.object()->put(QStringLiteral("BackColor"), Variant(int32_t(0xFFFFFF)));
    QCOMPARE(twipsRect(c.element(QStringLiteral("shpBorder"))), before);
}

// Rows of bag text, the values expected after loading it, and the names that saving writes back.
void tst_simplecontrols::containerPersistence_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<uint>("back");
    QTest::addColumn<uint>("border");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("empty bag") << "{}" << 0xE0E0E0u << 0u << 0 << 1 << QStringList{};
    // Names load in any case. Only values that differ from their defaults are saved, and they are
    // saved under the control's own spelling.
    QTest::newRow("names in another case")
        << R"({"BACKCOLOR": 16777215, "bordercolor": 255, "borderStyle": 4, "BorderWIDTH": 3})" << 0xFFFFFFu
        << 255u << 4 << 3 << QStringList{"BackColor", "BorderColor", "BorderStyle", "BorderWidth"};
    // Stored defaults load correctly and are then dropped when saving.
    QTest::newRow("defaults stored") << R"({"BackColor": 14737632, "BorderWidth": 1})" << 0xE0E0E0u << 0u << 0
                                     << 1 << QStringList{};
}

void tst_simplecontrols::containerPersistence()
{
    QFETCH(QString, stored);
    QFETCH(uint, back);
    QFETCH(uint, border);
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(QStringList, written);
    Placed<vlHmContainer> c;
    // Loading without initNew must supply every default.
    c.site.load(bagOf(stored));
    QCOMPARE(c.control->backColorProperty(), back);
    QCOMPARE(c.control->borderColor(), border);
    QCOMPARE(c.control->borderStyle(), style);
    QCOMPARE(int(c.control->borderWidth()), width);
    QCOMPARE(c.site.save().names(), written);
}

// --- Banner

void tst_simplecontrols::bannerLayout_data()
{
    // Rows of a requested size and the width expected after it.
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("width");
    // A width below 720 is raised to 720. The height is always forced to 495, as the checks below
    // show.
    QTest::newRow("too small") << 500 << 1000 << 720;
    QTest::newRow("any height gives 495") << 6000 << 100 << 6000;
    QTest::newRow("the narrowest") << 720 << 495 << 720;
}

void tst_simplecontrols::bannerLayout()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, width);
    Placed<vlHmBanner> b;
    b.site.initNew();
    b.site.move(0, 0, w, h);
    // Width 720 gives a caption 720 − 120 = 600 wide and 495 − 120 = 375 high. The sub caption is
    // 720 − 150 = 570 wide and 255 high, starting at 120.
    QCOMPARE(b.control->width(), width);
    QCOMPARE(b.control->height(), 495);
    QCOMPARE(twipsRect(b.element(QStringLiteral("shpBanner"))), QRect(0, 0, width, 495));
    QCOMPARE(twipsRect(b.element(QStringLiteral("lblCaption"))), QRect(60, 60, width - 120, 375));
    QCOMPARE(twipsRect(b.element(QStringLiteral("lblSubCaption"))), QRect(60, 120, width - 150, 255));
    // The element list ends with the caption.
    QCOMPARE(b.control->elements().back()->name(), QStringLiteral("lblCaption"));
}

// Traces the lock. While it is on, setting the back colour also sets the border colour. A border
// colour set directly lasts only until the next back colour.
void tst_simplecontrols::bannerBorderColour()
{
    Placed<vlHmBanner> b;
    b.site.initNew();
    const Shape& shape = b.element<Shape>(QStringLiteral("shpBanner"));
    b.control->setBackColorProperty(0x800000);
    QCOMPARE(shape.fillColor(), 0x800000u);
    QCOMPARE(shape.borderColor(), 0x800000u);
    b.control->setBorderColor(0xFF);
    QCOMPARE(shape.borderColor(), 0xFFu);
    QCOMPARE(shape.fillColor(), 0x800000u);
    b.control->setBackColorProperty(0x8000);
    QCOMPARE(shape.borderColor(), 0x8000u);
    // Unlocking brings back the stored border colour, 0xFF. Later back colours leave the border
    // alone.
    b.control->setLockBorderColor(false);
    QCOMPARE(shape.borderColor(), 0xFFu);
    b.control->setBackColorProperty(0x80);
    QCOMPARE(shape.borderColor(), 0xFFu);
    // Locking again makes the border take the current back colour, 0x80, at once.
    b.control->setLockBorderColor(true);
    QCOMPARE(shape.borderColor(), 0x80u);
    // Calls on the control itself report no changes.
    QVERIFY(b.changed.isEmpty());
}

// Loading an empty bag gives the defaults Caption and SubCaption. initNew instead gives the
// control's name and Sub Banner, as bannerSubCaptionVisible shows.
void tst_simplecontrols::bannerPersistence_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("subCaption");
    QTest::addColumn<bool>("subVisible");
    QTest::addColumn<bool>("lock");
    QTest::newRow("empty bag: read defaults") << "{}"
                                              << "Caption"
                                              << "SubCaption" << true << true;
    QTest::newRow("names in lower case")
        << R"({"caption": "Sales", "subcaption": "2026", "subcaptionvisible": false, "lockbordercolor": false})"
        << "Sales"
        << "2026" << false << false;
}

void tst_simplecontrols::bannerPersistence()
{
    QFETCH(QString, stored);
    QFETCH(QString, caption);
    QFETCH(QString, subCaption);
    QFETCH(bool, subVisible);
    QFETCH(bool, lock);
    Placed<vlHmBanner> b;
    b.site.load(bagOf(stored));
    QCOMPARE(b.control->caption(), caption);
    QCOMPARE(b.element<Label>(QStringLiteral("lblCaption")).caption(), caption);
    QCOMPARE(b.control->subCaption(), subCaption);
    QCOMPARE(b.control->subCaptionVisible(), subVisible);
    QCOMPARE(b.control->lockBorderColor(), lock);
    // The fore colour is 0xFFFFFF for both rows, since neither bag sets it.
    QCOMPARE(b.control->foreColor(), 0xFFFFFFu);
    // All eight names are always written, in this order.
    QCOMPARE(b.site.save().names(),
             (QStringList{"Caption", "SubCaption", "SubCaptionVisible", "BackColor", "BorderColor",
                          "ForeColor", "LockBorderColor", "BorderWidth"}));
}

void tst_simplecontrols::bannerSubCaptionVisible()
{
    Placed<vlHmBanner> b(QStringLiteral("vlbHeading"));
    b.site.initNew();
    QCOMPARE(b.control->caption(), QStringLiteral("vlbHeading"));
    QCOMPARE(b.control->subCaption(), QStringLiteral("Sub Banner"));
    // Every value at its default is still stored.
    QCOMPARE(b.site.save().names().size(), 8);
    const QRect caption = twipsRect(b.element(QStringLiteral("lblCaption")));
    // Hiding the sub caption leaves the main caption visible and its rectangle unchanged.
    b.object()->put(QStringLiteral("SubCaptionVisible"), false);
    QVERIFY(!b.element(QStringLiteral("lblSubCaption")).isVisible());
    QVERIFY(b.element(QStringLiteral("lblCaption")).isVisible());
    QCOMPARE(twipsRect(b.element(QStringLiteral("lblCaption"))), caption);
}

// --- Warning strip

namespace {

// Which of the three icons the strip's icon image shows ("" for none).
QString iconShown(const Placed<vlHmWarnMsg>& w)
{
    // The icon image's current picture. A null image means no icon is set.
    const QImage shown =
        w.element<controlframework::Image>(QStringLiteral("imgDisplayIcon")).picture().toImage();
    if (shown.isNull())
        return QString();
    // Names are indexed like the three imgIconXP elements, so Information is 0, Critical 1 and
    // Warning 2, the numbers that Show takes.
    const char* names[] = {"Information", "Critical", "Warning"};
    for (int i = 0; i < 3; ++i)
        if (w.element<controlframework::Image>(QStringLiteral("imgIconXP(%1)").arg(i)).picture().toImage() ==
            shown)
            return QString::fromLatin1(names[i]);
    // A picture that matches none of the three icons gives "?", which fails any expected name.
    return QStringLiteral("?");
}

} // namespace

// Rows of a requested size and the size kept. The minimum is 1200 by 300.
void tst_simplecontrols::warnArrangement_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QSize>("size");
    QTest::newRow("too small both ways") << 600 << 100 << QSize(1200, 300);
    QTest::newRow("too narrow") << 1000 << 900 << QSize(1200, 900);
    QTest::newRow("large enough") << 6000 << 600 << QSize(6000, 600);
}

void tst_simplecontrols::warnArrangement()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QSize, size);
    Placed<vlHmWarnMsg> m;
    m.site.initNew();
    m.site.move(0, 0, w, h);
    QCOMPARE(QSize(m.control->width(), m.control->height()), size);
    // The message starts 300 twips in and 30 down, and fills the rest. For 1200 by 300 that gives
    // 900 by 270.
    QCOMPARE(twipsRect(m.element(QStringLiteral("lblCaption"))),
             QRect(300, 30, size.width() - 300, size.height() - 30));
    QCOMPARE(twipsRect(m.element(QStringLiteral("imgDisplayIcon"))), QRect(0, 0, 240, 240));
    // ScaleWidth and ScaleHeight read the same numbers as the corrected size.
    QCOMPARE(m.object()->get(QStringLiteral("ScaleWidth")), Variant(int32_t(size.width())));
    QCOMPARE(m.object()->get(QStringLiteral("ScaleHeight")), Variant(int32_t(size.height())));
}

// Rows: a first Show style, an optional Hide, a second Show style, then the expected icon and icon
// visibility.
void tst_simplecontrols::warnShowAndHide_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("hideBetween");
    QTest::addColumn<int>("then");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("iconVisible");
    QTest::newRow("warning") << 2 << false << 2 << "Warning" << true;
    QTest::newRow("critical after information") << 0 << false << 1 << "Critical" << true;
    // Style 3 removes the picture but leaves the icon image visible.
    QTest::newRow("none: text without icon") << 2 << false << 3 << "" << true;
    // Style 4 keeps the picture from the previous Show.
    QTest::newRow("4 keeps the last icon") << 1 << false << 4 << "Critical" << true;
    QTest::newRow("negative keeps icon and visibility") << 2 << false << -1 << "Warning" << true;
    // After Hide, a negative style keeps the icon hidden and without a picture.
    QTest::newRow("negative after Hide keeps it hidden") << 2 << true << -1 << "" << false;
}

void tst_simplecontrols::warnShowAndHide()
{
    QFETCH(int, first);
    QFETCH(bool, hideBetween);
    QFETCH(int, then);
    QFETCH(QString, icon);
    QFETCH(bool, iconVisible);
    Placed<vlHmWarnMsg> m;
    // An empty bag starts with the icon hidden.
    m.site.load(PropertyBag());
    QVERIFY(!m.element(QStringLiteral("imgDisplayIcon")).isVisible());
    m.object()->call(QStringLiteral("Show"), {Variant(int32_t(first)), Variant(QStringLiteral("First"))});
    if (hideBetween)
        m.object()->call(QStringLiteral("Hide"));
    // The message is passed by reference so the test can check that Show does not write to its
    // arguments.
    automation::Args args{Variant(int32_t(then)), Variant(QStringLiteral("File INV0001.CSV has 3 errors"))};
    m.object()->callByRef(QStringLiteral("Show"), args);
    QCOMPARE(args[0], Variant(int32_t(then))); // by reference, unchanged
    QCOMPARE(iconShown(m), icon);
    QCOMPARE(m.element(QStringLiteral("imgDisplayIcon")).isVisible(), iconVisible);
    const Label& message = m.element<Label>(QStringLiteral("lblCaption"));
    QVERIFY(message.isVisible());
    QCOMPARE(message.caption(), QStringLiteral("File INV0001.CSV has 3 errors"));

    // Hide hides the icon and the message, clears the text, and resets the icon style to None.
    m.object()->call(QStringLiteral("Hide"));
    QVERIFY(!m.element(QStringLiteral("imgDisplayIcon")).isVisible());
    QVERIFY(!message.isVisible());
    QCOMPARE(message.caption(), QString());
    QCOMPARE(m.control->iconStyle(), int32_t(Icon::None));
}

// Traces back style. An out-of-range value is not accepted, and only the accepted change is
// reported.
void tst_simplecontrols::warnBackStyle()
{
    Placed<vlHmWarnMsg> m;
    m.site.initNew();
    m.changed.clear();
    m.object()->put(QStringLiteral("BackStyle"), Variant(int32_t(2)));
    // 2 is not taken: the property still reads 1 and nothing is reported.
    QCOMPARE(m.object()->get(QStringLiteral("BackStyle")), Variant(int32_t(1)));
    QVERIFY(m.changed.isEmpty());
    m.object()->put(QStringLiteral("BackStyle"), Variant(int32_t(0)));
    QVERIFY(!m.control->isOpaque());
    QCOMPARE(m.changed, QStringList{QStringLiteral("BackStyle")});
    m.object()->put(QStringLiteral("ForeColor"), Variant(int32_t(0xFF)));
    QCOMPARE(m.element<Label>(QStringLiteral("lblCaption")).foreColor(), 0xFFu);
    const PropertyBag bag = m.site.save();
    // Only the values that differ from their defaults are saved. BackStyle is written as a 16-bit
    // integer.
    QCOMPARE(bag.names(), (QStringList{"BackStyle", "ForeColor"}));
    QCOMPARE(bag.read(QStringLiteral("BackStyle")), Variant(int16_t(0)));
    // The button-text colour is the write default: no entry.
    m.object()->put(QStringLiteral("ForeColor"), Variant(int32_t(0x80000012)));
    QVERIFY(!m.site.save().contains(QStringLiteral("ForeColor")));
}

// Rows for run time and the designer. The designer shows the Information icon with the control's
// name as the text.
void tst_simplecontrols::warnUserMode_data()
{
    QTest::addColumn<bool>("userMode");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("text");
    QTest::newRow("run time: empty") << true << ""
                                     << "";
    QTest::newRow("designer: information and the name") << false << "Information"
                                                        << "vlwStatus";
}

void tst_simplecontrols::warnUserMode()
{
    QFETCH(bool, userMode);
    QFETCH(QString, icon);
    QFETCH(QString, text);
    Placed<vlHmWarnMsg> m(QStringLiteral("vlwStatus"));
    // The mode is set before load, because load decides what the strip shows.
    m.site.setUserMode(userMode);
    m.site.load(bagOf(R"({"forecolor": 255})"));
    QCOMPARE(iconShown(m), icon);
    QCOMPARE(m.element(QStringLiteral("imgDisplayIcon")).isVisible(), !userMode);
    QCOMPARE(m.element<Label>(QStringLiteral("lblCaption")).caption(), text);
    // The fore colour from the lower-case bag applies in both modes.
    QCOMPARE(m.element<Label>(QStringLiteral("lblCaption")).foreColor(), 255u);
}

// Rows with the bag text and the expected back colour, font name and back style. An empty bag
// takes its font from the host's ambient font.
void tst_simplecontrols::warnPersistence_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<uint>("back");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<int>("backStyle");
    QTest::newRow("empty bag: ambient font") << "{}" << 0x8000000Fu << "Tahoma" << 1;
    QTest::newRow("names in another case")
        << R"({"BACKCOLOR": 16777215, "font": {"font": {"name": "Verdana", "size": 10, "bold": false, "italic": false, "underline": false, "strikethrough": false, "charset": 0}}, "backstyle": 0})"
        << 0xFFFFFFu << "Verdana" << 0;
}

void tst_simplecontrols::warnPersistence()
{
    QFETCH(QString, stored);
    QFETCH(uint, back);
    QFETCH(QString, fontName);
    QFETCH(int, backStyle);
    Placed<vlHmWarnMsg> m;
    // The ambient font must be set before load for the empty bag to pick it up.
    controlframework::FontInfo ambient;
    ambient.name = QStringLiteral("Tahoma");
    m.site.setAmbientFont(ambient);
    m.site.load(bagOf(stored));
    QCOMPARE(m.control->backColorProperty(), back);
    QCOMPARE(m.control->backColor(), back);
    QCOMPARE(m.control->font().name, fontName);
    QCOMPARE(m.control->backStyle(), backStyle);
    // Saved and loaded again: the same strip.
    Placed<vlHmWarnMsg> again;
    again.site.setAmbientFont(ambient);
    // Round trip through the bag's text form. Both saves must then write the same names.
    again.site.load(*PropertyBag::fromText(m.site.save().toText()));
    QCOMPARE(again.control->backColorProperty(), back);
    QCOMPARE(again.control->font().name, fontName);
    QCOMPARE(again.control->backStyle(), backStyle);
    QCOMPARE(again.site.save().names(), m.site.save().names());
}

// Show with style 1 displays the Critical icon, so the icon is visible and can be clicked.
void tst_simplecontrols::warnEvents()
{
    Placed<vlHmWarnMsg> m;
    m.site.initNew();
    m.site.move(0, 0, 4800, 600);
    m.object()->call(QStringLiteral("Show"),
                     {Variant(int32_t(1)), Variant(QStringLiteral("Posting refused"))});
    Pointer pointer(m.site.widget());
    pointer.clickOn(m.element(QStringLiteral("imgDisplayIcon")));
    pointer.clickOn(m.element(QStringLiteral("lblCaption")));
    // A click on the icon raises IconClick. A click on the message raises Click.
    QCOMPARE(m.eventNames(), (QStringList{"IconClick", "Click"}));
    QCOMPARE(m.events[0].id, usercontrols::warnmsg::event::IconClick);
    QCOMPARE(m.events[1].id, usercontrols::warnmsg::event::Click);
}

void tst_simplecontrols::warnFontObjectWritesThrough()
{
    Placed<vlHmWarnMsg> w;
    w.site.initNew();
    w.site.move(0, 0, 3000, 600);
    w.changed.clear();
    const Label& message = w.element<Label>(QStringLiteral("lblCaption"));
    // The Font property returns an object. Writes to it reach the message label's font.
    const automation::ObjectRef font = automation::toObject(w.object()->get(QStringLiteral("Font")));
    font->put(QStringLiteral("Bold"), true);
    font->put(QStringLiteral("Size"), Variant(14.0));
    QVERIFY(message.font().bold);
    QCOMPARE(message.font().size, 14.0);
    // Each write through the font object reports one Font change: two writes, two entries.
    QCOMPARE(w.changed, (QStringList{"Font", "Font"}));
    // The message keeps the place the arrangement gives it.
    QCOMPARE(twipsRect(message), QRect(300, 30, 2700, 570));
    // The saved font carries the size written through the object.
    QCOMPARE(controlframework::fontOf(w.site.save().read(QStringLiteral("Font")))->size, 14.0);
    // Set ctl.Font = another font still works.
    w.object()->put(QStringLiteral("Font"),
                    controlframework::makeFont(controlframework::FontInfo{QStringLiteral("Tahoma"), 9}));
    QCOMPARE(message.font().name, QStringLiteral("Tahoma"));
}

QUILLAR_TEST_CLASS(tst_simplecontrols)
#include "tst_simplecontrols.moc"
