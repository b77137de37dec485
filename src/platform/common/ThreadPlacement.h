#pragma once
// Lowering the calling thread's scheduling priority (its niceness), for
// threads that should yield their cores to others of the same process.

namespace rask {

// Runs the calling thread `steps` nice levels lower (at most to the lowest),
// and the threads it starts after that inherit it. A thread may not win a
// lowered priority back, so this is for threads that stay lowered. False when
// the system refused.
bool LowerThisThreadsPriority(int steps);

}  // namespace rask
