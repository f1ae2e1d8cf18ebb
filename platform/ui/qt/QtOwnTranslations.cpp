#include "platform/ui/qt/QtOwnTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace platform::ui::qt {

namespace {

bool Load(QTranslator& translator, const QLocale& locale)
{
    // Tries each of the locale's UI languages in turn: qtbase_zh_CN.qm, then
    // qtbase_zh.qm.
    return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace

QtOwnTranslations::QtOwnTranslations(const QLocale& locale)
    : m_installed(Load(m_translator, locale) && QCoreApplication::installTranslator(&m_translator))
{
}

QtOwnTranslations::~QtOwnTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

} // namespace platform::ui::qt
