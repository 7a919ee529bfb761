#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace kestrow {

// What a reader made of a file: how many faulty lines or blocks it skipped,
// or, when the file cannot be used at all, the message that says why.
// Readers never talk to the user themselves; the command that called them
// shows the message, so a reader can run where no one is asked anything.
struct ReadResult
{
    ReadResult() = default;
    explicit ReadResult(int faultCount)
        : faults(faultCount)
    { }
    [[nodiscard]] static ReadResult unusableBecause(QString message)
    {
        ReadResult result;
        result.unusable = std::move(message);
        return result;
    }

    int faults = 0;
    // The text of the error box; unset while the file is usable.
    std::optional<QString> unusable;

    [[nodiscard]] bool usable() const { return !unusable.has_value(); }

    // Adds up the results of several files: the faults are summed and the
    // first reason for giving up is kept.
    ReadResult &operator+=(const ReadResult &other)
    {
        faults += other.faults;
        if (usable())
            unusable = other.unusable;
        return *this;
    }

    [[nodiscard]] bool operator==(const ReadResult &) const = default;
};

} // namespace kestrow
