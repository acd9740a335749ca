#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <cstdint>
#include <vector>

namespace vllist {

// The rows of a list window, numbered from 0, of which only those made so far take
// memory: a window of paged data holds its virtual rows as a count, and a row takes
// its place among them when it is first asked for. Rows are kept in runs: each run
// either rows made (in order) or a number of rows not made yet. The rows made lie in
// a pool and a run holds their places in it: a row inserted or removed in the middle
// of a long run moves small numbers along it, not the rows and their cells.
template <class Row> class RowStore
{
public:
    int size() const { return m_size; }
    bool isMade(int r) const
    {
        const size_t s = runOf(r);
        return s < m_runs.size() && !m_runs[s].rows.empty();
    }
    // The row, or null when it is not made.
    Row* find(int r)
    {
        const size_t s = runOf(r);
        if (s >= m_runs.size() || m_runs[s].rows.empty())
            return nullptr;
        return &m_pool[m_runs[s].rows[size_t(r - m_runs[s].start)]];
    }
    const Row* find(int r) const { return const_cast<RowStore*>(this)->find(r); }
    // Makes the rows first..last that are not made yet, each with `make`.
    void make(int first, int last, const std::function<Row()>& make);
    // A row made at r (0..size), the rows from r on moving one down.
    void insert(int r, Row row);
    void erase(int r);
    void clear()
    {
        m_runs.clear();
        m_pool.clear();
        m_free.clear();
        m_size = 0;
    }
    // `count` rows, none of them made.
    void setVirtual(int count)
    {
        clear();
        if (count > 0)
            m_runs.emplace_back(0, count);
        m_size = count > 0 ? count : 0;
    }
    bool allMade() const { return m_runs.size() <= 1 && (m_runs.empty() || !m_runs.front().rows.empty()); }
    // Calls f(row, r) for every row made in from..to, in order; f returns false to stop.
    template <class F> void forEachMade(F&& f, int from = 0, int to = std::numeric_limits<int>::max())
    {
        for (size_t s = from > 0 ? runOf(from) : 0; s < m_runs.size() && m_runs[s].start <= to; ++s) {
            Run& run = m_runs[s];
            for (size_t i = size_t(std::max(0, from - run.start));
                 i < run.rows.size() && run.start + int(i) <= to; ++i)
                if (!f(m_pool[run.rows[i]], run.start + int(i)))
                    return;
        }
    }
    // Every row made (only when allMade()) put in a new order: the row at order[i]
    // goes to place i. False, with nothing moved, when a row is not made or the
    // order does not name every row once.
    bool reorder(const std::vector<int>& order);
    size_t runs() const { return m_runs.size(); }

private:
    struct Run
    {
        Run(int start_, int count_) : start(start_), count(count_) {}

        int start;
        int count;
        std::deque<uint32_t> rows; // places in the pool; empty: `count` rows not made
    };
    // A row put into the pool, at a place a removed row left if there is one.
    uint32_t place(Row&& row)
    {
        if (m_free.empty()) {
            m_pool.push_back(std::move(row));
            return uint32_t(m_pool.size() - 1);
        }
        const uint32_t at = m_free.back();
        m_free.pop_back();
        m_pool[at] = std::move(row);
        return at;
    }
    void release(uint32_t at)
    {
        m_pool[at] = Row(); // its cells freed now
        m_free.push_back(at);
        if (m_free.size() == m_pool.size()) {
            // No row made is left: the pool goes too.
            m_pool.clear();
            m_free.clear();
        }
    }
    // The run that holds row r (m_runs.size() when none does).
    size_t runOf(int r) const
    {
        if (r < 0 || r >= m_size)
            return m_runs.size();
        size_t low = 0, high = m_runs.size();
        while (high - low > 1) {
            const size_t mid = (low + high) / 2;
            if (m_runs[mid].start <= r)
                low = mid;
            else
                high = mid;
        }
        return low;
    }
    // Splits the run holding r so that a run starts at r; gives that run's index.
    size_t splitAt(int r);
    // Joins run s with its neighbours of the same kind.
    void joinAround(size_t s);
    void shiftFrom(size_t s, int by)
    {
        for (; s < m_runs.size(); ++s)
            m_runs[s].start += by;
    }

    std::vector<Run> m_runs;
    std::deque<Row> m_pool;       // every row made, in no order (a deque: a row stays where it is)
    std::vector<uint32_t> m_free; // places in the pool that removed rows left
    int m_size = 0;
};

template <class Row> size_t RowStore<Row>::splitAt(int r)
{
    if (r >= m_size)
        return m_runs.size();
    const size_t s = runOf(r);
    Run& run = m_runs[s];
    if (run.start == r)
        return s;
    const int head = r - run.start;
    Run tail(r, run.count - head);
    if (!run.rows.empty()) {
        tail.rows.assign(std::make_move_iterator(run.rows.begin() + head),
                         std::make_move_iterator(run.rows.end()));
        run.rows.erase(run.rows.begin() + head, run.rows.end());
    }
    run.count = head;
    m_runs.insert(m_runs.begin() + std::ptrdiff_t(s) + 1, std::move(tail));
    return s + 1;
}

template <class Row> void RowStore<Row>::joinAround(size_t s)
{
    const auto sameKind = [](const Run& a, const Run& b) { return a.rows.empty() == b.rows.empty(); };
    const auto join = [&](size_t left) {
        Run& a = m_runs[left];
        Run& b = m_runs[left + 1];
        // The shorter run's rows move, at the end that keeps the order.
        if (!a.rows.empty()) {
            if (a.rows.size() >= b.rows.size()) {
                for (const uint32_t row : b.rows)
                    a.rows.push_back(row);
            } else {
                for (auto it = a.rows.rbegin(); it != a.rows.rend(); ++it)
                    b.rows.push_front(std::move(*it));
                a.rows = std::move(b.rows);
            }
        }
        a.count += b.count;
        m_runs.erase(m_runs.begin() + std::ptrdiff_t(left) + 1);
    };
    if (s + 1 < m_runs.size() && sameKind(m_runs[s], m_runs[s + 1]))
        join(s);
    if (s > 0 && s < m_runs.size() && sameKind(m_runs[s - 1], m_runs[s]))
        join(s - 1);
}

template <class Row> void RowStore<Row>::make(int first, int last, const std::function<Row()>& makeRow)
{
    first = std::max(first, 0);
    last = std::min(last, m_size - 1);
    for (int r = first; r <= last;) {
        const size_t s = runOf(r);
        Run& run = m_runs[s];
        const int runEnd = run.start + run.count - 1;
        if (!run.rows.empty()) {
            r = runEnd + 1;
            continue;
        }
        // The part of this run of rows not made that lies in first..last.
        const int end = std::min(last, runEnd);
        size_t at = splitAt(r);
        splitAt(end + 1);
        Run& made = m_runs[at];
        for (int i = r; i <= end; ++i)
            made.rows.push_back(place(makeRow()));
        joinAround(at);
        r = end + 1;
    }
}

template <class Row> void RowStore<Row>::insert(int r, Row row)
{
    r = std::clamp(r, 0, m_size);
    // Among rows made: into their run where it stands, the rows after it moving by one
    // place (not a run cut and joined again, which moves half of them twice).
    if (r < m_size) {
        const size_t holding = runOf(r);
        if (Run& run = m_runs[holding]; !run.rows.empty()) {
            run.rows.insert(run.rows.begin() + (r - run.start), place(std::move(row)));
            ++run.count;
            ++m_size;
            shiftFrom(holding + 1, 1);
            return;
        }
    }
    size_t s = r == m_size ? m_runs.size() : splitAt(r);
    // Into the made run that ends just before r, or a run of its own.
    if (s > 0 && !m_runs[s - 1].rows.empty()) {
        m_runs[s - 1].rows.push_back(place(std::move(row)));
        ++m_runs[s - 1].count;
    } else {
        Run run(r, 1);
        run.rows.push_back(place(std::move(row)));
        m_runs.insert(m_runs.begin() + std::ptrdiff_t(s), std::move(run));
        ++s;
    }
    ++m_size;
    shiftFrom(s, 1);
    joinAround(s > 0 ? s - 1 : 0);
}

template <class Row> void RowStore<Row>::erase(int r)
{
    const size_t s = runOf(r);
    if (s >= m_runs.size())
        return;
    Run& run = m_runs[s];
    if (!run.rows.empty()) {
        const auto at = run.rows.begin() + (r - run.start);
        release(*at);
        run.rows.erase(at);
    }
    --run.count;
    --m_size;
    shiftFrom(s + 1, -1);
    if (run.count == 0) {
        m_runs.erase(m_runs.begin() + std::ptrdiff_t(s));
        if (s > 0)
            joinAround(s - 1);
    }
}

template <class Row> bool RowStore<Row>::reorder(const std::vector<int>& order)
{
    if (!allMade() || order.size() != size_t(m_size))
        return false;
    if (m_runs.empty())
        return true;
    auto& rows = m_runs.front().rows;
    std::vector<bool> named(order.size());
    for (const int from : order) {
        if (from < 0 || from >= m_size || named[size_t(from)])
            return false;
        named[size_t(from)] = true;
    }
    std::deque<uint32_t> placed;
    for (const int from : order)
        placed.push_back(std::move(rows[size_t(from)]));
    rows = std::move(placed);
    return true;
}

} // namespace vllist
