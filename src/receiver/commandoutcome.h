#pragma once

namespace kestrow {

// How a command to the receiver ended.
enum class CommandOutcome {
    Done,
    // Told in the log and, by the caller, in a message box.
    Failed,
    // No connection; told in the log only.
    ConnectFailed,
};

} // namespace kestrow
