// What a large list leaves behind, freed beside the window.
#pragma once

#include <cstddef>
#include <memory>

namespace core {

// Frees `garbage` on a thread of its own: a million rows, names and
// outcomes take longer to free than the window may be held. One such thread
// runs at a time; the one before is joined when the next is made, and the
// last when the program ends. Where no thread can be had it is freed here.
void FreeBeside(std::shared_ptr<void> garbage);

// What is worth a thread: fewer rows or lines than this are freed in less
// than a millisecond.
inline constexpr std::size_t FreeBesideFrom = 10000;

}  // namespace core
