// The list bound to 100,000 rows in paged mode, scrolled from top to bottom (page
// callbacks and paint), beside filling the same rows as host rows in the same run;
// then, on the host rows, all of them selected with Ctrl+A, the selection walked
// with SelectedItems.First and Next to its end, and cleared with SelectedItems.Clear.
// The paged scroll and the three selection steps should each take under a second;
// so should each step of selections the host builds and clears row by row (every
// row, every other row with 1,000 rows added above it and 1,000 among it, Ctrl+A
// with every 10th row deselected), and each step of 1,000 rows added at the middle
// of 200,000 host rows and removed again.
// Not a test.
#include "bench/common/Offscreen.h"

#include "controls/listgrid/Columns.h"
#include "controls/listgrid/Items.h"
#include "controls/listgrid/ListCtrl.h"
#include "controls/listgrid/host/ContainerForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>
#include <utility>

namespace {

constexpr int32_t Rows = 100000;

struct Placed
{
    listgrid::ContainerForm form;
    std::shared_ptr<listgrid::CListCtrl> list = std::make_shared<listgrid::CListCtrl>();
    listgrid::FormControlSite* site = nullptr;

    Placed()
    {
        form.resize(640, 480);
        site = &form.addControl(list, QStringLiteral("Vorlen.ListCtrl.1"), QStringLiteral("lstRows"), 0);
        site->initNew();
        site->move(0, 0, 9000, 6750);
        auto columns = list->columns();
        columns->clear();
        for (const char* key : {"Code", "Name", "Balance"})
            columns->add(basic::Variant::missing(), QString::fromLatin1(key), QString::fromLatin1(key),
                         int16_t(14));
        form.show();
        site->setVisible(true);
    }
};

QString rowText(int32_t row)
{
    return QStringLiteral("C%1\tCustomer %1\t%2").arg(row).arg(row * 1.25);
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenPlatform();
    QApplication app(argc, argv);

    // Host rows: every row added through Items.
    double hostMs = 0;
    double selectMs = 0, walkMs = 0, clearMs = 0;
    int32_t told = 0, walked = 0, left = -1;
    {
        Placed p;
        QElapsedTimer t;
        t.start();
        for (int32_t row = 1; row <= Rows; ++row)
            p.list->items()->call(QStringLiteral("Add"), {rowText(row)});
        QCoreApplication::processEvents();
        hostMs = double(t.nsecsElapsed()) / 1e6;
        if (p.list->wrapper()->GetRowCount() != Rows)
            return 1;

        // The user selects all the rows; the host hears of each.
        p.list->put(QStringLiteral("SelectStyle"), int16_t(2));
        p.site->onEvent = [&](automation::DispId, const QString& name, automation::Args&) {
            if (name == QLatin1String("StateChange"))
                ++told;
        };
        QTableView* view = p.list->window()->view();
        view->setFocus();
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
        selectMs = double(t.nsecsElapsed()) / 1e6;
        const int32_t toldSelected = std::exchange(told, 0);
        // The host walks the selection to its end, then clears it.
        const auto selected = p.list->get(QStringLiteral("SelectedItems")).objectValue();
        t.start();
        for (auto item = selected->call(QStringLiteral("First")).objectValue(); item;
             item = selected->call(QStringLiteral("Next")).objectValue())
            ++walked;
        walkMs = double(t.nsecsElapsed()) / 1e6;
        t.start();
        selected->call(QStringLiteral("Clear"));
        clearMs = double(t.nsecsElapsed()) / 1e6;
        left = selected->get(QStringLiteral("Count")).intValue();
        p.site->onEvent = nullptr;
        // Each row told once as it was selected and once as it was cleared.
        told = toldSelected == told ? told : -1;
    }

    // The host builds and clears selections row by row on host rows: every row one by
    // one, then Clear; every other row, then 1,000 rows added above them, then Clear;
    // Ctrl+A, every 10th row deselected, then Clear.
    struct Step
    {
        const char* kind; // "selection" or "rows"
        const char* what;
        double ms;
        bool ok;
    };
    std::vector<Step> steps;
    {
        Placed h;
        for (int32_t row = 1; row <= Rows; ++row)
            h.list->items()->call(QStringLiteral("Add"), {rowText(row)});
        h.list->put(QStringLiteral("SelectStyle"), int16_t(2));
        QCoreApplication::processEvents();
        const auto items = h.list->items();
        const auto selected = h.list->get(QStringLiteral("SelectedItems")).objectValue();
        const auto count = [&] { return selected->get(QStringLiteral("Count")).intValue(); };
        const auto setSelected = [&](int32_t index, bool on) {
            items->value({index}).objectValue()->put(QStringLiteral("Selected"), on);
        };
        QElapsedTimer t;
        const auto step = [&](const char* what, const std::function<void()>& work,
                              const std::function<bool()>& ok) {
            t.start();
            work();
            QCoreApplication::processEvents();
            steps.push_back({"selection", what, double(t.nsecsElapsed()) / 1e6, ok()});
        };
        step(
            "every row selected one by one",
            [&] {
                for (int32_t r = 1; r <= Rows; ++r)
                    setSelected(r, true);
            },
            [&] { return count() == Rows; });
        step(
            "  then SelectedItems.Clear", [&] { selected->call(QStringLiteral("Clear")); },
            [&] { return count() == 0; });
        step(
            "every other row selected one by one",
            [&] {
                for (int32_t r = 1; r <= Rows; r += 2)
                    setSelected(r, true);
            },
            [&] { return count() == Rows / 2; });
        step(
            "  then 1,000 rows added above them",
            [&] {
                for (int i = 0; i < 1000; ++i)
                    items->call(QStringLiteral("Add"), {QStringLiteral("new"), 1});
            },
            [&] {
                return count() == Rows / 2 &&
                       items->value({1001}).objectValue()->get(QStringLiteral("Selected")).boolValue();
            });
        step(
            "  then 1,000 rows added among them",
            [&] {
                for (int i = 0; i < 1000; ++i)
                    items->call(QStringLiteral("Add"), {QStringLiteral("new"), Rows / 2 + 1000});
            },
            [&] { return count() == Rows / 2; });
        step(
            "  then SelectedItems.Clear", [&] { selected->call(QStringLiteral("Clear")); },
            [&] { return count() == 0; });
        step(
            "Ctrl+A",
            [&] {
                QTableView* v = h.list->window()->view();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
                QApplication::sendEvent(v, &press);
            },
            [&] { return count() == Rows + 2000; });
        step(
            "  then every 10th row deselected",
            [&] {
                for (int32_t r = 1; r <= Rows + 2000; r += 10)
                    setSelected(r, false);
            },
            [&] { return count() == Rows + 2000 - (Rows + 2000 + 9) / 10; });
        step(
            "  then SelectedItems.Clear", [&] { selected->call(QStringLiteral("Clear")); },
            [&] { return count() == 0; });
    }

    // The host inserts 1,000 rows at the middle of a long list, then deletes them
    // again there; each step should take under a second.
    {
        constexpr int32_t LongRows = 200000;
        Placed h;
        for (int32_t row = 1; row <= LongRows; ++row)
            h.list->items()->call(QStringLiteral("Add"), {rowText(row)});
        QCoreApplication::processEvents();
        const auto items = h.list->items();
        const auto textAt = [&](int32_t index) {
            // The row's text is its cells joined by tabs; the first is its code.
            return items->value({index})
                .objectValue()
                ->get(QStringLiteral("Text"))
                .stringValue()
                .section(QLatin1Char('\t'), 0, 0);
        };
        QElapsedTimer t;
        const auto step = [&](const char* what, const std::function<void()>& work,
                              const std::function<bool()>& ok) {
            t.start();
            work();
            QCoreApplication::processEvents();
            steps.push_back({"rows", what, double(t.nsecsElapsed()) / 1e6, ok()});
        };
        step(
            "1,000 rows added at the middle of 200,000",
            [&] {
                for (int i = 0; i < 1000; ++i)
                    items->call(QStringLiteral("Add"), {QStringLiteral("new"), LongRows / 2});
            },
            [&] {
                return h.list->wrapper()->GetRowCount() == LongRows + 1000 &&
                       textAt(LongRows / 2 - 1) == QStringLiteral("C%1").arg(LongRows / 2 - 1) &&
                       textAt(LongRows / 2 + 999) == QStringLiteral("new") &&
                       textAt(LongRows / 2 + 1000) == QStringLiteral("C%1").arg(LongRows / 2);
            });
        step(
            "  then the 1,000 removed again",
            [&] {
                for (int i = 0; i < 1000; ++i)
                    items->call(QStringLiteral("Remove"), {LongRows / 2});
            },
            [&] {
                return h.list->wrapper()->GetRowCount() == LongRows &&
                       textAt(LongRows / 2) == QStringLiteral("C%1").arg(LongRows / 2);
            });
    }

    // Paged: the window asks for what it shows while the view scrolls to the bottom.
    Placed p;
    int32_t asked = 0, fills = 0;
    QElapsedTimer inFill;
    qint64 fillNs = 0;
    p.site->onEvent = [&](automation::DispId, const QString& name, automation::Args& args) {
        if (name != QLatin1String("PagedFill"))
            return;
        ++fills;
        inFill.start();
        const auto counted = qScopeGuard([&] { fillNs += inFill.nsecsElapsed(); });
        for (int32_t row = args.at(0).intValue(); row <= args.at(1).intValue(); ++row, ++asked)
            p.list->items()->call(QStringLiteral("Add"), {rowText(row)});
    };
    QElapsedTimer t;
    t.start();
    p.list->put(QStringLiteral("PagedCount"), Rows);
    p.list->put(QStringLiteral("DataSource"), QStringLiteral("Paged Data"));
    QTableView* view = p.list->window()->view();
    QCoreApplication::processEvents(); // the view takes its new row count
    QScrollBar* bar = view->verticalScrollBar();
    // The whole viewport painted at each page, into one picture the size of the view.
    QPixmap picture(view->viewport()->size());
    const auto paint = [&] { view->viewport()->render(&picture); };
    for (int value = 0; value < bar->maximum(); value += bar->pageStep()) {
        bar->setValue(value);
        paint();
    }
    bar->setValue(bar->maximum());
    paint();
    QCoreApplication::processEvents();
    const double pagedMs = double(t.nsecsElapsed()) / 1e6;
    const QString last = view->model()->index(Rows - 1, 1).data().toString();

    std::printf("host rows   %6d rows filled          %9.1f ms\n", Rows, hostMs);
    std::printf("paged rows  %6d rows scrolled, %d fills of %d rows  %9.1f ms  (%.2f of host rows; %.1f ms "
                "in the fills)\n",
                Rows, fills, asked, pagedMs, pagedMs / hostMs, double(fillNs) / 1e6);
    if (last != QStringLiteral("Customer %1").arg(Rows) || asked < Rows) {
        std::printf("paged: the last row was not filled (%s)\n", qPrintable(last));
        return 1;
    }
    std::printf("paged scroll (target 1,000 ms: %s)\n", pagedMs < 1000.0 ? "within" : "OVER");
    const double selectionMs = selectMs + walkMs + clearMs;
    std::printf(
        "selection   %6d rows: select all %.1f ms (%d told), walk to the end %.1f ms (%d rows), clear %.1f ms"
        "  %9.1f ms in all\n",
        Rows, selectMs, told, walkMs, walked, clearMs, selectionMs);
    if (told != Rows || walked != Rows || left != 0) {
        std::printf("selection: not every row was selected, walked and cleared\n");
        return 1;
    }
    std::printf("selection (target 1,000 ms in all: %s)\n", selectionMs < 1000.0 ? "within" : "OVER");
    bool stepsOk = true;
    for (const Step& st : steps) {
        std::printf("host %s: %-*s %9.1f ms (target 1,000 ms: %s)%s\n", st.kind,
                    46 - int(std::strlen(st.kind)), st.what, st.ms, st.ms < 1000.0 ? "within" : "OVER",
                    st.ok ? "" : "  WRONG RESULT");
        stepsOk = stepsOk && st.ok;
    }
    return stepsOk ? 0 : 1;
}
