// Tests wait for conditions, never for an amount of time.
#pragma once

#include <chrono>
#include <functional>

// Runs the main loop until `condition` holds. False when it still does not at the deadline.
[[nodiscard]] bool wait_until(const std::function<bool()>& condition,
                              std::chrono::milliseconds deadline = std::chrono::seconds(30));

// Runs whatever the main loop has ready, idle callbacks included.
void run_pending();
