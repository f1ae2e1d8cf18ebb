#pragma once
// Qt's own texts (the file dialog's buttons and labels, standard buttons) in
// the user's language, from the translations Qt installs beside itself
// (Debian's qt6-translations-l10n). The dialog's own texts come from res/.

#include <QLocale>
#include <QTranslator>

namespace platform::ui::qt {

// Installs Qt's translations for `locale` into the running application for
// its lifetime; where none are installed for that language, Qt stays in
// English.
class QtOwnTranslations {
public:
    explicit QtOwnTranslations(const QLocale& locale);
    ~QtOwnTranslations();
    QtOwnTranslations(const QtOwnTranslations&) = delete;
    QtOwnTranslations& operator=(const QtOwnTranslations&) = delete;

    bool Installed() const { return m_installed; }

private:
    QTranslator m_translator;
    bool m_installed;
};

} // namespace platform::ui::qt
