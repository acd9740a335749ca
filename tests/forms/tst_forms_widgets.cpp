/*
 * Drives the widget side of the forms runtime under a real application object. It covers message,
 * input and file dialogs built by the widget services, per-class default form instances with their
 * load and unload handlers, modal forms over an owner, and the error boundary of a form's own
 * event handlers. Each dialog blocks in its own event loop, so a test first arms whenShown, whose
 * timer finds the dialog from inside that loop, acts on it and closes it. Forms keep counters in
 * statics, and cleanup runs after each test to unload all default instances, flush deferred
 * deletes and reset those statics.
 */
#include "platform/forms/DefaultInstance.h"
#include "platform/forms/Form.h"
#include "platform/forms/HandlerBoundary.h"
#include "platform/forms/WidgetFileDialogService.h"
#include "platform/forms/WidgetMessageService.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <stdexcept>

using namespace forms;

namespace {

// A form that counts its load and unload handlers.
class CountingForm : public Form
{
public:
    // Shared by all tests and reset in cleanup, except visibleAtLoad, which each load overwrites.
    static inline int loads = 0;
    static inline int unloads = 0;
    static inline bool visibleAtLoad = true;
    static inline bool touchesItselfAtLoad = false;
    static inline CountingForm* seenAtLoad = nullptr;

protected:
    // Records whether the form was visible while loading. When asked, it also fetches its own
    // default instance from inside the load, so a test can see which object that gives.
    void formLoad() override
    {
        ++loads;
        visibleAtLoad = isVisible();
        if (touchesItselfAtLoad)
            seenAtLoad = &DefaultInstance<CountingForm>::get();
    }
    void formUnload() override { ++unloads; }
};

// A second form class, used to show that default instances are kept per class.
class OtherForm : public Form
{
};

// A form whose own event handlers raise: its unload handler (closing the window
// runs it), a key it handles, its showing.
class RaisingForm : public Form
{
public:
    // This object name appears in the recorded error lines, as in "show failed--While frmRaising
    // Show".
    RaisingForm() { setObjectName(QStringLiteral("frmRaising")); }

protected:
    void formUnload() override { throw std::runtime_error("unload failed"); }
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("key failed"); }
    // Raises only when the test sets raiseOnShow, so the rows that show the form for a key or a
    // close record no show error.
    void showEvent(QShowEvent*) override
    {
        if (property("raiseOnShow").toBool())
            throw std::runtime_error("show failed");
    }
};

class FailingForm : public Form
{
public:
    // Set by the tests. While it is true, each load of this class raises.
    static inline bool fail = true;

protected:
    void formLoad() override
    {
        if (fail)
            throw std::runtime_error("load failed");
    }
};

// A form shown modal by the tests; what it saw while it was shown.
class ModalForm : public Form
{
public:
    // Counted within one test and reset in cleanup. wasModal and transientParentSeen are filled in
    // by whileModal while the form is up.
    static inline int unloads = 0;
    bool wasModal = false;
    QWindow* transientParentSeen = nullptr;

protected:
    void formUnload() override { ++unloads; }
};

// Unloaded forms are deleted later rather than at once, so tests flush the posted deferred deletes
// before a QPointer can be seen as null.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the check on the first modal widget of type W that shows up; closes any box
// left open so that a failing check cannot hang the test.
template <class W> void whenShown(std::function<void(W*)> act)
{
    // Polls every 10 ms for at most 200 tries, about 2 seconds, so it must be armed before the
    // call that blocks. tries is captured by value, and the mutable lambda keeps counting in its
    // own copy. The timer has no parent and removes itself with deleteLater once it has acted or
    // given up.
    auto* timer = new QTimer;
    int tries = 0;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, tries]() mutable {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<W*>(widget); found && found->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(found);
                if (found->isVisible())
                    found->reject();
                return;
            }
        }
        if (++tries > 200) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// The box's state is copied inside the callback, while the box is up, and compared only after the
// service call has returned.
struct SeenBox
{
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

} // namespace

class TestFormsWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void messageBox_data();
    void messageBox();
    void escapeAnswer_data();
    void escapeAnswer();
    void boxAtLeastAsWideAsItsTitle_data();
    void boxAtLeastAsWideAsItsTitle();
    void inputBoxAccepted();
    void inputBoxCancelled();
    void defaultInstanceLoadsHiddenOnce();
    void unloadThenTouchLoadsAgain();
    void loadHandlerTouchingItselfGetsSameForm();
    void closingTheWindowUnloads();
    void formEventErrorsStopAtTheBoundary_data();
    void formEventErrorsStopAtTheBoundary();
    void failedLoadLeavesNoForm();
    void oneInstancePerFormClass();
    void modalOverItsOwner();
    void deletingTheOwnerKeepsTheModalForm();
    void unloadedWhileModalReturns();
    void fileDialogNameFilters();
    void fileDialogChoosesAFile();
    void fileDialogCancelled();
};

// Unloads come before flushDeletes so the forms they release are deleted before the next test
// starts with nothing loaded.
void TestFormsWidgets::cleanup()
{
    DefaultInstance<CountingForm>::unload();
    DefaultInstance<OtherForm>::unload();
    DefaultInstance<FailingForm>::unload();
    DefaultInstance<ModalForm>::unload();
    flushDeletes();
    ModalForm::unloads = 0;
    CountingForm::loads = 0;
    CountingForm::unloads = 0;
    CountingForm::touchesItselfAtLoad = false;
    CountingForm::seenAtLoad = nullptr;
}

// Expected widget state for each style. Exclamation shows as Warning, DefaultButtonN picks the Nth
// button of the set, and an empty title gives the application's default title. click is the button
// pressed, and answer is what the service must map it to.
void TestFormsWidgets::messageBox_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("click");
    QTest::addColumn<int>("answer");

    QTest::addRow("OKOnly without title")
        << int(OKOnly) << QString() << "Quillar" << int(QMessageBox::NoIcon) << int(QMessageBox::Ok)
        << int(QMessageBox::Ok) << int(QMessageBox::Ok) << int(AnswerOK);
    QTest::addRow("YesNo question default No")
        << int(YesNo | Question | DefaultButton2) << "Import"
        << "Import" << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
        << int(QMessageBox::No) << int(QMessageBox::Yes) << int(AnswerYes);
    QTest::addRow("YesNoCancel exclamation click No")
        << int(YesNoCancel | Exclamation) << "Line Columns"
        << "Line Columns" << int(QMessageBox::Warning)
        << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << int(QMessageBox::Yes)
        << int(QMessageBox::No) << int(AnswerNo);
    QTest::addRow("OKCancel critical default Cancel")
        << int(OKCancel | Critical | DefaultButton2) << "Error"
        << "Error" << int(QMessageBox::Critical) << int(QMessageBox::Ok | QMessageBox::Cancel)
        << int(QMessageBox::Cancel) << int(QMessageBox::Cancel) << int(AnswerCancel);
    QTest::addRow("AbortRetryIgnore information third")
        << int(AbortRetryIgnore | Information | DefaultButton3) << "t"
        << "t" << int(QMessageBox::Information)
        << int(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore) << int(QMessageBox::Ignore)
        << int(QMessageBox::Retry) << int(AnswerRetry);
    QTest::addRow("RetryCancel") << int(RetryCancel) << "t"
                                 << "t" << int(QMessageBox::NoIcon)
                                 << int(QMessageBox::Retry | QMessageBox::Cancel) << int(QMessageBox::Retry)
                                 << int(QMessageBox::Retry) << int(AnswerRetry);
}

