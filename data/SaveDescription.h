#pragma once
// The label of a save game on the save screens: the local date and time it
// was written, with the month name from the texts when they have it.

#include <string>

namespace vorel {

// "Juli 05 - 14:03:09" without the month's text, "<month text> - 05 14:03:09"
// with it; empty when the save is missing, holds no time, or the text does not
// fit 255 characters.
std::string describeSave(const std::string& name);

} // namespace vorel
