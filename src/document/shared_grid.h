// A grid held as rows that copies of the grid share until one of them writes:
// copying a grid copies one pointer per row, and the first write to a row that
// another grid (or another row of the same grid) still holds gives the writer
// its own copy of that row. Reads never copy. So the map, the selection's copy
// of it and the undo snapshots together cost one grid plus the rows that were
// changed since. Single-threaded.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

template <typename RowT>
class SharedGrid {
  using Holder = std::shared_ptr<RowT>;

 public:
  using Row = RowT;

  // Read-only iteration over the rows.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using pointer = const Row*;
    using reference = const Row&;
    explicit const_iterator(typename std::vector<Holder>::const_iterator at) : at_(at) {}
    const Row& operator*() const { return **at_; }
    const Row* operator->() const { return at_->get(); }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return at_ == o.at_; }
    bool operator!=(const const_iterator& o) const { return at_ != o.at_; }

   private:
    typename std::vector<Holder>::const_iterator at_;
  };

  SharedGrid() = default;
  SharedGrid(std::initializer_list<Row> rows) {
    rows_.reserve(rows.size());
    for (const Row& row : rows) push_back(row);
  }
  explicit SharedGrid(std::vector<Row> rows) {
    rows_.reserve(rows.size());
    for (Row& row : rows) push_back(std::move(row));
  }

  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const Row& operator[](size_t row) const { return *rows_[row]; }
  const_iterator begin() const { return const_iterator(rows_.begin()); }
  const_iterator end() const { return const_iterator(rows_.end()); }

  // Row `row` for writing; no other holder sees what is written into it. The
  // reference is for immediate use: once this grid is copied, the row is
  // shared again and a write through an old reference would reach the copy.
  Row& editRow(size_t row) {
    Holder& held = rows_[row];
    if (held.use_count() > 1) held = std::make_shared<Row>(*held);
    return *held;
  }

  void push_back(Row row) { rows_.push_back(std::make_shared<Row>(std::move(row))); }
  // Appends row `row` of `from` as one stored row shared with it.
  void push_back_shared(const SharedGrid& from, size_t row) { rows_.push_back(from.rows_[row]); }
  // `count` rows equal to `row`, all one shared row until written.
  void assign(size_t count, Row row) { rows_.assign(count, std::make_shared<Row>(std::move(row))); }
  void insert(size_t row, Row value) {
    rows_.insert(rows_.begin() + (std::ptrdiff_t)row, std::make_shared<Row>(std::move(value)));
  }
  void erase(size_t row) { rows_.erase(rows_.begin() + (std::ptrdiff_t)row); }
  // Puts `value` in place of row `row`; other holders of the old row keep it.
  void replace(size_t row, Row value) { rows_[row] = std::make_shared<Row>(std::move(value)); }
  void clear() { rows_.clear(); }
  // Empties the grid, moving out every row that no other grid holds (so its
  // memory can be used again) and letting go of the others.
  std::vector<Row> takeRows() {
    std::vector<Row> out;
    for (Holder& held : rows_)
      if (held.use_count() == 1) out.push_back(std::move(*held));
    rows_.clear();
    return out;
  }

  // The stored row behind row `row`: two rows (of this grid or another) with
  // one identity are one stored row, so they hold the same records.
  const void* rowId(size_t row) const { return rows_[row].get(); }

  // True when row `row` of this grid and of `other` are one stored row.
  bool sharesRow(size_t row, const SharedGrid& other) const {
    return rows_[row] == other.rows_[row];
  }

 private:
  std::vector<Holder> rows_;
};
