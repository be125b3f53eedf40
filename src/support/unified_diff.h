#pragma once
// A unified diff of two lists of lines, as `diff -u` writes it, for showing a change to a person.

#include <string>
#include <string_view>
#include <vector>

/// The unified diff of Old and New with Context lines around each change ("--- FromLabel",
/// "+++ ToLabel", then the hunks); empty when the lists are equal. The edit script is a shortest
/// one; for lists that differ in more than a few thousand lines the whole of Old is removed and
/// the whole of New added.
std::string UnifiedDiff(const std::vector<std::string>& old_lines, const std::vector<std::string>& new_lines,
                        std::string_view from_label, std::string_view to_label, int context = 3);
