/*
 * Exercises the side of the forms runtime that needs no widgets. It covers answer names and
 * default answers of message boxes, scripted message and input boxes, an injectable sleep,
 * DoEvents, timers, the boundary that stops handler errors, End, and file filters and dialogs.
 * Each Scoped… object installs a recording or scripted replacement for the rest of its scope and
 * puts back what was installed before when it goes, so nested scopes stack and a test leaves
 * nothing behind. ScopedManualTimers lets a test drive a timer by calling tick() itself, while the
 * last timer test uses the real clock.
 */
#include "platform/basic/RuntimeError.h"

#include "platform/forms/End.h"
#include "platform/forms/FileDialog.h"
#include "platform/forms/HandlerBoundary.h"
#include "platform/forms/MessageService.h"
#include "platform/forms/Pump.h"
#include "platform/forms/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace forms;

class TestForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answerNames_data();
    void answerNames();
    void unknownAnswerName();
    void defaultAnswer_data();
    void defaultAnswer();
    void scriptedAnswersInOrderThenDefault();
    void scriptedRecordsEveryBox();
    void scriptedInputBox();
    void scopedServiceRestoresPrevious();
    void installingNoServiceKeepsBoxesAnswered();
    void sleepIsInjectable();
    void doEventsRunsPendingEvents();
    void timerTicksWhenEnabledWithInterval_data();
    void timerTicksWhenEnabledWithInterval();
    void timerTickDuringOwnHandlerIsDropped();
    void timerHandlerMayDestroyItsTimer();
    void timerHandlerThatRaisesLeavesTimerIdle();
    void handlerErrorsStopAtTheBoundary_data();
    void handlerErrorsStopAtTheBoundary();
    void connectedHandlerTakesTheSignalsArguments();
    void clockTickDuringDoEventsNeverNests();
    void endIsRecordedInTests();
    void fileFilters_data();
    void fileFilters();
    void scriptedFileDialog();
};

void TestForms::answerNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("answer");
    QTest::addRow("OK") << "OK" << int(AnswerOK);
    QTest::addRow("Cancel") << "Cancel" << int(AnswerCancel);
    QTest::addRow("Abort") << "Abort" << int(AnswerAbort);
    QTest::addRow("Retry") << "Retry" << int(AnswerRetry);
    QTest::addRow("Ignore") << "Ignore" << int(AnswerIgnore);
    QTest::addRow("Yes") << "Yes" << int(AnswerYes);
    QTest::addRow("No") << "No" << int(AnswerNo);
}

// The lookup ignores case, as the lower-case check shows, while answerName gives back the
// capitalised spelling of the table row.
void TestForms::answerNames()
{
    QFETCH(QString, name);
    QFETCH(int, answer);
    QCOMPARE(answerFromName(name), std::optional<Answer>(Answer(answer)));
    QCOMPARE(answerFromName(name.toLower()), std::optional<Answer>(Answer(answer)));
    QCOMPARE(answerName(Answer(answer)), name);
}

// No trimming is done: a trailing space, an empty string or an unknown word each give nullopt.
void TestForms::unknownAnswerName()
{
    QCOMPARE(answerFromName(QStringLiteral("Maybe")), std::nullopt);
    QCOMPARE(answerFromName(QString()), std::nullopt);
    QCOMPARE(answerFromName(QStringLiteral("Yes ")), std::nullopt);
}

// A style packs a button set, an icon and a default-button flag into one int. A default button
// beyond the set's count falls back to the first button, so YesNo | DefaultButton3 gives Yes. The
// button-set value 7 is treated like OKOnly.
void TestForms::defaultAnswer_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("answer");
    QTest::addRow("OKOnly") << int(OKOnly) << int(AnswerOK);
    QTest::addRow("OKCancel") << int(OKCancel) << int(AnswerOK);
    QTest::addRow("OKCancel second") << int(OKCancel | DefaultButton2) << int(AnswerCancel);
    QTest::addRow("YesNo") << int(YesNo) << int(AnswerYes);
    QTest::addRow("YesNo second") << int(YesNo | DefaultButton2) << int(AnswerNo);
    QTest::addRow("YesNo question second") << int(YesNo | Question | DefaultButton2) << int(AnswerNo);
    QTest::addRow("YesNoCancel third") << int(YesNoCancel | DefaultButton3) << int(AnswerCancel);
    QTest::addRow("AbortRetryIgnore third") << int(AbortRetryIgnore | DefaultButton3) << int(AnswerIgnore);
    QTest::addRow("RetryCancel") << int(RetryCancel | Critical) << int(AnswerRetry);
    QTest::addRow("third of two falls back to first") << int(YesNo | DefaultButton3) << int(AnswerYes);
    QTest::addRow("second of one falls back to OK") << int(OKOnly | DefaultButton2) << int(AnswerOK);
    QTest::addRow("button set out of range shows OK") << 7 << int(AnswerOK);
}

