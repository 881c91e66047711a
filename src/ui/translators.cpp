/*
 * Chooses one language for the windows' texts when constructed: the message languages are tried in
 * order, the first whose catalogue loads from Folder() wins, and its language then decides which
 * toolkit catalogue is looked for. The destructor takes both translators out of the application
 * again.
 */
#include "ui/translators.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

#include <string>

#include "platform/environment.h"
#include "platform/messages.h"

namespace tarvil {

QString Translators::Folder() {
    const QString program =
        QFile::decodeName(QByteArray::fromStdString(platform::ProgramFilePath()));
    const QDir folder = QFileInfo(program).absoluteDir();
    return platform::RunFromBuildFolder()
               ? folder.filePath(QStringLiteral("translations"))
               : QDir::cleanPath(folder.filePath(QStringLiteral("../share/tarvil/translations")));
}

Translators::Translators() {
    const QString folder = Folder();
    for (const std::string& language : platform::MessageLanguages()) {
        // "ja_JP" finds tarvil_ja_JP.qm, else tarvil_ja.qm.
        const QString name = QString::fromStdString(language);
        if (own_.load(QStringLiteral("tarvil_") + name, folder)) {
            // The language stored in the catalogue, which may differ from the name asked for. If
            // it is empty, the test below treats it as nothing loaded.
            language_ = own_.language();
            break;
        }
    }
    if (language_.isEmpty()) {
        return;
    }
    QCoreApplication::installTranslator(&own_);
    // Debian's qt6-translations-l10n; without it the toolkit's few texts stay English.
    if (toolkit_.load(QStringLiteral("qtbase_") + language_,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&toolkit_);
    }
}

Translators::~Translators() {
    // For a translator that was never installed, as when the texts stay English, this does
    // nothing.
    QCoreApplication::removeTranslator(&toolkit_);
    QCoreApplication::removeTranslator(&own_);
}

}  // namespace tarvil
