#pragma once

// Root passes every access test. When the tests run as root, this hands the scratch folder with all that is
// in it to the user "nobody", and makes the process, with its threads and new children, that user for the
// length of a scope. For any other user it does nothing.
class [[nodiscard]] Unprivileged {
public:
    Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    ~Unprivileged();

private:
    bool was_root_;
};