// With no answers queued, the scripted service answers each MsgBox with the same default that
// defaultAnswer computes, which ties the two together.
void TestForms::defaultAnswer()
{
    QFETCH(int, style);
    QFETCH(int, answer);
    QCOMPARE(int(forms::defaultAnswer(style)), answer);

    ScopedScriptedMessages scripted;
    QCOMPARE(int(MsgBox(QStringLiteral("text"), style)), answer);
}

// Queued answers are handed out first in, first out, whatever the box's buttons. Once the queue is
// empty, each box gets its default, so the third box (YesNo with DefaultButton2) gets No and the
// fourth gets Yes.
void TestForms::scriptedAnswersInOrderThenDefault()
{
    ScopedScriptedMessages scripted;
    scripted.service().queueAnswer(AnswerNo);
    scripted.service().queueAnswer(AnswerCancel);
    QCOMPARE(MsgBox(QStringLiteral("one"), YesNo), AnswerNo);
    QCOMPARE(MsgBox(QStringLiteral("two"), YesNoCancel), AnswerCancel);
    QCOMPARE(MsgBox(QStringLiteral("three"), YesNo | DefaultButton2), AnswerNo);
    QCOMPARE(MsgBox(QStringLiteral("four"), YesNo), AnswerYes);
    QCOMPARE(scripted.service().shown().size(), size_t(4));

    scripted.service().queueAnswer(AnswerYes);
    // clear() drops both the record of shown boxes and the queued Yes, so the next box gets its
    // default, No.
    scripted.service().clear();
    QCOMPARE(scripted.service().shown().size(), size_t(0));
    QCOMPARE(MsgBox(QStringLiteral("after clear"), YesNo | DefaultButton2), AnswerNo);
}

// Every box is recorded as given: text and title keep their spaces, and the style is split apart
// by buttons(), icon() and defaultButton(). A box given no title is recorded with the
// application's default title, and a box given only text has style OKOnly and no icon. Message
// boxes never land in inputsShown.
void TestForms::scriptedRecordsEveryBox()
{
    ScopedScriptedMessages scripted;
    MsgBox(QStringLiteral("Proceed with invoice import?"), YesNo | Question | DefaultButton2,
           QStringLiteral("Import"));
    MsgBox(QStringLiteral("This File is Empty"));
    MsgBox(QStringLiteral("  padded text  "), Exclamation, QStringLiteral(" Line Columns "));

    const std::vector<ScriptedMessageService::Shown>& shown = scripted.service().shown();
    QCOMPARE(shown.size(), size_t(3));
    QCOMPARE(shown[0].text, QStringLiteral("Proceed with invoice import?"));
    QCOMPARE(shown[0].title, QStringLiteral("Import"));
    QCOMPARE(shown[0].buttons(), int32_t(YesNo));
    QCOMPARE(shown[0].icon(), int32_t(Question));
    QCOMPARE(shown[0].defaultButton(), int32_t(DefaultButton2));
    QCOMPARE(shown[1].title, QStringLiteral("Quillar"));
    QCOMPARE(shown[1].style, int32_t(OKOnly));
    QCOMPARE(shown[1].icon(), 0);
    QCOMPARE(shown[2].text, QStringLiteral("  padded text  "));
    QCOMPARE(shown[2].title, QStringLiteral(" Line Columns "));
    QCOMPARE(shown[2].icon(), int32_t(Exclamation));
    QVERIFY(scripted.service().inputsShown().empty());
}

