#pragma once
// The file form of a State (save games and the settings): its JSON text in a
// fixed layout, deflated at level 9 up to a sync flush without finishing the
// stream, with the compressed bytes stored in reverse order.

#include <optional>
#include <string>

#include "data/State.h"

namespace vorel {

// The JSON text of the State: the six sections in file order, tab-indented.
std::string formatStateJson(const State& state);

// How a float value is written: whole numbers (within 0.00001) without
// decimals, others with at most six decimals and no trailing zeros.
std::string formatStateFloat(float value);

// The bytes of a state file holding state; none when deflate cannot start.
std::optional<std::string> encodeStateFile(const State& state);

// The State that a state file's bytes hold; the empty State for bytes that do
// not inflate to JSON. Finished and unfinished zlib streams both read.
State decodeStateFile(std::string bytes);

} // namespace vorel
