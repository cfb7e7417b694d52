#include "command_line.hpp"

#include "solmet_version.hpp"

#include <QCommandLineParser>

namespace solmet::app {

StartRequest read_command_line(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "BRAVIK SOLMET: the load of a misapplied fire-retardant drop that reached a stream, "
        "the affected reach length and the longest exposure above the product's toxicity "
        "value."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("CASE"),
                                 QStringLiteral("A case file (.solmet) to open in the window."),
                                 QStringLiteral("[CASE]"));

    StartRequest request;
    const bool understood = parser.parse(arguments);
    if (parser.isSet(help)) {
        request.kind = StartRequest::Kind::Help;
        request.text = parser.helpText();
    } else if (parser.isSet(version)) {
        request.kind = StartRequest::Kind::Version;
        request.text =
            QStringLiteral("solmet (SOLMET) " SOLMET_VERSION "\n" SOLMET_LICENCE_LINES "\n");
    } else if (!understood) {
        request.kind = StartRequest::Kind::Mistake;
        request.text = parser.errorText();
    } else if (parser.positionalArguments().size() > 1) {
        request.kind = StartRequest::Kind::Mistake;
        request.text = QStringLiteral("one case file at a time: %1 were named")
                           .arg(parser.positionalArguments().size());
    } else {
        request.case_path = parser.positionalArguments().value(0);
    }
    return request;
}

QStringList without_qt_options(const QStringList& arguments) {
    // Those of QGuiApplication, its X11 platform and QApplication (Qt 5.15).
    static const QStringList valued{
        "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
        "qwindowicon", "qwindowtitle",       "session",       "display", "name",
        "title",       "geometry",           "visual",        "ncols",   "style",
        "stylesheet",  "qmljsdebugger"};
    static const QStringList flags{"reverse", "widgetcount", "nograb",     "dograb",
                                   "sync",    "cmap",        "testability"};
    QStringList kept;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (i == 0 || !a.startsWith('-') || a == QLatin1String("-")) {
            kept << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            kept << arguments.mid(i);
            break;
        }
        const QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1).section('=', 0, 0);
        if (flags.contains(name)) continue;
        if (valued.contains(name)) {
            if (!a.contains('=')) ++i; // the value is the next word
            continue;
        }
        kept << a;
    }
    return kept;
}

} // namespace solmet::app
