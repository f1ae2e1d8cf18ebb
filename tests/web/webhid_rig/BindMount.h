#pragma once
// A folder shown in place of another (mount --bind), undone when it goes.
// Mount it in a private mount namespace: the machine never sees it.

#include <string>

class BindMount {
public:
    BindMount() = default;
    ~BindMount() { Detach(); }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    // Shows `source` at `target`; empty on success, else why not.
    std::string Attach(const std::string& source, const std::string& target);
    // Does nothing when nothing is mounted.
    void Detach();

private:
    std::string m_target; // empty while nothing is mounted
};