void TestFormsWidgets::messageBox()
{
    QFETCH(int, style);
    QFETCH(QString, title);
    QFETCH(QString, shownTitle);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, click);
    QFETCH(int, answer);

    SeenBox seen;
    bool found = false;
    // The default button is read back as a standard button, or NoButton if the box has none. If
    // the box lacks the button to click, nothing is clicked and whenShown rejects the box.
    whenShown<QMessageBox>([&](QMessageBox* box) {
        found = true;
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.defaultButton =
            box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        if (QAbstractButton* button = box->button(QMessageBox::StandardButton(click)))
            QTest::mouseClick(button, Qt::LeftButton);
    });

    WidgetMessageService service;
    // The markup is expected back unchanged from text(); the test reads no more than that.
    const Answer result =
        service.messageBox(QStringLiteral("Proceed with <b>invoice</b> import?"), style, title);
    QVERIFY(found);
    QCOMPARE(seen.text, QStringLiteral("Proceed with <b>invoice</b> import?"));
    QCOMPARE(seen.title, shownTitle);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(int(seen.buttons), buttons);
    QCOMPARE(int(seen.defaultButton), defaultButton);
    QCOMPARE(int(result), answer);
}

// Escape gives Cancel where the set has it, and otherwise a fixed button of the set: OK, No or
// Abort. It gives Abort even though DefaultButton2 makes Retry the default.
void TestFormsWidgets::escapeAnswer_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("answer");
    QTest::addRow("OKOnly gives OK") << int(OKOnly) << int(AnswerOK);
    QTest::addRow("YesNoCancel gives Cancel") << int(YesNoCancel) << int(AnswerCancel);
    QTest::addRow("YesNo gives No") << int(YesNo) << int(AnswerNo);
    QTest::addRow("AbortRetryIgnore gives Abort")
        << int(AbortRetryIgnore | DefaultButton2) << int(AnswerAbort);
}

void TestFormsWidgets::escapeAnswer()
{
    QFETCH(int, style);
    QFETCH(int, answer);
    whenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    WidgetMessageService service;
    QCOMPARE(int(service.messageBox(QStringLiteral("text"), style, {})), answer);
}

void TestFormsWidgets::boxAtLeastAsWideAsItsTitle_data()
{
    QTest::addColumn<bool>("inputBox");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addRow("message box, short text") << false << "Quillar"
                                             << "This File is Empty";
    QTest::addRow("message box, a title longer than its text") << false << "Override Lock Down Date"
                                                               << "Yes?";
    QTest::addRow("input box, a title longer than its prompt")
        << true << "Quillar -Save File Structure Template"
        << "Name";
}

// A window manager shows a box's title whole: the box leaves room beside it for the
// title bar's icon and buttons, in the bold face title bars use.
void TestFormsWidgets::boxAtLeastAsWideAsItsTitle()
{
    QFETCH(bool, inputBox);
    QFETCH(QString, title);
    QFETCH(QString, text);
    int width = 0;
    int needed = 0;
    // The 100 pixels over the bold title's width stand for the title bar's icon and buttons. The
    // width is read while the box is up.
    const auto measure = [&](QDialog* box) {
        QFont bold = box->font();
        bold.setBold(true);
        needed = QFontMetrics(bold).horizontalAdvance(title) + 100;
        width = box->width();
    };
    WidgetMessageService service;
    if (inputBox) {
        whenShown<QInputDialog>(measure);
        service.inputBox(text, title, {}, forms::InputEcho::Normal);
    } else {
        whenShown<QMessageBox>(measure);
        service.messageBox(text, OKOnly, title);
    }
    // needed stays 0 unless the callback ran, so this first proves the box was found.
    QVERIFY(needed > 0);
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 wide, %2 needed").arg(width).arg(needed)));
}

void TestFormsWidgets::inputBoxAccepted()
{
    QString label;
    QString title;
    QString initial;
    whenShown<QInputDialog>([&](QInputDialog* dialog) {
        label = dialog->labelText();
        title = dialog->windowTitle();
        initial = dialog->textValue();
        // The edit is cleared before typing, so the result holds only the typed text and not the
        // initial "old".
        auto* edit = dialog->findChild<QLineEdit*>();
        QVERIFY(edit);
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("new name"));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, through the public base
    });
    WidgetMessageService service;
    const std::optional<QString> text =
        service.inputBox(QStringLiteral("Enter a name"), {}, QStringLiteral("old"), forms::InputEcho::Normal);
    QCOMPARE(label, QStringLiteral("Enter a name"));
    // An empty title gives the application's default title, as with message boxes.
    QCOMPARE(title, QStringLiteral("Quillar"));
    QCOMPARE(initial, QStringLiteral("old"));
    QCOMPARE(text, std::optional<QString>(QStringLiteral("new name")));
}

