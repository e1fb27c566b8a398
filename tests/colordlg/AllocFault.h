// Allocation faults for the test process: this program replaces the C++
// allocation functions (the plug-in's calls reach them too) and can make
// the n-th std::nothrow allocation from now on fail, or every throwing one.
#ifndef KIV_TESTS_ALLOCFAULT_H
#define KIV_TESTS_ALLOCFAULT_H

#include <cstddef>

namespace kivtest {

// Fails the nothrow allocation with this index (0 = the next one), once;
// -1 disarms. Also starts counting nothrow allocations afresh.
void FailNothrowAllocation(int index);
// Nothrow allocations made since the last FailNothrowAllocation.
int NothrowAllocations();
// Blocks from nothrow allocations since the last FailNothrowAllocation
// that are not yet released.
int LiveNothrowBlocks();
// While set, every throwing allocation throws std::bad_alloc, as on an
// exhausted heap.
void ExhaustHeap(bool exhausted);

}  // namespace kivtest

#endif  // KIV_TESTS_ALLOCFAULT_H
