#pragma once
// Where the calling process's threads may run and how urgently: the cores
// it may use, lowering a thread's priority (its niceness) for threads that
// should yield their cores to others of the same process, and batch
// scheduling for threads that should not preempt each other.

#include <vector>

namespace rask {

// The cores this process may run on (its CPU affinity, so a server pinned to
// two cores of a large machine gets two), in order; empty when the system
// does not say.
std::vector<int> CoresThisProcessMayUse();

// Runs the calling thread `steps` nice levels lower (at most to the lowest),
// and the threads it starts after that inherit it. A thread may not win a
// lowered priority back, so this is for threads that stay lowered. False when
// the system refused.
bool LowerThisThreadsPriority(int steps);

// Schedules the calling thread, and the threads it starts after that, as
// batch work (SCHED_BATCH, same niceness): when such a thread wakes it does
// not preempt the thread running on its core but waits for that one's turn
// to end. Threads of one process that keep waking each other (a hand-over
// and its reply) then take turns instead of switching at every wake-up.
// False when the system refused.
bool ScheduleThisThreadAsBatch();

}  // namespace rask
