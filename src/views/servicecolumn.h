#pragma once

namespace kestrow {

// The columns of the services list, in the list's order. The first seven
// are always shown, the others with the option "Show Service Details";
// Id is never shown: it names the service of a row.
enum class ServiceColumn {
    Name,
    Package,
    TypeText,
    ChannelNumber,
    Satellite,
    Frequency,
    Polarisation,
    SymbolRate,
    FEC,
    Position,
    SID,
    TSID,
    NID,
    Type,
    VPID,
    APID,
    TPID,
    PPID,
    AC3PID,
    Namespace,
    Flags,
    Id,
};

} // namespace kestrow
