/*
 * Runs the job's work on a separate thread and blocks until it returns.
 */
#include "core/job.h"

#include <thread>

namespace kestrow {

void Job::runAndWait()
{
    std::thread worker([this] { run(); });
    worker.join();
}

} // namespace kestrow
