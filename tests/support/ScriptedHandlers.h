/*
 * Passes each dialog callback on to a function that the test can set or replace at any time.
 * Callbacks left empty do nothing, apart from the close request, which has to give an answer.
 */
#pragma once
// Dialog handlers whose behaviour each test scripts; by default they let the
// dialog close.

#include <cstdint>
#include <functional>

#include "platform/ui/Dialog.h"

class ScriptedHandlers final : public platform::ui::DialogHandlers {
public:
    std::function<void(platform::ui::DialogWindow&)> onInitDialog;
    std::function<void(std::uint16_t)> onDeviceChange;
    std::function<void(int)> onCommand;
    // Must not be set empty: it is called without a check, and an empty std::function throws
    // std::bad_function_call.
    std::function<bool()> onCloseRequest = [] { return true; };
    std::function<void()> onEndRequest;

    void OnInitDialog(platform::ui::DialogWindow& window) override
    {
        if (onInitDialog)
            onInitDialog(window);
    }
    void OnDeviceChange(std::uint16_t eventType) override
    {
        if (onDeviceChange)
            onDeviceChange(eventType);
    }
    void OnCommand(int controlId) override
    {
        if (onCommand)
            onCommand(controlId);
    }
    bool OnCloseRequest() override { return onCloseRequest(); }
    void OnEndRequest() override
    {
        if (onEndRequest)
            onEndRequest();
    }
};
