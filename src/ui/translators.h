#pragma once

#include <QString>
#include <QTranslator>

namespace tarvil {

// The windows' texts in the user's language: the viewer's own catalogue tarvil_LANGUAGE.qm for
// the first of the message languages (platform::MessageLanguages(), the order gettext follows for
// the other messages) that has one, and the toolkit's own texts (its dialogs' buttons and the
// file dialog: qtbase_LANGUAGE.qm) in that same language. In any other language, and under the
// C locale, nothing is loaded and every text is the English of the code. Installed in the
// application for as long as the object lives; make it once the application object exists.
class Translators {
public:
    Translators();
    ~Translators();
    Translators(const Translators&) = delete;
    Translators& operator=(const Translators&) = delete;

    // The language of the catalogue loaded ("ja", "zh_CN"); empty for English.
    [[nodiscard]] const QString& Language() const noexcept { return language_; }

    // The folder of the viewer's catalogues: the build folder's translations/ for a viewer run
    // from it, else <program folder>/../share/tarvil/translations.
    [[nodiscard]] static QString Folder();

private:
    QTranslator own_;
    QTranslator toolkit_;
    QString language_;
};

}  // namespace tarvil
