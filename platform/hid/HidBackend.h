#pragma once
// What the gamepad channel needs of the operating system's HID support, and
// nothing more. One backend per OS (hidraw + libudev, SetupAPI + hid.dll) and
// an emulated one with virtual interfaces.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::hid {

// One report as it travels: byte 0 the report ID, then 64 data bytes. Backends
// whose OS leaves the report ID out of unnumbered reports put a 0 there.
inline constexpr std::size_t REPORT_BYTES = 65;
using ReportBuffer = std::array<std::uint8_t, REPORT_BYTES>;

struct DeviceIds {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    friend bool operator==(const DeviceIds&, const DeviceIds&) = default;
};

enum class Access { ReadWrite, WriteOnly, ReadOnly };

// How long a write may wait for the device to take its report. A device that
// takes none for this long has stopped taking reports: the write fails, as it
// does for a device that is gone. (USB HID takes a report within a few
// frames.) Where the system bounds the write itself, its bound holds
// instead: Linux's usbhid gives up on an interrupt write after 5 s.
inline constexpr std::uint32_t WRITE_TIMEOUT_MS = 1000;

enum class ReadOutcome {
    Report,   // one input report was copied into the buffer
    TimedOut, // none came in time; the read was cancelled
    Failed,   // the read or the wait failed (for example: the device is gone)
};

enum class OpenError {
    None,
    NotFound,
    PermissionDenied,
    Busy, // another updater holds the interface (Claim)
    Other,
};

// The longest input and output report an interface carries, in bytes as
// they travel: the report ID byte (0 for unnumbered reports) included.
struct ReportLengths {
    std::uint32_t input = 0;
    std::uint32_t output = 0;
    friend bool operator==(const ReportLengths&, const ReportLengths&) = default;
};

// One open HID interface. Closing it is destroying it.
class HidHandle {
public:
    virtual ~HidHandle() = default;
    // Vendor and product ID as the open interface reports them.
    virtual std::optional<DeviceIds> Ids() = 0;
    // The lengths of the interface's reports, as its report descriptor gives
    // them; nothing when the system does not tell.
    virtual std::optional<ReportLengths> Lengths() { return std::nullopt; }
    // Writes one output report, report ID first; returns once it is written,
    // or false once it has failed or WRITE_TIMEOUT_MS passed without the
    // device taking it (the write is then given up).
    virtual bool Write(std::span<const std::uint8_t> report) = 0;
    // Reads one input report, waiting at most timeoutMs. When this returns the
    // read is over whatever the outcome: the buffer is never written later.
    virtual ReadOutcome Read(ReportBuffer& report, std::uint32_t timeoutMs) = 0;
    // Drops the input reports queued for this handle: answers that came after
    // their reader gave up would otherwise be read as answers to later
    // requests. Reads without waiting until nothing is queued (a device that
    // never stops sending is left after a bounded number), shows each report
    // to `dropped` when given, and returns how many it read. Reading them,
    // rather than having the system flush its queue, lets the caller tell
    // what came unasked.
    using DroppedReport = std::function<void(const ReportBuffer&)>;
    virtual std::size_t DiscardInput(const DroppedReport& dropped = nullptr)
    {
        constexpr std::size_t MOST_DISCARDED = 1024; // far beyond any system's queue
        ReportBuffer discarded{};
        std::size_t count = 0;
        while (count < MOST_DISCARDED && Read(discarded, 0) == ReadOutcome::Report) {
            ++count;
            if (dropped)
                dropped(discarded);
        }
        return count;
    }
};

struct OpenResult {
    std::unique_ptr<HidHandle> handle; // null when the open failed
    OpenError error = OpenError::None;
    std::string systemReason; // the system's own words for a failure, without a final period
};

// An interface held for one updater; letting it go is destroying it.
class InterfaceClaim {
public:
    virtual ~InterfaceClaim() = default;
};

struct ClaimResult {
    std::unique_ptr<InterfaceClaim> claim; // null when the claim failed
    OpenError error = OpenError::None;     // Busy: another updater holds it
    std::string systemReason;
};

// A present HID interface as enumeration sees it.
struct InterfaceInfo {
    std::string path;                  // UTF-8; what Open takes
    std::optional<DeviceIds> knownIds; // when the system tells them without opening
};

// Device-change event types, as the dialog's event table knows them: the
// numbers of the system's DBT_DEVNODES_CHANGED, DBT_DEVICEARRIVAL and
// DBT_DEVICEREMOVECOMPLETE, under names of our own so that any file may also
// include the Windows headers, which define those as macros.
inline constexpr std::uint16_t DEVICE_NODES_CHANGED = 0x0007;
inline constexpr std::uint16_t DEVICE_ARRIVAL = 0x8000;
inline constexpr std::uint16_t DEVICE_REMOVE_COMPLETE = 0x8004;

// Receives HID arrival and removal events. Each arrival or removal comes as its
// own event followed by DEVICE_NODES_CHANGED, on the backend's delivery thread.
class DeviceEventTarget {
public:
    virtual void OnDeviceEvent(std::uint16_t eventType) = 0;

protected:
    ~DeviceEventTarget() = default;
};

// A subscription; destroying it unsubscribes. Once the destructor has returned
// the target gets no further event (unless it runs on the delivery thread
// itself, in the middle of a delivery).
class DeviceNotification {
public:
    virtual ~DeviceNotification() = default;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // The HID interfaces present now, in the system's enumeration order.
    virtual std::vector<InterfaceInfo> ListInterfaces() = 0;
    virtual OpenResult Open(const std::string& path, Access access) = 0;
    // Holds the interface at `path` for this updater alone: while the claim
    // lives, any other claim of the same interface, from this program or
    // another, fails with Busy. Handles are not claims: searching and
    // reading the IDs go on beside an update.
    virtual ClaimResult Claim(const std::string& path) = 0;
    // Null when the system refuses the subscription.
    virtual std::unique_ptr<DeviceNotification> Subscribe(DeviceEventTarget& target) = 0;
};

} // namespace platform::hid
