// What the page's script reports of WebHID, on the browser's main thread:
// each call names the backend it was given when it attached.

#include <cstdint>
#include <span>

#include <emscripten.h>

#include "platform/hid/webhid/WebHidBackend.h"

using platform::hid::webhid::WebHidBackend;

namespace {

WebHidBackend& BackendOf(int pageNumber)
{
    return *reinterpret_cast<WebHidBackend*>(static_cast<std::uintptr_t>(pageNumber));
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void korvan_hid_arrived(int backend, int device, int vendorId, int productId)
{
    BackendOf(backend).OnDeviceArrived(device,
                                       {static_cast<std::uint16_t>(vendorId), static_cast<std::uint16_t>(productId)});
}

EMSCRIPTEN_KEEPALIVE void korvan_hid_left(int backend, int device)
{
    BackendOf(backend).OnDeviceLeft(device);
}

EMSCRIPTEN_KEEPALIVE void korvan_hid_input(int backend, int device, int reportId, const std::uint8_t* data, int length)
{
    BackendOf(backend).OnInputReport(device, static_cast<std::uint8_t>(reportId),
                                     std::span<const std::uint8_t>(data, static_cast<std::size_t>(length)));
}

EMSCRIPTEN_KEEPALIVE void korvan_hid_call_finished(int backend, int call, int result)
{
    BackendOf(backend).OnCallFinished(call, result);
}

} // extern "C"
