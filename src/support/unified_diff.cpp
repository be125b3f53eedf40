/*
 * Compares two lists of lines in two stages. EditScript gives one Op per output line, without text
 * or line numbers; UnifiedDiff then counts through the ops to find each one's place in both lists,
 * and cuts them into hunks. The hunk loop reads its lines through those positions, so they have to
 * be complete before it starts.
 */
#include "support/unified_diff.h"

#include <algorithm>
#include <cstddef>

namespace {

enum class Op { kEqual, kDelete, kInsert };

// Beyond this many differing lines the shortest edit script costs more than it shows.
constexpr long kMaxDifferences = 4000;

// The shortest edit script (Myers' greedy algorithm), one Op per line.
std::vector<Op> EditScript(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const long n = static_cast<long>(a.size()), m = static_cast<long>(b.size());
  std::vector<Op> ops;
  const long max = std::min(n + m, kMaxDifferences);
  const long offset = max + 1;
  // v[offset + k] is the furthest x reached on diagonal k = x - y. The spare slot at each end lets
  // k - 1 and k + 1 be read at the outermost diagonals.
  std::vector<long> v(static_cast<std::size_t>(2 * max + 3), 0);
  std::vector<std::vector<long>> trace;  // v[offset-d .. offset+d] before step d
  long found = -1;
  for (long d = 0; d <= max && found < 0; ++d) {
    trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
    for (long k = -d; k <= d; k += 2) {
      // Coming from k + 1 keeps x and inserts a line of b; coming from k - 1 advances x and
      // deletes a line of a.
      long x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1] : v[offset + k - 1] + 1;
      long y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      v[offset + k] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  // Reached only when n + m exceeds kMaxDifferences, since n + m steps are enough for any two
  // lists.
  if (found < 0) {
    ops.assign(a.size(), Op::kDelete);
    ops.insert(ops.end(), b.size(), Op::kInsert);
    return ops;
  }
  // Walks back from the ends, so the ops come out last first. For {A, B} and {A, C}, found is 2:
  // the walk yields insert C, delete B, then equal A, and the reversal gives A, -B, +C.
  long x = n, y = m;
  for (long d = found; d > 0; --d) {
    const std::vector<long>& before = trace[d];  // v before step d: indices -d..d
    auto at = [&](long k) { return before[static_cast<std::size_t>(k + d)]; };
    const long k = x - y;
    const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
    const long prev_k = down ? k + 1 : k - 1;
    const long prev_x = at(prev_k), prev_y = prev_x - prev_k;
    while (x > prev_x + (down ? 0 : 1) && y > prev_y + (down ? 1 : 0)) {
      ops.push_back(Op::kEqual);
      --x, --y;
    }
    ops.push_back(down ? Op::kInsert : Op::kDelete);
    x = prev_x, y = prev_y;
  }
  while (x > 0 && y > 0) {
    ops.push_back(Op::kEqual);
    --x, --y;
  }
  std::reverse(ops.begin(), ops.end());
  return ops;
}

// Start counts from 0 and the text from 1: start 4 gives "5,3" for three lines, "5" for one and
// "4,0" for none.
std::string Range(std::size_t start, std::size_t count) {
  // A range of no lines names the line before it.
  std::string text = std::to_string(count == 0 ? start : start + 1);
  if (count != 1) text += "," + std::to_string(count);
  return text;
}

}  // namespace

std::string UnifiedDiff(const std::vector<std::string>& old_lines, const std::vector<std::string>& new_lines,
                        std::string_view from_label, std::string_view to_label, int context) {
  const std::vector<Op> ops = EditScript(old_lines, new_lines);
  if (std::all_of(ops.begin(), ops.end(), [](Op op) { return op == Op::kEqual; })) return {};
  const std::size_t reach = static_cast<std::size_t>(std::max(context, 0));
  std::string out = "--- " + std::string(from_label) + "\n+++ " + std::string(to_label) + "\n";

  // Position of each op in the old and new lists.
  std::vector<std::size_t> old_at(ops.size() + 1), new_at(ops.size() + 1);
  for (std::size_t i = 0; i < ops.size(); ++i) {
    old_at[i + 1] = old_at[i] + (ops[i] != Op::kInsert);
    new_at[i + 1] = new_at[i] + (ops[i] != Op::kDelete);
  }
  std::size_t i = 0;
  while (i < ops.size()) {
    while (i < ops.size() && ops[i] == Op::kEqual) ++i;
    if (i == ops.size()) break;
    const std::size_t begin = i > reach ? i - reach : 0;
    std::size_t end = i;
    // A hunk goes on while the next change is within twice the context.
    while (true) {
      while (end < ops.size() && ops[end] != Op::kEqual) ++end;
      std::size_t next = end;
      while (next < ops.size() && ops[next] == Op::kEqual) ++next;
      // With a context of 3, six equal lines join two changes and seven part them. The next hunk
      // therefore begins after this one's stop, and no line is printed twice.
      if (next == ops.size() || next - end > 2 * reach) break;
      end = next;
    }
    const std::size_t stop = std::min(ops.size(), end + reach);
    out += "@@ -" + Range(old_at[begin], old_at[stop] - old_at[begin]) + " +" +
           Range(new_at[begin], new_at[stop] - new_at[begin]) + " @@\n";
    for (std::size_t j = begin; j < stop; ++j) {
      switch (ops[j]) {
        case Op::kEqual: out += " " + old_lines[old_at[j]] + "\n"; break;
        case Op::kDelete: out += "-" + old_lines[old_at[j]] + "\n"; break;
        case Op::kInsert: out += "+" + new_lines[new_at[j]] + "\n"; break;
      }
    }
    i = stop;
  }
  return out;
}