// InputBox turns a queued nullopt, the cancelled box, into an empty string. The service's own
// inputBox keeps the optional and, with nothing queued, answers with the default text. All three
// boxes are recorded with their echo mode, and InputBox uses Normal.
void TestForms::scriptedInputBox()
{
    ScopedScriptedMessages scripted;
    scripted.service().queueInput(QStringLiteral("typed"));
    scripted.service().queueInput(std::nullopt);
    QCOMPARE(InputBox(QStringLiteral("Enter a name"), QStringLiteral("Name"), QStringLiteral("x")),
             QStringLiteral("typed"));
    QCOMPARE(InputBox(QStringLiteral("Cancelled"), {}, QStringLiteral("x")), QString());
    QCOMPARE(messageService().inputBox(QStringLiteral("none queued"), {}, QStringLiteral("default"),
                                       InputEcho::Password),
             std::optional<QString>(QStringLiteral("default")));

    const auto& shown = scripted.service().inputsShown();
    QCOMPARE(shown.size(), size_t(3));
    QCOMPARE(shown[0].text, QStringLiteral("Enter a name"));
    QCOMPARE(shown[0].title, QStringLiteral("Name"));
    QCOMPARE(shown[1].title, QStringLiteral("Quillar"));
    QVERIFY(shown[0].echo == InputEcho::Normal);
    QVERIFY(shown[2].echo == InputEcho::Password);
    QVERIFY(scripted.service().shown().empty());
}

// Scopes nest like a stack. While inner lives it is the installed service, and its end reinstalls
// outer, which has seen none of the inner boxes.
void TestForms::scopedServiceRestoresPrevious()
{
    ScopedScriptedMessages outer;
    {
        ScopedScriptedMessages inner;
        QCOMPARE(&messageService(), static_cast<MessageService*>(&inner.service()));
        MsgBox(QStringLiteral("inner"));
        QCOMPARE(inner.service().shown().size(), size_t(1));
    }
    QCOMPARE(&messageService(), static_cast<MessageService*>(&outer.service()));
    MsgBox(QStringLiteral("outer"));
    QCOMPARE(outer.service().shown().size(), size_t(1));
    QCOMPARE(outer.service().shown()[0].text, QStringLiteral("outer"));
}

// setMessageService hands back ownership of the service it replaces, so the test must reinstall
// it. With nullptr installed, a box still gets its default answer, here Cancel from
// DefaultButton2.
void TestForms::installingNoServiceKeepsBoxesAnswered()
{
    std::unique_ptr<MessageService> previous = setMessageService(nullptr);
    QCOMPARE(MsgBox(QStringLiteral("still answered"), OKCancel | DefaultButton2), AnswerCancel);
    setMessageService(std::move(previous));
}

// Sleep passes its milliseconds to the installed function, with -5 reaching it as 0.
// setSleepFunction returns the function it replaced. Once that is restored, Sleep(1) no longer
// reaches the recorder, so slept holds three entries.
void TestForms::sleepIsInjectable()
{
    std::vector<int32_t> slept;
    SleepFunction previous = setSleepFunction([&slept](int32_t ms) { slept.push_back(ms); });
    Sleep(1000);
    Sleep(-5);
    Sleep(0);
    setSleepFunction(previous);
    Sleep(1);
    QCOMPARE(slept, (std::vector<int32_t>{1000, 0, 0}));
}

// DoEvents runs what is already queued, once. The queued lambda has not run before the first call,
// runs during it, and a second call finds nothing left.
void TestForms::doEventsRunsPendingEvents()
{
    int runs = 0;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&runs] { ++runs; }, Qt::QueuedConnection);
    QCOMPARE(runs, 0);
    DoEvents();
    QCOMPARE(runs, 1);
    DoEvents();
    QCOMPARE(runs, 1);
}

// A timer runs its handler only when enabled with an interval above 0, yet the getters still
// return whatever was set, even a negative interval.
void TestForms::timerTicksWhenEnabledWithInterval_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("runs");
    QTest::addRow("enabled with an interval") << true << 2000 << true;
    QTest::addRow("disabled") << false << 2000 << false;
    QTest::addRow("interval 0") << true << 0 << false;
    QTest::addRow("negative interval") << true << -60 << false;
}

void TestForms::timerTicksWhenEnabledWithInterval()
{
    QFETCH(bool, enabled);
    QFETCH(int, interval);
    QFETCH(bool, runs);
    ScopedManualTimers manual;
    int ticks = 0;
    Timer timer(QStringLiteral("Timer1_Timer"), [&ticks] { ++ticks; });
    timer.setInterval(interval);
    timer.setEnabled(enabled);
    QCOMPARE(timer.Interval(), interval);
    QCOMPARE(timer.Enabled(), enabled);
    // tick() reports whether the handler ran on this call.
    QCOMPARE(timer.tick(), runs);
    QCOMPARE(ticks, runs ? 1 : 0);
}

