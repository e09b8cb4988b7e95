#pragma once
// Exit codes of the simulated programs' own failures, apart from the codes tests steer.

/// Started with arguments or steering values it cannot use, or under an unknown name.
inline constexpr int sim_usage_exit = 64;
/// Could not write its files.
inline constexpr int sim_io_exit = 74;
