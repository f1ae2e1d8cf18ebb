/*
 * Hands each call to a KorvanPage function through MAIN_THREAD_EM_ASM. Strings travel as pointers
 * that the script decodes with UTF8ToString; since the call waits for the script, they need to
 * live only until it returns.
 */
#include "platform/ui/web/PageBridge.h"

#include <cstdint>

#include <emscripten.h>

namespace platform::ui::web {

namespace {

// Ids and pointers travel to the page's script as numbers.
int AsPageNumber(const void* pointer)
{
    // A 32-bit address from 2 GiB up turns negative here: 0x80000000 becomes -2147483648, and
    // casting back in PageEvents.cpp restores the same bits.
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(pointer));
}

} // namespace

void BuildDialog(const DialogTemplate& dialogTemplate, WebDialogWindow& window)
{
    // The page hands this number back with its events, where it is cast to a window and called, so
    // the window must outlive them.
    MAIN_THREAD_EM_ASM(KorvanPage.buildDialog($0, $1, $2, $3), AsPageNumber(&window), dialogTemplate.width,
                       dialogTemplate.height, dialogTemplate.fontPoints);
    for (const ControlTemplate& control : dialogTemplate.controls) {
        const std::string text(control.text);
        // Kind and alignment go as their enum values, so reordering either enum changes what the
        // page receives.
        MAIN_THREAD_EM_ASM(KorvanPage.addControl($0, $1, $2, $3, $4, $5, $6, $7, $8, UTF8ToString($9)), control.id,
                           static_cast<int>(control.kind), control.x, control.y, control.width, control.height,
                           control.visible, control.border, static_cast<int>(control.align), text.c_str());
    }
}

void ShowDialog()
{
    MAIN_THREAD_EM_ASM(KorvanPage.showDialog());
}

void SetDialogTitle(const std::string& title)
{
    MAIN_THREAD_EM_ASM(KorvanPage.setTitle(UTF8ToString($0)), title.c_str());
}

void SetControlText(int controlId, const std::string& text)
{
    MAIN_THREAD_EM_ASM(KorvanPage.setText($0, UTF8ToString($1)), controlId, text.c_str());
}

void SetControlEnabled(int controlId, bool enabled)
{
    MAIN_THREAD_EM_ASM(KorvanPage.setEnabled($0, $1), controlId, enabled);
}

void SetControlVisible(int controlId, bool visible)
{
    MAIN_THREAD_EM_ASM(KorvanPage.setVisible($0, $1), controlId, visible);
}

void SetProgress(int controlId, int minimum, int maximum, int position)
{
    // The range goes along with each position, so the call does not depend on an earlier one.
    MAIN_THREAD_EM_ASM(KorvanPage.setProgress($0, $1, $2, $3), controlId, minimum, maximum, position);
}

void SetPageUpdateState(const std::string& state)
{
    MAIN_THREAD_EM_ASM(KorvanPage.setUpdateState(UTF8ToString($0)), state.c_str());
}

void ShowImageFacts(const std::string& text)
{
    MAIN_THREAD_EM_ASM(KorvanPage.showImageFacts(UTF8ToString($0)), text.c_str());
}

void ShowUpdateReport(const std::string& text)
{
    MAIN_THREAD_EM_ASM(KorvanPage.showUpdateReport(UTF8ToString($0)), text.c_str());
}

void StartMessageBox(const std::string& text, const std::string& caption)
{
    MAIN_THREAD_EM_ASM(KorvanPage.showMessageBox(UTF8ToString($0), UTF8ToString($1)), text.c_str(), caption.c_str());
}

void StartChoosingFile(const std::string& pattern)
{
    // A cancel comes back as a null path, which korvan_page_file_chosen turns into nullopt.
    MAIN_THREAD_EM_ASM(KorvanPage.chooseFile(UTF8ToString($0)), pattern.c_str());
}

} // namespace platform::ui::web