// The rule: a tick while the handler still runs is dropped, never nested nor kept.
void TestForms::timerTickDuringOwnHandlerIsDropped()
{
    ScopedManualTimers manual;
    Timer timer(QStringLiteral("Timer1_Timer"));
    int passes = 0;
    int depth = 0;
    int deepest = 0;
    // Starts true, so only a nested tick that reports false makes the check below pass.
    bool nestedRan = true;
    timer.setHandler([&] {
        ++passes;
        deepest = std::max(deepest, ++depth);
        if (passes == 1)
            nestedRan = timer.tick(); // the clock's tick while the pass lets events run
        // handlerRunning stays true for the whole pass, also after the dropped tick returned.
        QVERIFY(timer.handlerRunning());
        --depth;
    });
    timer.setInterval(1000);
    timer.setEnabled(true);
    QVERIFY(timer.tick());
    QVERIFY(!nestedRan);
    QCOMPARE(passes, 1);
    QCOMPARE(deepest, 1);
    QVERIFY(!timer.handlerRunning());
    // The dropped tick is not made up for; the next one runs as usual.
    QVERIFY(timer.tick());
    QCOMPARE(passes, 2);
}

// The handler destroys the very timer that is running it. tick() is still expected to return true,
// and the unique_ptr ends empty. The raw pointer is taken first because the unique_ptr is reset
// during the tick.
void TestForms::timerHandlerMayDestroyItsTimer()
{
    ScopedManualTimers manual;
    auto timer = std::make_unique<Timer>(QStringLiteral("Timer1_Timer"));
    timer->setHandler([&timer] { timer.reset(); });
    timer->setInterval(10);
    timer->setEnabled(true);
    Timer* raw = timer.get();
    QVERIFY(raw->tick());
    QVERIFY(!timer);
}

// A timer whose handler raises: the error is recorded under the handler's name, no
// box is shown, and the timer goes on ticking (it used to pass the error on into the
// event loop, which ended the program).
void TestForms::timerHandlerThatRaisesLeavesTimerIdle()
{
    // The scripted service is installed so that a box, had one been shown, would be recorded. The
    // recorded line is the error's text, then --While and the handler's name. The second tick,
    // with raise off, runs cleanly and adds no line.
    ScopedManualTimers manual;
    ScopedScriptedMessages boxes;
    ScopedRecordedHandlerErrors recorded;
    bool raise = true;
    Timer timer(QStringLiteral("Timer1_Timer"), [&raise] {
        if (raise)
            throw std::runtime_error("handler failed");
    });
    timer.setInterval(10);
    timer.setEnabled(true);
    QVERIFY(timer.tick());
    QVERIFY(!timer.handlerRunning());
    QCOMPARE(recorded.lines(), QStringList{QStringLiteral("handler failed--While Timer1_Timer")});
    QCOMPARE(boxes.service().shown().size(), size_t(0));
    raise = false;
    QVERIFY(timer.tick());
    QCOMPARE(recorded.lines().size(), 1);
}

// A run-time error's line also carries its number, as in "text -75", while its box shows only the
// text. A thrown value that is no exception gets a fixed text. Recorded mode logs the line but
// shows no box. A log function that itself raises does not let the error through.
void TestForms::handlerErrorsStopAtTheBoundary_data()
{
    QTest::addColumn<QString>("raised"); // what the handler raises
    QTest::addColumn<bool>("shown");     // HandlerErrors::Shown, else Recorded
    QTest::addColumn<bool>("logFails");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<QStringList>("boxes");
    QTest::addRow("a run-time error: its text and number logged, its text shown")
        << "runtime" << true << false << QStringList{"Path/File access error -75--While Command1_Click"}
        << QStringList{"Path/File access error"};
    QTest::addRow("another exception: its text")
        << "exception" << true << false << QStringList{"out of handles--While Command1_Click"}
        << QStringList{"out of handles"};
    QTest::addRow("an error of no known kind")
        << "other" << true << false << QStringList{"An error of no known kind--While Command1_Click"}
        << QStringList{"An error of no known kind"};
    QTest::addRow("a handler that ignores its errors: recorded all the same, no box")
        << "runtime" << false << false << QStringList{"Path/File access error -75--While Command1_Click"}
        << QStringList();
    QTest::addRow("a log that fails itself: the error still stops here")
        << "exception" << true << true << QStringList{"out of handles--While Command1_Click"}
        << QStringList{"out of handles"};
    QTest::addRow("no error: no line, no box")
        << "nothing" << true << false << QStringList() << QStringList();
}

