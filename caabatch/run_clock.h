#pragma once
// The clock of a CAA run: the start and end times of the header, the post-processing and
// the summary all come from here, so that tests can fix them.
#include <cstdint>
#include <optional>
#include <string>

/// Seconds since the epoch now.
std::int64_t run_clock_now();

/// Makes `clock` the source of `run_clock_now`; null restores the system clock. The
/// run's start is forgotten.
void set_run_clock(std::int64_t (*clock)());

/// Takes the run's start from the clock and keeps it: the start time of the header.
std::int64_t run_clock_start();

/// The start that `run_clock_start` kept, if it ran.
std::optional<std::int64_t> run_start_seconds();

/// The local time `seconds` in the C library's asctime form without its line feed, such
/// as "Mon Dec 14 23:59:50 2026".
std::string run_time_text(std::int64_t seconds);
