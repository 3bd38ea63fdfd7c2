#pragma once
// What a group rests on, as a person reads it: each link's score and the
// words that did not agree exactly, for the plan's comments and the review.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "suggest/suggestions.h"

namespace palverin::suggest {

// "14.2: GARRETT~GARRET slip, J=JOHN initial, +4 MILL LANE missing"; a link
// of equal texts names its kind ("same words") instead of a score.
[[nodiscard]] std::string reasonText(const Link& link);

// The lowest score of the group's scored links: what its tier rests on.
// Nothing when every link is of equal texts.
[[nodiscard]] std::optional<double> weakestScore(const Group& group);

// By column of `text` (the index text of the member at `position`): the
// letters of its words that its links found differing from the other text,
// a missing word whole.
[[nodiscard]] std::vector<bool> differingColumns(std::string_view text, const Group& group, std::size_t position);

}  // namespace palverin::suggest
