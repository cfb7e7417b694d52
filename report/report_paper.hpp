#pragma once
// The paper the report is laid out for, chosen as Debian's tools choose it:
// the locale's paper category first, then PAPERSIZE, then /etc/papersize, then
// the language's locale.

#include <QPageSize>
#include <QString>

namespace solmet::app {

// What the system says about paper; each field is empty when unset.
struct PaperSettings {
    QString lc_all;         // LC_ALL, which overrides every category
    QString lc_paper;       // LC_PAPER, the locale of paper alone
    QString papersize;      // PAPERSIZE: a paper's name ("a4", "letter")
    QString papersize_file; // the contents of /etc/papersize (its first word counts)
    QString lang;           // LANG, the locale of what no category names
};

// A4 or US Letter (or A3, A5, Legal when named): from the country of LC_ALL or
// LC_PAPER's locale ("en_US.UTF-8": Letter; "C" and "POSIX" name no country
// and are passed over); else the paper PAPERSIZE names; else the one the first
// word of /etc/papersize names; else LANG's country; else A4. A name that is
// no paper ("b99", "") is passed over too.
QPageSize::PageSizeId report_paper(const PaperSettings& settings);

// This process's settings: its environment and /etc/papersize.
PaperSettings this_systems_paper();

} // namespace solmet::app