// A rejected input box gives nullopt from the service, not an empty string.
void TestFormsWidgets::inputBoxCancelled()
{
    whenShown<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    WidgetMessageService service;
    QCOMPARE(service.inputBox(QStringLiteral("Enter"), QStringLiteral("T"), QStringLiteral("old"),
                              forms::InputEcho::Normal),
             std::nullopt);
}

// get() loads on first use and runs formLoad once, leaving the form hidden. Later calls return the
// same object without loading again.
void TestFormsWidgets::defaultInstanceLoadsHiddenOnce()
{
    QVERIFY(!DefaultInstance<CountingForm>::isLoaded());
    QCOMPARE(CountingForm::loads, 0);

    CountingForm& first = DefaultInstance<CountingForm>::get();
    QVERIFY(DefaultInstance<CountingForm>::isLoaded());
    QCOMPARE(CountingForm::loads, 1);
    QVERIFY(!CountingForm::visibleAtLoad);
    QVERIFY(!first.isVisible());

    CountingForm& second = DefaultInstance<CountingForm>::get();
    QCOMPARE(&second, &first);
    QCOMPARE(CountingForm::loads, 1);
    QCOMPARE(CountingForm::unloads, 0);
}

// Unloading hides the form and runs formUnload, but deletion is deferred, so first still points to
// a live form until flushDeletes. Touching the class afterwards builds a new, hidden form and
// loads it, so loads reaches 2.
void TestFormsWidgets::unloadThenTouchLoadsAgain()
{
    QPointer<CountingForm> first = &DefaultInstance<CountingForm>::get();
    first->show();
    DefaultInstance<CountingForm>::unload();
    QVERIFY(!DefaultInstance<CountingForm>::isLoaded());
    QCOMPARE(CountingForm::unloads, 1);
    QVERIFY(!first->isVisible());

    // Unloading twice runs the handler once.
    DefaultInstance<CountingForm>::unload();
    first->unload();
    QCOMPARE(CountingForm::unloads, 1);

    flushDeletes();
    QVERIFY(first.isNull());

    CountingForm& again = DefaultInstance<CountingForm>::get();
    QCOMPARE(CountingForm::loads, 2);
    QVERIFY(!again.isVisible());
}

// A get() made from inside formLoad returns the form being loaded and starts no second load, so
// loads stays 1.
void TestFormsWidgets::loadHandlerTouchingItselfGetsSameForm()
{
    CountingForm::touchesItselfAtLoad = true;
    CountingForm& form = DefaultInstance<CountingForm>::get();
    QCOMPARE(CountingForm::seenAtLoad, &form);
    QCOMPARE(CountingForm::loads, 1);
}

// Closing a shown default instance runs its unload handler and forgets the instance, and close
// still reports success.
void TestFormsWidgets::closingTheWindowUnloads()
{
    CountingForm& form = DefaultInstance<CountingForm>::get();
    form.show();
    QVERIFY(form.close());
    QCOMPARE(CountingForm::unloads, 1);
    QVERIFY(!DefaultInstance<CountingForm>::isLoaded());
}

// Each line is the error's text, then --While, the form's object name and the event's name.
void TestFormsWidgets::formEventErrorsStopAtTheBoundary_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("logged");
    QTest::addRow("the window closed, its unload handler raising") << "close"
                                                                   << "unload failed--While frmRaising Close";
    QTest::addRow("a key its key handler raises at") << "key"
                                                     << "key failed--While frmRaising KeyPress";
    QTest::addRow("shown, its show handler raising") << "show"
                                                     << "show failed--While frmRaising Show";
}

