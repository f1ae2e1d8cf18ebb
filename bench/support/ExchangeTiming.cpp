/*
 * Times HID exchanges and searches one by one with a steady clock and reduces the samples to a
 * median, plus a mean for exchanges. One failed call ends the measurement with no result, so the
 * figures never come from a partial run. TimingLine and ReadTimingLine turn the figures into a
 * line of text and back.
 */
#include "ExchangeTiming.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <vector>

#include "update/UpdateProtocol.h"

namespace {

constexpr int WARM_UP_EXCHANGES = 20;
// For sscanf, which takes no precision such as %.1f; the wording has to be kept in step with the
// format in TimingLine.
constexpr char LINE_FORMAT[] = "%d exchanges: median %lf us, mean %lf us";

} // namespace

std::optional<ExchangeTiming> TimeExchanges(update::GamepadChannel& hid, int exchanges)
{
    if (exchanges <= 0 || !hid.Open().Ok())
        return std::nullopt;
    update::UpdateProtocol protocol(hid);
    std::array<std::uint8_t, 2> model{};
    for (int i = 0; i < WARM_UP_EXCHANGES; ++i)
        if (!protocol.ReadDeviceInfo(model.data(), model.size()))
            return std::nullopt;

    std::vector<double> costsUs;
    costsUs.reserve(static_cast<std::size_t>(exchanges));
    for (int i = 0; i < exchanges; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!protocol.ReadDeviceInfo(model.data(), model.size()))
            return std::nullopt;
        costsUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ExchangeTiming timing;
    timing.exchanges = exchanges;
    timing.meanUs = std::accumulate(costsUs.begin(), costsUs.end(), 0.0) / exchanges;
    // Ordering around one position is enough here. An even count takes the upper of the two middle
    // values: with 10 exchanges, index 5, the sixth smallest.
    std::nth_element(costsUs.begin(), costsUs.begin() + exchanges / 2, costsUs.end());
    timing.medianUs = costsUs[static_cast<std::size_t>(exchanges / 2)];
    return timing;
}

std::optional<double> MedianSearchUs(update::GamepadChannel& hid, int searches)
{
    std::vector<double> costsUs;
    for (int i = 0; i < searches; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!hid.Find().Ok())
            return std::nullopt;
        costsUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // Zero or negative `searches` skips the loop and ends here, before an empty vector is indexed.
    if (costsUs.empty())
        return std::nullopt;
    std::nth_element(costsUs.begin(), costsUs.begin() + searches / 2, costsUs.end());
    return costsUs[static_cast<std::size_t>(searches / 2)];
}

std::string TimingLine(const ExchangeTiming& timing)
{
    char line[128];
    std::snprintf(line, sizeof line, "%d exchanges: median %.1f us, mean %.1f us", timing.exchanges, timing.medianUs,
                  timing.meanUs);
    return line;
}

std::optional<ExchangeTiming> ReadTimingLine(const std::string& text)
{
    for (std::size_t start = 0; start < text.size();) {
        // A last line without a newline gives npos, cut to the text's size; `start` then lands
        // past the end and stops the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ExchangeTiming timing;
        if (std::sscanf(text.substr(start, end - start).c_str(), LINE_FORMAT, &timing.exchanges, &timing.medianUs,
                        &timing.meanUs) == 3)
            return timing;
        start = end + 1;
    }
    return std::nullopt;
}
