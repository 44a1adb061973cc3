#include "document/shapes.h"

#include <algorithm>
#include <cstdint>

namespace shapes {

namespace {

// Coordinates are doubled about the box's centre, so that a centre or a
// midpoint between two cells is a whole number: a cell's centre is at
// X = 2 col - (left + right), the box's outermost cells at X = +-A with
// A = right - left (and the same for rows with B).
struct Ellipse {
  int64_t A, B;
  // (X, Y) lies inside the ellipse through (+-A, 0) and (0, +-B) or on it;
  // exact in integers (a box one cell thin is a line, one cell a point).
  bool inside(int64_t X, int64_t Y) const {
    const __int128 a2 = (__int128)A * A, b2 = (__int128)B * B;
    return (__int128)X * X * b2 + (__int128)Y * Y * a2 <= a2 * b2;
  }
  // The midpoint rule for the cell centred at (X, Y).
  bool filled(int64_t X, int64_t Y) const {
    X = X < 0 ? -X : X;
    Y = Y < 0 ? -Y : Y;
    return inside(X, std::max<int64_t>(Y - 1, 0)) || inside(std::max<int64_t>(X - 1, 0), Y);
  }
};

// Columns [first, last] of one row of the filled ellipse; first > last when
// the row has none.
struct Span {
  int first, last;
  bool has(int col) const { return col >= first && col <= last; }
};

// The filled ellipse's run in each row of the box [left, right] x [top,
// bottom]. A row's run is one run, centred in the box: the ellipse is convex
// and symmetric, and the rule grows with the distance from the centre.
std::vector<Span> ellipseSpans(int left, int top, int right, int bottom) {
  const Ellipse e{(int64_t)right - left, (int64_t)bottom - top};
  std::vector<Span> spans;
  spans.reserve((size_t)bottom - (size_t)top + 1);
  for (int row = top; row <= bottom; row++) {
    const int64_t Y = 2 * (int64_t)row - top - bottom;
    // The first column of the left half that is in (the middle one of an
    // odd box always is): the rule holds from some column to the middle.
    int lo = left, hi = left + (right - left) / 2;
    if (!e.filled(2 * (int64_t)hi - left - right, Y)) {
      spans.push_back({1, 0});
      continue;
    }
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (e.filled(2 * (int64_t)mid - left - right, Y))
        hi = mid;
      else
        lo = mid + 1;
    }
    spans.push_back({lo, right - (lo - left)});
  }
  return spans;
}

int sign(int v) { return v < 0 ? -1 : 1; }

}  // namespace

std::vector<Cell> cells(Kind kind, Cell a, Cell b) {
  const int left = std::min(a.col, b.col), right = std::max(a.col, b.col);
  const int top = std::min(a.row, b.row), bottom = std::max(a.row, b.row);
  std::vector<Cell> out;
  switch (kind) {
    case Kind::line:
      out.push_back(a);
      forEachCellAfter(a.col, a.row, b.col, b.row, [&out](int col, int row) {
        out.push_back({col, row});
      });
      std::sort(out.begin(), out.end(), [](const Cell& p, const Cell& q) {
        return p.row != q.row ? p.row < q.row : p.col < q.col;
      });
      return out;
    case Kind::rectangle:
    case Kind::filledRectangle:
      for (int row = top; row <= bottom; row++) {
        const bool edgeRow = row == top || row == bottom;
        for (int col = left; col <= right; col++)
          if (kind == Kind::filledRectangle || edgeRow || col == left || col == right)
            out.push_back({col, row});
      }
      return out;
    case Kind::ellipse:
    case Kind::filledEllipse: {
      const std::vector<Span> spans = ellipseSpans(left, top, right, bottom);
      const Span none{1, 0};
      for (size_t i = 0; i < spans.size(); i++) {
        const Span& s = spans[i];
        const int row = top + (int)i;
        if (kind == Kind::filledEllipse) {
          for (int col = s.first; col <= s.last; col++) out.push_back({col, row});
          continue;
        }
        // A cell ends its column when the row above or below lacks it.
        const Span& above = i > 0 ? spans[i - 1] : none;
        const Span& below = i + 1 < spans.size() ? spans[i + 1] : none;
        for (int col = s.first; col <= s.last; col++) {
          const bool inner = col != s.first && col != s.last && above.has(col) && below.has(col);
          if (!inner) out.push_back({col, row});
          // Skip the inner run in one step: it is where both neighbours
          // have the column.
          if (inner) {
            const int runEnd = std::min({s.last - 1, above.last, below.last});
            col = std::max(col, runEnd);
          }
        }
      }
      return out;
    }
  }
  return out;
}

Cell constrained(Kind kind, Cell a, Cell b) {
  const int dc = b.col - a.col, dr = b.row - a.row;
  const int run = std::abs(dc), rise = std::abs(dr);
  if (kind == Kind::line) {
    if (2 * rise < run) return {b.col, a.row};
    if (2 * run < rise) return {a.col, b.row};
  }
  const int side = std::max(run, rise);
  return {a.col + sign(dc) * side, a.row + sign(dr) * side};
}

std::vector<Cell> clip(std::vector<Cell> shape, int cols, int rows) {
  shape.erase(std::remove_if(shape.begin(), shape.end(),
                             [cols, rows](const Cell& c) {
                               return c.col < 0 || c.row < 0 || c.col >= cols || c.row >= rows;
                             }),
              shape.end());
  return shape;
}

}  // namespace shapes
