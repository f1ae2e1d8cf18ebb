/*
 * Starts a private dbus-daemon, with or without a mocked logind, or a socket on which nothing is
 * accepted, and points DBUS_SYSTEM_BUS_ADDRESS at it through m_systemBus. The constructors do not
 * throw for a bus that fails to come up but record the reason in m_missing or m_startFailure, so a
 * caller checks both before using it. Order matters in Start: the daemon must listen before the
 * variable is set, and the variable must be set before the mock, which finds its bus by it, is
 * spawned. ListInhibitors connects to m_address directly, and both waits for logind poll through
 * it.
 */
#include "PrivateSystemBus.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include "KorvanFlashRun.h"

namespace {

constexpr const char* SYSTEM_BUS_VARIABLE = "DBUS_SYSTEM_BUS_ADDRESS";

struct BusClose {
    void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};

std::string AddressOf(const std::string& socket)
{
    return "unix:path=" + socket;
}

// Debian's interpreter: its packages (dbusmock among them) import only there.
constexpr const char* PYTHON = "/usr/bin/python3";

// Lets a child interpreter try the import: an uncaught import error makes it exit with a status
// other than 0. One killed by a signal, or for outlasting PATIENCE, has no exit status, and an
// empty optional never equals 0, so that counts as a failed import too.
bool PythonImports(const char* module)
{
    if (!std::filesystem::exists(PYTHON))
        return false;
    SpawnedProgram python({PYTHON, "-c", std::string("import ") + module});
    return python.StartFailure().empty() && python.Wait(PATIENCE).exitStatus == 0;
}

} // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : m_name(name)
{
    // Copied before setenv(), which may invalidate the pointer getenv() gave. m_saved stays empty
    // for a variable that was not set, which the destructor tells apart from one set to an empty
    // string.
    if (const char* saved = std::getenv(name))
        m_saved = saved;
    ::setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_saved)
        ::setenv(m_name, m_saved->c_str(), 1);
    else
        ::unsetenv(m_name);
}

AbsentSystemBus::AbsentSystemBus()
{
    m_systemBus.emplace(SYSTEM_BUS_VARIABLE, AddressOf(m_folder.Path() + "/no-bus"));
}

PrivateSystemBus::PrivateSystemBus(Logind logind) : m_socket(m_folder.Path() + "/bus"), m_address(AddressOf(m_socket))
{
    // Python is asked only when the mock is wanted, so a bus without logind needs nothing but the
    // daemon.
    if (std::string_view(KORVAN_DBUS_DAEMON).empty())
        m_missing = "dbus-daemon is not installed (package dbus-daemon)";
    else if (logind == Logind::Mocked && !PythonImports("dbusmock.templates.logind"))
        m_missing = std::string(PYTHON) + " cannot import dbusmock (package python3-dbusmock)";
    else
        Start(logind);
}

PrivateSystemBus::~PrivateSystemBus()
{
    // The mock goes before the daemon it is connected to. Both end by SIGKILL, so the daemon
    // cannot remove its socket file itself.
    m_logind.reset();
    m_daemon.reset();
    ::unlink(m_socket.c_str());
}

void PrivateSystemBus::Start(Logind logind)
{
    // --nofork keeps the daemon the very process that m_daemon can kill. The session configuration
    // lets any client own a name, so the mock needs no policy file to become
    // org.freedesktop.login1.
    m_daemon =
        std::make_unique<SpawnedProgram>(std::vector<std::string>{KORVAN_DBUS_DAEMON, "--session", "--nofork",
                                                                  "--print-address=1", "--address=" + m_address});
    if (!m_daemon->StartFailure().empty() || !m_daemon->WaitForOutput("unix:path=", PATIENCE)) {
        m_startFailure = "dbus-daemon did not start: " + m_daemon->StartFailure() + m_daemon->Wait(PATIENCE).err;
        return;
    }
    m_systemBus.emplace(SYSTEM_BUS_VARIABLE, m_address);
    if (logind == Logind::Absent)
        return;
    m_logind =
        std::make_unique<SpawnedProgram>(std::vector<std::string>{PYTHON, "-m", "dbusmock", "--system", "--template",
                                                                  "logind", "--logfile", "/dev/null"});
    // Up once it answers on the bus.
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    // Tests the optional, not the list: an empty list is already an answer, and a mock just
    // started holds no locks.
    while (!ListInhibitors()) {
        if (std::chrono::steady_clock::now() > deadline) {
            m_startFailure = "the mocked logind did not come up: " + m_logind->Wait(PATIENCE).err;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::optional<std::vector<Inhibitor>> PrivateSystemBus::ListInhibitors() const
{
    sd_bus* made = nullptr;
    if (sd_bus_new(&made) < 0)
        return std::nullopt;
    const std::unique_ptr<sd_bus, BusClose> bus(made);
    // Being a bus client has to be set before the start: it makes sd-bus say Hello to the daemon,
    // which routes no calls for a connection that has not.
    if (sd_bus_set_address(bus.get(), m_address.c_str()) < 0 || sd_bus_set_bus_client(bus.get(), 1) < 0 ||
        sd_bus_start(bus.get()) < 0)
        return std::nullopt;
    sd_bus_error error{}; // SD_BUS_ERROR_NULL, which is a C compound literal
    sd_bus_message* answer = nullptr;
    const int called = sd_bus_call_method(bus.get(), "org.freedesktop.login1", "/org/freedesktop/login1",
                                          "org.freedesktop.login1.Manager", "ListInhibitors", &error, &answer, "");
    sd_bus_error_free(&error);
    if (called < 0)
        return std::nullopt;
    const std::unique_ptr<sd_bus_message, MessageUnref> reply(answer);
    // Each entry of the array is what, who, why, mode, then the user and process ids.
    if (sd_bus_message_enter_container(answer, 'a', "(ssssuu)") < 0)
        return std::nullopt;
    std::vector<Inhibitor> inhibitors;
    const char *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
    std::uint32_t uid = 0, pid = 0;
    int read = 0;
    // Gives a positive number for each entry, 0 at the end of the array and a negative one on
    // error. The four strings belong to the message, so they are copied into the Inhibitor while
    // `reply` still lives; uid and pid are read only because the signature has them.
    while ((read = sd_bus_message_read(answer, "(ssssuu)", &what, &who, &why, &mode, &uid, &pid)) > 0)
        inhibitors.push_back({what, who, why, mode});
    if (read < 0)
        return std::nullopt;
    return inhibitors;
}

bool PrivateSystemBus::WaitUntilNoInhibitor() const
{
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto inhibitors = ListInhibitors();
        // A query that failed proves nothing about the locks, so it is asked again like one that
        // still lists some.
        if (inhibitors && inhibitors->empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

UnansweringBus::UnansweringBus() : m_socket(m_folder.Path() + "/bus")
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, m_socket.c_str(), sizeof address.sun_path - 1);
    m_listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A backlog takes the connection; nothing ever accepts it.
    if (m_listening < 0 || ::bind(m_listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listening, 4) != 0) {
        m_startFailure = std::string("cannot listen on ") + m_socket + ": " + std::strerror(errno);
        return;
    }
    // Reached only once the socket listens, so a failed start leaves the variable as it was.
    m_systemBus.emplace(SYSTEM_BUS_VARIABLE, AddressOf(m_socket));
}

UnansweringBus::~UnansweringBus()
{
    if (m_listening >= 0)
        ::close(m_listening);
    ::unlink(m_socket.c_str());
}
