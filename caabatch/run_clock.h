#pragma once
// The clock of a CAA run: the start and end times of the header, the post-processing and
// the summary all come from here, so that tests can fix them.
#include <cstdint>
#include <string>

/// Seconds since the epoch now.
std::int64_t run_clock_now();

/// Makes `clock` the source of `run_clock_now`; null restores the system clock.
void set_run_clock(std::int64_t (*clock)());

/// The local time `seconds` in the C library's asctime form without its line feed, such
/// as "Mon Dec 14 23:59:50 2026".
std::string run_time_text(std::int64_t seconds);