// What a form's own event handler raises never reaches the event loop, where it
// would end the program: it stops at the handler boundary and is recorded.
void TestFormsWidgets::formEventErrorsStopAtTheBoundary()
{
    QFETCH(QString, event);
    QFETCH(QString, logged);
    ScopedRecordedHandlerErrors recorded;
    // Made directly rather than through DefaultInstance, so the test deletes it itself at the end.
    // The QPointer guards that delete in case the form is already gone. load() runs before any
    // show.
    QPointer<RaisingForm> form = new RaisingForm;
    form->setProperty("raiseOnShow", event == QLatin1String("show"));
    form->load();
    bool escaped = false;
    // Any exception reaching the catch below means the error left the form's handler.
    try {
        if (event == QLatin1String("close")) {
            form->show();
            form->close();
        } else if (event == QLatin1String("key")) {
            form->show();
            QTest::keyClick(form.data(), Qt::Key_A);
        } else {
            form->show();
        }
    } catch (...) {
        escaped = true;
    }
    QVERIFY2(!escaped, "the error went past the form into the event loop");
    QCOMPARE(recorded.lines(), QStringList{logged});
    if (form)
        delete form.data();
}

// Unlike an event handler, a raising formLoad passes its error out of get(), and the failed form
// is not kept. Nothing is loaded, and once fail is off the next get() loads a fresh form.
void TestFormsWidgets::failedLoadLeavesNoForm()
{
    FailingForm::fail = true;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, DefaultInstance<FailingForm>::get());
    QVERIFY(!DefaultInstance<FailingForm>::isLoaded());
    flushDeletes();

    FailingForm::fail = false;
    DefaultInstance<FailingForm>::get();
    QVERIFY(DefaultInstance<FailingForm>::isLoaded());
}

// Loading and unloading OtherForm leaves the CountingForm instance loaded.
void TestFormsWidgets::oneInstancePerFormClass()
{
    DefaultInstance<CountingForm>::get();
    QVERIFY(!DefaultInstance<OtherForm>::isLoaded());
    DefaultInstance<OtherForm>::get();
    DefaultInstance<OtherForm>::unload();
    QVERIFY(DefaultInstance<CountingForm>::isLoaded());
    QVERIFY(!DefaultInstance<OtherForm>::isLoaded());
}

namespace {

// While the modal form is up: records what it sees, then runs `then` (default: hide).
void whileModal(ModalForm& form, std::function<void()> then = {})
{
    // With a zero delay this runs once showModal's event loop is going, and with form as context
    // it is dropped if the form is deleted first. It records whether the form is the active modal
    // widget and which window it is transient for. It then runs then, or hides the form, which
    // ends showModal.
    QTimer::singleShot(0, &form, [&form, then] {
        form.wasModal = QApplication::activeModalWidget() == &form && form.isModal();
        form.transientParentSeen = form.windowHandle() ? form.windowHandle()->transientParent() : nullptr;
        if (then)
            then();
        else
            form.hide();
    });
}

} // namespace

// showModal makes the form modal and transient for the owner's window without making the owner its
// parent. Hiding ends the modal run and leaves the form loaded but no longer modal.
void TestFormsWidgets::modalOverItsOwner()
{
    CountingForm& owner = DefaultInstance<CountingForm>::get();
    owner.show();
    ModalForm& form = DefaultInstance<ModalForm>::get();
    whileModal(form);
    form.showModal(&owner);

    QVERIFY(form.wasModal);
    QCOMPARE(form.transientParentSeen, owner.windowHandle());
    QCOMPARE(form.parent(), nullptr);
    // Hidden, it stays loaded and is modal no more.
    QVERIFY(DefaultInstance<ModalForm>::isLoaded());
    QVERIFY(!form.isVisible());
    QVERIFY(!form.isModal());
}

