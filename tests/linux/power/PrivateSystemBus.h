#pragma once
// What stands in for the machine's system bus in the tests: nothing at all,
// a private D-Bus daemon with or without logind on it (python3-dbusmock's
// logind template), or a socket that never answers. While one lives,
// DBUS_SYSTEM_BUS_ADDRESS names it, for this process and the programs it
// starts.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SpawnedProgram.h"
#include "TempDirectory.h"

// One inhibitor lock as logind lists it.
struct Inhibitor {
    std::string what;
    std::string who;
    std::string why;
    std::string mode;
    friend bool operator==(const Inhibitor&, const Inhibitor&) = default;
};

// Sets an environment variable while it lives, then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_saved;
};

class SystemBusStandIn {
public:
    virtual ~SystemBusStandIn() = default;
    // What this machine lacks to stand in so (a program, a package); empty
    // when it has it all.
    const std::string& Missing() const { return m_missing; }
    // Why it does not stand in though nothing is missing; empty when it does.
    const std::string& StartFailure() const { return m_startFailure; }

protected:
    TempDirectory m_folder{"korvan-system-bus"};
    std::string m_missing;
    std::string m_startFailure;
    std::optional<ScopedEnvironment> m_systemBus;
};

// An address where nothing listens.
class AbsentSystemBus final : public SystemBusStandIn {
public:
    AbsentSystemBus();
};

class PrivateSystemBus final : public SystemBusStandIn {
public:
    enum class Logind { Mocked, Absent };

    explicit PrivateSystemBus(Logind logind);
    ~PrivateSystemBus() override;

    // The locks logind holds now; nothing when it cannot be asked.
    std::optional<std::vector<Inhibitor>> ListInhibitors() const;
    // Asks until logind holds no lock, for the tests' patience at most: a
    // lock goes once logind has seen its descriptor close.
    bool WaitUntilNoInhibitor() const;

private:
    void Start(Logind logind);

    std::string m_socket;
    std::string m_address;
    std::unique_ptr<SpawnedProgram> m_daemon;
    std::unique_ptr<SpawnedProgram> m_logind;
};

// A socket that takes connections and never answers: a hung system bus.
class UnansweringBus final : public SystemBusStandIn {
public:
    UnansweringBus();
    ~UnansweringBus() override;

private:
    std::string m_socket;
    int m_listening = -1;
};
