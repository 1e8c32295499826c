// Running other programs from a test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// A child program, found in the search path, that runs beside the test and is ended when this goes.
class Process {
public:
    explicit Process(const std::vector<std::string>& argv, const std::string& folder = "");
    Process(const Process&) = delete;
    ~Process();

    pid_t pid() const { return pid_; }
    bool running();
    // Runs the main loop until the program ends. Its exit status, or 128 plus the signal that killed it.
    int wait();
    void stop();

    // What it has written so far.
    std::string output() const;
    std::string errors() const;

private:
    std::string log_prefix_;
    pid_t pid_ = 0;
    std::optional<int> status_;
};

struct Outcome {
    int status;
    std::string output;
    std::string errors;
};

// A field of the process's status in /proc, such as "VmRSS" (resident memory) or "VmHWM" (its peak), in
// KiB; 0 when the process or the field is not there.
long process_status_kib(pid_t pid, const std::string& field);

// Runs a program to its end. The main loop runs meanwhile, so the test can be the program's peer.
Outcome run_command(const std::vector<std::string>& argv, const std::string& folder = "");
