// Qt's own texts in the user's language, from the translations installed
// beside Qt.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>

#include "PlumbingSkip.h"
#include "QtTestApplication.h"
#include "platform/ui/qt/QtOwnTranslations.h"

namespace {

using platform::ui::qt::QtOwnTranslations;

class QtOwnTranslationsTest : public QtTestApplication {};

// Builds a new button box on each call, so the text is looked up with whatever translators are
// installed at that moment.
QString CancelButtonText()
{
    const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    return buttons.button(QDialogButtonBox::Cancel)->text();
}

} // namespace

TEST_F(QtOwnTranslationsTest, GiveQtsStandardButtonsTheirChineseTextsInChinese)
{
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
    if (!QFileInfo::exists(file))
        SKIP_WITHOUT_PLUMBING("no " + file.toStdString() + " (Debian's qt6-translations-l10n brings it)");

    // Named so that it lives until the test ends: a temporary would be destroyed before the
    // button's text is read.
    const QtOwnTranslations translations(QLocale(QLocale::Chinese, QLocale::China));

    EXPECT_TRUE(translations.Installed());
    EXPECT_EQ(CancelButtonText(), QStringLiteral("取消"));
}

// The texts before are those of the user's own language, which the
// application loaded for itself.
TEST_F(QtOwnTranslationsTest, LeaveQtsStandardButtonsAsTheyWereOnceGone)
{
    const QString before = CancelButtonText();
    {
        // The inner scope ends the object's life before the text is read again.
        const QtOwnTranslations translations(QLocale(QLocale::Chinese, QLocale::China));
    }
    EXPECT_EQ(CancelButtonText(), before);
}

TEST_F(QtOwnTranslationsTest, InstallNothingForALanguageQtHasNoTranslationsFor)
{
    // Read at run time instead of compared with a fixed word, because it depends on the language
    // the tests run in.
    const QString before = CancelButtonText();
    const QtOwnTranslations translations(QLocale(QLocale::Yoruba, QLocale::Nigeria));

    EXPECT_FALSE(translations.Installed());
    EXPECT_EQ(CancelButtonText(), before);
}