// The owner goes while the form is up: the form stays, and its unload handler
// still runs when it is unloaded.
void TestFormsWidgets::deletingTheOwnerKeepsTheModalForm()
{
    auto* owner = new OtherForm;
    owner->load();
    owner->show();
    ModalForm& form = DefaultInstance<ModalForm>::get();
    QPointer<ModalForm> alive(&form);
    bool visibleAfterOwnerWent = false;
    // The owner is deleted while the modal loop runs. Since it is not the form's parent, the form
    // stays up and is hidden here to end the run.
    whileModal(form, [&form, owner, &visibleAfterOwnerWent] {
        delete owner;
        visibleAfterOwnerWent = form.isVisible();
        form.hide();
    });
    form.showModal(owner);

    QVERIFY(visibleAfterOwnerWent);
    QVERIFY(alive);
    QVERIFY(DefaultInstance<ModalForm>::isLoaded());
    // The unload handler still runs once, with no owner left.
    DefaultInstance<ModalForm>::unload();
    QCOMPARE(ModalForm::unloads, 1);
}

// Unloading from inside the modal loop also ends showModal. The unload handler has run and the
// instance is forgotten, and the form itself is deleted once deferred deletes are flushed.
void TestFormsWidgets::unloadedWhileModalReturns()
{
    CountingForm& owner = DefaultInstance<CountingForm>::get();
    ModalForm& form = DefaultInstance<ModalForm>::get();
    QPointer<ModalForm> alive(&form);
    whileModal(form, [&form] { form.unload(); });
    form.showModal(&owner);
    QCOMPARE(ModalForm::unloads, 1);
    QVERIFY(!DefaultInstance<ModalForm>::isLoaded());
    flushDeletes();
    QVERIFY(!alive);
}

// nameFiltersOf turns each description and pattern pair into a Qt name filter. Letters of a
// pattern become bracketed upper- and lower-case pairs, so *.csv becomes *.[cC][sS][vV], and *.*
// becomes *. The files below check in a real folder that these patterns match names in either case
// and that * also takes README, a name without a dot.
void TestFormsWidgets::fileDialogNameFilters()
{
    const QStringList filters = nameFiltersOf(QStringLiteral("Import File(*.csv)|*.csv|All Files|*.*"));
    QCOMPARE(filters, (QStringList{"Import File(*.csv) (*.[cC][sS][vV])", "All Files (*)"}));

    // The patterns find names in either case, and "*.*" also names without a dot.
    QTemporaryDir dir;
    for (const char* name : {"ORDERS.CSV", "orders.csv", "notes.txt", "README"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QDir folder(dir.path());
    QCOMPARE(folder.entryList({QStringLiteral("*.[cC][sS][vV]")}, QDir::Files, QDir::Name),
             (QStringList{"ORDERS.CSV", "orders.csv"}));
    QCOMPARE(folder.entryList({QStringLiteral("*")}, QDir::Files).size(), 4);
}

void TestFormsWidgets::fileDialogChoosesAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ORDERS.CSV"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QString title, folder, control;
    QStringList filters;
    // The dialog is read while it is up. The request's sixth field shows up as its object name,
    // its filter is converted as in fileDialogNameFilters, and its folder is the requested one.
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        control = dialog->objectName();
        folder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        // Typed into the name box: selectFile waits for the folder to be listed.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("ORDERS.CSV"));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, through the public base
    });
    WidgetFileDialogService service;
    const std::optional<QString> chosen =
        service.openFile({QStringLiteral("Select import file"), QStringLiteral("Import File(*.csv)|*.csv"), 1,
                          dir.path(), QString(), QStringLiteral("CommonDialog1")});
    QCOMPARE(title, QStringLiteral("Select import file"));
    QCOMPARE(control, QStringLiteral("CommonDialog1"));
    QCOMPARE(folder, QDir(dir.path()).absolutePath());
    QCOMPARE(filters, QStringList{"Import File(*.csv) (*.[cC][sS][vV])"});
    // The chosen name comes back as the full path inside the folder.
    QCOMPARE(chosen, std::optional<QString>(path));
}

void TestFormsWidgets::fileDialogCancelled()
{
    // Rejecting the file dialog gives nullopt.
    whenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    WidgetFileDialogService service;
    QCOMPARE(
        service.openFile({QStringLiteral("Select import file"), QStringLiteral("Import File(*.csv)|*.csv"), 1,
                          QString(), QString(), QString()}),
        std::nullopt);
}

QTEST_MAIN(TestFormsWidgets)
#include "tst_forms_widgets.moc"
