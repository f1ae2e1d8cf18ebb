/*
 * Asks fontconfig for the best match to a pattern that names only the language zh-cn, and returns
 * that font's first family name.
 */
#include "platform/ui/qt/ChineseFontFamily.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace platform::ui::qt {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

} // namespace

QString ChineseFontFamily()
{
    const Pattern request(FcPatternCreate());
    if (!request)
        return {};
    FcPatternAddString(request.get(), FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    // FcFontMatch expects both substitutions, the user's configuration and then the defaults, to
    // have been applied to the request.
    FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());

    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, request.get(), &result));
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    // The name belongs to the match pattern, so it is copied before that is destroyed.
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

} // namespace platform::ui::qt
