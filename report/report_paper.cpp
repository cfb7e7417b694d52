#include "report_paper.hpp"

#include "CaseReport.hpp"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <optional>

namespace solmet::app {

namespace {

// The paper of a locale's country, when the locale names one.
std::optional<QPageSize::PageSizeId> paper_of_locale(const QString& name) {
    const QString bare = name.section('.', 0, 0).section('@', 0, 0);
    if (bare.isEmpty() || bare == QLatin1String("C") || bare == QLatin1String("POSIX"))
        return std::nullopt;
    const QLocale locale(bare);
    if (locale.country() == QLocale::AnyCountry || locale == QLocale::c()) return std::nullopt;
    return report_page_size(locale);
}

// The paper a libpaper name stands for ("a4", "Letter"), when it is one.
std::optional<QPageSize::PageSizeId> paper_of_name(const QString& name) {
    const QString word = name.trimmed().section(QRegularExpression("\\s"), 0, 0).toLower();
    if (word == QLatin1String("a4")) return QPageSize::A4;
    if (word == QLatin1String("letter")) return QPageSize::Letter;
    if (word == QLatin1String("a3")) return QPageSize::A3;
    if (word == QLatin1String("a5")) return QPageSize::A5;
    if (word == QLatin1String("legal")) return QPageSize::Legal;
    return std::nullopt;
}

// The first word of /etc/papersize, past its comment lines.
QString first_paper_line(const QString& text) {
    for (const QString& line : text.split('\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith('#')) return t;
    }
    return {};
}

} // namespace

QPageSize::PageSizeId report_paper(const PaperSettings& s) {
    const QString& category = !s.lc_all.isEmpty() ? s.lc_all : s.lc_paper;
    if (const auto p = paper_of_locale(category)) return *p;
    if (const auto p = paper_of_name(s.papersize)) return *p;
    if (const auto p = paper_of_name(first_paper_line(s.papersize_file))) return *p;
    if (const auto p = paper_of_locale(s.lang)) return *p;
    return QPageSize::A4;
}

PaperSettings this_systems_paper() {
    PaperSettings s;
    s.lc_all = qEnvironmentVariable("LC_ALL");
    s.lc_paper = qEnvironmentVariable("LC_PAPER");
    s.papersize = qEnvironmentVariable("PAPERSIZE");
    s.lang = qEnvironmentVariable("LANG");
    QFile file(QStringLiteral("/etc/papersize"));
    if (file.open(QIODevice::ReadOnly)) s.papersize_file = QString::fromUtf8(file.read(4096));
    return s;
}

} // namespace solmet::app
