#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>

namespace vllist {

// The list's selected rows, by the window's row numbers, as runs of consecutive
// rows: selecting all of any number of rows is one run, and every question (is a row
// selected, the next or previous selected row, how many) costs the log of the runs.
class SelectedRows
{
public:
    int64_t count() const { return m_count; }
    bool empty() const { return m_runs.empty(); }
    bool contains(int row) const { return runHolding(row) != m_runs.end(); }
    int first() const { return m_runs.empty() ? -1 : m_runs.begin()->first; }
    int last() const { return m_runs.empty() ? -1 : std::prev(m_runs.end())->second; }
    // The first selected row after `row` (-1 none); `row` may be -1.
    int next(int row) const
    {
        if (const auto it = runHolding(row + 1); it != m_runs.end())
            return row + 1;
        const auto it = m_runs.upper_bound(row);
        return it == m_runs.end() ? -1 : it->first;
    }
    // The last selected row before `row` (-1 none).
    int previous(int row) const
    {
        if (row <= 0)
            return -1;
        auto it = m_runs.upper_bound(row - 1);
        if (it == m_runs.begin())
            return -1;
        --it;
        return std::min(it->second, row - 1);
    }
    // Selects first..last; calls changed(from, to) for each run of rows that were not
    // selected yet.
    template <class F>
    void add(int first, int last, F&& changed)
    {
        if (first > last)
            return;
        auto it = m_runs.upper_bound(first);
        if (it != m_runs.begin() && int64_t(std::prev(it)->second) >= int64_t(first) - 1)
            --it;
        // Walk the runs that touch first..last, telling the gaps between them.
        int64_t next = first; // the first row not yet accounted for
        int start = first, end = last;
        while (it != m_runs.end() && int64_t(it->first) <= int64_t(last) + 1) {
            if (next < it->first && next <= last)
                changed(int(next), std::min(it->first - 1, last));
            next = std::max<int64_t>(next, int64_t(it->second) + 1);
            start = std::min(start, it->first);
            end = std::max(end, it->second);
            m_count -= int64_t(it->second) - it->first + 1;
            it = m_runs.erase(it);
        }
        if (next <= last)
            changed(int(next), last);
        m_runs.emplace(start, end);
        m_count += int64_t(end) - start + 1;
    }
    // Deselects first..last; calls changed(from, to) for each run of rows that were
    // selected.
    template <class F>
    void remove(int first, int last, F&& changed)
    {
        if (first > last)
            return;
        auto it = m_runs.upper_bound(first);
        if (it != m_runs.begin() && std::prev(it)->second >= first)
            --it;
        while (it != m_runs.end() && it->first <= last) {
            const int runFirst = it->first, runLast = it->second;
            const int from = std::max(runFirst, first), to = std::min(runLast, last);
            changed(from, to);
            m_count -= int64_t(to) - from + 1;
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
    }
    // A row inserted at `row`: the selected rows from there on move one down.
    void inserted(int row)
    {
        std::map<int, int> moved;
        for (const auto& [first, last] : m_runs) {
            if (last < row)
                moved.emplace(first, last);
            else if (first >= row)
                moved.emplace(first + 1, last + 1);
            else {
                moved.emplace(first, row - 1);
                moved.emplace(row + 1, last + 1);
            }
        }
        m_runs = std::move(moved);
    }
    // The row at `row` removed: it is no longer selected, those after it move up.
    void removed(int row)
    {
        remove(row, row, [](int, int) {});
        std::map<int, int> moved;
        for (const auto& [first, last] : m_runs) {
            const int f = first > row ? first - 1 : first, l = last > row ? last - 1 : last;
            // Runs either side of the removed row now touch.
            if (!moved.empty() && std::prev(moved.end())->second + 1 >= f)
                std::prev(moved.end())->second = l;
            else
                moved.emplace(f, l);
        }
        m_runs = std::move(moved);
    }
    template <class F>
    void forEachRun(F&& f) const
    {
        for (const auto& [first, last] : m_runs)
            f(first, last);
    }

private:
    std::map<int, int>::const_iterator runHolding(int row) const
    {
        auto it = m_runs.upper_bound(row);
        if (it == m_runs.begin())
            return m_runs.end();
        --it;
        return it->second >= row ? it : m_runs.end();
    }

    std::map<int, int> m_runs; // first row -> last row, neither touching another
    int64_t m_count = 0;
};

} // namespace vllist
