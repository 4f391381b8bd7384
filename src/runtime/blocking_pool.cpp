/*
 * Starts at least one worker thread, even for zero, and joins them on destruction.
 */
#include "runtime/blocking_pool.hpp"

namespace brindmoor::runtime {

BlockingPool::BlockingPool(std::size_t threads) : pool_(threads == 0 ? 1 : threads) {}

BlockingPool::~BlockingPool() {
    join();
}

void BlockingPool::join() {
    pool_.join();
}

}  // namespace brindmoor::runtime