void TestForms::handlerErrorsStopAtTheBoundary()
{
    QFETCH(QString, raised);
    QFETCH(bool, shown);
    QFETCH(bool, logFails);
    QFETCH(QStringList, logged);
    QFETCH(QStringList, boxes);
    ScopedScriptedMessages messages;
    QStringList lines;
    const HandlerErrorLog before = setHandlerErrorLog([&](const QString& line) {
        lines << line;
        if (logFails)
            throw basic::RuntimeError(75, QStringLiteral("the log cannot be written"));
    });
    const bool returned = runHandler(
        QStringLiteral("Command1_Click"),
        [&] {
            if (raised == QLatin1String("runtime"))
                throw basic::RuntimeError(75, QStringLiteral("Path/File access error"));
            if (raised == QLatin1String("exception"))
                throw std::runtime_error("out of handles");
            if (raised == QLatin1String("other"))
                throw 7;
        },
        shown ? HandlerErrors::Shown : HandlerErrors::Recorded);
    // setHandlerErrorLog returned the log it replaced. It is put back before the checks, since a
    // failing QCOMPARE returns at once and would leave the test's log installed.
    setHandlerErrorLog(before);
    // runHandler returns true only when the handler finished without raising.
    QCOMPARE(returned, raised == QLatin1String("nothing"));
    QCOMPARE(lines, logged);
    QStringList texts;
    for (const ScriptedMessageService::Shown& box : messages.service().shown())
        texts << box.text;
    QCOMPARE(texts, boxes);
}

// A connected handler gets the signal's arguments (or none), and what it raises
// stops at the boundary: the signal's sender never sees it.
void TestForms::connectedHandlerTakesTheSignalsArguments()
{
    // Two handlers hang on the same signal. One takes its QString; the other takes no arguments
    // and still runs on each emission. Text1_Change uses the default mode, which shows a box, so
    // its one raising call gives one line and one box. Text1_Click is Recorded but never raises.
    ScopedScriptedMessages messages;
    ScopedRecordedHandlerErrors recorded;
    QObject sender;
    QObject receiver;
    QStringList names;
    int calls = 0;
    connectHandler(&sender, &QObject::objectNameChanged, &receiver, QStringLiteral("Text1_Change"),
                   [&](const QString& name) {
                       names << name;
                       if (name == QLatin1String("bad"))
                           throw basic::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
                   });
    connectHandler(
        &sender, &QObject::objectNameChanged, &receiver, QStringLiteral("Text1_Click"), [&] { ++calls; },
        HandlerErrors::Recorded);
    sender.setObjectName(QStringLiteral("good"));
    sender.setObjectName(QStringLiteral("bad"));
    QCOMPARE(names, (QStringList{"good", "bad"}));
    QCOMPARE(calls, 2);
    QCOMPARE(recorded.lines(),
             QStringList{QStringLiteral("Invalid procedure call or argument -5--While Text1_Change")});
    QCOMPARE(messages.service().shown().size(), size_t(1));
    QCOMPARE(messages.service().shown().front().text, QStringLiteral("Invalid procedure call or argument"));
}

// With the real clock: the pass lets events run after its interval has passed;
// its own clock's tick comes then and is dropped, another timer's tick runs.
void TestForms::clockTickDuringDoEventsNeverNests()
{
    int passes = 0;
    int depth = 0;
    int deepest = 0;
    int otherTicks = 0;
    int otherTicksInPass = 0;
    Timer other(QStringLiteral("Timer2_Timer"), [&] { ++otherTicks; });
    Timer pass(QStringLiteral("Timer1_Timer"));
    // The pass keeps busy for about 30 ms, sleeping 5 ms and calling DoEvents in turn, so with 2
    // ms intervals both timers come due inside it. deepest staying 1 shows that the pass's own
    // ticks were dropped, and otherTicksInPass counts the other timer's ticks that ran inside it.
    pass.setHandler([&] {
        ++passes;
        deepest = std::max(deepest, ++depth);
        const int before = otherTicks;
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 30) {
            QThread::msleep(5);
            DoEvents();
        }
        otherTicksInPass += otherTicks - before;
        --depth;
    });
    other.setInterval(2);
    other.setEnabled(true);
    pass.setInterval(2);
    pass.setEnabled(true);
    // Waits up to 5 seconds for three passes. Both timers are then switched off so no tick lands
    // during the checks.
    QTRY_VERIFY_WITH_TIMEOUT(passes >= 3, 5000);
    pass.setEnabled(false);
    other.setEnabled(false);
    QCOMPARE(deepest, 1);
    QVERIFY(otherTicksInPass > 0);
}

