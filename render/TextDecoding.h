#pragma once
// Reading text bytes as game authors write them: UTF-8, with any byte that
// is not part of a valid UTF-8 sequence taken as a Latin-1 letter (what a
// "\u00E4" escape in a text table gives).

#include <cstddef>
#include <string_view>

namespace vorel {

// The character that starts at position (before the end of text): the code
// point of a valid UTF-8 sequence, else the byte's own value. Moves position
// past it.
char32_t nextCodePoint(std::string_view text, std::size_t& position);

} // namespace vorel
