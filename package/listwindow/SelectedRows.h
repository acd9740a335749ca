#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace vllist {

// The list's selected rows, by the window's row numbers, as runs of consecutive
// rows: selecting all of any number of rows is one run. The runs are kept in a
// balanced tree (a treap) in which each run holds only the rows before it that are
// not selected and its own length, so that every question (is a row selected, the
// next or previous selected row, how many) and every change (rows selected or
// deselected, a row inserted or removed anywhere) costs the log of the runs, and the
// rows it changes.
class SelectedRows
{
public:
    int64_t count() const { return sel(m_root); }
    bool empty() const { return m_root < 0; }
    bool contains(int row) const { return row >= 0 && firstFrom(row) == row; }
    int first() const { return m_root < 0 ? -1 : firstFrom(0); }
    int last() const { return m_root < 0 ? -1 : int(span(m_root) - 1); }
    // The first selected row after `row` (-1 none); `row` may be -1.
    int next(int row) const
    {
        return row >= std::numeric_limits<int>::max() ? -1 : firstFrom(int64_t(row) + 1);
    }
    // The last selected row before `row` (-1 none).
    int previous(int row) const
    {
        const int64_t r = int64_t(row) - 1;
        int64_t best = -1, acc = 0;
        for (int x = m_root; x >= 0;) {
            const Node& n = m_nodes[size_t(x)];
            const int64_t start = acc + span(n.left) + n.gap, end = start + n.len - 1;
            if (r < start) {
                x = n.left;
            } else if (r <= end) {
                return int(r);
            } else {
                best = end;
                acc = end + 1;
                x = n.right;
            }
        }
        return int(best);
    }
    // Selects first..last; calls changed(from, to) for each run of rows that were not
    // selected yet.
    template <class F> void add(int first, int last, F&& changed)
    {
        if (first > last)
            return;
        auto [before, middle, after] = cut(first, last);
        int64_t at = 0; // rows of first..last accounted for
        forEachNode(middle, 0, [&](int64_t start, int64_t end) {
            if (at < start)
                changed(int(first + at), int(first + start - 1));
            at = end + 1;
        });
        if (at <= int64_t(last) - first)
            changed(int(first + at), last);
        release(middle);
        join(before, first, int64_t(last) - first + 1, after);
    }
    // Deselects first..last; calls changed(from, to) for each run of rows that were
    // selected.
    template <class F> void remove(int first, int last, F&& changed)
    {
        if (first > last || m_root < 0)
            return;
        auto [before, middle, after] = cut(first, last);
        forEachNode(middle, 0,
                    [&](int64_t start, int64_t end) { changed(int(first + start), int(first + end)); });
        release(middle);
        // The rows after `last` follow `before`'s end.
        addToFirstGap(after, int64_t(last) + 1 - span(before));
        m_root = merge(before, after);
    }
    void clear()
    {
        m_nodes.clear();
        m_free.clear();
        m_root = -1;
    }
    // A row inserted at `row`: the selected rows from there on move one down.
    void inserted(int row)
    {
        if (m_root < 0 || row > last())
            return;
        auto [before, after] = split(m_root, row);
        // The rows after follow `before`'s end, one further on.
        addToFirstGap(after, int64_t(row) - span(before) + 1);
        m_root = merge(before, after);
    }
    // The row at `row` removed: it is no longer selected, those after it move up.
    void removed(int row)
    {
        remove(row, row, [](int, int) {});
        if (m_root < 0 || row > last())
            return;
        auto [before, after] = split(m_root, row);
        // The rows after follow `before`'s end, one nearer.
        addToFirstGap(after, int64_t(row) - span(before) - 1);
        // Runs either side of the removed row now touch.
        if (before >= 0 && after >= 0 && firstGap(after) == 0) {
            auto [rest, tail] = splitLast(before);
            auto [head, remaining] = splitFirst(after);
            m_nodes[size_t(tail)].len += m_nodes[size_t(head)].len;
            update(tail);
            freeNode(head);
            m_root = merge(merge(rest, tail), remaining);
        } else {
            m_root = merge(before, after);
        }
    }
    template <class F> void forEachRun(F&& f) const
    {
        forEachNode(m_root, 0, [&](int64_t start, int64_t end) { f(int(start), int(end)); });
    }
    // f(from, to) for the selected rows within first..last, run by run, in order.
    template <class F> void forEachRunIn(int first, int last, F&& f) const
    {
        if (first <= last)
            visitIn(m_root, 0, first, last, f);
    }

private:
    struct Node
    {
        int64_t gap = 0; // rows not selected between the run before (or row 0) and this run
        int64_t len = 0;
        int64_t span = 0; // of the subtree: every gap and length
        int64_t sel = 0;  // of the subtree: every length
        uint32_t priority = 0;
        int left = -1, right = -1;
    };

