/*
 * Finds the gamepads in update mode, by path or by survey, and opens one for an update or asks
 * each for its model for a listing. FindGamepad and FindGamepads run an attempt (Select or
 * SelectAll) through WaitWhileMissing, which repeats it for as long as its status is NoGamepad and
 * --wait allows. FindGamepad then passes the selected channel to OpenSelectedGamepad, which opens
 * it and checks the model. Results carry an exit status and a message for the user, so the status
 * chosen for a failure also decides whether the search goes on.
 */
#include "cli/FindGamepad.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "cli/HexText.h"
#include "platform/hid/PermissionHint.h"
#include "update/GamepadModel.h"

namespace cli {

const char* const NO_GAMEPAD_HINT =
    "No gamepad in update mode found. Switch the gamepad off, hold LB + RB and connect it by USB.";

namespace {

// Wakes a waiting search when a device comes or goes.
class ArrivalWaiter final : public platform::hid::DeviceEventTarget {
public:
    void OnDeviceEvent(std::uint16_t) override
    {
        std::lock_guard lock(m_mutex);
        m_changed = true;
        m_wake.notify_all();
    }

    // Returns on a device event, at the deadline or after 500 ms, whichever comes first, and does
    // not say which: the caller has to look again in each case.
    void WaitUntil(std::chrono::steady_clock::time_point deadline)
    {
        // Poll as well, for systems that do not announce every device.
        const auto until = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
        std::unique_lock lock(m_mutex);
        // The predicate covers both a spurious wake-up and an event that came before the wait
        // began; in the latter case this returns at once.
        m_wake.wait_until(lock, until, [this] { return m_changed; });
        // Cleared under the lock and after the wait, not before it, so that an event arriving
        // while the caller is searching still ends the next wait.
        m_changed = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_changed = false;
};

FoundGamepad Failure(ExitStatus status, std::string message)
{
    FoundGamepad found;
    found.status = status;
    found.message = std::move(message);
    return found;
}

// "The gamepad at PATH cannot be opened: REASON." for a refusal other than
// a missing permission.
std::string CannotOpenMessage(const update::ChannelStatus& status)
{
    return "The gamepad at " + status.path + " cannot be opened: " + status.systemReason + ".";
}

// Every interface that is the gamepad in update mode, and those carrying its
// IDs that the system does not let us open.
FoundGamepads Survey(GamepadConnection& connection)
{
    FoundGamepads found;
    for (const update::ChannelStatus& gamepad : update::SurveyGamepads(connection.Backend())) {
        // Interfaces with another problem are dropped here, so they do not count towards "several"
        // or --count.
        if (gamepad.Ok())
            found.paths.push_back(gamepad.path);
        else if (gamepad.problem == update::ChannelProblem::NoPermission)
            found.denied.push_back(gamepad.path);
    }
    return found;
}

// One attempt at selecting the gamepad; Success when selected.
FoundGamepad Select(GamepadConnection& connection, const Options& options)
{
    update::GamepadChannel& hid = connection.Hid();
    // A named path skips the survey, so other gamepads present do not matter. Only the first path
    // is used here; FindGamepads hands on the whole list.
    if (!options.devices.empty())
        return SelectGamepadAt(hid, options.devices.front());
    // Which of several is meant is the user's to say: updating the first the
    // system lists could write the wrong one.
    if (const FoundGamepads present = Survey(connection); present.paths.size() + present.denied.size() > 1) {
        // Denied gamepads are named and counted too, since the one meant may be the one that
        // cannot be opened: one usable and one denied already make two. The Usage status ends a
        // wait at once, as more waiting would not settle the choice.
        std::string paths;
        for (const auto* list : {&present.paths, &present.denied})
            for (const std::string& path : *list)
                paths += (paths.empty() ? "" : ", ") + path;
        return Failure(ExitStatus::Usage, "Several gamepads are in update mode (" + paths +
                                              "): name one with --device PATH, or update them all with --all.");
    }
    const update::ChannelStatus status = hid.Find();
    switch (status.problem) {
    case update::ChannelProblem::None:
        return {};
    case update::ChannelProblem::NoPermission:
        return Failure(ExitStatus::NoPermission, NoPermissionMessage(status.path));
    case update::ChannelProblem::Other:
        // NoGamepad lets --wait try again, whereas the missing permission above ends the search.
        return Failure(ExitStatus::NoGamepad, CannotOpenMessage(status) + " " + NO_GAMEPAD_HINT);
    default:
        return Failure(ExitStatus::NoGamepad, NO_GAMEPAD_HINT);
    }
}

// Every gamepad in update mode; with --count, exactly that many.
FoundGamepads SelectAll(GamepadConnection& connection, const Options& options)
{
    FoundGamepads found = Survey(connection);
    // Denied gamepads count as present. They are returned beside the usable paths even on success,
    // so the caller has to deal with both lists.
    const std::size_t present = found.paths.size() + found.denied.size();
    const std::size_t expected = options.count.value_or(1);
    // With --count 3, four gamepads end the search here with Usage, three succeed below, and two
    // give NoGamepad, which --wait repeats until the third arrives. Without --count one is enough,
    // and more are no error.
    if (options.count && present > expected) {
        found.status = ExitStatus::Usage;
        found.message = "Found " + std::to_string(present) + " gamepads in update mode where --count says " +
                        std::to_string(expected) + "; none was updated. Disconnect the others or give their number.";
        return found;
    }
    if (present >= expected)
        return found;
    found.status = ExitStatus::NoGamepad;
    found.message = present == 0 ? NO_GAMEPAD_HINT
                                 : "Found " + std::to_string(present) + " of the " + std::to_string(expected) +
                                       " gamepads expected (--count); none was updated.";
    return found;
}

// Repeats `attempt` while it finds no gamepad and the wait (--wait) lasts.
// Ends early with Interrupted once `interrupted` says so.
template <typename Found>
Found WaitWhileMissing(GamepadConnection& connection, const Options& options, const std::function<bool()>& interrupted,
                       const std::function<Found()>& attempt)
{
    // Declared before the subscription so that it is destroyed after it: events must not reach a
    // waiter that is gone.
    ArrivalWaiter waiter;
    // Subscribed before the first attempt, so that a gamepad connected between that attempt and
    // the wait is noticed. Without --wait the deadline is already reached when the loop tests it,
    // which leaves a single attempt and no need for events.
    const auto subscription = options.waitSeconds ? connection.Backend().Subscribe(waiter) : nullptr;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(options.waitSeconds.value_or(0)));
    Found found = attempt();
    // Any status but NoGamepad ends the loop, be it success or a failure that waiting would not
    // cure.
    while (found.status == ExitStatus::NoGamepad && std::chrono::steady_clock::now() < deadline) {
        // Asked before each wait, and a wait lasts 500 ms at most, so a stop request is noticed
        // soon even when no device event comes.
        if (interrupted()) {
            Found stopped;
            stopped.status = ExitStatus::Interrupted;
            stopped.message = "Interrupted while waiting for the gamepad; nothing was written.";
            return stopped;
        }
        waiter.WaitUntil(deadline);
        // Also runs after the wait that reached the deadline, so a gamepad that arrives at the
        // last moment is still found.
        found = attempt();
    }
    if (found.status == ExitStatus::NoGamepad && options.waitSeconds)
        found.message = "Waited " + std::to_string(static_cast<int>(*options.waitSeconds)) + " s. " + found.message;
    return found;
}

} // namespace

std::string BusyMessage(const std::string& path)
{
    return "The gamepad at " + path +
           " is being updated by another program. Let it finish, or close that program, and try again.";
}

std::string NoPermissionMessage(const std::string& path)
{
    return "The gamepad at " + path + " cannot be opened: permission denied. " + platform::hid::PermissionHint();
}

// Selects the gamepad at PATH without opening it. A path that is absent, is another device or
// cannot be opened for some other reason gives NoGamepad, which a waiting search tries again; a
// busy gamepad or a missing permission is final.
FoundGamepad SelectGamepadAt(update::GamepadChannel& hid, const std::string& path)
{
    const update::ChannelStatus status = hid.Select(path);
    switch (status.problem) {
    case update::ChannelProblem::None:
        return {};
    case update::ChannelProblem::NoPermission:
        return Failure(ExitStatus::NoPermission, NoPermissionMessage(path));
    case update::ChannelProblem::Busy:
        return Failure(ExitStatus::Busy, BusyMessage(path));
    case update::ChannelProblem::NotTheGamepad:
        return Failure(ExitStatus::NoGamepad, path + " is not the gamepad in update mode" +
                                                  (status.mismatch.empty() ? "" : ": " + status.mismatch) + ".");
    case update::ChannelProblem::Other:
        return Failure(ExitStatus::NoGamepad, CannotOpenMessage(status));
    case update::ChannelProblem::NotFound:
        break;
    }
    return Failure(ExitStatus::NoGamepad, "No device at " + path + ". " + NO_GAMEPAD_HINT);
}

// Opens the channel that a previous selection left in `hid` and asks the gamepad for its model. On
// success the channel stays open for the caller, and the result holds the path and the model code.
FoundGamepad OpenSelectedGamepad(update::GamepadChannel& hid, update::UpdateProtocol& protocol)
{
    FoundGamepad found;
    // Taken before opening, so that the messages below can name the gamepad even if it goes away.
    found.path = hid.DevicePath();
    const update::ChannelStatus opened = hid.Open();
    switch (opened.problem) {
    case update::ChannelProblem::None:
        break;
    case update::ChannelProblem::NoPermission:
        return Failure(ExitStatus::NoPermission, NoPermissionMessage(found.path));
    case update::ChannelProblem::Busy:
        return Failure(ExitStatus::Busy, BusyMessage(found.path));
    case update::ChannelProblem::Other:
        return Failure(ExitStatus::NoGamepad, CannotOpenMessage(opened));
    default:
        return Failure(ExitStatus::NoGamepad,
                       "The gamepad at " + found.path + " went away while it was opened. " + NO_GAMEPAD_HINT);
    }
    const auto model =
        update::QueryModelCode(protocol, update::MODEL_QUERIES, update::ModelQueries::UntilAnswered).first;
    if (!model) {
        const std::string RECONNECT = " Reconnect it in update mode (switched off, LB + RB held).";
        // The protocol's last fault tells why no model came, so it is read before any further
        // exchange: a lost gamepad is reported as none found, one that is there but does not
        // respond as a device failure.
        switch (protocol.LastFault()) {
        case update::ExchangeFault::Lost:
            return Failure(ExitStatus::NoGamepad, "The gamepad at " + found.path +
                                                      " went away while it was asked for its model. " +
                                                      NO_GAMEPAD_HINT);
        case update::ExchangeFault::NotTaken:
            return Failure(ExitStatus::DeviceFailed, "The gamepad at " + found.path + " takes no reports." + RECONNECT);
        default:
            return Failure(ExitStatus::DeviceFailed, "The gamepad at " + found.path + " does not answer." + RECONNECT);
        }
    }
    // An interface can look like the gamepad and still report a model that is not accepted; this
    // check comes before the caller can start an update on it.
    if (!update::IsAcceptedModelCode(*model))
        return Failure(ExitStatus::NoGamepad, "The device at " + found.path + " reports model " + HexText(*model) +
                                                  ", which this updater does not support.");
    found.model = *model;
    return found;
}

FoundGamepad FindGamepad(GamepadConnection& connection, const Options& options,
                         const std::function<bool()>& interrupted)
{
    // The type is spelled out because a lambda does not let the compiler deduce Found from
    // std::function.
    const FoundGamepad found =
        WaitWhileMissing<FoundGamepad>(connection, options, interrupted, [&] { return Select(connection, options); });
    if (found.status != ExitStatus::Success)
        return found;
    // Outside the wait: a failure to open or to answer is reported at once, even if --wait has
    // time left.
    return OpenSelectedGamepad(connection.Hid(), connection.Protocol());
}

FoundGamepads FindGamepads(GamepadConnection& connection, const Options& options,
                           const std::function<bool()>& interrupted)
{
    // Without --all there is no search and no wait here, and the status stays at its default.
    if (!options.all) {
        // The paths given: each is tried, and reports its own failure, when
        // its update starts.
        FoundGamepads given;
        given.paths = options.devices;
        return given;
    }
    return WaitWhileMissing<FoundGamepads>(connection, options, interrupted,
                                           [&] { return SelectAll(connection, options); });
}

// Asks the gamepads one after the other over the connection's single channel, so each is closed
// before the next is selected. The model stays empty when a gamepad cannot be opened or does not
// answer.
std::vector<GamepadListing> ListGamepads(GamepadConnection& connection)
{
    std::vector<GamepadListing> listings;
    update::GamepadChannel& hid = connection.Hid();
    for (const update::ChannelStatus& gamepad : update::SurveyGamepads(connection.Backend())) {
        GamepadListing listing{gamepad.path, std::nullopt, gamepad.problem == update::ChannelProblem::NoPermission};
        // Selected again because the survey only reports; the gamepad may have gone since, and is
        // then listed without a model.
        if (gamepad.Ok() && hid.Select(gamepad.path).Ok()) {
            if (hid.Open().Ok())
                listing.model = update::QueryModelCode(connection.Protocol(), update::MODEL_QUERIES,
                                                       update::ModelQueries::UntilAnswered)
                                    .first;
            // Read whether or not Open succeeded, as a gamepad in use elsewhere may be the reason
            // it failed, and before Close ends this use of the channel.
            listing.busy = hid.WasHeldElsewhere();
            hid.Close();
        }
        // A gamepad without permission is listed although it was never opened; one with any other
        // problem is left out.
        if (gamepad.Ok() || listing.permissionDenied)
            listings.push_back(listing);
    }
    return listings;
}

} // namespace cli
