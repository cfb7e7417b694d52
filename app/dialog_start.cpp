// The start folder and suggested name of the case's file dialogs.

#include "dialog_start.hpp"

#include <QFileInfo>
#include <QRegularExpression>

namespace solmet::app {

QString startFolder(const QString& case_path, const QString& last_folder,
                    const QString& documents) {
    if (!case_path.isEmpty()) return QFileInfo(case_path).absolutePath();
    if (!last_folder.isEmpty()) return last_folder;
    return documents;
}

QString caseBaseName(const QString& case_path, const QString& incident_name) {
    QString name;
    if (!case_path.isEmpty()) {
        name = QFileInfo(case_path).completeBaseName();
    } else {
        name = incident_name;
        // Refused on Windows or meaningless in a name anywhere: path
        // separators, wildcards, quotes, control characters.
        name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f\\x7f]+")),
                     QStringLiteral("-"));
        name.remove(QRegularExpression(QStringLiteral("^[\\s.]+|[\\s.]+$")));
        name = name.left(100).trimmed();
    }
    return name;
}

QString suggestedFileName(const QString& case_path, const QString& incident_name,
                          const QString& fallback, const QString& suffix) {
    QString name = caseBaseName(case_path, incident_name);
    if (name.isEmpty()) name = fallback;
    return name + QLatin1Char('.') + suffix;
}

} // namespace solmet::app
