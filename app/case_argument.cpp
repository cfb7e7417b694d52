#include "case_argument.hpp"

#include "AppWindow.hpp"

#include <QMetaObject>

namespace solmet::app {

QString case_argument(const QStringList& arguments) {
    bool options_done = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!options_done && argument == QLatin1String("--")) {
            options_done = true;
            continue;
        }
        if (!options_done && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) continue;
        return argument;
    }
    return {};
}

void open_case_argument(AppWindow& window, const QStringList& arguments) {
    const QString path = case_argument(arguments);
    if (path.isEmpty()) return;
    QMetaObject::invokeMethod(
        &window, [&window, path] { window.openCase(path); }, Qt::QueuedConnection);
}

} // namespace solmet::app
