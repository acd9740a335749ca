#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <vector>

namespace vllist {

// The list's selected rows, by the window's row numbers, as runs of consecutive
// rows: selecting all of any number of rows is one run, and every question (is a row
// selected, the next or previous selected row, how many) costs the log of the runs.
class SelectedRows
{
public:
    int64_t count() const { return m_count; }
    bool empty() const { return m_runs.empty(); }
    bool contains(int row) const { return runHolding(stored(row)) != m_runs.end(); }
    int first() const { return m_runs.empty() ? -1 : actual(m_runs.begin()->first); }
    int last() const { return m_runs.empty() ? -1 : actual(std::prev(m_runs.end())->second); }
    // The first selected row after `row` (-1 none); `row` may be -1.
    int next(int row) const
    {
        if (row >= std::numeric_limits<int>::max())
            return -1;
        const int64_t s = stored(row);
        if (const auto it = runHolding(s + 1); it != m_runs.end())
            return row + 1;
        const auto it = m_runs.upper_bound(s);
        return it == m_runs.end() ? -1 : actual(it->first);
    }
    // The last selected row before `row` (-1 none).
    int previous(int row) const
    {
        if (row <= 0)
            return -1;
        const int64_t s = stored(row);
        auto it = m_runs.upper_bound(s - 1);
        if (it == m_runs.begin())
            return -1;
        --it;
        return actual(std::min(it->second, s - 1));
    }
    // Selects first..last; calls changed(from, to) for each run of rows that were not
    // selected yet.
    template <class F>
    void add(int first, int last, F&& changed)
    {
        if (first > last)
            return;
        const int64_t f = stored(first), l = stored(last);
        auto it = m_runs.upper_bound(f);
        if (it != m_runs.begin() && int64_t(std::prev(it)->second) >= int64_t(f) - 1)
            --it;
        // Walk the runs that touch first..last, telling the gaps between them.
        int64_t next = f; // the first row not yet accounted for
        int64_t start = f, end = l;
        while (it != m_runs.end() && int64_t(it->first) <= int64_t(l) + 1) {
            if (next < it->first && next <= l)
                changed(actual(next), actual(std::min(it->first - 1, l)));
            next = std::max<int64_t>(next, int64_t(it->second) + 1);
            start = std::min(start, it->first);
            end = std::max(end, it->second);
            m_count -= int64_t(it->second) - it->first + 1;
            it = m_runs.erase(it);
        }
        if (next <= l)
            changed(actual(next), last);
        m_runs.emplace(start, end);
        m_count += int64_t(end) - start + 1;
    }
    // Deselects first..last; calls changed(from, to) for each run of rows that were
    // selected.
    template <class F>
    void remove(int first, int last, F&& changed)
    {
        if (first > last || m_runs.empty())
            return;
        const int64_t f = stored(first), l = stored(last);
        auto it = m_runs.upper_bound(f);
        if (it != m_runs.begin() && std::prev(it)->second >= f)
            --it;
        while (it != m_runs.end() && it->first <= l) {
            const int64_t runFirst = it->first, runLast = it->second;
            const int64_t from = std::max(runFirst, f), to = std::min(runLast, l);
            changed(actual(from), actual(to));
            m_count -= to - from + 1;
            it = m_runs.erase(it);
            if (runFirst < from)
                m_runs.emplace(runFirst, from - 1);
            if (runLast > to) {
                m_runs.emplace(to + 1, runLast);
                break; // that run went past `last`
            }
        }
    }
    void clear()
    {
        m_runs.clear();
        m_count = 0;
        m_base = 0;
    }
    // A row inserted at `row`: the selected rows from there on move one down. Rows
    // inserted or removed above every selected row cost nothing by the selection (the
    // runs are kept from a base that moves); elsewhere the runs after the row move, in
    // place.
    void inserted(int row)
    {
        if (m_runs.empty())
            return;
        if (row <= first()) {
            ++m_base;
            return;
        }
        const int64_t s = stored(row);
        auto it = m_runs.upper_bound(s);
        if (it != m_runs.begin()) {
            auto holding = std::prev(it);
            if (holding->first == s) {
                it = holding; // the whole run moves down
            } else if (holding->second >= s) {
                // The run is cut at the new row: its rows from there on move down.
                const int64_t runLast = holding->second;
                holding->second = s - 1;
                it = m_runs.emplace_hint(it, s, runLast); // moved below, with the rest
            }
        }
        shiftFrom(it, +1);
    }
    // The row at `row` removed: it is no longer selected, those after it move up.
    void removed(int row)
    {
        remove(row, row, [](int, int) {});
        if (m_runs.empty())
            return;
        if (row < first()) {
            --m_base;
            return;
        }
        const int64_t s = stored(row);
        auto it = m_runs.upper_bound(s);
        shiftFrom(it, -1);
        // Runs either side of the removed row now touch.
        if (it = m_runs.lower_bound(s); it != m_runs.end() && it != m_runs.begin()) {
            auto before = std::prev(it);
            if (before->second + 1 >= it->first) {
                before->second = std::max(before->second, it->second);
                m_runs.erase(it);
            }
        }
    }
    template <class F>
    void forEachRun(F&& f) const
    {
        for (const auto& [first, last] : m_runs)
            f(actual(first), actual(last));
    }
    // f(from, to) for the selected rows within first..last, run by run, in order.
    template <class F>
    void forEachRunIn(int first, int last, F&& f) const
    {
        if (m_runs.empty() || first > last)
            return;
        const int64_t fs = stored(first), ls = stored(last);
        auto it = m_runs.upper_bound(fs);
        if (it != m_runs.begin() && std::prev(it)->second >= fs)
            --it;
        for (; it != m_runs.end() && it->first <= ls; ++it)
            f(actual(std::max(it->first, fs)), actual(std::min(it->second, ls)));
    }

private:
    using Runs = std::map<int64_t, int64_t>;
    // Rows are kept less m_base (in 64 bits, however far it moves), which rows
    // inserted or removed above every selected row move.
    int64_t stored(int row) const { return int64_t(row) - m_base; }
    int actual(int64_t storedRow) const { return int(storedRow + m_base); }

    Runs::const_iterator runHolding(int64_t storedRow) const
    {
        auto it = m_runs.upper_bound(storedRow);
        if (it == m_runs.begin())
            return m_runs.end();
        --it;
        return it->second >= storedRow ? it : m_runs.end();
    }
    // Moves the runs from `from` on by `by` rows, without making them again: taken out
    // and put back in the order that never meets a run not moved yet.
    void shiftFrom(Runs::iterator from, int64_t by)
    {
        if (from == m_runs.end())
            return;
        std::vector<Runs::node_type> moved;
        while (from != m_runs.end()) {
            auto next = std::next(from);
            moved.push_back(m_runs.extract(from));
            from = next;
        }
        for (auto& node : moved) {
            node.key() += by;
            node.mapped() += by;
            m_runs.insert(m_runs.end(), std::move(node));
        }
    }

    Runs m_runs; // first row -> last row, less m_base, neither touching another
    int64_t m_count = 0;
    int64_t m_base = 0;
};

} // namespace vllist