// ScopedRecordedEnd counts End calls in place of ending the program and keeps the last exit code.
// An inner scope records on its own, and the End(1) made while it lived leaves the outer count
// untouched.
void TestForms::endIsRecordedInTests()
{
    ScopedRecordedEnd recorded;
    End();
    End(3);
    QCOMPARE(recorded.count(), 2);
    QCOMPARE(recorded.lastExitCode(), 3);
    {
        ScopedRecordedEnd inner;
        End(1);
        QCOMPARE(inner.count(), 1);
    }
    QCOMPARE(recorded.count(), 2);
}

// A filter string alternates description and pattern, separated by |. A pattern may hold several
// entries split by ";", with spaces and empty pieces dropped. A pair with an empty pattern, or a
// trailing description without one, is left out, and an empty string gives no filters.
void TestForms::fileFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QList<QStringList>>("patterns");
    QTest::addRow("the main window's filter")
        << "Import File(*.csv)|*.csv" << QStringList{"Import File(*.csv)"} << QList<QStringList>{{"*.csv"}};
    QTest::addRow("two entries") << "Text (*.txt)|*.txt|All Files (*.*)|*.*"
                                 << QStringList{"Text (*.txt)", "All Files (*.*)"}
                                 << QList<QStringList>{{"*.txt"}, {"*.*"}};
    QTest::addRow("several patterns of one entry")
        << "Data|*.csv; *.txt;" << QStringList{"Data"} << QList<QStringList>{{"*.csv", "*.txt"}};
    QTest::addRow("a description without pattern is left out")
        << "Text|*.txt|Orphan" << QStringList{"Text"} << QList<QStringList>{{"*.txt"}};
    QTest::addRow("an empty pattern is left out")
        << "Nothing||Text|*.txt" << QStringList{"Text"} << QList<QStringList>{{"*.txt"}};
    QTest::addRow("no filter") << "" << QStringList{} << QList<QStringList>{};
}

void TestForms::fileFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, descriptions);
    QFETCH(QList<QStringList>, patterns);
    const std::vector<FileFilter> parsed = parseFileFilters(filter);
    QCOMPARE(parsed.size(), size_t(descriptions.size()));
    for (size_t i = 0; i < parsed.size(); ++i) {
        QCOMPARE(parsed[i].description, descriptions.at(qsizetype(i)));
        QCOMPARE(parsed[i].patterns, patterns.at(qsizetype(i)));
    }
}

void TestForms::scriptedFileDialog()
{
    // Nothing installed: every dialog is cancelled.
    QCOMPARE(ShowOpen({}), std::nullopt);
    // Queued files are used in order. A queued nullopt and an empty queue both give nullopt, and
    // every request is recorded, answered or not.
    ScopedScriptedFileDialogs dialogs;
    dialogs.service().queueFile(QStringLiteral("/data/in/orders.csv"));
    dialogs.service().queueFile(std::nullopt);
    const FileOpenRequest request{QStringLiteral("Select import file"),
                                  QStringLiteral("Import File(*.csv)|*.csv"),
                                  1,
                                  QStringLiteral("/data/in"),
                                  QString(),
                                  QString()};
    QCOMPARE(ShowOpen(request), std::optional<QString>(QStringLiteral("/data/in/orders.csv")));
    QCOMPARE(ShowOpen(request), std::nullopt);
    QCOMPARE(ShowOpen(request), std::nullopt);
    QCOMPARE(dialogs.service().requests().size(), size_t(3));
    QCOMPARE(dialogs.service().requests()[0].title, QStringLiteral("Select import file"));
    QCOMPARE(dialogs.service().requests()[0].filter, QStringLiteral("Import File(*.csv)|*.csv"));
    QCOMPARE(dialogs.service().requests()[0].initialFolder, QStringLiteral("/data/in"));
}

QTEST_GUILESS_MAIN(TestForms)
#include "tst_forms.moc"
