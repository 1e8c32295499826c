// Taking times and reporting figures. A figure is a ratio of two times of the same run, or an amount of
// memory, so that it means the same on every machine.
#pragma once

#include <functional>
#include <string>
#include <vector>

// How many seconds one run of `work` takes.
double seconds(const std::function<void()>& work);

// The least time of several runs. `prepare` runs before each of them and is not counted.
double best_seconds(const std::function<void()>& work, const std::function<void()>& prepare = {},
                    int runs = 3);

// The least time of several runs of a command whose output is thrown away.
double command_seconds(const std::vector<std::string>& argv, const std::function<void()>& prepare = {});

// Fills a new folder in the home with `count` empty files of mixed names and types, and returns its path.
std::string make_large_folder(int count);

// Adds a row to the table that scripts/bench prints. The figure should be at most `bound`.
void report(const std::string& figure, double measured, double bound, const char* unit = "x");

// What ten times as many items may cost when the work grows as n log n, with room for the caches' misses.
inline constexpr double n_log_n_bound = 15;