    int64_t span(int x) const { return x < 0 ? 0 : m_nodes[size_t(x)].span; }
    int64_t sel(int x) const { return x < 0 ? 0 : m_nodes[size_t(x)].sel; }
    void update(int x)
    {
        Node& n = m_nodes[size_t(x)];
        n.span = span(n.left) + n.gap + n.len + span(n.right);
        n.sel = sel(n.left) + n.len + sel(n.right);
    }
    int newNode(int64_t gap, int64_t len, uint32_t priority)
    {
        Node n;
        n.gap = gap;
        n.len = len;
        n.priority = priority;
        n.span = gap + len;
        n.sel = len;
        if (!m_free.empty()) {
            const int x = m_free.back();
            m_free.pop_back();
            m_nodes[size_t(x)] = n;
            return x;
        }
        m_nodes.push_back(n);
        return int(m_nodes.size() - 1);
    }
    void freeNode(int x) { m_free.push_back(x); }
    void release(int x)
    {
        if (x < 0)
            return;
        release(m_nodes[size_t(x)].left);
        release(m_nodes[size_t(x)].right);
        freeNode(x);
    }
    uint32_t randomPriority()
    {
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 17;
        m_seed ^= m_seed << 5;
        return m_seed;
    }

    // The smallest selected row at or after r, or -1.
    int firstFrom(int64_t r) const
    {
        int64_t best = -1, acc = 0;
        for (int x = m_root; x >= 0;) {
            const Node& n = m_nodes[size_t(x)];
            const int64_t start = acc + span(n.left) + n.gap, end = start + n.len - 1;
            if (r < start) {
                best = start;
                x = n.left;
            } else if (r <= end) {
                return int(r);
            } else {
                acc = end + 1;
                x = n.right;
            }
        }
        return int(best);
    }

