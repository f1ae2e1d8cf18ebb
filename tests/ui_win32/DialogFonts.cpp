#include "DialogFonts.h"

#include <string>

#include "GdiObjects.h"
#include "platform/sys/win32/WideText.h"
#include "platform/ui/win32/DialogFont.h"
#include "res/DialogTemplate.h"

LOGFONTW UpdateDialogFont()
{
    const res::DialogTemplate& dialogTemplate = res::UpdateDialogTemplate();
    const ScreenDc screen(::GetDC(nullptr));
    // The template says regular weight, upright, the default character set;
    // the dialog manager asks for proof quality.
    LOGFONTW made{};
    made.lfHeight = -::MulDiv(dialogTemplate.fontPoints, ::GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    made.lfCharSet = DEFAULT_CHARSET;
    made.lfQuality = PROOF_QUALITY;
    const std::wstring face = platform::sys::win32::WideFromUtf8(dialogTemplate.fontFace);
    made.lfFaceName[face.copy(made.lfFaceName, LF_FACESIZE - 1)] = L'\0';
    return platform::ui::win32::DialogFont(dialogTemplate, made);
}

LOGFONTW MessageBoxFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return metrics.lfMessageFont;
}