    // The tree's rows before `pos` and those from `pos` on, the latter counted from
    // `pos`; a run across `pos` is cut in two.
    std::pair<int, int> split(int x, int64_t pos)
    {
        if (x < 0)
            return {-1, -1};
        Node& n = m_nodes[size_t(x)];
        const int64_t leftSpan = span(n.left), start = leftSpan + n.gap, end = start + n.len;
        if (pos <= leftSpan) {
            const auto [a, b] = split(n.left, pos);
            m_nodes[size_t(x)].left = b;
            update(x);
            return {a, x};
        }
        if (pos <= start) {
            const int a = n.left;
            n.left = -1;
            n.gap = start - pos;
            update(x);
            return {a, x};
        }
        if (pos < end) {
            // The run is cut: its rows from `pos` on are a run of their own, with a
            // priority of their own, so that cuts never make a tree of equal priorities.
            const int right = n.right;
            n.right = -1;
            n.len = pos - start;
            update(x);
            const int tail = newNode(0, end - pos, randomPriority());
            return {x, merge(tail, right)};
        }
        const auto [a, b] = split(n.right, pos - end);
        m_nodes[size_t(x)].right = a;
        update(x);
        return {x, b};
    }
    // The rows of `b` follow those of `a`.
    int merge(int a, int b)
    {
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        if (m_nodes[size_t(a)].priority > m_nodes[size_t(b)].priority) {
            const int r = merge(m_nodes[size_t(a)].right, b);
            m_nodes[size_t(a)].right = r;
            update(a);
            return a;
        }
        const int l = merge(a, m_nodes[size_t(b)].left);
        m_nodes[size_t(b)].left = l;
        update(b);
        return b;
    }
    // The rows before `first`, first..last (counted from `first`), and the rows after
    // `last` (counted from last + 1).
    struct Cut
    {
        int before, middle, after;
    };
    Cut cut(int first, int last)
    {
        const auto [before, rest] = split(m_root, first);
        const auto [middle, after] = split(rest, int64_t(last) - first + 1);
        m_root = -1;
        return {before, middle, after};
    }
    // `before`, then first..first + length - 1 selected, then `after` (counted from the
    // row after them), the new run joined with a run it touches on either side.
    void join(int before, int first, int64_t length, int after)
    {
        int64_t gap = int64_t(first) - span(before);
        if (before >= 0 && gap == 0) {
            const auto [rest, tail] = splitLast(before);
            before = rest;
            gap = m_nodes[size_t(tail)].gap;
            length += m_nodes[size_t(tail)].len;
            freeNode(tail);
        }
        if (after >= 0 && firstGap(after) == 0) {
            const auto [head, remaining] = splitFirst(after);
            length += m_nodes[size_t(head)].len;
            freeNode(head);
            after = remaining;
        }
        const int node = newNode(gap, length, randomPriority());
        m_root = merge(merge(before, node), after);
    }
    int64_t firstGap(int x) const
    {
        while (m_nodes[size_t(x)].left >= 0)
            x = m_nodes[size_t(x)].left;
        return m_nodes[size_t(x)].gap;
    }
    void addToFirstGap(int x, int64_t by)
    {
        if (x < 0)
            return;
        if (m_nodes[size_t(x)].left >= 0)
            addToFirstGap(m_nodes[size_t(x)].left, by);
        else
            m_nodes[size_t(x)].gap += by;
        update(x);
    }
    // The tree without its last run, and that run (its gap as it was).
    std::pair<int, int> splitLast(int x)
    {
        Node& n = m_nodes[size_t(x)];
        if (n.right < 0) {
            const int rest = n.left;
            n.left = -1;
            update(x);
            return {rest, x};
        }
        const auto [rest, lastNode] = splitLast(n.right);
        m_nodes[size_t(x)].right = rest;
        update(x);
        return {x, lastNode};
    }
    // The first run, and the tree without it (its first gap then counted from the end
    // of that run).
    std::pair<int, int> splitFirst(int x)
    {
        Node& n = m_nodes[size_t(x)];
        if (n.left < 0) {
            const int rest = n.right;
            n.right = -1;
            update(x);
            return {x, rest};
        }
        const auto [firstNode, rest] = splitFirst(n.left);
        m_nodes[size_t(x)].left = rest;
        update(x);
        return {firstNode, x};
    }
    template <class F> void forEachNode(int x, int64_t acc, F&& f) const
    {
        if (x < 0)
            return;
        const Node& n = m_nodes[size_t(x)];
        forEachNode(n.left, acc, f);
        const int64_t start = acc + span(n.left) + n.gap;
        f(start, start + n.len - 1);
        forEachNode(n.right, start + n.len, f);
    }
    template <class F> void visitIn(int x, int64_t acc, int64_t first, int64_t last, F& f) const
    {
        if (x < 0 || acc > last)
            return;
        const Node& n = m_nodes[size_t(x)];
        const int64_t leftSpan = span(n.left), start = acc + leftSpan + n.gap, end = start + n.len - 1;
        if (acc + leftSpan - 1 >= first)
            visitIn(n.left, acc, first, last, f);
        if (end >= first && start <= last)
            f(int(std::max(start, first)), int(std::min(end, last)));
        if (end < last)
            visitIn(n.right, end + 1, first, last, f);
    }

    std::vector<Node> m_nodes;
    std::vector<int> m_free;
    int m_root = -1;
    uint32_t m_seed = 0x9E3779B9u;
};

} // namespace vllist
